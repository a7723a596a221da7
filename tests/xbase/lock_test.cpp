// lock_test.cpp: one writer per table, and readers beside it.
//
// A child process (this executable started again) holds a table open for writing and appends
// to it until it is told to stop. Meanwhile this process tries to write the table too, to make
// it anew and to read it: the writes fail at once with a text that names the file and says it
// is in use, and the reads see whole records only. Once the child has closed the table, every
// record it appended is there and the table takes a writer again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "driver.h"
#include "file_bytes.h"

namespace quex::test {
namespace {

constexpr const char* kWriterTest = "LockTest.DISABLED_WriteUntilTold";

std::int32_t Confirmed(const std::string& progress) {
    std::ifstream in(progress, std::ios::binary);
    std::int32_t n = 0;
    in.read(reinterpret_cast<char*>(&n), sizeof n);
    return in ? n : 0;
}

std::string NameOf(std::int32_t record) { return "n" + std::to_string(record); }

// The child: appends to XBASE_LOCK_TABLE, confirming each record in XBASE_LOCK_PROGRESS,
// until XBASE_LOCK_STOP exists; then closes the table.
TEST(LockTest, DISABLED_WriteUntilTold) {
    const char* table = std::getenv("XBASE_LOCK_TABLE");
    const char* progress = std::getenv("XBASE_LOCK_PROGRESS");
    const char* stop = std::getenv("XBASE_LOCK_STOP");
    ASSERT_TRUE(table && progress && stop);
    OpenTable t;
    XDB_OK(t.Open(table));
    std::fstream out(progress, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    for (std::int32_t record = 1; !std::filesystem::exists(stop); ++record) {
        XDB_OK(t.PutNumber(0, record));
        XDB_OK(t.PutText(1, NameOf(record)));
        XDB_OK(t.Insert());
        out.seekp(0);
        out.write(reinterpret_cast<const char*>(&record), sizeof record);
        out.flush();
        if (record % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XDB_OK(t.Close());
}

// Every record the table counts is whole: its number and its name.
void ExpectWholeRecords(OpenTable& t, std::int32_t atLeast) {
    const std::int32_t count = t.Count();
    ASSERT_GE(count, atLeast);
    FieldMapOf map({{QUEX_VALUE_INTEGER, 8}, {QUEX_VALUE_TEXT, 9}});
    for (std::int32_t r = 1; r <= count; ++r) {
        std::vector<std::uint8_t> area;
        std::int16_t flag = 0;
        XDB_OK(ReadRecord(t, map, r, &area, &flag));
        ASSERT_EQ(flag, 1);
        ASSERT_EQ(Int32At(area, 0), r);
        ASSERT_EQ(TextAt(area, 8), NameOf(r));
    }
}

void ExpectInUse(std::int32_t rc, const std::string& path) {
    ASSERT_LT(rc, 0);
    const std::string message = Driver::Get().Message(rc);
    EXPECT_NE(message.find("in use"), std::string::npos) << message;
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_LE(message.size(), 254u);
}

TEST(LockTest, ASecondWriterFailsAtOnceAndReadersSeeWholeRecords) {
    ScratchDirectory dir;
    const std::string path = dir / "t.dbf";
    const std::string progress = dir / "progress";
    const std::string stop = dir / "stop";
    TableSpec spec({{"NAME", 'C', 8}});
    XDB_OK(spec.Create(path));
    ChildProcess writer;
    ASSERT_TRUE(writer.Start(kWriterTest, {{"XBASE_LOCK_TABLE", path},
                                           {"XBASE_LOCK_PROGRESS", progress},
                                           {"XBASE_LOCK_STOP", stop}}));
    ASSERT_TRUE(writer.WaitUntil([&] { return Confirmed(progress) >= 500; }));

    {
        SCOPED_TRACE("a second writer, opening as the library opens: read, never written");
        OpenTable second;
        XDB_OK(second.Open(path));
        ExpectInUse(second.PutNumber(0, 1), path);
        ExpectInUse(second.Insert(), path);
        ExpectWholeRecords(second, 500);
        XDB_OK(second.Close());
    }
    {
        SCOPED_TRACE("a reader");
        OpenTable reader;
        XDB_OK(Driver::Get().Open(path.c_str(), nullptr, nullptr, nullptr, &reader.data,
                                  &reader.memo, &reader.index, &reader.tag, 0, reader.message));
        ExpectWholeRecords(reader, 500);
        XDB_OK(reader.Close());
    }
    {
        SCOPED_TRACE("making the table anew");
        const std::uintmax_t before = std::filesystem::file_size(path);
        ExpectInUse(spec.Create(path), path);
        EXPECT_GE(std::filesystem::file_size(path), before);
    }

    std::ofstream(stop).put('x');
    ASSERT_EQ(writer.Wait(), 0);
    const std::int32_t appended = Confirmed(progress);

    // The writer's table is whole, its index too, and it takes a writer again.
    const std::string dbf = ReadFile(path);
    const DbfHeader h = ReadDbfHeader(dbf);
    EXPECT_EQ(h.count, static_cast<std::uint32_t>(appended));
    EXPECT_EQ(dbf.size(), h.headerLength + h.count * h.recordLength + 1);
    const IndexWalk walk = WalkIndex(ReadFile(dir / "t.mdx"), "RecordNum", "RecordNum");
    ASSERT_EQ(walk.problem, "");
    EXPECT_EQ(walk.entries.size(), h.count);
    OpenTable t;
    XDB_OK(t.Open(path));
    ExpectWholeRecords(t, appended);
    XDB_OK(t.PutNumber(0, appended + 1));
    XDB_OK(t.PutText(1, NameOf(appended + 1)));
    XDB_OK(t.Insert());
    XDB_OK(t.Close());
}

}  // namespace
}  // namespace quex::test
