// durability_test.cpp: what the driver writes to the device, and in which order.
//
// The driver's parts are linked here, so that the sync observer of file.h sees every flush of
// the files it writes: a new table's files and folder when it is made, and when a written
// table closes its memo blocks, then its records, then the header that counts them, then the
// index; nothing for a table that was only read. A flush the device refuses is a failure with
// its own text, and the close then goes on where it stopped when it is tried again. What is
// handed to the device ahead of the close is only what no later write or header depends on,
// and the pages readied ahead of the records never land on one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "append_map.h"
#include "data_file.h"
#include "driver.h"
#include "failure.h"
#include "file.h"
#include "file_bytes.h"
#include "memo_file.h"
#include "table.h"
#include "support/test_values.h"

namespace quex::test {
namespace {

namespace x = quex::xbase;

std::vector<std::string> g_synced;
std::string g_refuse;  // the path whose flush the device refuses once

bool Observe(const char* path) {
    if (!g_refuse.empty() && g_refuse == path) {
        g_refuse.clear();
        return false;
    }
    g_synced.emplace_back(path);
    return true;
}

// A range handed to the device early, with the offset of the record being appended then.
struct Handed {
    std::string path;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::uint64_t appendingAt = 0;
};
std::vector<Handed> g_handed;
std::uint64_t g_appendingAt = 0;

void ObserveWriteback(const char* path, std::uint64_t offset, std::uint64_t length) {
    g_handed.push_back({path, offset, length, g_appendingAt});
}

std::string LastMessage(std::int32_t code) {
    char text[x::kMaxMessage + 1] = {};
    x::MessageFor(code, text);
    return text;
}

class DurabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_synced.clear();
        g_refuse.clear();
        x::SetSyncObserver(&Observe);
    }
    void TearDown() override { x::SetSyncObserver(nullptr); }

    // The folder entry's flush as the observer sees it: POSIX only.
    std::vector<std::string> Folder() const {
#if defined(_WIN32)
        return {};
#else
        return {(dir.path() / "").string()};
#endif
    }

    // Appends n records (with a memo each when the table has a memo field).
    void Append(x::Table& table, int n, bool memo) {
        for (int i = 1; i <= n; ++i) {
            const double number = i;
            ASSERT_EQ(table.Put(0, 'N', &number, nullptr), x::kOk);
            const std::string text = "row " + std::to_string(i);
            ASSERT_EQ(table.Put(1, 'C', text.c_str(), nullptr), x::kOk);
            if (memo) {
                ASSERT_EQ(table.Put(2, 'M', text.c_str(), nullptr), x::kOk);
            }
            std::uint32_t record = 0;
            ASSERT_EQ(table.Insert(&record), x::kOk) << LastMessage(x::kCannotWrite);
        }
    }

    ScratchDirectory dir;
    const std::string dbf = dir / "t.dbf";
    const std::string dbt = dir / "t.dbt";
    const std::string mdx = dir / "t.mdx";
};

TEST_F(DurabilityTest, FlushesInTheOrderAReaderRecoversFrom) {
    struct Case {
        const char* name;
        bool memo;
        int records;
        std::vector<std::string> onClose;
    };
    const Case cases[] = {
        {"records with memos: memo blocks, records, the header counting them, the index", true, 40,
         {dbt, dbf, dbf, mdx}},
        {"records without memos", false, 40, {dbf, dbf, mdx}},
        {"nothing appended: nothing changed, nothing flushed", true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FieldSpec> fields = {{"NAME", 'C', 10}};
        if (c.memo) fields.push_back({"NOTES", 'M', 10});
        TableSpec spec(fields);
        g_synced.clear();
        ASSERT_EQ(x::Table::Create(dbf.c_str(), spec.FieldCount(), spec.Fields(),
                                   spec.TagCount(), spec.Tags(), c.memo),
                  x::kOk);
        // A new table's files, then the folder that names them.
        std::vector<std::string> made = {dbf};
        if (c.memo) made.push_back(dbt);
        made.push_back(mdx);
        for (const std::string& f : Folder()) made.push_back(f);
        EXPECT_EQ(g_synced, made);

        x::Table table;
        ASSERT_EQ(table.Open(dbf.c_str(), nullptr, nullptr, "RecordNum", true), x::kOk);
        Append(table, c.records, c.memo);
        g_synced.clear();
        ASSERT_EQ(table.Close(), x::kOk);
        EXPECT_EQ(g_synced, c.onClose);
    }
}

// Records go early only once the append window has left them (a written-back page that is
// still mapped faults again), never the first page, whose count moves with every record, and
// in one rising run; memos in one rising run too, never the memo file's header page; index
// blocks only when the table's writing made them, never the index's headers, which the close
// writes after the records.
TEST_F(DurabilityTest, HandsOnEarlyOnlyRecordsBehindTheWindowMemosAndNewIndexBlocks) {
    TableSpec spec({{"NAME", 'C', 250}, {"NOTES", 'M', 10}});
    ASSERT_EQ(x::Table::Create(dbf.c_str(), spec.FieldCount(), spec.Fields(), spec.TagCount(),
                               spec.Tags(), true),
              x::kOk);
    const std::uint64_t indexAsMade = std::filesystem::file_size(mdx);
    const DbfHeader header = ReadDbfHeader(ReadFile(dbf));
    // Enough for several steps of records and for the index to outgrow its block cache.
    const std::uint32_t records = 170000;
    g_handed.clear();
    x::SetWritebackObserver(&ObserveWriteback);
    {
        x::Table table;
        ASSERT_EQ(table.Open(dbf.c_str(), nullptr, nullptr, "RecordNum", true), x::kOk);
        const std::string text(250, 'x');
        const std::string memo(600, 'm');  // two blocks
        for (std::uint32_t i = 1; i <= records; ++i) {
            g_appendingAt = header.headerLength + std::uint64_t{i - 1} * header.recordLength;
            const double number = i;
            ASSERT_EQ(table.Put(0, 'N', &number, nullptr), x::kOk);
            ASSERT_EQ(table.Put(1, 'C', text.c_str(), nullptr), x::kOk);
            if (i % 5 == 0) {
                ASSERT_EQ(table.Put(2, 'M', memo.c_str(), nullptr), x::kOk);
            }
            std::uint32_t record = 0;
            ASSERT_EQ(table.Insert(&record), x::kOk);
        }
        ASSERT_EQ(table.Close(), x::kOk);
    }
    x::SetWritebackObserver(nullptr);
    const std::uint64_t end =
        header.headerLength + std::uint64_t{records} * header.recordLength;

    std::uint64_t next = x::kFirstPageEnd;      // where the records' next range must start
    std::uint64_t nextMemo = x::kFirstPageEnd;  // and the memos'
    int dataRanges = 0;
    int memoRanges = 0;
    int indexRanges = 0;
    for (const Handed& h : g_handed) {
        SCOPED_TRACE(h.path + " from " + std::to_string(h.offset) + ", " +
                     std::to_string(h.length) + " bytes");
        ASSERT_GT(h.length, 0u);
        if (h.path == dbf) {
            ++dataRanges;
            EXPECT_EQ(h.offset, next);
            EXPECT_LE(h.offset + h.length + x::kAppendWindow, h.appendingAt);
            next = h.offset + h.length;
        } else if (h.path == dbt) {
            ++memoRanges;
            EXPECT_EQ(h.offset, nextMemo);
            nextMemo = h.offset + h.length;
            EXPECT_LE(nextMemo, std::filesystem::file_size(dbt));
        } else {
            ASSERT_EQ(h.path, mdx);
            ++indexRanges;
            EXPECT_GE(h.offset, indexAsMade);
            EXPECT_LE(h.offset + h.length, std::filesystem::file_size(mdx));
        }
    }
    EXPECT_GE(dataRanges, 3);
    EXPECT_GE(next + 2 * x::DataFile::kWritebackStep + x::kAppendWindow, end)
        << "the close is left more than it need be";
    EXPECT_GE(memoRanges, 2);
    EXPECT_GE(nextMemo + x::MemoFile::kWritebackStep, std::filesystem::file_size(dbt));
    EXPECT_GE(indexRanges, 1);

    x::Table again;
    ASSERT_EQ(again.Open(dbf.c_str(), nullptr, nullptr, "RecordNum", false), x::kOk);
    EXPECT_EQ(again.RecordCount(), records);
    ASSERT_EQ(again.Close(), x::kOk);
}

// The stretch of the file ahead of the records is readied (zeros written, pages mapped) on a
// thread of its own. Held back, that thread must make the appends wait, not let them store
// where its zeros are still to land.
TEST_F(DurabilityTest, RecordsStayWholeWhenTheStretchAheadIsReadiedLate) {
    TableSpec spec({{"NAME", 'C', 90}});
    ASSERT_EQ(x::Table::Create(dbf.c_str(), spec.FieldCount(), spec.Fields(), spec.TagCount(),
                               spec.Tags(), false),
              x::kOk);
    const std::uint32_t records = 12000;  // several stretches and a move of the window
    x::SetReadyObserver(+[] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    {
        x::Table table;
        ASSERT_EQ(table.Open(dbf.c_str(), nullptr, nullptr, "RecordNum", true), x::kOk);
        for (std::uint32_t i = 1; i <= records; ++i) {
            const double number = i;
            ASSERT_EQ(table.Put(0, 'N', &number, nullptr), x::kOk);
            const std::string text = "row " + std::to_string(i);
            ASSERT_EQ(table.Put(1, 'C', text.c_str(), nullptr), x::kOk);
            std::uint32_t record = 0;
            ASSERT_EQ(table.Insert(&record), x::kOk);
        }
        ASSERT_EQ(table.Close(), x::kOk);
    }
    x::SetReadyObserver(nullptr);
    const std::string bytes = ReadFile(dbf);
    const DbfHeader header = ReadDbfHeader(bytes);
    ASSERT_EQ(header.count, records);
    ASSERT_EQ(bytes.size(), header.headerLength + std::size_t{records} * header.recordLength + 1);
    int wrong = 0;
    for (std::uint32_t i = 1; i <= records && wrong < 5; ++i) {
        const std::string record =
            bytes.substr(header.headerLength + std::size_t{i - 1} * header.recordLength,
                         header.recordLength);
        std::string name = "row " + std::to_string(i);
        name.resize(90, ' ');
        if (record[0] != ' ' || record.substr(1 + 8) != name) {
            ADD_FAILURE() << "record " << i << " begins " << Hex(record.substr(0, 16));
            ++wrong;
        }
    }
}

TEST_F(DurabilityTest, ATableOnlyReadIsNotFlushed) {
    TableSpec spec({{"NAME", 'C', 10}, {"NOTES", 'M', 10}});
    ASSERT_EQ(x::Table::Create(dbf.c_str(), spec.FieldCount(), spec.Fields(), spec.TagCount(),
                               spec.Tags(), true),
              x::kOk);
    {
        x::Table table;
        ASSERT_EQ(table.Open(dbf.c_str(), nullptr, nullptr, "RecordNum", true), x::kOk);
        Append(table, 3, true);
        ASSERT_EQ(table.Close(), x::kOk);
    }
    for (bool writable : {false, true}) {
        SCOPED_TRACE(writable ? "opened for writing" : "opened for reading");
        g_synced.clear();
        x::Table table;
        ASSERT_EQ(table.Open(dbf.c_str(), nullptr, nullptr, "RecordNum", writable), x::kOk);
        ASSERT_EQ(table.RecordCount(), 3u);
        ASSERT_EQ(table.Close(), x::kOk);
        EXPECT_EQ(g_synced, std::vector<std::string>{});
    }
}

TEST_F(DurabilityTest, ARefusedFlushFailsTheCloseWhichGoesOnWhenTriedAgain) {
    struct Case {
        const char* name;
        std::string refused;
        const char* text;
        std::vector<std::string> retried;  // flushed by the second close
    };
    const Case cases[] = {
        {"memo file", dbt, "cannot flush memo file to the device", {dbt, dbf, dbf, mdx}},
        {"data file", dbf, "cannot flush data file to the device", {dbf, dbf, mdx}},
        {"index file", mdx, "cannot flush index file to the device", {mdx}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableSpec spec({{"NAME", 'C', 10}, {"NOTES", 'M', 10}});
        ASSERT_EQ(x::Table::Create(dbf.c_str(), spec.FieldCount(), spec.Fields(),
                                   spec.TagCount(), spec.Tags(), true),
                  x::kOk);
        x::Table table;
        ASSERT_EQ(table.Open(dbf.c_str(), nullptr, nullptr, "RecordNum", true), x::kOk);
        Append(table, 5, true);
        g_refuse = c.refused;
        const std::int32_t rc = table.Close();
        ASSERT_EQ(rc, x::kCannotFlush);
        const std::string message = LastMessage(rc);
        EXPECT_NE(message.find(c.text), std::string::npos) << message;
        EXPECT_NE(message.find(c.refused), std::string::npos) << message;
        EXPECT_LE(message.size(), x::kMaxMessage);

        g_synced.clear();
        ASSERT_EQ(table.Close(), x::kOk);
        EXPECT_EQ(g_synced, c.retried);
        x::Table again;
        ASSERT_EQ(again.Open(dbf.c_str(), nullptr, nullptr, "RecordNum", false), x::kOk);
        EXPECT_EQ(again.RecordCount(), 5u);
        ASSERT_EQ(again.Close(), x::kOk);
    }
}

TEST_F(DurabilityTest, ARefusedFolderFlushFailsTheCreate) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows keeps a new name with the file";
#else
    TableSpec spec({{"NAME", 'C', 10}});
    g_refuse = Folder().front();
    const std::int32_t rc = x::Table::Create(dbf.c_str(), spec.FieldCount(), spec.Fields(),
                                             spec.TagCount(), spec.Tags(), false);
    ASSERT_EQ(rc, x::kCannotFlush);
    EXPECT_NE(LastMessage(rc).find("cannot flush the folder of the table"), std::string::npos);
#endif
}

}  // namespace
}  // namespace quex::test
