// Bad input to the tool: one line on standard error naming what failed and why, and the exit
// status of the description format (2 before anything runs, 1 when an entry point fails).
#include <gtest/gtest.h>

#include "tool_runner.h"

namespace quex::tool {
namespace {

// Starts the quex executable with input it must refuse or cannot finish, and checks the exit
// status and the exact or leading text of what it prints. Each test puts its files in scratch_,
// passes arguments through Run, which also captures both output streams there, and compares
// Line(result) with the expected message. Status 2 is expected where the tool itself refuses the
// arguments, a description or a path, and status 1 where a library call has failed. Several tests
// then look at the disk as well, because a refused run must leave earlier files unchanged and
// create no new ones.
class ToolErrors : public testing::Test {
protected:
    std::string Report(const std::string &name, const std::string &json) {
        std::string path = scratch_ / name;
        test::WriteFile(path, json);
        return path;
    }
    // RunTool captures into tool.out and tool.err in this same folder, so each run overwrites the
    // captures of the one before. Earlier results stay usable because ToolResult holds the text
    // itself.
    test::ToolResult Run(const std::vector<std::string> &args) { return test::RunTool(args, scratch_); }

    // GoogleTest builds a new fixture object for each test, so files made by one test are not seen
    // by another through this member.
    test::ScratchDirectory scratch_;
};

// The line a failure prints, without the final line break.
std::string Line(const test::ToolResult &result) {
    std::string line = result.err;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // EXPECT rather than ASSERT, because GoogleTest's fatal checks need a function returning void.
    // Empty error output passes here, so it is the caller's comparison that catches a silent
    // failure.
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << result.err;
    return line;
}

TEST_F(ToolErrors, RefusedDescriptionsExitTwoBeforeAnythingRuns) {
    // The control case, used at the end: the same command accepts this description, so the
    // refusals above it come from the content and not from the way the tool is started.
    const std::string good = R"({"tables":[{"name":"PRODUCTS","alias":"p"}],"fields":[{"table":"p","column":"NAME"}]})";
    struct Case {
        const char *json;
        const char *message;
    };
    const Case cases[] = {
        {"{\n  \"tables\": [\n    {\"name\": \"T\" \"alias\": \"t\"}\n]}",
         "malformed JSON at line 3, column 24: syntax error while parsing object - unexpected string literal; expected '}'"},
        {R"({"tables":[{"name":"PRODUCTS","alias":"p"}],"fields":[{"table":"p","column":"A"},{"table":"p","column":"B"},{"table":"p","column":"C","aggregate":"total"}]})",
         "fields[2].aggregate: unknown value \"total\" (known: none, sum, avg, max, min, count, or a code)"},
        {R"({"tables":[{"name":"PRODUCTS","alias":"p"}],"feilds":[]})",
         "feilds: unknown key (known here: distinct, tables, fields, links, selection, grouped_selection, sorts)"},
        {R"({"tables":[{"name":"PRODUCTS","alias":"p"}],"links":[{"from":"p","to":"q","from_columns":["A"],"to_columns":["B"]}]})",
         "links[0].to: no table has the alias \"q\""},
    };
    for (const Case &c : cases) {
        const std::string path = Report("bad.json", c.json);
        const std::string out = scratch_ / "never.dbf";
        // Both commands read the description, and both must refuse it with the same words, whether
        // or not they would go on to write data.
        for (const std::vector<std::string> &args : {std::vector<std::string>{"sql", path},
                                                    std::vector<std::string>{"run", path, "--out", out}}) {
            test::ToolResult result = Run(args);
            EXPECT_EQ(result.status, 2) << c.json;
            EXPECT_EQ(Line(result), "quex: " + path + ": " + c.message);
            EXPECT_EQ(result.out, "");
        }
        EXPECT_FALSE(std::filesystem::exists(out)) << "nothing runs for a refused description";
    }
    test::ToolResult missing = Run({"sql", scratch_ / "none.json"});
    EXPECT_EQ(missing.status, 2);
    // rfind with position 0 can match only at the start, so comparing with 0 means "begins with".
    // The reason after the prefix is not compared.
    EXPECT_EQ(Line(missing).rfind("quex: " + (scratch_ / "none.json") + ": cannot be read: ", 0), 0u) << missing.err;
    EXPECT_EQ(Run({"sql", Report("good.json", good)}).status, 0);
}

TEST_F(ToolErrors, DatabasesThatCannotBeUsed) {
    // A valid description, so that the database is the only thing left to refuse.
    const std::string report = test::SourcePath("examples/product_catalogue.json");
    const std::string out = scratch_ / "p.dbf";
    const std::string missing = scratch_ / "missing.db";
    test::WriteFile(scratch_ / "text.db", "this is not a database\n");
    std::filesystem::create_directories(scratch_ / "folder.db");
    struct Case {
        std::string db;
        std::string message;
    };
    const Case cases[] = {
        {missing, "quex: --db " + missing + ": no such database file"},
        {scratch_ / "text.db", "quex: --db " + (scratch_ / "text.db") + ": not a SQLite database"},
        {scratch_ / "folder.db", "quex: --db " + (scratch_ / "folder.db") + ": not a file"},
    };
    // run and exec take --db by different routes through the command line, yet must give the same
    // status and line for each database.
    for (const Case &c : cases) {
        test::ToolResult result = Run({"run", report, "--db", c.db, "--out", out});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(Line(result), c.message);
        test::ToolResult exec = Run({"exec", "SELECT 1 FROM DUAL", "--db", c.db, "--out", out});
        EXPECT_EQ(exec.status, 2);
        EXPECT_EQ(Line(exec), c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "the client would have made an empty database";
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(ToolErrors, OutputPathsThatCannotBeWritten) {
    const std::string report = test::SourcePath("examples/product_catalogue.json");
    const std::string noFolder = scratch_ / "no/such/folder/p.dbf";
    const std::string noExtension = scratch_ / "plain";
    std::filesystem::create_directories(scratch_ / "taken.dbf");
    struct Case {
        std::string out;
        std::string message;
    };
    // Each path breaks one rule. The last is 300 letters plus the 4 of ".dbf", 304 characters, and
    // has no folder part, so its length is what gets reported.
    const Case cases[] = {
        {noFolder, "quex: --out " + noFolder + ": the folder " + (scratch_ / "no/such/folder") + " does not exist"},
        {noExtension, "quex: --out " + noExtension + ": give the data file an extension, for example plain.dbf"},
        {scratch_ / "taken.dbf", "quex: --out " + (scratch_ / "taken.dbf") + ": is a folder"},
        {std::string(300, 'a') + ".dbf", "quex: --out " + std::string(300, 'a') + ".dbf: the path is longer than 256 characters"},
    };
    for (const Case &c : cases) {
        test::ToolResult result = Run({"run", report, "--out", c.out});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(Line(result), c.message);
    }
}

// Paths the library cannot take are refused, also where the tool makes them itself: the new
// saved data that --replace writes in a folder beside the old has a longer path than the old.
TEST_F(ToolErrors, PathsTooLongForTheLibraryAreRefused) {
    const std::string report = test::SourcePath("examples/product_catalogue.json");
    const std::string name = "p.dbf";
    // Chosen so that the whole path is exactly 256 characters. If scratch_ / name has 30, the
    // folder name gets 256 - 30 - 1 = 225, the 1 being the added separator: 30 + 225 + 1 = 256.
    // The scratch path must be short enough for this unsigned subtraction to stay above zero.
    const std::size_t folderLength = 256 - (scratch_ / name).size() - 1;
    const std::string folder = scratch_ / std::string(folderLength, 'f');
    const std::string out = (std::filesystem::path(folder) / name).string();
    ASSERT_EQ(out.size(), 256u);
    std::filesystem::create_directories(folder);
    // 256 characters is the longest path accepted, so this run has to succeed; the saved data it
    // makes is what the replacement below must not damage.
    ASSERT_EQ(Run({"run", report, "--out", out}).status, 0);
    const std::string before = test::ReadFile(out);

    test::ToolResult replaced = Run({"run", report, "--out", out, "--replace"});
    EXPECT_EQ(replaced.status, 2) << replaced.err;
    EXPECT_NE(Line(replaced).find("is left as it was"), std::string::npos) << replaced.err;
    EXPECT_EQ(test::ReadFile(out), before);
    // No folder for the new saved data is left beside the old.
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_TRUE(entry.is_regular_file()) << "left behind: " << entry.path();
    }
#if !defined(_WIN32)
    // Windows refuses paths this long before the tool is reached.
    const std::string deep = folder + "/" + std::string(40, 'g') + ".dbf";
    test::WriteFile(deep, before);
    test::ToolResult shown = Run({"show", deep});
    EXPECT_EQ(shown.status, 2) << shown.err;
    EXPECT_EQ(Line(shown), "quex: " + deep + ": the path is longer than 256 characters");
#endif
}

TEST_F(ToolErrors, SavedDataIsReplacedOnlyWhenAsked) {
    const std::string report = test::SourcePath("examples/product_catalogue.json");
    const std::string out = scratch_ / "p.dbf";
    ASSERT_EQ(Run({"run", report, "--out", out}).status, 0);
    const std::string before = test::ReadFile(out);
    // The same command a second time, now with its own output in the way. The bytes are compared
    // afterwards, since a refusal that had already opened the file for writing would still print
    // the right line.
    test::ToolResult again = Run({"run", report, "--out", out});
    EXPECT_EQ(again.status, 2);
    EXPECT_EQ(Line(again), "quex: --out " + out + ": saved data is already there (" + out + "); give --replace to replace it");
    EXPECT_EQ(test::ReadFile(out), before);
    test::ToolResult replaced = Run({"run", report, "--out", out, "--replace"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    // Reading the result back shows that the replacement is complete saved data and not merely a
    // file of that name.
    EXPECT_EQ(Run({"show", out, "--format", "csv"}).status, 0);
}

TEST_F(ToolErrors, EntryFailuresExitOneWithTheLibrarysMessage) {
    const std::string out = scratch_ / "x.dbf";
    test::ToolResult result = Run({"exec", "SELECT NAME FROM NO_SUCH_TABLE", "--out", out});
    EXPECT_EQ(result.status, 1);
    // Only the start is compared, up to the Oracle error number; the wording after it is left
    // open.
    EXPECT_EQ(Line(result).rfind("quex: QueryExecuteSQL failed (status 1): ORA-00942: ", 0), 0u) << result.err;

    // This description is well formed and its alias resolves, so it passes the checks that give
    // status 2. Only the database can tell that the column does not exist, hence status 1.
    const std::string report = Report("bad_column.json",
        R"({"tables":[{"name":"PRODUCTS","alias":"p"}],"fields":[{"table":"p","column":"NO_SUCH_COLUMN"}]})");
    result = Run({"run", report, "--out", out});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Line(result).rfind("quex: BuildAndExecuteSQLQuery failed (status 1): ORA-00904: ", 0), 0u) << result.err;
}

TEST_F(ToolErrors, ARunThatFailsPartWaySaysWhatTheSavedDataHolds) {
    const std::string out = scratch_ / "part.dbf";
    // The client fails the statement at the first row past order 400; the rows before it come.
    test::ToolResult result = Run({"exec", "SELECT ORDER_ID, OCIW32_RAISE(ORDER_ID > 400, 1722) FROM ORDERS ORDER BY ORDER_ID",
                                   "--out", out});
    EXPECT_EQ(result.status, 1);
    std::string line = Line(result);
    EXPECT_EQ(line.rfind("quex: ReadNextDynaSetRecord failed (status 1): ORA-01722", 0), 0u) << line;
    EXPECT_EQ(result.out, "") << "no success summary";
    const std::string kept = "; the saved data at " + out + " holds ";
    size_t at = line.find(kept);
    // Must be fatal: with npos the sum in the next lines would wrap round and stoi would read from
    // an unrelated place in the line.
    ASSERT_NE(at, std::string::npos) << line;
    // stoi reads the digits after "holds " and stops at the first other character, so the words
    // following the number do not matter.
    int held = std::stoi(line.substr(at + kept.size()));
    EXPECT_EQ(held, 400) << "every row before the failing one was saved";

    // The files are kept, and hold what the line said.
    test::ToolResult show = Run({"show", out, "--format", "csv"});
    ASSERT_EQ(show.status, 0) << show.err;
    size_t lines = 0;
    for (char c : show.out) lines += c == '\n';
    // The first line of the CSV holds the headings, so 401 line breaks mean 400 records.
    EXPECT_EQ(static_cast<int>(lines) - 1, held);
}

TEST_F(ToolErrors, ShowOfFilesThatAreNotSavedData) {
    test::ToolResult missing = Run({"show", scratch_ / "none.dbf"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(Line(missing), "quex: " + (scratch_ / "none.dbf") + ": no such saved data file");
    test::WriteFile(scratch_ / "junk.dbf", "not a table");
    // This file exists, so the tool passes it on and the library's OpenSavedData is what fails,
    // giving status 1 where the absent file above gave 2.
    test::ToolResult junk = Run({"show", scratch_ / "junk.dbf"});
    EXPECT_EQ(junk.status, 1);
    EXPECT_EQ(Line(junk).rfind("quex: OpenSavedData failed (status 1): ", 0), 0u) << junk.err;
}

TEST_F(ToolErrors, BadArgumentsExitTwo) {
    const std::string report = test::SourcePath("examples/product_catalogue.json");
    // No x.dbf exists, yet the expected line is the one pointing to the help, so arguments are
    // judged before files are looked for. The run case is refused because it lacks --out.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"run", report},
        {"show"},
        {"show", "x.dbf", "--format", "xml"},
        {"show", "x.dbf", "--limit", "-3"},
        {"sql", report, "extra"},
    };
    for (const auto &args : cases) {
        test::ToolResult result = Run(args);
        // The first case has no arguments at all, so args[0] may not be read for it.
        EXPECT_EQ(result.status, 2) << (args.empty() ? "" : args[0]);
        std::string line = Line(result);
        EXPECT_EQ(line.rfind("quex: ", 0), 0u) << line;
        EXPECT_NE(line.find("(see quex --help)"), std::string::npos) << line;
    }
    // Asking for help is no error: it goes to standard output with status 0, even though the
    // command's other arguments are absent.
    for (const char *command : {"sql", "run", "exec", "show"}) {
        test::ToolResult help = Run({command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find(command), std::string::npos);
    }
}

}  // namespace
}  // namespace quex::tool
