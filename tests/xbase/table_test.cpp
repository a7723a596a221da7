// table_test.cpp: tables written through the driver's functions: the bytes of the files, the
// text forms of values, reading back by value type, and the lifecycle of handles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <fstream>

#include "driver.h"
#include "file_bytes.h"

namespace quex::test {
namespace {

class TableTest : public ::testing::Test {
protected:
    ScratchDirectory dir;
    std::string path = dir / "sales.dbf";
};

TEST_F(TableTest, CreatesDbaseIvFilesWithTheTagOnRecordNum) {
    TableSpec spec({{"NAME", 'C', 20}, {"AMOUNT", 'F', 20, 5}, {"NOTES", 'M', 10},
                    {"PICTURE", 'B', 10}});
    XDB_OK(spec.Create(path));
    const std::string dbf = ReadFile(path);
    const DbfHeader h = ReadDbfHeader(dbf);
    EXPECT_EQ(h.version, 0x8B);
    EXPECT_EQ(h.count, 0u);
    EXPECT_EQ(h.headerLength, 32u + 32u * 5u + 1u);
    EXPECT_EQ(h.recordLength, 1u + 8u + 20u + 20u + 10u + 10u);
    EXPECT_EQ(h.productionIndex, 1);
    EXPECT_EQ(h.language, 0x57);
    std::time_t now = std::time(nullptr);
    std::tm* local = std::localtime(&now);
    EXPECT_EQ(h.year, local->tm_year + 1900);
    EXPECT_EQ(h.month, local->tm_mon + 1);
    ASSERT_EQ(dbf.size(), h.headerLength + 1);
    EXPECT_EQ(Byte(dbf, h.headerLength - 1), 0x0D);
    EXPECT_EQ(Byte(dbf, h.headerLength), 0x1A);

    struct Expected {
        const char* name;
        char type;
        int width, decimals, tagged;
    } fields[] = {{"RecordNum", 'N', 8, 0, 1}, {"NAME", 'C', 20, 0, 0}, {"AMOUNT", 'F', 20, 5, 0},
                  {"NOTES", 'M', 10, 0, 0},    {"PICTURE", 'B', 10, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        const std::size_t d = 32 + 32 * static_cast<std::size_t>(i);
        SCOPED_TRACE(fields[i].name);
        EXPECT_EQ(std::string(dbf.c_str() + d), fields[i].name);
        EXPECT_EQ(Byte(dbf, d + 11), fields[i].type);
        EXPECT_EQ(Byte(dbf, d + 16), fields[i].width);
        EXPECT_EQ(Byte(dbf, d + 17), fields[i].decimals);
        EXPECT_EQ(Byte(dbf, d + 31), fields[i].tagged);
    }

    const std::string dbt = ReadFile(dir / "sales.dbt");
    ASSERT_EQ(dbt.size(), 512u);
    EXPECT_EQ(Le32(dbt, 0), 1u);
    EXPECT_EQ(Le16(dbt, 20), 512u);

    const IndexWalk walk = WalkIndex(ReadFile(dir / "sales.mdx"), "RecordNum", "RecordNum");
    EXPECT_EQ(walk.problem, "");
    EXPECT_TRUE(walk.entries.empty());
}

TEST_F(TableTest, TableWithoutMemoFieldsHasVersion3AndNoMemoFile) {
    TableSpec spec({{"NAME", 'C', 10}});
    XDB_OK(spec.Create(path));
    EXPECT_EQ(ReadDbfHeader(ReadFile(path)).version, 0x03);
    EXPECT_FALSE(std::filesystem::exists(dir / "sales.dbt"));
    OpenTable t;
    XDB_OK(t.Open(path));
    EXPECT_EQ(t.memo, -1);
    EXPECT_GE(t.index, 0);
    EXPECT_GE(t.tag, 0);
    XDB_OK(t.Close());
}

// Each case puts one value into one field of a record and names the field's text.
struct TextCase {
    int field;
    char kind;  // 'N' a number, 'C' a text
    double number;
    const char* text;
    const char* expected;
};

TEST_F(TableTest, WritesValuesInDbaseTextForms) {
    // RecordNum N 8, WHOLE N 8, AMOUNT F 20.5, SMALL N 5.2, CODE C 5
    TableSpec spec({{"WHOLE", 'N', 8}, {"AMOUNT", 'F', 20, 5}, {"SMALL", 'N', 5, 2},
                    {"CODE", 'C', 5}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TextCase cases[] = {
        {1, 'N', 42, nullptr, "      42"},
        {1, 'N', -7, nullptr, "      -7"},
        {1, 'N', 2.5, nullptr, "       2"},  // round half to even, as printf does
        {1, 'N', 123456789, nullptr, nullptr},  // too wide: refused, the field stays blank
        {1, 'N', nan, nullptr, nullptr},
        {2, 'N', 123.456, nullptr, "           123.45600"},
        {2, 'N', -0.000001, nullptr, "             0.00000"},
        {2, 'N', 1e15, nullptr, "1000000000000000.000"},  // fewer decimals to fit
        {2, 'N', -1.5e30, nullptr, "            -1.5e+30"},  // exponent form to fit
        {2, 'C', 0, "  42.5 ", "            42.50000"},
        {2, 'C', 0, "", "                    "},
        {3, 'N', 12.5, nullptr, "12.50"},
        {3, 'N', 999.5, nullptr, nullptr},
        {4, 'C', 0, "abcdefgh", "abcde"},
        {4, 'C', 0, "ab", "ab   "},
        {4, 'N', 12.5, nullptr, "12.5 "},
        {4, 'M', 0, "xy", "xy   "},
    };
    XDB_OK(spec.Create(path));
    OpenTable t;
    XDB_OK(t.Open(path));
    int record = 0;
    for (const TextCase& c : cases) {
        XDB_OK(t.PutNumber(0, ++record));
        if (c.kind == 'N' && c.expected == nullptr) {
            EXPECT_LT(t.PutNumber(c.field, c.number), 0) << c.number;
        } else if (c.kind == 'N') {
            XDB_OK(t.PutNumber(c.field, c.number));
        } else {
            XDB_OK(t.PutText(c.field, c.text, c.kind));
        }
        XDB_OK(t.Insert());
    }
    XDB_OK(t.Close());

    const std::string dbf = ReadFile(path);
    const int offsets[] = {1, 9, 17, 37, 42};
    const int widths[] = {8, 8, 20, 5, 5};
    record = 0;
    for (const TextCase& c : cases) {
        const std::string bytes = RecordBytes(dbf, static_cast<std::uint32_t>(++record));
        SCOPED_TRACE("record " + std::to_string(record));
        EXPECT_EQ(bytes[0], ' ');
        EXPECT_EQ(bytes.substr(1, 8), std::string(8 - std::to_string(record).size(), ' ') +
                                          std::to_string(record));
        const auto width = static_cast<std::size_t>(widths[c.field]);
        EXPECT_EQ(bytes.substr(static_cast<std::size_t>(offsets[c.field]), width),
                  c.expected != nullptr ? std::string(c.expected) : std::string(width, ' '));
        // Fields not put in this record stay blank.
        for (int f = 1; f < 5; ++f) {
            if (f == c.field) continue;
            EXPECT_EQ(bytes.substr(static_cast<std::size_t>(offsets[f]), static_cast<std::size_t>(widths[f])),
                      std::string(static_cast<std::size_t>(widths[f]), ' '));
        }
    }
    EXPECT_EQ(ReadDbfHeader(dbf).count, static_cast<std::uint32_t>(record));
    EXPECT_EQ(Byte(dbf, dbf.size() - 1), 0x1A);
    EXPECT_EQ(dbf.size(), ReadDbfHeader(dbf).headerLength + record * ReadDbfHeader(dbf).recordLength + 1);
}

// The field map the library rebuilds from a table: by type letter, N 4 (slot width), F 6,
// C 11 (width + 1), M 13, B 14 (slot 10).
FieldMapOf RebuiltMap() {
    return FieldMapOf({{QUEX_VALUE_INTEGER, 8}, {QUEX_VALUE_TEXT, 21}, {QUEX_VALUE_DOUBLE, 20},
                       {QUEX_VALUE_MEMO, 10}, {QUEX_VALUE_BINARY, 10}});
}

TEST_F(TableTest, ReadsRecordsByValueTypeAndMemosByReference) {
    TableSpec spec({{"NAME", 'C', 20}, {"AMOUNT", 'F', 20, 5}, {"NOTES", 'M', 10},
                    {"PICTURE", 'B', 10}});
    XDB_OK(spec.Create(path));
    OpenTable t;
    XDB_OK(t.Open(path));
    const std::string longText(70000, 'x');
    std::string bytes;
    for (int i = 0; i < 600; ++i) bytes += static_cast<char>(i % 256);
    XDB_OK(t.PutNumber(0, 1));
    XDB_OK(t.PutText(1, "first  "));
    XDB_OK(t.PutNumber(2, -1234.5));
    XDB_OK(t.PutText(3, longText, 'M'));
    XDB_OK(t.PutBytes(4, bytes));
    XDB_OK(t.Insert());
    XDB_OK(t.PutNumber(0, 2));
    XDB_OK(t.PutText(1, ""));
    XDB_OK(t.PutText(3, "a text put as C goes to the memo", 'C'));
    XDB_OK(t.Insert());
    EXPECT_EQ(t.Count(), 2);

    FieldMapOf map = RebuiltMap();
    std::vector<std::uint8_t> area;
    std::int16_t flag = 0;
    XDB_OK(ReadRecord(t, map, 1, &area, &flag));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(Int32At(area, 0), 1);
    EXPECT_EQ(TextAt(area, 8), "first");
    EXPECT_EQ(DoubleAt(area, 29), -1234.5);
    const std::int32_t textRef = Int32At(area, 49);
    const std::int32_t binaryRef = Int32At(area, 59);
    EXPECT_GT(textRef, 0);
    EXPECT_LT(binaryRef, 0);
    EXPECT_EQ(FetchMemo(t, textRef), longText);
    EXPECT_EQ(FetchMemo(t, binaryRef), bytes);

    XDB_OK(ReadRecord(t, map, 2, &area, &flag));
    EXPECT_EQ(Int32At(area, 0), 2);
    EXPECT_EQ(TextAt(area, 8), "");
    EXPECT_EQ(DoubleAt(area, 29), 0.0);  // a blank number
    EXPECT_EQ(FetchMemo(t, Int32At(area, 49)), "a text put as C goes to the memo");
    EXPECT_EQ(Int32At(area, 59), 0);  // no memo

    // A reference of 0 gives no data and the length 0.
    void* data = reinterpret_cast<void*>(1);
    char length[QUEX_MESSAGE_BUFFER_SIZE] = "junk";
    XDB_OK(Driver::Get().FetchMemo(t.memo, 0, &data, length));
    EXPECT_EQ(data, nullptr);
    EXPECT_STREQ(length, "0");

    // Past the last record: flag 0 and the area untouched.
    XDB_OK(ReadRecord(t, map, 3, &area, &flag));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(area, std::vector<std::uint8_t>(area.size(), 0xEE));
    XDB_OK(t.Close());
}

TEST_F(TableTest, MemosKeepTheirExactLengthAcrossBlockBoundaries) {
    TableSpec spec({{"NOTES", 'M', 10}, {"DATA", 'B', 10}});
    XDB_OK(spec.Create(path));
    OpenTable t;
    XDB_OK(t.Open(path));
    const std::size_t sizes[] = {1, 502, 503, 504, 511, 512, 513, 1016, 65536, 65537, 200000};
    int record = 0;
    for (std::size_t n : sizes) {
        std::string text(n, 'a');
        for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + (i * 7 + n) % 26);
        std::string bytes(n, '\0');
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 31 + n) % 256);
        XDB_OK(t.PutNumber(0, ++record));
        XDB_OK(t.PutText(1, text, 'M'));
        XDB_OK(t.PutBytes(2, bytes));
        XDB_OK(t.Insert());
    }
    XDB_OK(t.Close());
    XDB_OK(t.Open(path));
    FieldMapOf map({{QUEX_VALUE_INTEGER, 8}, {QUEX_VALUE_MEMO, 10}, {QUEX_VALUE_BINARY, 10}});
    record = 0;
    for (std::size_t n : sizes) {
        SCOPED_TRACE("memo of " + std::to_string(n) + " bytes");
        std::vector<std::uint8_t> area;
        std::int16_t flag = 0;
        XDB_OK(ReadRecord(t, map, ++record, &area, &flag));
        const std::string text = FetchMemo(t, Int32At(area, 8));
        const std::string bytes = FetchMemo(t, Int32At(area, 18));
        ASSERT_EQ(text.size(), n);
        ASSERT_EQ(bytes.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(text[i], static_cast<char>('a' + (i * 7 + n) % 26));
            ASSERT_EQ(bytes[i], static_cast<char>((i * 31 + n) % 256));
        }
    }
    XDB_OK(t.Close());
    // Every memo starts on a block boundary with FF FF 08 00 and a length counting the 8
    // header bytes; the file is whole blocks.
    const std::string dbt = ReadFile(dir / "sales.dbt");
    EXPECT_EQ(dbt.size() % 512, 0u);
    EXPECT_EQ(static_cast<std::uint64_t>(Le32(dbt, 0)) * 512, dbt.size());
    EXPECT_EQ(dbt.substr(512, 4), std::string("\xFF\xFF\x08\x00", 4));
    EXPECT_EQ(Le32(dbt, 516), 1u + 8u);
}

TEST_F(TableTest, NeverWritesPastTheAreaNorItsSlots) {
    TableSpec spec({{"NAME", 'C', 20}, {"AMOUNT", 'F', 20, 5}});
    XDB_OK(spec.Create(path));
    OpenTable t;
    XDB_OK(t.Open(path));
    XDB_OK(t.PutNumber(0, 7));
    XDB_OK(t.PutText(1, "abcdefgh"));
    XDB_OK(t.PutNumber(2, 2.25));
    XDB_OK(t.Insert());

    struct AreaCase {
        std::int16_t textSlot;
        std::int32_t areaSize;
        const char* text;        // what the text slot holds, "" when nothing was written
        bool terminated;
        bool doubleWritten;
    } cases[] = {
        {21, 4 + 21 + 8, "abcdefgh", true, true},
        {9, 4 + 9 + 8, "abcdefgh", true, true},    // just room for the terminator
        {8, 4 + 8 + 8, "abcdefgh", false, true},   // full slot: no terminator
        {4, 4 + 4 + 8, "abcd", false, true},       // cut to the slot
        {21, 4 + 21 + 7, "abcdefgh", true, false}, // the double does not fit the area
        {21, 4 + 3, "abc", false, false},          // the area ends inside the text slot
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.textSlot) + ", area " + std::to_string(c.areaSize));
        FieldMapOf map({{QUEX_VALUE_INTEGER, 4}, {QUEX_VALUE_TEXT, c.textSlot}, {QUEX_VALUE_DOUBLE, 8}});
        std::vector<std::uint8_t> area(static_cast<std::size_t>(c.areaSize) + 16, 0xEE);
        std::int16_t flag = 1;
        std::int16_t reserved = 0;
        std::int32_t record = 1;
        XDB_OK(Driver::Get().Read(&t.data, &t.tag, nullptr, nullptr, nullptr, &reserved, area.data(),
                                  map.entries(), c.areaSize, &record, &flag));
        EXPECT_EQ(Int32At(area, 0), 7);
        const std::size_t n = std::strlen(c.text);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(area.data() + 4), n), c.text);
        if (c.terminated) {
            EXPECT_EQ(area[4 + n], 0);
        }
        if (c.doubleWritten) {
            EXPECT_EQ(DoubleAt(area, 4 + static_cast<std::size_t>(c.textSlot)), 2.25);
        }
        for (std::size_t i = static_cast<std::size_t>(c.areaSize); i < area.size(); ++i) {
            ASSERT_EQ(area[i], 0xEE) << "byte " << i << " past the area was written";
        }
        if (!c.doubleWritten) {
            for (std::size_t i = 4 + static_cast<std::size_t>(c.textSlot); i < static_cast<std::size_t>(c.areaSize); ++i) {
                EXPECT_EQ(area[i], 0xEE);
            }
        }
    }
    XDB_OK(t.Close());
}

TEST_F(TableTest, DescribesItsFieldsWithRecordNumFirst) {
    TableSpec spec({{"NAME", 'C', 20}, {"AMOUNT", 'F', 20, 5}, {"NOTES", 'M', 10}});
    XDB_OK(spec.Create(path));
    OpenTable t;
    XDB_OK(t.Open(path));
    std::int32_t count = 0;
    std::int32_t unused = 0;
    XbaseFieldDef** defs = nullptr;
    XDB_OK(Driver::Get().FetchInfo(&t.data, &count, &unused, &defs, t.message));
    ASSERT_EQ(count, 4);
    const char* names[] = {"RecordNum", "NAME", "AMOUNT", "NOTES"};
    const int types[] = {'N', 'C', 'F', 'M'};
    const int widths[] = {8, 20, 20, 10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(defs[i]->name, names[i]);
        EXPECT_EQ(defs[i]->type, types[i]);
        EXPECT_EQ(defs[i]->width, widths[i]);
    }
    EXPECT_EQ(defs[2]->decimals, 5);
    XDB_OK(Driver::Get().FreeInfo(count, defs, t.message));
    // The same array again, or one the driver never gave, is refused, not freed.
    EXPECT_LT(Driver::Get().FreeInfo(count, defs, t.message), 0);
    XbaseFieldDef* foreign[1] = {nullptr};
    EXPECT_LT(Driver::Get().FreeInfo(1, foreign, t.message), 0);
    XDB_OK(t.Close());
}

TEST_F(TableTest, CountIsTrueAfterCloseAndReopenedTablesGoOn) {
    TableSpec spec({{"NAME", 'C', 10}});
    XDB_OK(spec.Create(path));
    for (int round = 0; round < 3; ++round) {
        OpenTable t;
        XDB_OK(t.Open(path));
        EXPECT_EQ(t.Count(), round * 10);
        for (int i = 1; i <= 10; ++i) {
            XDB_OK(t.PutNumber(0, round * 10 + i));
            XDB_OK(t.PutText(1, "n" + std::to_string(round * 10 + i)));
            XDB_OK(t.Insert());
        }
        XDB_OK(t.Close());
        const std::string dbf = ReadFile(path);
        EXPECT_EQ(ReadDbfHeader(dbf).count, static_cast<std::uint32_t>(round * 10 + 10));
        EXPECT_EQ(dbf.size(), ReadDbfHeader(dbf).headerLength + (round * 10 + 10) * ReadDbfHeader(dbf).recordLength + 1);
    }
    const IndexWalk walk = WalkIndex(ReadFile(dir / "sales.mdx"), "RecordNum", "RecordNum");
    ASSERT_EQ(walk.problem, "");
    ASSERT_EQ(walk.entries.size(), 30u);
    for (std::uint32_t i = 0; i < 30; ++i) {
        EXPECT_EQ(walk.entries[i].record, i + 1);
        EXPECT_EQ(DecodeNumericKey(walk.entries[i].key), std::to_string(i + 1));
    }
}

TEST_F(TableTest, RecordsWrittenBeforeAReopenStayAsTheyWereWhileTheTableGoesOn) {
    // Each opening appends where the last one stopped: in the middle of a page and of the
    // first stretch the append window makes ready, and (after the large round) far into the
    // file. Readying room for new records must leave every record before them as it was, and
    // each record must hold what was put. Records are 19 bytes (deletion byte, N 8, C 10).
    TableSpec spec({{"NAME", 'C', 10}});
    XDB_OK(spec.Create(path));
    std::string expected;
    int written = 0;
    for (int round : {1, 4999, 7, 60000, 3}) {
        SCOPED_TRACE("after a round of " + std::to_string(round));
        OpenTable t;
        XDB_OK(t.Open(path));
        for (int i = 0; i < round; ++i) {
            ++written;
            XDB_OK(t.PutNumber(0, written));
            XDB_OK(t.PutText(1, "n" + std::to_string(written)));
            XDB_OK(t.Insert());
            char record[32];
            std::snprintf(record, sizeof record, " %8d%-10s", written,
                          ("n" + std::to_string(written)).c_str());
            expected += record;
        }
        XDB_OK(t.Close());
        const std::string dbf = ReadFile(path);
        const DbfHeader h = ReadDbfHeader(dbf);
        ASSERT_EQ(h.count, static_cast<std::uint32_t>(written));
        ASSERT_EQ(dbf.size(), h.headerLength + expected.size() + 1);
        EXPECT_TRUE(dbf.compare(h.headerLength, expected.size(), expected) == 0);
        EXPECT_EQ(dbf.back(), '\x1A');
    }
}

TEST_F(TableTest, PutsAlternatingBetweenTablesReachTheTableTheirHandleNames) {
    // Puts name their table by handle, and the driver keeps the last table it found: puts
    // that alternate between two tables, and a put after one of them closed, must still
    // reach the table named (or fail) and never the one found before.
    TableSpec spec({{"NAME", 'C', 10}});
    const std::string other = dir / "other.dbf";
    XDB_OK(spec.Create(path));
    XDB_OK(spec.Create(other));
    OpenTable a, b;
    XDB_OK(a.Open(path));
    XDB_OK(b.Open(other));
    for (int i = 1; i <= 3; ++i) {
        XDB_OK(a.PutNumber(0, i));
        XDB_OK(b.PutNumber(0, i));
        XDB_OK(a.PutText(1, "a" + std::to_string(i)));
        XDB_OK(b.PutText(1, "b" + std::to_string(i)));
        XDB_OK(b.Insert());
        XDB_OK(a.Insert());
    }
    // Each table's tag belongs to it alone.
    std::int32_t record = 0;
    for (std::int32_t wrong : {b.tag, b.data, a.index, a.data}) {
        const std::int32_t rc = Driver::Get().Insert(a.data, 0, &record, 0, wrong, a.message);
        EXPECT_LT(rc, 0) << wrong;
        EXPECT_NE(Driver::Get().Message(rc).find("does not belong"), std::string::npos);
    }
    const std::int32_t closed = a.data;
    XDB_OK(a.PutText(1, "a4"));  // the last table found is a's
    XDB_OK(a.Close());
    const std::string text = "late";
    EXPECT_LT(Driver::Get().Put(closed, -1, text.c_str(), 'C', 1, 0, b.message), 0);
    XDB_OK(b.PutNumber(0, 4));
    XDB_OK(b.PutText(1, "b4"));
    XDB_OK(b.Insert());
    XDB_OK(b.Close());
    const std::string aBytes = ReadFile(path), bBytes = ReadFile(other);
    const DbfHeader ha = ReadDbfHeader(aBytes), hb = ReadDbfHeader(bBytes);
    EXPECT_EQ(aBytes.substr(ha.headerLength, 3 * 19),
              "        1a1        "
              "        2a2        "
              "        3a3        ");
    EXPECT_EQ(bBytes.substr(hb.headerLength, 4 * 19),
              "        1b1        "
              "        2b2        "
              "        3b3        "
              "        4b4        ");
}

TEST_F(TableTest, ClosingAClosedOrDroppedTableSucceedsAndDropRemovesTheFiles) {
    TableSpec spec({{"NOTES", 'M', 10}});
    XDB_OK(spec.Create(path));
    OpenTable t;
    XDB_OK(t.Open(path));
    const std::int32_t data = t.data;
    XDB_OK(t.PutNumber(0, 1));
    XDB_OK(t.PutText(1, "memo"));
    XDB_OK(t.Insert());
    XDB_OK(t.Close());
    EXPECT_EQ(t.data, -1);
    EXPECT_EQ(t.memo, -1);
    XDB_OK(t.Close());  // already closed

    // The old handle names no table now.
    double v = 1;
    const std::int32_t rc = Driver::Get().Put(data, -1, &v, 'N', 0, 0, t.message);
    EXPECT_LT(rc, 0);
    EXPECT_NE(Driver::Get().Message(rc).find("no open table"), std::string::npos);

    XDB_OK(t.Open(path));
    std::int32_t dropped = t.data;
    XDB_OK(Driver::Get().Drop(&dropped, t.message));
    EXPECT_EQ(dropped, -1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(dir / "sales.dbt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "sales.mdx"));
    XDB_OK(t.Close());  // the block's stale handles: nothing to do
    XDB_OK(Driver::Get().Drop(&dropped, t.message));
}

TEST_F(TableTest, OpeningAnOpenTableSharesItsHandles) {
    TableSpec spec({{"NAME", 'C', 10}});
    XDB_OK(spec.Create(path));
    OpenTable a, b;
    XDB_OK(a.Open(path));
    XDB_OK(b.Open(path));
    EXPECT_EQ(a.data, b.data);
    EXPECT_EQ(a.tag, b.tag);
    XDB_OK(a.PutNumber(0, 1));
    XDB_OK(a.Insert());
    // One writer, held once: making the table anew meanwhile is refused.
    const std::int32_t rc = spec.Create(path);
    EXPECT_LT(rc, 0);
    EXPECT_NE(Driver::Get().Message(rc).find("in use"), std::string::npos);
    XDB_OK(a.Close());
    EXPECT_EQ(b.Count(), 1);  // still open for b
    XDB_OK(b.Close());
    EXPECT_LT(b.Count(), 0);
}

TEST_F(TableTest, ReadOnlyFilesAreReadButNotAppendedTo) {
    TableSpec spec({{"NAME", 'C', 10}});
    XDB_OK(spec.Create(path));
    OpenTable t;
    XDB_OK(t.Open(path));
    XDB_OK(t.PutNumber(0, 1));
    XDB_OK(t.PutText(1, "kept"));
    XDB_OK(t.Insert());
    XDB_OK(t.Close());
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                          std::filesystem::perms::others_read;
    std::filesystem::permissions(path, readOnly);
    std::filesystem::permissions(dir / "sales.mdx", readOnly);
    if (std::ofstream(path, std::ios::app)) {
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        std::filesystem::permissions(dir / "sales.mdx", std::filesystem::perms::owner_all);
        GTEST_SKIP() << "read-only files can be written here (as root)";
    }
    XDB_OK(t.Open(path));
    EXPECT_EQ(t.Count(), 1);
    FieldMapOf map({{QUEX_VALUE_INTEGER, 8}, {QUEX_VALUE_TEXT, 11}});
    std::vector<std::uint8_t> area;
    std::int16_t flag = 0;
    XDB_OK(ReadRecord(t, map, 1, &area, &flag));
    EXPECT_EQ(TextAt(area, 8), "kept");
    const std::int32_t rc = t.PutNumber(0, 2);
    EXPECT_LT(rc, 0);
    EXPECT_NE(Driver::Get().Message(rc).find("reading only"), std::string::npos);
    XDB_OK(t.Close());
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    std::filesystem::permissions(dir / "sales.mdx", std::filesystem::perms::owner_all);
}

TEST_F(TableTest, AMemoPathThatNamesTheDataFileIsNotTakenForTheMemo) {
    // A data path without '.' makes the library pass the data path as the memo path.
    const std::string bare = dir / "plain";
    TableSpec spec({{"NOTES", 'M', 10}});
    XDB_OK(spec.Create(bare));
    EXPECT_TRUE(std::filesystem::exists(dir / "plain.dbt"));
    OpenTable t;
    XDB_OK(t.Open(bare, bare.c_str()));
    XDB_OK(t.PutNumber(0, 1));
    XDB_OK(t.PutText(1, "kept in plain.dbt"));
    XDB_OK(t.Insert());
    FieldMapOf map({{QUEX_VALUE_INTEGER, 8}, {QUEX_VALUE_MEMO, 10}});
    std::vector<std::uint8_t> area;
    std::int16_t flag = 0;
    XDB_OK(ReadRecord(t, map, 1, &area, &flag));
    EXPECT_EQ(FetchMemo(t, Int32At(area, 8)), "kept in plain.dbt");
    XDB_OK(t.Close());
    EXPECT_EQ(ReadDbfHeader(ReadFile(bare)).count, 1u);
}

}  // namespace
}  // namespace quex::test
