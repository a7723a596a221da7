// faults_test.cpp: damaged and foreign files, paths that cannot be used, and arguments the
// driver cannot take: each gives a negative code whose text says what failed and where.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "driver.h"
#include "file_bytes.h"

namespace quex::test {
namespace {

// The text of a failure: at most 254 characters, naming what failed.
std::string FailureText(std::int32_t rc) {
    EXPECT_LT(rc, 0);
    const std::string text = Driver::Get().Message(rc);
    EXPECT_FALSE(text.empty());
    EXPECT_LE(text.size(), 254u);
    return text;
}

#define EXPECT_FAILS_WITH(rc, fragment)                                              \
    do {                                                                             \
        const std::string text_ = FailureText(rc);                                   \
        EXPECT_NE(text_.find(fragment), std::string::npos) << "message: " << text_;  \
    } while (0)

void SetByte(std::string* bytes, std::size_t at, std::uint8_t v) { (*bytes)[at] = static_cast<char>(v); }

void Set16(std::string* bytes, std::size_t at, std::uint32_t v) {
    SetByte(bytes, at, static_cast<std::uint8_t>(v));
    SetByte(bytes, at + 1, static_cast<std::uint8_t>(v >> 8));
}

void Set32(std::string* bytes, std::size_t at, std::uint32_t v) {
    Set16(bytes, at, v & 0xFFFF);
    Set16(bytes, at + 2, v >> 16);
}

class FaultsTest : public ::testing::Test {
protected:
    // RecordNum N 8, NAME C 4, NOTES M 10: records of 23 bytes after a header of 129; three
    // records, each with a one-block memo.
    void SetUp() override {
        XDB_OK(spec.Create(path));
        OpenTable t;
        XDB_OK(t.Open(path));
        for (int i = 1; i <= 3; ++i) {
            XDB_OK(t.PutNumber(0, i));
            XDB_OK(t.PutText(1, "n" + std::to_string(i)));
            XDB_OK(t.PutText(2, "memo " + std::to_string(i)));
            XDB_OK(t.Insert());
        }
        XDB_OK(t.Close());
    }
    void Change(const std::string& file, const std::function<void(std::string*)>& change) {
        std::string bytes = ReadFile(file);
        change(&bytes);
        WriteFile(file, bytes);
    }
    // The field bytes of NOTES in record n.
    static std::size_t NotesAt(int n) { return 129 + 23 * static_cast<std::size_t>(n - 1) + 13; }

    ScratchDirectory dir;
    std::string path = dir / "t.dbf";
    std::string dbt = dir / "t.dbt";
    std::string mdx = dir / "t.mdx";
    TableSpec spec{{{"NAME", 'C', 4}, {"NOTES", 'M', 10}}};
};

struct DamageCase {
    const char* what;
    const char* file;  // "dbf", "dbt" or "mdx"
    std::function<void(std::string*)> change;
    const char* fragment;
};

TEST_F(FaultsTest, DamagedOrForeignFilesDoNotOpen) {
    const DamageCase cases[] = {
        {"empty data file", "dbf", [](std::string* b) { b->clear(); }, "too short"},
        {"truncated header", "dbf", [](std::string* b) { b->resize(40); }, "too short"},
        {"dBASE 7 version byte", "dbf", [](std::string* b) { SetByte(b, 0, 0x04); },
         "not a dBASE III or IV, FoxPro or Visual FoxPro table (version byte 0x04)"},
        {"Visual FoxPro table with a text memo block of 8 bytes", "dbf",
         [](std::string* b) {
             SetByte(b, 0, 0x30);
             SetByte(b, 32 + 2 * 32 + 16, 8);  // NOTES M 8
             Set16(b, 10, 21);
         },
         "field NOTES of type M has width 8"},
        {"header longer than the file", "dbf", [](std::string* b) { Set16(b, 8, 0xFFFF); },
         "header length"},
        {"field list without its end", "dbf",
         [](std::string* b) {
             SetByte(b, 128, 'X');
             Set16(b, 8, 129);
         },
         "no end of its field list"},
        {"record length of other fields", "dbf", [](std::string* b) { Set16(b, 10, 24); },
         "record length 24"},
        {"more records counted than stored", "dbf", [](std::string* b) { Set32(b, 4, 1000); },
         "record count 1000"},
        {"field of width 0", "dbf", [](std::string* b) { SetByte(b, 32 + 32 + 16, 0); }, "width 0"},
        {"memo file truncated", "dbt", [](std::string* b) { b->resize(100); }, "memo file is too short"},
        {"memo block length", "dbt", [](std::string* b) { Set16(b, 20, 1000); },
         "unusable block length (1000)"},
        {"index truncated", "mdx", [](std::string* b) { b->resize(1000); }, "too short"},
        {"index block size", "mdx", [](std::string* b) { Set16(b, 22, 1000); }, "block size"},
        {"more tags than the tag table holds", "mdx", [](std::string* b) { Set16(b, 28, 48); },
         "no usable tag table"},
        {"tag header outside the file", "mdx", [](std::string* b) { Set32(b, 544, 5000); },
         "tag header lies outside"},
        {"tag on a field the table lacks", "mdx",
         [](std::string* b) { std::memcpy(b->data() + 4 * 512 + 24, "NOSUCH\0\0\0", 10); },
         "no numeric field of the table"},
        {"character tag", "mdx", [](std::string* b) { SetByte(b, 4 * 512 + 9, 'C'); },
         "has no numeric key"},
    };
    const std::string pristine[] = {ReadFile(path), ReadFile(dbt), ReadFile(mdx)};
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, pristine[0]);
        WriteFile(dbt, pristine[1]);
        WriteFile(mdx, pristine[2]);
        const std::string file = dir / (std::string("t.") + c.file);
        Change(file, c.change);
        OpenTable t;
        const std::int32_t rc = t.Open(path);
        EXPECT_FAILS_WITH(rc, c.fragment);
        EXPECT_FAILS_WITH(rc, file);
        EXPECT_EQ(t.data, -1);
    }
}

TEST_F(FaultsTest, AMissingMemoFileIsNamed) {
    std::filesystem::remove(dbt);
    OpenTable t;
    EXPECT_FAILS_WITH(t.Open(path), "memo file of the table is missing");
}

TEST_F(FaultsTest, MemoReferencesOutsideTheMemoFileFailWhenFetched) {
    Change(path, [](std::string* b) {
        std::memcpy(b->data() + NotesAt(1), "       999", 10);  // past the end
        std::memcpy(b->data() + NotesAt(3), "    12abc ", 10);  // no block number
    });
    Change(dbt, [](std::string* b) { Set32(b, 2 * 512 + 4, 1000000); });  // record 2's length
    OpenTable t;
    XDB_OK(t.Open(path));
    FieldMapOf map({{QUEX_VALUE_INTEGER, 8}, {QUEX_VALUE_TEXT, 5}, {QUEX_VALUE_MEMO, 10}});
    std::vector<std::uint8_t> area;
    std::int16_t flag = 0;
    XDB_OK(ReadRecord(t, map, 1, &area, &flag));
    void* data = nullptr;
    char length[QUEX_MESSAGE_BUFFER_SIZE];
    EXPECT_FAILS_WITH(Driver::Get().FetchMemo(t.memo, Int32At(area, 13), &data, length),
                      "memo block 999 lies past the end");
    XDB_OK(ReadRecord(t, map, 2, &area, &flag));
    EXPECT_FAILS_WITH(Driver::Get().FetchMemo(t.memo, Int32At(area, 13), &data, length),
                      "runs past the end of the memo file");
    EXPECT_FAILS_WITH(ReadRecord(t, map, 3, &area, &flag), "holds no memo block number");
    EXPECT_EQ(data, nullptr);
    XDB_OK(t.Close());
}

TEST_F(FaultsTest, AnotherProgramsIndexIsReadButNotAppendedTo) {
    Change(mdx, [](std::string* b) { std::memcpy(b->data() + 544 + 4, "OTHER\0\0\0\0\0", 10); });
    OpenTable t;
    XDB_OK(t.Open(path));
    EXPECT_EQ(t.tag, -1);
    EXPECT_EQ(t.Count(), 3);
    XDB_OK(t.PutNumber(0, 4));
    EXPECT_FAILS_WITH(t.Insert(), "tags this driver does not keep");
    XDB_OK(t.Close());
    EXPECT_EQ(ReadDbfHeader(ReadFile(path)).count, 3u);
}

TEST_F(FaultsTest, DeletedRecordsAreNotRead) {
    // Records 1 and 3 deleted, as another program leaves them: record k is the k-th live one.
    Change(path, [](std::string* b) {
        SetByte(b, 129, '*');
        SetByte(b, 129 + 2 * 23, '*');
    });
    OpenTable t;
    XDB_OK(t.Open(path));
    EXPECT_EQ(t.Count(), 1);
    FieldMapOf map({{QUEX_VALUE_INTEGER, 8}, {QUEX_VALUE_TEXT, 5}, {QUEX_VALUE_MEMO, 10}});
    std::vector<std::uint8_t> area;
    std::int16_t flag = 0;
    XDB_OK(ReadRecord(t, map, 1, &area, &flag));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(TextAt(area, 8), "n2");
    EXPECT_EQ(FetchMemo(t, Int32At(area, 13)), "memo 2");
    XDB_OK(ReadRecord(t, map, 2, &area, &flag));
    EXPECT_EQ(flag, 0);
    // A record appended afterwards is live and read next.
    XDB_OK(t.PutNumber(0, 4));
    XDB_OK(t.PutText(1, "n4"));
    XDB_OK(t.Insert());
    EXPECT_EQ(t.Count(), 2);
    XDB_OK(ReadRecord(t, map, 2, &area, &flag));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(TextAt(area, 8), "n4");
    XDB_OK(t.Close());
    EXPECT_EQ(ReadDbfHeader(ReadFile(path)).count, 4u);
}

TEST_F(FaultsTest, AMissingProductionIndexIsReadWithoutItButNotAppendedTo) {
    // The tag's field is no numeric field, so the driver cannot write the index anew.
    Change(path, [](std::string* b) { std::memcpy(b->data() + 32, "NUMBER\0\0\0\0", 10); });
    std::filesystem::remove(mdx);
    OpenTable t;
    XDB_OK(t.Open(path));
    EXPECT_EQ(t.tag, -1);
    EXPECT_EQ(t.Count(), 3);
    FieldMapOf map({{QUEX_VALUE_INTEGER, 8}, {QUEX_VALUE_INTEGER, 8}, {QUEX_VALUE_TEXT, 5},
                    {QUEX_VALUE_MEMO, 10}});
    std::vector<std::uint8_t> area;
    std::int16_t flag = 0;
    XDB_OK(ReadRecord(t, map, 3, &area, &flag));
    EXPECT_EQ(Int32At(area, 8), 3);
    EXPECT_EQ(TextAt(area, 16), "n3");
    XDB_OK(t.PutNumber(1, 4));
    EXPECT_FAILS_WITH(t.Insert(), "production index of the table is missing");
    XDB_OK(t.Close());
    EXPECT_EQ(ReadDbfHeader(ReadFile(path)).count, 3u);
    EXPECT_FALSE(std::filesystem::exists(mdx));
}

TEST_F(FaultsTest, PathsThatCannotBeUsedNameThePathAndTheReason) {
    const std::string missingFolder = dir / "no/such/folder/t.dbf";
    EXPECT_FAILS_WITH(spec.Create(missingFolder), "cannot create data file \"" + missingFolder + "\": ");
    OpenTable t;
    EXPECT_FAILS_WITH(t.Open(dir / "absent.dbf"), "cannot open data file \"" + (dir / "absent.dbf") + "\": ");
    const std::string underAFile = path + "/inner.dbf";  // t.dbf is a file, not a folder
    EXPECT_FAILS_WITH(spec.Create(underAFile), underAFile);

    // A path too long for the message keeps its end, so the file name still shows.
    std::filesystem::path deep = dir.path();
    for (int i = 0; i < 5; ++i) deep /= std::string(40, static_cast<char>('a' + i));
    const std::string longPath = (deep / "the_table.dbf").string();
    const std::string text = FailureText(t.Open(longPath));
    EXPECT_NE(text.find("the_table.dbf\""), std::string::npos) << text;
}

TEST_F(FaultsTest, AnOpenTableIsNotCreatedAnew) {
    OpenTable t;
    XDB_OK(t.Open(path));
    EXPECT_FAILS_WITH(spec.Create(path), "the table is open");
    EXPECT_EQ(t.Count(), 3);
    XDB_OK(t.Close());
    XDB_OK(spec.Create(path));
    EXPECT_EQ(ReadDbfHeader(ReadFile(path)).count, 0u);
}

TEST_F(FaultsTest, UnknownCodesHaveNoText) {
    for (std::int32_t code : {-12345, 0, 7}) {
        char text[QUEX_MESSAGE_BUFFER_SIZE] = "unchanged";
        EXPECT_EQ(Driver::Get().GetMsg(code, text), 0);
        EXPECT_STREQ(text, "unchanged");
    }
}

TEST_F(FaultsTest, DefinitionsTheDriverCannotCreateAreRefused) {
    struct DefinitionCase {
        std::vector<FieldSpec> fields;
        const char* fragment;
    } cases[] = {
        {{{"WIDE", 'C', 300}}, "character field WIDE cannot have width 300"},
        {{{"BIG", 'N', 25}}, "numeric field BIG cannot have width 25"},
        {{{"FRACTION", 'N', 8, 7}}, "with 7 decimals"},
        {{{"ELEVENCHARS", 'C', 5}}, "must have 1 to 10 characters"},
        {{{"", 'C', 5}}, "must have 1 to 10 characters"},
        {{{"ODD", 'X', 5}}, "cannot be created"},
        {{{"NOTES", 'M', 12}}, "memo field NOTES must have width 10"},
    };
    for (const DefinitionCase& c : cases) {
        SCOPED_TRACE(c.fragment);
        TableSpec bad(c.fields);
        EXPECT_FAILS_WITH(bad.Create(dir / "bad.dbf"), c.fragment);
        EXPECT_FALSE(std::filesystem::exists(dir / "bad.dbf"));
    }
    EXPECT_FAILS_WITH(Driver::Get().CreateTable((dir / "none.dbf").c_str(), 0, nullptr, 0, 0, nullptr, 0),
                      "needs 1 to");
}

TEST_F(FaultsTest, ARecordNumberThatDoesNotFitIsRefusedAndTheTableKeepsItsRecords) {
    // Asterisks would read back as no number, and the index would key the record as 0.
    OpenTable t;
    XDB_OK(t.Open(path));
    XDB_OK(t.PutNumber(0, 99999999));
    XDB_OK(t.Insert());
    EXPECT_FAILS_WITH(t.PutNumber(0, 100000000), "the number 100000000 does not fit");
    XDB_OK(t.Close());
    XDB_OK(t.Open(path));
    EXPECT_EQ(t.Count(), 4);
    FieldMapOf map({{QUEX_VALUE_INTEGER, 4}, {QUEX_VALUE_TEXT, 5}, {QUEX_VALUE_MEMO, 4}});
    std::vector<std::uint8_t> area;
    std::int16_t flag = 0;
    XDB_OK(ReadRecord(t, map, 4, &area, &flag));
    std::int32_t number = 0;
    std::memcpy(&number, area.data(), sizeof number);
    EXPECT_EQ(number, 99999999);
    XDB_OK(t.Close());
}

TEST_F(FaultsTest, ValuesAndArgumentsTheDriverCannotTakeAreRefused) {
    OpenTable t;
    XDB_OK(t.Open(path));
    EXPECT_FAILS_WITH(t.PutText(3, "x"), "no field 3");
    EXPECT_FAILS_WITH(t.PutNumber(2, 1.5), "a number cannot be put into field NOTES");
    EXPECT_FAILS_WITH(t.PutText(0, "twelve"), "\"twelve\" is not a number for field RecordNum");
    EXPECT_FAILS_WITH(t.PutNumber(0, 100000000), "does not fit field RecordNum (N 8.0)");
    EXPECT_FAILS_WITH(t.PutText(0, "-99999999"), "does not fit field RecordNum");
    EXPECT_FAILS_WITH(Driver::Get().Put(t.data, t.memo, "ab", 'B', 2, 0, const_cast<char*>("x12")),
                      "byte length \"x12\"");
    EXPECT_FAILS_WITH(Driver::Get().Put(t.data, t.memo, "ab", 'B', 1, 0, const_cast<char*>("2")),
                      "bytes cannot be put into field NAME");
    EXPECT_FAILS_WITH(Driver::Get().Put(t.data, t.memo, "ab", 'Q', 1, 0, t.message), "unknown value kind");
    EXPECT_FAILS_WITH(Driver::Get().Put(t.data, t.memo, nullptr, 'C', 1, 0, t.message), "no value given");
    EXPECT_FAILS_WITH(Driver::Get().Insert(t.data, 0, nullptr, 0, t.data, t.message),
                      "does not belong to the table");

    FieldMapOf map({{QUEX_VALUE_INTEGER, 8}});
    std::vector<std::uint8_t> area;
    std::int16_t flag = 0;
    EXPECT_FAILS_WITH(ReadRecord(t, map, 0, &area, &flag), "record number 0 is not valid");
    std::int32_t record = 1;
    std::int16_t reserved = 0;
    EXPECT_FAILS_WITH(Driver::Get().Read(&t.data, &t.tag, &record, nullptr, nullptr, &reserved,
                                         area.data(), map.entries(), map.size(), &record, &flag),
                      "reading by key is not supported");
    void* memo = &record;  // not handed out by the driver
    EXPECT_FAILS_WITH(Driver::Get().FreeMemo(&memo, t.message, 0), "not handed out");
    EXPECT_FAILS_WITH(Driver::Get().FetchMemo(-1, 5, &memo, t.message), "without a memo file");
    XDB_OK(t.Close());
    EXPECT_FAILS_WITH(t.PutText(1, "x"), "names no open table");
}

}  // namespace
}  // namespace quex::test
