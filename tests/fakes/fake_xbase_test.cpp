// Self-test of the scripted Xbase driver: each XDB function is looked up by name in the
// module, as the library does, and the calls come back as recorded lines, scripted results
// and scripted out-values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fakes/fake_xbase.h"
#include "xbase/xdb.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// The driver function name, looked up in the module loaded by its plain name.
template <typename Fn>
Fn Xdb(const char* name) {
#if defined(_WIN32)
    // Each function type has its own copy of this variable, but the loader gives the same module
    // for the same name, so the tests see one driver state.
    static HMODULE module = LoadLibraryA("morvab.dll");
    void* address = reinterpret_cast<void*>(GetProcAddress(module, name));
#else
    // Loading once per function type is enough: repeated calls for one library return the same
    // handle.
    static void* module = dlopen("morvab.so", RTLD_NOW);
    void* address = dlsym(module, name);
#endif
    // An ASSERT would not compile here, because it returns without a value and this function must
    // return a pointer.
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<Fn>(address);
}

class FakeXbaseTest : public ::testing::Test {
protected:
    // The driver's state belongs to the process, so scripts and lines of an earlier test would
    // otherwise show up in this one.
    void SetUp() override { FakeXdbReset(); }
    // Also frees what a test that stopped halfway still has out.
    void TearDown() override { FakeXdbReset(); }
    // Holds the longest message the driver writes: 254 characters and the terminator.
    char message_[255] = "";
};

// Makes one call of every function, and four puts for the four kinds of value, then compares the
// lines in order. No fields, records or memos are scripted, so the empty cases run along the way.
TEST_F(FakeXbaseTest, EveryFunctionIsFoundByNameAndRecordsItsArguments) {
    char recordNum[] = "RecordNum";
    char amount[] = "AMOUNT";
    XbaseFieldDef defs[2] = {{recordNum, 'N', 8, 0}, {amount, 'F', 20, 5}};
    XbaseFieldDef* fields[2] = {&defs[0], &defs[1]};
    XbaseFieldDef key = {recordNum, 'N', 8, 0};
    XbaseFieldDef* keys[1] = {&key};
    XbaseTagDef tag = {recordNum, 12, 1, keys};
    XbaseTagDef* tags[1] = {&tag};
    // The starting values show in the line of the open, which proves that arguments are recorded
    // before the handles are written.
    std::int32_t handles[4] = {-1, -1, -1, -1};
    // No record 5 exists, so the read below sets the flag to 0, while its line still shows the 1
    // passed in.
    std::int32_t out = 0, count = 0, recordNumber = 5;
    std::int16_t reserved = 0, flag = 1;
    XbaseFieldDef** descriptors = nullptr;
    void* memo = nullptr;
    const double number = 1.5;
    // Starts with a zero byte, so the bytes come out right only if the length is taken from the
    // text "3" and not from a terminator.
    const unsigned char bytes[3] = {0x00, 0xFF, 0x41};
    char lengthText[] = "3";
    char record[16];
    FieldMapEntry* entries[1] = {nullptr};

    Xdb<XdbInitXbaseFn>("XDBInitXbase")(77);
    Xdb<XdbTermXbaseFn>("XDBTermXbase")(message_);
    Xdb<XdbGetMsgFromResourceFn>("XDBGetMsgFromResource")(-5, message_);
    Xdb<XdbCreateTableNIndexFn>("XDBCreateTableNIndex")(R"(C:\data\a.dbf)", 2, fields, 0, 1,
                                                            tags, 1);
    Xdb<XdbOpenForWriteAndReadFn>("XDBOpenForWriteAndRead")(
        "a.dbf", nullptr, nullptr, "RecordNum", &handles[0], &handles[1], &handles[2],
        &handles[3], 1, message_);
    // Index is passed before memo here, so with the handles 1 to 4 from the open the line reads 1,
    // 3, 2, 4.
    Xdb<XdbCloseDataFileFn>("XDBCloseDataFile")(&handles[0], &handles[2], &handles[1],
                                                    &handles[3], message_);
    Xdb<XdbDropTableFn>("XDBDropTable")(&handles[0], message_);
    auto put = Xdb<XdbPutFieldDataFn>("XDBPutFieldData");
    put(1, 2, &number, 'N', 0, 0, message_);
    put(1, 2, "caf\xE9", 'C', 1, 0, message_);
    put(1, 2, "memo text", 'M', 2, 0, message_);
    put(1, 2, bytes, 'B', 3, 0, lengthText);
    Xdb<XdbInsertRecordAndTagFn>("XDBInsertRecordAndTag")(1, 0, &out, 0, 4, message_);
    // With no field scripted the count stays 0, yet the array is not null and has to be freed: the
    // next line reads "ours".
    Xdb<XdbFetchDataFileInfoFn>("XDBFetchDataFileInfo")(&handles[0], &count, &out,
                                                            &descriptors, message_);
    Xdb<XdbFreeSavedDataInfoFn>("XDBFreeSavedDataInfo")(count, descriptors, message_);
    Xdb<XdbNRecurringRecordsToReadFn>("XDBNRecurringRecordsToRead")(1, &count, message_);
    Xdb<XdbReadRecordByRecnoOrKeyFn>("XDBReadRecordByRecnoOrKey")(
        &handles[0], &handles[3], nullptr, nullptr, nullptr, &reserved, record, entries,
        sizeof record, &recordNumber, &flag);
    // Memo 7 was never scripted. The driver still hands out an empty one, which the release below
    // gives back.
    Xdb<XdbFetchPersistentMemoFieldFn>("XDBFetchPersistentMemoField")(2, 7, &memo, message_);
    Xdb<XdbFreePersistentMemoFieldFn>("XDBFreePersistentMemoField")(&memo, message_, 0);

    // The two literals of the create call join into one element, so there are 18 lines. Raw
    // strings keep the backslashes of the path and of \xE9 as they appear in the record.
    const char* expected[] = {
        "XDBInitXbase(77)",
        "XDBTermXbase()",
        "XDBGetMsgFromResource(-5)",
        R"(XDBCreateTableNIndex("C:\data\a.dbf", 2, {RecordNum N 8 0, AMOUNT F 20 5}, 0, 1, )"
        R"({RecordNum 12 1 {RecordNum N 8 0}}, 1))",
        R"(XDBOpenForWriteAndRead("a.dbf", null, null, "RecordNum", -1, -1, -1, -1, 1))",
        "XDBCloseDataFile(1, 3, 2, 4)",
        "XDBDropTable(1)",
        "XDBPutFieldData(1, 2, N 1.5, 0, 0)",
        R"(XDBPutFieldData(1, 2, C "caf\xE9", 1, 0))",
        R"(XDBPutFieldData(1, 2, M "memo text", 2, 0))",
        R"(XDBPutFieldData(1, 2, B 00ff41 "3", 3, 0))",
        "XDBInsertRecordAndTag(1, 0, ptr, 0, 4)",
        "XDBFetchDataFileInfo(1, 0, ptr, ptr)",
        "XDBFreeSavedDataInfo(0, ours)",
        "XDBNRecurringRecordsToRead(1, ptr)",
        "XDBReadRecordByRecnoOrKey(1, 4, null, null, null, 0, ptr, ptr, 16, 5, 1)",
        "XDBFetchPersistentMemoField(2, 7, ptr)",
        "XDBFreePersistentMemoField(ours, 0)",
    };
    // Stops the test on a wrong count, before the lines are compared by position.
    ASSERT_EQ(FakeXdbCallCount(nullptr), 18);
    for (int i = 0; i < 18; ++i) EXPECT_STREQ(FakeXdbCall(nullptr, i), expected[i]);
    EXPECT_EQ(FakeXdbCallCount("XDBPutFieldData"), 4);
    EXPECT_STREQ(FakeXdbCall("XDBPutFieldData", 3), expected[10]);
    EXPECT_EQ(FakeXdbCall("XDBPutFieldData", 4), nullptr);
    EXPECT_EQ(FakeXdbCallCount("XDBPut"), 0) << "names match whole";
    EXPECT_EQ(FakeXdbOutstanding(), 0);
}

// Shows the two ways to script a result, then that a failed open leaves the handles alone, then
// which scripts are refused.
TEST_F(FakeXbaseTest, ResultsComeFromTheQueueOrTheNthCallAndAFailureWritesNothing) {
    auto put = Xdb<XdbPutFieldDataFn>("XDBPutFieldData");
    const double one = 1;
    ASSERT_EQ(FakeXdbScriptResult("XDBPutFieldData", 5), 0);
    ASSERT_EQ(FakeXdbScriptResult("XDBPutFieldData", -2), 0);
    EXPECT_EQ(put(1, 2, &one, 'N', 0, 0, message_), 5);
    EXPECT_EQ(put(1, 2, &one, 'N', 0, 0, message_), -2);
    // The queue held 5 and -2, so the third call finds it empty and gets the default 0.
    EXPECT_EQ(put(1, 2, &one, 'N', 0, 0, message_), 0);

    // The count starts now: the three puts made above do not matter, and the third one from here
    // fails once.
    ASSERT_EQ(FakeXdbFailCall("XDBPutFieldData", 3, -7), 0);
    EXPECT_EQ(put(1, 2, &one, 'N', 0, 0, message_), 0);
    EXPECT_EQ(put(1, 2, &one, 'N', 0, 0, message_), 0);
    EXPECT_EQ(put(1, 2, &one, 'N', 0, 0, message_), -7);
    EXPECT_EQ(put(1, 2, &one, 'N', 0, 0, message_), 0);

    FakeXdbSetHandles(11, 12, 13, 14);
    // Only the first open has a scripted result; the second falls back to 0 and writes the
    // handles.
    ASSERT_EQ(FakeXdbScriptResult("XDBOpenForWriteAndRead", -3), 0);
    std::int32_t h[4] = {-1, -1, -1, -1};
    auto open = Xdb<XdbOpenForWriteAndReadFn>("XDBOpenForWriteAndRead");
    EXPECT_EQ(open("a.dbf", "a.dbt", nullptr, "RecordNum", &h[0], &h[1], &h[2], &h[3], 1,
                   message_),
              -3);
    EXPECT_EQ(h[0], -1) << "a failed open writes no handle";
    EXPECT_EQ(open("a.dbf", "a.dbt", nullptr, "RecordNum", &h[0], &h[1], &h[2], &h[3], 1,
                   message_),
              0);
    EXPECT_EQ(h[0], 11);
    EXPECT_EQ(h[1], 12);
    EXPECT_EQ(h[2], 13);
    EXPECT_EQ(h[3], 14);

    EXPECT_EQ(FakeXdbScriptResult("XDBGetMsgFromResource", 1), -1);
    EXPECT_EQ(FakeXdbScriptResult("XDBNoSuchFunction", 1), -1);
    // The name can be scripted, so it is the call number 0 that is refused.
    EXPECT_EQ(FakeXdbFailCall("XDBDropTable", 0, -1), -1);
}

// Fetches descriptors and checks who owns them, then reads records that are cut, shorter than the
// area, or not there.
TEST_F(FakeXbaseTest, TableInfoRecordsAndCountsAreWrittenAsScripted) {
    FakeXdbAddField("RecordNum", 'N', 8, 0);
    FakeXdbAddField("NAME", 'C', 30, 0);
    FakeXdbSetRecordCount(2);
    FakeXdbAddRecord("first record", 12);
    FakeXdbAddRecord("second", 6);

    // The driver notes only the address of unread and never looks at its value.
    std::int32_t data = 1, count = 0, unread = 0;
    XbaseFieldDef** descriptors = nullptr;
    ASSERT_EQ(Xdb<XdbFetchDataFileInfoFn>("XDBFetchDataFileInfo")(&data, &count, &unread,
                                                                      &descriptors, message_),
              0);
    ASSERT_EQ(count, 2);
    ASSERT_NE(descriptors, nullptr);
    EXPECT_STREQ(descriptors[1]->name, "NAME");
    EXPECT_EQ(descriptors[1]->type, 'C');
    EXPECT_EQ(descriptors[1]->width, 30);
    EXPECT_EQ(FakeXdbOutstanding(), 1);
    auto freeInfo = Xdb<XdbFreeSavedDataInfoFn>("XDBFreeSavedDataInfo");
    // An array the driver never handed out. Returning it must fail without touching the real one,
    // which stays outstanding.
    XbaseFieldDef* foreign[1] = {nullptr};
    EXPECT_EQ(freeInfo(1, foreign, message_), FAKE_XDB_UNKNOWN_POINTER);
    EXPECT_EQ(FakeXdbOutstanding(), 1);
    EXPECT_EQ(freeInfo(count, descriptors, message_), 0);
    EXPECT_EQ(FakeXdbOutstanding(), 0);
    // The address is no longer known after the first return. The driver only looks it up, so
    // passing the old pointer does not read freed memory.
    EXPECT_EQ(freeInfo(count, descriptors, message_), FAKE_XDB_UNKNOWN_POINTER)
        << "freed twice";
    // The third call of the free function: the foreign array was index 0 and the first proper
    // return index 1.
    EXPECT_STREQ(FakeXdbCall("XDBFreeSavedDataInfo", 2), "XDBFreeSavedDataInfo(2, unknown)");

    EXPECT_EQ(Xdb<XdbNRecurringRecordsToReadFn>("XDBNRecurringRecordsToRead")(1, &count,
                                                                                  message_),
              0);
    EXPECT_EQ(count, 2);

    auto read = Xdb<XdbReadRecordByRecnoOrKeyFn>("XDBReadRecordByRecnoOrKey");
    std::int32_t tag = 4;
    std::int16_t reserved = 0;
    struct Case {
        std::int32_t recordNumber;
        std::int32_t areaSize;
        const char* area;  // what the area of 8 bytes holds afterwards
        std::int16_t flag;
    };
    // Record 1 has 12 bytes and is cut to "first" by the area size 5; record 2 has 6 bytes and
    // leaves two dots. Numbers 3 and 0 lie outside the two records, so the area keeps its dots and
    // the flag drops to 0.
    for (Case c : {Case{1, 5, "first...", 1}, Case{2, 8, "second..", 1}, Case{3, 8, "........", 0},
                   Case{0, 8, "........", 0}}) {
        // Eight dots and a terminator that no case overwrites, since the area size is at most 8.
        // The dots show which bytes were left alone.
        char area[9] = "........";
        // Set to 1 because the driver writes nothing but 0 to it: a 1 afterwards means that the
        // record was found.
        std::int16_t flag = 1;
        std::int32_t number = c.recordNumber;
        EXPECT_EQ(read(&data, &tag, nullptr, nullptr, nullptr, &reserved, area, nullptr,
                       c.areaSize, &number, &flag),
                  0);
        EXPECT_STREQ(area, c.area) << "record " << c.recordNumber;
        EXPECT_EQ(flag, c.flag) << "record " << c.recordNumber;
    }
}

TEST_F(FakeXbaseTest, MemosAreHandedOutUntilGivenBack) {
    // The zero in the middle would end a text, so comparing all 5 bytes shows that the data is
    // copied by length.
    const unsigned char bitmap[5] = {'B', 'M', 0x00, 0x01, 0x02};
    FakeXdbSetMemo(3, "a text memo", 11);
    // References of 0 or less take the binary path, where the byte count comes back in the
    // message.
    FakeXdbSetMemo(-4, bitmap, 5);
    auto fetch = Xdb<XdbFetchPersistentMemoFieldFn>("XDBFetchPersistentMemoField");
    auto release = Xdb<XdbFreePersistentMemoFieldFn>("XDBFreePersistentMemoField");

    void* text = nullptr;
    ASSERT_EQ(fetch(2, 3, &text, message_), 0);
    EXPECT_STREQ(static_cast<char*>(text), "a text memo");

    void* binary = nullptr;
    // A known text in the buffer makes sure that the "5" checked next was written by this fetch.
    std::strcpy(message_, "untouched");
    ASSERT_EQ(fetch(2, -4, &binary, message_), 0);
    EXPECT_STREQ(message_, "5") << "the byte count as decimal text";
    EXPECT_EQ(std::memcmp(binary, bitmap, 5), 0);

    void* empty = nullptr;
    ASSERT_EQ(fetch(2, -9, &empty, message_), 0);
    EXPECT_STREQ(message_, "0") << "an unscripted binary memo is empty";
    // The text, the bitmap and the empty memo are all out; the empty one counts too.
    EXPECT_EQ(FakeXdbOutstanding(), 3);

    EXPECT_EQ(release(&text, message_, 0), 0);
    EXPECT_EQ(release(&binary, message_, 1), 0);
    EXPECT_EQ(FakeXdbOutstanding(), 1);
    // The release does not clear the caller's pointer, so binary still holds the old address.
    EXPECT_EQ(release(&binary, message_, 1), FAKE_XDB_UNKNOWN_POINTER) << "freed twice";
    // Call 1 is the next release, whatever number came before.
    ASSERT_EQ(FakeXdbFailCall("XDBFreePersistentMemoField", 1, -6), 0);
    EXPECT_EQ(release(&empty, message_, 1), -6);
    EXPECT_EQ(FakeXdbOutstanding(), 1) << "a failed release keeps the data handed out";
    void* none = nullptr;
    // Giving back null is no error: nothing is freed and the default result 0 comes back.
    EXPECT_EQ(release(&none, message_, 1), 0);
    // Index 4 is the fifth release, after text, binary twice and empty.
    EXPECT_STREQ(FakeXdbCall("XDBFreePersistentMemoField", 4),
                 "XDBFreePersistentMemoField(null, 1)");
    // The empty memo is still out after its failed release, and the reset frees it.
    FakeXdbReset();
    EXPECT_EQ(FakeXdbOutstanding(), 0);
}

TEST_F(FakeXbaseTest, MessageTextsAreTheScriptedOnes) {
    auto getMessage = Xdb<XdbGetMsgFromResourceFn>("XDBGetMsgFromResource");
    FakeXdbSetMessage(-5, "cannot open C:\\data\\a.dbf");
    // The temporary string ends with this statement, so the test relies on the driver keeping its
    // own copy.
    FakeXdbSetMessage(-6, std::string(300, 'x').c_str());
    EXPECT_EQ(getMessage(-5, message_), 1);
    EXPECT_STREQ(message_, "cannot open C:\\data\\a.dbf");
    EXPECT_EQ(getMessage(-6, message_), 1);
    EXPECT_EQ(std::strlen(message_), 254u) << "cut to fit the 255-character buffer";
    // No text is set for -7, so this one must still be there after the call.
    std::strcpy(message_, "kept");
    EXPECT_EQ(getMessage(-7, message_), 0);
    EXPECT_STREQ(message_, "kept");
}

}  // namespace
