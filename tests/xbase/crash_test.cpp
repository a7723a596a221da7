// crash_test.cpp: a process killed in the middle of a transfer leaves a table that opens
// again with every record whose append had returned, and an index brought back in line.
//
// The test starts this executable again as a child that appends records and, after each
// append has returned, writes the record's number into a progress file; the parent kills the
// child (SIGKILL, TerminateProcess) once enough records are confirmed, then opens the table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "child_process.h"
#include "driver.h"
#include "file_bytes.h"

namespace quex::test {
namespace {

constexpr const char* kChildTest = "CrashTest.DISABLED_AppendUntilKilled";

std::string MemoFor(std::int32_t record) {
    return std::string(static_cast<std::size_t>(record * 37 % 1500 + 1),
                       static_cast<char>('a' + record % 26));
}

// The last record number the child confirmed, 0 before the first.
std::int32_t Confirmed(const std::string& progress) {
    std::ifstream in(progress, std::ios::binary);
    std::int32_t n = 0;
    in.read(reinterpret_cast<char*>(&n), sizeof n);
    return in ? n : 0;
}

// The child: appends records to the table named by XBASE_CRASH_TABLE until it is killed.
TEST(CrashTest, DISABLED_AppendUntilKilled) {
    const char* table = std::getenv("XBASE_CRASH_TABLE");
    const char* progress = std::getenv("XBASE_CRASH_PROGRESS");
    ASSERT_TRUE(table && progress);
    OpenTable t;
    XDB_OK(t.Open(table));
    std::fstream out(progress, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    for (std::int32_t record = 1;; ++record) {
        XDB_OK(t.PutNumber(0, record));
        XDB_OK(t.PutText(1, "n" + std::to_string(record)));
        XDB_OK(t.PutText(2, MemoFor(record), 'M'));
        XDB_OK(t.Insert());
        out.seekp(0);
        out.write(reinterpret_cast<const char*>(&record), sizeof record);
        out.flush();  // to the system, which keeps it when the process dies
    }
}

// Runs this executable as the child and kills it once it has confirmed at least killAfter
// records. Returns the last record it confirmed.
std::int32_t RunAndKillChild(const std::string& table, const std::string& progress,
                             std::int32_t killAfter) {
    ChildProcess child;
    if (!child.Start(kChildTest,
                     {{"XBASE_CRASH_TABLE", table}, {"XBASE_CRASH_PROGRESS", progress}})) {
        return 0;
    }
    child.WaitUntil([&] { return Confirmed(progress) >= killAfter; });
    const bool wasRunning = child.Running();
    child.Kill();
    EXPECT_TRUE(wasRunning) << "the child ended by itself";
    return Confirmed(progress);
}

TEST(CrashTest, RecordsWhoseAppendReturnedSurviveAKill) {
    for (std::int32_t killAfter : {1, 3000, 25000}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " records");
        ScratchDirectory dir;
        const std::string path = dir / "t.dbf";
        TableSpec spec({{"NAME", 'C', 8}, {"NOTES", 'M', 10}});
        XDB_OK(spec.Create(path));
        const std::int32_t confirmed = RunAndKillChild(path, dir / "progress", killAfter);
        ASSERT_GE(confirmed, killAfter);

        OpenTable t;
        XDB_OK(t.Open(path));
        const std::int32_t count = t.Count();
        EXPECT_GE(count, confirmed);
        EXPECT_LE(count, confirmed + 1);  // at most the one whose append was returning
        FieldMapOf map({{QUEX_VALUE_INTEGER, 8}, {QUEX_VALUE_TEXT, 9}, {QUEX_VALUE_MEMO, 10}});
        for (std::int32_t r = 1; r <= count; ++r) {
            std::vector<std::uint8_t> area;
            std::int16_t flag = 0;
            XDB_OK(ReadRecord(t, map, r, &area, &flag));
            ASSERT_EQ(Int32At(area, 0), r);
            ASSERT_EQ(TextAt(area, 8), "n" + std::to_string(r));
            if (r % 97 == 1 || r == count) {
                ASSERT_EQ(FetchMemo(t, Int32At(area, 17)), MemoFor(r));
            }
        }
        // The table goes on where it stopped.
        XDB_OK(t.PutNumber(0, count + 1));
        XDB_OK(t.Insert());
        XDB_OK(t.Close());

        const std::string dbf = ReadFile(path);
        const DbfHeader h = ReadDbfHeader(dbf);
        EXPECT_EQ(h.count, static_cast<std::uint32_t>(count + 1));
        EXPECT_EQ(dbf.size(), h.headerLength + h.count * h.recordLength + 1);
        const IndexWalk walk = WalkIndex(ReadFile(dir / "t.mdx"), "RecordNum", "RecordNum");
        ASSERT_EQ(walk.problem, "");
        ASSERT_EQ(walk.entries.size(), h.count);
        for (std::uint32_t i = 0; i < h.count; ++i) {
            ASSERT_EQ(walk.entries[i].record, i + 1);
            ASSERT_EQ(DecodeNumericKey(walk.entries[i].key), std::to_string(i + 1));
        }
    }
}

}  // namespace
}  // namespace quex::test
