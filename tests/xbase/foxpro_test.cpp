// foxpro_test.cpp: FoxPro and Visual FoxPro tables, built byte by byte, read through the
// driver: their binary fields, .fpt memos, variable-length fields and null flags, damaged memo
// files, and the refusal to write to them.
#include <gtest/gtest.h>

#include <cmath>

#include "driver.h"
#include "foxpro_bytes.h"

namespace quex::test {
namespace {

// Builds small tables and memo files as byte strings, writes them into a scratch directory, and
// checks what the driver returns when it opens them. The helpers at the top turn a typed record
// into stored bytes. Each test writes the table and its memo file before opening, because the
// driver finds the memo file by the shared base name. Records are read into one flat byte area
// laid out by a field map, so the checks use fixed offsets into it. A memo field yields only a
// reference there, and its content is fetched separately while the table is still open.
std::string DoubleBytes(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof v);
    return Le(bits, 8);
}

// ID I, NAME C10 (nullable), PRICE Y, STAMP T, RATIO B, NOTES M4, PIC G4, VNAME V10
// (nullable), then the null flags: NAME's null bit 0, VNAME's length bit 1 and null bit 2.
const std::vector<FoxField> kVisualFields = {
    {"ID", 'I', 4, 0, 0},    {"NAME", 'C', 10, 0, 0x02},  {"PRICE", 'Y', 8, 4, 0},
    {"STAMP", 'T', 8, 0, 0}, {"RATIO", 'B', 8, 2, 0},     {"NOTES", 'M', 4, 0, 0},
    {"PIC", 'G', 4, 0, 0},   {"VNAME", 'V', 10, 0, 0x02}, {"_NullFlags", '0', 1, 0, 0x05},
};

// Holds one row twice: first the values as stored, then the text expected back. The expected
// strings are written by hand, so an error in the driver's conversion can't hide in a shared
// calculation.
struct VisualRecord {
    bool deleted;
    std::int32_t id;
    std::string name;
    std::int64_t price;  // ten-thousandths
    // Stored as two 32-bit halves of STAMP: a day number, then the time within that day. Day
    // 2451545 is 1 January 2000 and 2460311 is 1 January 2024.
    std::uint32_t julianDay, milliseconds;
    double ratio;
    std::uint32_t notes, pic;  // memo blocks, 0 for none
    std::string vname;         // ten bytes as stored
    // Bits as assigned above kVisualFields: 0x03 makes NAME null and marks VNAME as not full, 0x04
    // makes VNAME null.
    std::uint8_t nullFlags;
    // What the driver reads.
    std::string wantName, wantStamp, wantVname;
};

// Must follow the order and widths of kVisualFields exactly: 1 deletion byte plus 57 bytes of
// fields, 58 in all. FoxProTable cuts a longer record but doesn't pad a shorter one, so a missing
// byte would shift every later record. vname goes in unpadded and therefore has to be ten bytes
// already.
std::string VisualRecordBytes(const VisualRecord& r) {
    return std::string(r.deleted ? "*" : " ") + Le(static_cast<std::uint32_t>(r.id), 4) +
           Padded(r.name, 10) + Le(static_cast<std::uint64_t>(r.price), 8) + Le(r.julianDay, 4) +
           Le(r.milliseconds, 4) + DoubleBytes(r.ratio) + Le(r.notes, 4) + Le(r.pic, 4) + r.vname +
           static_cast<char>(r.nullFlags);
}

class FoxProTest : public ::testing::Test {
protected:
    // Declared before the two paths because members are initialized in declaration order and both
    // paths are built from it. GoogleTest makes a new fixture object for each test.
    ScratchDirectory dir;
    std::string path = dir / "fox.dbf";
    std::string fpt = dir / "fox.fpt";
};

TEST_F(FoxProTest, VisualFoxProFieldsReadAsTheirValues) {
    // The stored bytes become "ab", seven blanks and the byte 2. With VNAME's length bit set, only
    // the first two bytes are the value.
    std::string v2 = Padded("ab", 10);
    v2[9] = 2;  // not full: the last byte holds the length
    // The rows cover the edges of each type. 45296789 ms is 12:34:56.789 and is expected as
    // 123457, rounded to the nearest second, while 86399999 ms is 23:59:59.999 and must stay
    // 235959 rather than roll into the next day. "full value" fills all ten bytes, so its length
    // bit is clear and no length byte is taken from it. "nulled" and "gone" are present in the
    // file but must read as empty, because their null bits are set.
    const VisualRecord records[] = {
        {false, -7, "first", -123456789, 2451545, 0, 1.25, 8, 9, Padded("full value", 10), 0x00,
         "first", "20000101000000", "full value"},
        {true, 99, "deleted", 0, 0, 0, 0, 0, 0, Padded("", 10), 0x00, "", "", ""},
        {false, 2147483647, "nulled", 10000, 2460311, 45296789, -2.5e300, 0, 0, v2, 0x03, "",
         "20240101123457", "ab"},
        {false, 0, "x", 0, 2460311, 86399999, 0, 10, 0, Padded("gone", 10), 0x04, "x",
         "20240101235959", ""},
    };
    std::vector<std::string> bytes;
    for (const VisualRecord& r : records) bytes.push_back(VisualRecordBytes(r));
    WriteFile(path, FoxProTable(0x30, kVisualFields, bytes));
    // Blocks of 64 bytes, memos from block 8: a text at 8, a picture at 9, a text at 10.
    WriteFile(fpt, FoxProMemos({{1, "note one"}, {0, "BM" + std::string(20, 'p')}, {1, "third"}}));

    OpenTable t;
    XDB_OK(t.Open(path));
    EXPECT_EQ(t.Count(), 3);  // the deleted record is not read
    std::int32_t count = 0, unused = 0;
    // FetchInfo hands back an array that stays valid until FreeInfo gets it with the same count.
    XbaseFieldDef** defs = nullptr;
    XDB_OK(Driver::Get().FetchInfo(&t.data, &count, &unused, &defs, t.message));
    const struct {
        const char* name;
        int type, width;
    } described[] = {{"RecordNum", 'N', 10}, {"ID", 'I', 4},    {"NAME", 'C', 10},
                     {"PRICE", 'Y', 8},      {"STAMP", 'T', 8}, {"RATIO", 'F', 8},
                     {"NOTES", 'M', 4},      {"PIC", 'G', 4},   {"VNAME", 'V', 10}};
    // Stops the test on a mismatch, since the loop below indexes both arrays up to count. The
    // driver puts RecordNum in front of the table's own fields and reports the stored type B as F.
    ASSERT_EQ(count, static_cast<std::int32_t>(std::size(described)));  // no _NullFlags
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(described[i].name);
        EXPECT_STREQ(defs[i]->name, described[i].name);
        EXPECT_EQ(defs[i]->type, described[i].type);
        EXPECT_EQ(defs[i]->width, described[i].width);
    }
    XDB_OK(Driver::Get().FreeInfo(count, defs, t.message));

    // The widths add up to the offsets used below: 0, 10, 14, 25, 33, 48, 56, 60 and 64. Text and
    // date-time slots are one byte wider than their longest text, 11 for 10 characters and 15 for
    // 14 digits. Changing a width moves every offset after it.
    FieldMapOf map({{QUEX_VALUE_INTEGER, 10},
                    {QUEX_VALUE_INTEGER, 4},
                    {QUEX_VALUE_TEXT, 11},
                    {QUEX_VALUE_DOUBLE, 8},
                    {QUEX_VALUE_DATETIME, 15},
                    {QUEX_VALUE_DOUBLE, 8},
                    {QUEX_VALUE_MEMO, 4},
                    {QUEX_VALUE_BINARY, 4},
                    {QUEX_VALUE_TEXT, 11}});
    const char* memos[] = {"note one", "", "third"};
    // Counts the records that aren't deleted. The driver numbers them the same way, so the third
    // row of the file is read as record 2.
    int k = 0;
    for (const VisualRecord& r : records) {
        if (r.deleted) continue;
        ++k;
        SCOPED_TRACE("record " + std::to_string(k));
        std::vector<std::uint8_t> area;
        std::int16_t flag = 0;
        XDB_OK(ReadRecord(t, map, k, &area, &flag));
        ASSERT_EQ(flag, 1);
        EXPECT_EQ(Int32At(area, 0), k);
        EXPECT_EQ(Int32At(area, 10), r.id);
        EXPECT_EQ(TextAt(area, 14), r.wantName);
        // The stored integer is divided by 10000, so -123456789 becomes -12345.6789. That division
        // may round, hence the tolerant comparison; RATIO is stored as a double and is compared
        // exactly.
        EXPECT_DOUBLE_EQ(DoubleAt(area, 25), static_cast<double>(r.price) / 10000);
        EXPECT_EQ(TextAt(area, 33), r.wantStamp);
        EXPECT_EQ(DoubleAt(area, 48), r.ratio);
        EXPECT_EQ(Int32At(area, 56), static_cast<std::int32_t>(r.notes));
        EXPECT_EQ(FetchMemo(t, Int32At(area, 56)), memos[k - 1]);
        // A binary memo's reference comes back negated, block 9 as -9, which sets it apart from a
        // text memo's. Zero still means no memo.
        EXPECT_EQ(Int32At(area, 60), -static_cast<std::int32_t>(r.pic));
        EXPECT_EQ(TextAt(area, 64), r.wantVname);
    }
    EXPECT_EQ(FetchMemo(t, -9), "BM" + std::string(20, 'p'));
    std::vector<std::uint8_t> area;
    std::int16_t flag = 0;
    // One past the last live record: the call succeeds, and flag 0 reports that nothing was there.
    XDB_OK(ReadRecord(t, map, 4, &area, &flag));
    EXPECT_EQ(flag, 0);

    // Read, never written.
    const std::int32_t rc = t.PutNumber(1, 5);
    EXPECT_LT(rc, 0);
    EXPECT_NE(Driver::Get().Message(rc).find("FoxPro tables are read, not written"),
              std::string::npos);
    XDB_OK(t.Close());
    // Compared after closing, so a write delayed until then would show as well.
    EXPECT_EQ(ReadFile(path), FoxProTable(0x30, kVisualFields, bytes));
}

TEST_F(FoxProTest, FoxProTwoMemosAreNumberedInText) {
    // Version 0xF5 gets no backlink area, and its memo references are ten characters of
    // right-aligned decimal text instead of a 4-byte integer.
    const std::vector<FoxField> fields = {{"NAME", 'C', 6, 0, 0}, {"NOTES", 'M', 10, 0, 0}};
    // The first memo takes blocks 8 and 9, the second starts at 10.
    WriteFile(path, FoxProTable(0xF5, fields,
                                {" " + Padded("one", 6) + "         8",
                                 " " + Padded("two", 6) + "        10",
                                 " " + Padded("three", 6) + Padded("", 10)}));
    WriteFile(fpt, FoxProMemos({{1, std::string(100, 'a')}, {1, "b"}}));
    OpenTable t;
    XDB_OK(t.Open(path));
    ASSERT_EQ(t.Count(), 3);
    FieldMapOf map({{QUEX_VALUE_INTEGER, 10}, {QUEX_VALUE_TEXT, 7}, {QUEX_VALUE_MEMO, 10}});
    const char* names[] = {"one", "two", "three"};
    // The third record's reference is all blanks, which must read as an empty memo and not as an
    // error.
    const std::string texts[] = {std::string(100, 'a'), "b", ""};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        std::vector<std::uint8_t> area;
        std::int16_t flag = 0;
        XDB_OK(ReadRecord(t, map, k, &area, &flag));
        EXPECT_EQ(TextAt(area, 10), names[k - 1]);
        EXPECT_EQ(FetchMemo(t, Int32At(area, 17)), texts[k - 1]);
    }
    XDB_OK(t.Close());
}

TEST_F(FoxProTest, FoxBaseMemosAreInAnFptOrADbaseThreeMemoFile) {
    const std::vector<FoxField> fields = {{"NOTES", 'M', 10, 0, 0}};
    // Each record is the deletion byte plus ten characters: block 1 for the first, blank for the
    // second.
    const std::string table = FoxProTable(0xFB, fields, {"          1", "           "});
    // Blocks are 512 bytes here, so block 1 starts right after the header. The text has no stored
    // length and ends at the 0x1A bytes.
    std::string dbt(512, '\0');
    dbt[0] = 2;
    dbt += "dBASE III memo\x1a\x1a";
    dbt.resize(1024, '\0');
    // The .fpt's first memo is at block 8.
    const std::string fpt8 = FoxProTable(0xFB, fields, {"          8", "           "});
    const struct {
        const char* what;
        std::string dbf, file, memo;
    } cases[] = {
        {"dBASE III memo file", table, "fox.dbt", dbt},
        {"FoxPro memo file", fpt8, "fox.fpt", FoxProMemos({{1, "FoxPro memo"}})},
    };
    const char* texts[] = {"dBASE III memo", "FoxPro memo"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Leaves just one memo file beside the table in each round. Otherwise the first case's
        // fox.dbt would still be there when the .fpt is tested.
        std::filesystem::remove(dir / "fox.dbt");
        std::filesystem::remove(fpt);
        WriteFile(path, cases[i].dbf);
        WriteFile(dir / cases[i].file, cases[i].memo);
        OpenTable t;
        XDB_OK(t.Open(path));
        FieldMapOf map({{QUEX_VALUE_INTEGER, 10}, {QUEX_VALUE_MEMO, 10}});
        std::vector<std::uint8_t> area;
        std::int16_t flag = 0;
        XDB_OK(ReadRecord(t, map, 1, &area, &flag));
        EXPECT_EQ(FetchMemo(t, Int32At(area, 10)), texts[i]);
        XDB_OK(ReadRecord(t, map, 2, &area, &flag));
        EXPECT_EQ(Int32At(area, 10), 0);
        XDB_OK(t.Close());
    }
}

TEST_F(FoxProTest, DamagedFoxProFilesAreRefusedWithTheirReason) {
    const std::vector<FoxField> fields = {{"ID", 'I', 4, 0, 0}, {"NOTES", 'M', 4, 0, 0}};
    const std::string table = FoxProTable(0x30, fields, {" " + Le(1, 4) + Le(8, 4)});
    const std::string memos = FoxProMemos({{1, "text"}});
    struct Case {
        const char* what;
        std::string dbf, fpt;
        const char* onOpen;   // the refusal when the table is opened, or null
        const char* onFetch;  // the refusal when memo 8 is fetched, or null
    };
    std::string zeroBlocks = memos;
    // Byte 7 is the low byte of the big-endian block size, the only one FoxProMemos sets.
    zeroBlocks[7] = 0;
    std::string longMemo = memos;
    // Block 8 starts at 8 * 64 = 512 and its length field four bytes later. The file is only 576
    // bytes long, so a length of 100000 can't fit.
    Put32(&longMemo, 512 + 4, 100000, true);
    std::string inHeader = memos;
    inHeader[7] = static_cast<char>(128);  // block 8 lies at 1024; 4 at 512 (the header ends)
    const std::string badInteger = FoxProTable(0x30, {{"ID", 'I', 2, 0, 0}}, {" " + Le(1, 2)});
    // Each nullable C field takes one bit, so nine fields need bits 0 to 8 while the one-byte
    // _NullFlags ends at bit 7. The table has no records, so the refusal has to come from the
    // field descriptors.
    const std::string noRoomForFlags = FoxProTable(0x30,
                                                   {{"A", 'C', 1, 0, 0x02},
                                                    {"B", 'C', 1, 0, 0x02},
                                                    {"C", 'C', 1, 0, 0x02},
                                                    {"D", 'C', 1, 0, 0x02},
                                                    {"E", 'C', 1, 0, 0x02},
                                                    {"F", 'C', 1, 0, 0x02},
                                                    {"G", 'C', 1, 0, 0x02},
                                                    {"H", 'C', 1, 0, 0x02},
                                                    {"I", 'C', 1, 0, 0x02},
                                                    {"_NullFlags", '0', 1, 0, 0x05}},
                                                   {});
    const Case cases[] = {
        {"block size 0", table, zeroBlocks, "memo file has block size 0", nullptr},
        {"memo longer than the file", table, longMemo, nullptr, "runs past the end"},
        {"memo block inside the header", table, inHeader, nullptr, "lies outside"},
        {"integer of width 2", badInteger, memos, "field ID of type I has width 2", nullptr},
        {"nine nullable fields, eight null bits", noRoomForFlags, memos,
         "no room for the null flags", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, c.dbf);
        WriteFile(fpt, c.fpt);
        OpenTable t;
        const std::int32_t rc = t.Open(path);
        // Damage in the table's layout or the block size is refused on opening, and there is then
        // no memo to fetch. Damage to a single memo must leave the table readable and appear only
        // when that memo is fetched.
        if (c.onOpen) {
            EXPECT_LT(rc, 0);
            EXPECT_NE(Driver::Get().Message(rc).find(c.onOpen), std::string::npos)
                << Driver::Get().Message(rc);
            continue;
        }
        XDB_OK(rc);
        void* data = nullptr;
        char length[QUEX_MESSAGE_BUFFER_SIZE];
        const std::int32_t fetched = Driver::Get().FetchMemo(t.memo, 8, &data, length);
        EXPECT_LT(fetched, 0);
        EXPECT_NE(Driver::Get().Message(fetched).find(c.onFetch), std::string::npos)
            << Driver::Get().Message(fetched);
        // A failed fetch must leave the caller's pointer null, so there is nothing to release.
        EXPECT_EQ(data, nullptr);
        XDB_OK(t.Close());
    }
}

}  // namespace
}  // namespace quex::test
