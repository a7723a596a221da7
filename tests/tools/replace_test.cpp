// quex run/exec --replace: the saved data already there stays as it was until the new saved
// data is complete, a run that fails keeps its partial result where its failure line says, a
// run that succeeds leaves only the new files, and saved data that a writer holds is not
// replaced at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "tool_runner.h"
#include "writer_lock.h"
#include "xbase/driver.h"

namespace quex::tool {
namespace {

namespace fs = std::filesystem;

const char* const kFailsAfter400 =
    "SELECT ORDER_ID, OCIW32_RAISE(ORDER_ID > 400, 1722) FROM ORDERS ORDER BY ORDER_ID";
const char* const kOrderIds = "SELECT ORDER_ID FROM ORDERS ORDER BY ORDER_ID";

// The old saved data: from a report with a memo field (o.dbf, o.dbt, o.mdx), or from a
// statement without one (o.dbf, o.mdx).
struct OldData {
    const char* name;
    std::vector<std::string> args;
    std::set<std::string> files;
};

std::vector<OldData> OldDataCases() {
    return {
        {"with a memo file",
         {"run", test::SourcePath("examples/customer_notes.json")},
         {"o.dbf", "o.dbt", "o.mdx"}},
        {"without a memo file", {"exec", kOrderIds}, {"o.dbf", "o.mdx"}},
    };
}

class ReplaceTest : public testing::Test {
protected:
    test::ToolResult Run(const std::vector<std::string>& args) {
        return test::RunTool(args, scratch_);
    }
    // The bytes of every file in the saved data's folder, by name.
    std::map<std::string, std::string> Folder() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            files[entry.path().filename().string()] =
                entry.is_regular_file() ? test::ReadFile(entry.path()) : std::string("<folder>");
        }
        return files;
    }
    // Writes the old saved data into a folder of its own.
    void Write(const OldData& old) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::vector<std::string> args = old.args;
        args.insert(args.end(), {"--out", out_});
        ASSERT_EQ(Run(args).status, 0);
    }
    // Records shown by the tool (csv lines after the header).
    int RecordsShown(const std::string& dbf) {
        test::ToolResult show = Run({"show", dbf, "--format", "csv"});
        EXPECT_EQ(show.status, 0) << show.err;
        int lines = 0;
        for (char c : show.out) lines += c == '\n';
        return lines - 1;
    }

    test::ScratchDirectory scratch_;
    const std::string folder_ = scratch_ / "saved";
    const std::string out_ = (fs::path(folder_) / "o.dbf").string();
};

TEST_F(ReplaceTest, AFailedReplaceLeavesTheOldFilesAndKeepsThePartialOne) {
    for (const OldData& old : OldDataCases()) {
        SCOPED_TRACE(old.name);
        ASSERT_NO_FATAL_FAILURE(Write(old));
        const std::map<std::string, std::string> before = Folder();
        const int records = RecordsShown(out_);

        test::ToolResult failed = Run({"exec", kFailsAfter400, "--out", out_, "--replace"});
        EXPECT_EQ(failed.status, 1);
        EXPECT_EQ(failed.out, "") << "no success line";
        const std::string kept = (fs::path(folder_) / "o.quex-1" / "o.dbf").string();
        EXPECT_NE(failed.err.find("; the saved data at " + kept + " holds 400 records and is kept" +
                                  "; the saved data at " + out_ + " is left as it was"),
                  std::string::npos)
            << failed.err;

        // Byte for byte as before, and beside them only the folder of the partial result.
        std::map<std::string, std::string> after = Folder();
        EXPECT_EQ(after.erase("o.quex-1"), 1u);
        EXPECT_EQ(after, before);
        EXPECT_EQ(RecordsShown(kept), 400);
        EXPECT_EQ(RecordsShown(out_), records);
    }
}

TEST_F(ReplaceTest, ASuccessfulReplaceLeavesOnlyTheNewFiles) {
    for (const OldData& old : OldDataCases()) {
        SCOPED_TRACE(old.name);
        ASSERT_NO_FATAL_FAILURE(Write(old));
        std::set<std::string> names;
        for (const auto& [name, bytes] : Folder()) names.insert(name);
        ASSERT_EQ(names, old.files);

        test::ToolResult replaced = Run({"exec", kOrderIds, "--out", out_, "--replace"});
        ASSERT_EQ(replaced.status, 0) << replaced.err;
        const std::map<std::string, std::string> after = Folder();
        names.clear();
        for (const auto& [name, bytes] : after) names.insert(name);
        EXPECT_EQ(names, (std::set<std::string>{"o.dbf", "o.mdx"}))
            << "no temporary file, and no memo file of the old saved data";
        EXPECT_NE(replaced.out.find("1200 records of 2 fields saved"), std::string::npos)
            << replaced.out;
        // The index names its table as the files are named now.
        ASSERT_GE(after.at("o.mdx").size(), 20u);
        EXPECT_EQ(after.at("o.mdx").substr(4, 16), std::string("o") + std::string(15, '\0'));
        EXPECT_EQ(RecordsShown(out_), 1200);
#if !defined(_WIN32)
        const std::string csv = scratch_ / "dbfread.csv";
        const std::string command =
            "/usr/bin/python3 " + test::ShellQuoted(test::SourcePath("tests/tools/dbf_to_csv.py")) +
            " " + test::ShellQuoted(out_) + " >" + test::ShellQuoted(csv);
        ASSERT_EQ(std::system(command.c_str()), 0);
        test::ToolResult show = Run({"show", out_, "--format", "csv"});
        EXPECT_EQ(test::ReadFile(csv), show.out) << "dbfread reads what the driver reads";
#endif
    }
}

TEST_F(ReplaceTest, SavedDataThatAWriterHoldsIsNotReplaced) {
    fs::create_directories(folder_);
    ASSERT_EQ(Run({"exec", kOrderIds, "--out", out_}).status, 0);
    const std::map<std::string, std::string> before = Folder();
    {
        test::OpenTable writer;
        XDB_OK(writer.Open(out_));
        test::ToolResult refused = Run({"exec", kOrderIds, "--out", out_, "--replace"});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err.substr(0, refused.err.find_last_not_of("\r\n") + 1),
                  "quex: --out " + out_ +
                      ": the saved data is in use by another writer; try again once it is done");
        XDB_OK(writer.Close());
    }
    EXPECT_EQ(Folder(), before);
    EXPECT_EQ(Run({"exec", kOrderIds, "--out", out_, "--replace"}).status, 0);
}

TEST_F(ReplaceTest, TheToolsLockIsTheDriversWriterLock) {
    fs::create_directories(folder_);
    ASSERT_EQ(Run({"exec", kOrderIds, "--out", out_}).status, 0);
    std::string reason;
    {
        WriterLock held;
        ASSERT_EQ(held.Take(out_, &reason), WriterLock::Result::kHeld) << reason;
        WriterLock second;
        EXPECT_EQ(second.Take(out_, &reason), WriterLock::Result::kInUse);
        // A driver opening the table for writing meanwhile only reads it.
        test::OpenTable writer;
        XDB_OK(writer.Open(out_));
        EXPECT_EQ(writer.Count(), 1200);
        const std::int32_t rc = writer.PutNumber(0, 1);
        EXPECT_LT(rc, 0);
        EXPECT_NE(test::Driver::Get().Message(rc).find("in use"), std::string::npos);
        XDB_OK(writer.Close());
    }
    test::OpenTable writer;
    XDB_OK(writer.Open(out_));
    XDB_OK(writer.PutNumber(0, 1201));
    XDB_OK(writer.Insert());
    XDB_OK(writer.Close());
    EXPECT_EQ(WriterLock().Take(scratch_ / "none.dbf", &reason), WriterLock::Result::kFailed);
}

}  // namespace
}  // namespace quex::tool
