// crash_test.cpp: a process killed in the middle of a transfer leaves a table that opens
// again with every record whose append had returned, and an index brought back in line.
//
// A child process appends records and tells the parent the number of each record once its
// append has returned; the parent kills it with SIGKILL at some point and opens the table.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "driver.h"
#include "file_bytes.h"

namespace quex::test {
namespace {

std::string MemoFor(std::int32_t record) {
    return std::string(static_cast<std::size_t>(record * 37 % 1500 + 1),
                       static_cast<char>('a' + record % 26));
}

// Appends records until killed, writing each record's number to fd after its append.
[[noreturn]] void AppendUntilKilled(const std::string& path, int fd) {
    OpenTable t;
    if (t.Open(path) < 0) _exit(2);
    for (std::int32_t record = 1;; ++record) {
        if (t.PutNumber(0, record) < 0 || t.PutText(1, "n" + std::to_string(record)) < 0 ||
            t.PutText(2, MemoFor(record), 'M') < 0 || t.Insert() < 0) {
            _exit(3);
        }
        if (write(fd, &record, sizeof record) != sizeof record) _exit(4);
    }
}

TEST(CrashTest, RecordsWhoseAppendReturnedSurviveAKill) {
    for (std::int32_t killAfter : {1, 3000, 25000}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " records");
        ScratchDirectory dir;
        const std::string path = dir / "t.dbf";
        TableSpec spec({{"NAME", 'C', 8}, {"NOTES", 'M', 10}});
        XDB_OK(spec.Create(path));
        Driver::Get();  // loaded before the fork, as in the library's process

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            AppendUntilKilled(path, fds[1]);
        }
        close(fds[1]);
        std::int32_t confirmed = 0;
        std::int32_t n = 0;
        while (confirmed < killAfter && read(fds[0], &n, sizeof n) == sizeof n) confirmed = n;
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << status;
        while (read(fds[0], &n, sizeof n) == sizeof n) confirmed = n;  // written before it died
        close(fds[0]);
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
