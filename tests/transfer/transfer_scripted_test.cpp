// Saved-data creation and row transfer against the scripted Oracle client and Xbase driver:
// the field map and table built from the described columns, every value kind handed to the
// driver, the record numbering and counting, and each failure of the client, the driver and
// the library's allocations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/allocation.h"
#include "oracle/field_name_list.h"
#include "saved/field_names.h"
#include "support/allocation_failures.h"
#include "support/scripted_transfer.h"

namespace quex {
namespace {

using Transfer = test::ScriptedTransfer;

std::string Put(const std::string& value, int field) {
    return "XDBPutFieldData(1, 2, " + value + ", " + std::to_string(field) + ", 0)";
}
constexpr const char* kInsert = "XDBInsertRecordAndTag(1, 0, ptr, 0, 4)";

// ---- Layout ----------------------------------------------------------------------------------

TEST_F(Transfer, OneNumberColumn) {
    FakeOciAddColumn("AMOUNT", 2, 22, 12, 2);
    FakeOciAddRow();
    FakeOciAddDouble(1.5);
    ExecuteAndCreate();

    const FieldMap* map = saved_->fieldMap;
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->count, 2);
    EXPECT_EQ(map->recordSize, 12);
    const FieldMapEntry& recordNum = *map->entries[0];
    EXPECT_STREQ(recordNum.name, "RecordNum");
    EXPECT_EQ(recordNum.valueType, 4);
    EXPECT_EQ(recordNum.offset, 0);
    EXPECT_EQ(recordNum.slotSize, 4);
    EXPECT_EQ(recordNum.sourceType, 2);
    EXPECT_EQ(recordNum.columnPosition, 0);
    const FieldMapEntry& amount = *map->entries[1];
    EXPECT_STREQ(amount.name, "AMOUNT");
    EXPECT_EQ(amount.valueType, 6);
    EXPECT_EQ(amount.offset, 4);
    EXPECT_EQ(amount.slotSize, 8);
    EXPECT_EQ(amount.declaredWidth, 22);
    EXPECT_EQ(amount.sourceType, 2);
    EXPECT_EQ(amount.columnPosition, 1);

    EXPECT_EQ(
        Calls("XDBCreateTableNIndex"),
        std::vector<std::string>{"XDBCreateTableNIndex(\"" + std::string(descriptor_.dataPath) +
                                 "\", 2, {RecordNum N 8 0, AMOUNT F 20 5}, 0, 1, "
                                 "{RecordNum 12 1 {RecordNum N 8 0}}, 0)"});
    EXPECT_STREQ(saved_->dataPath, descriptor_.dataPath);
    EXPECT_EQ(LastExecuteRows(), 150);
    EXPECT_EQ(query_->cursor.RowsPerFetch(), 150);
}

TEST_F(Transfer, MemoFieldMeansOneRowAFetch) {
    FakeOciAddColumn("NOTE", 1, 256, 0, 0);
    ExecuteAndCreate();
    EXPECT_EQ(saved_->fieldMap->entries[1]->valueType, QUEX_VALUE_MEMO);
    EXPECT_NE(Calls("XDBCreateTableNIndex")[0].find("NOTE M 10 0}, 0, 1, {RecordNum 12 1 "
                                                    "{RecordNum N 8 0}}, 1)"),
              std::string::npos);
    EXPECT_EQ(LastExecuteRows(), 1);
}

TEST_F(Transfer, ThresholdOfTheLanguageModule) {
    test::TextModuleScope texts(test::Threshold100Module());
    FakeOciAddColumn("TEXT150", 1, 150, 0, 0);
    FakeOciAddColumn("TEXT99", 1, 99, 0, 0);
    FakeOciAddRow();
    FakeOciAddText("long enough");
    FakeOciAddText("short");
    ExecuteAndCreate();
    EXPECT_NE(Calls("XDBCreateTableNIndex")[0].find("TEXT150 M 10 0, TEXT99 C 99 0"),
              std::string::npos);
    EXPECT_EQ(TransferAll(), 1);
    EXPECT_EQ(Calls("XDBPutFieldData")[1], Put("M \"long enough\"", 1));
    EXPECT_EQ(Calls("XDBPutFieldData")[2], Put("C \"short\"", 2));
}

TEST_F(Transfer, MapNamesFromTheFieldNameListTableNamesFromTheColumns) {
    FakeOciAddColumn("CUSTOMER_NAME", 1, 30, 0, 0);
    FakeOciAddColumn("CUSTOMER_ID", 2, 22, 0, 0);
    FakeOciAddColumn("", 2, 22, 0, 0);
    FakeOciAddColumn("CUSTOMERS", 1, 5, 0, 0);
    ASSERT_EQ(Execute(), QUEX_OK);
    Library().fieldNameList = CopyText("Customer\nTotal");  // fewer lines than columns
    Library().fieldNameOwner = query_;
    ASSERT_EQ(Create(), QUEX_OK) << message_;
    const char* expected[] = {"RecordNum", "Customer", "Total", "Total", "Total"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(saved_->fieldMap->entries[i]->name, expected[i]);
    EXPECT_NE(Calls("XDBCreateTableNIndex")[0].find(
                  "{RecordNum N 8 0, CUSTOMER C 30 0, CUSTOMER1 F 20 5, Expr_1 F 20 5, "
                  "CUSTOMER2 C 5 0}"),
              std::string::npos);
    EXPECT_TRUE(UsedNames().Empty());
    ReleaseFieldNameList();
}

TEST_F(Transfer, WithoutAListTheMapKeepsTheWholeDescribedNames) {
    FakeOciAddColumn("CUSTOMER_NAME", 1, 30, 0, 0);
    FakeOciAddColumn("", 2, 22, 0, 0);
    FakeOciAddColumn("", 2, 22, 0, 0);
    ExecuteAndCreate();
    const char* expected[] = {"RecordNum", "CUSTOMER_NAME", "Expr_1", "Expr_2"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(saved_->fieldMap->entries[i]->name, expected[i]);
    EXPECT_NE(
        Calls("XDBCreateTableNIndex")[0].find("CUSTOMER C 30 0, Expr_1 F 20 5, Expr_2 F 20 5"),
        std::string::npos);
}

TEST_F(Transfer, FieldsStartingBeyondTheSignedOffsetAreRefused) {
    // 4 bytes of record number, then 256 a column: column 128 starts at 32516, column 129 at
    // 32772, which a host's signed 16-bit offset cannot hold.
    for (int columns : {128, 129, 300}) {
        SCOPED_TRACE(columns);
        FakeOciReset();
        FakeXdbReset();
        DestroySavedDataHandle(saved_);
        saved_ = nullptr;
        CloseSQLQuery(&query_, nullptr);
        for (int i = 0; i < columns; ++i)
            FakeOciAddColumn(("C" + std::to_string(i)).c_str(), 1, 255, 0, 0);
        ASSERT_EQ(Execute(), QUEX_OK);
        if (columns == 128) {
            ASSERT_EQ(Create(), QUEX_OK) << message_;
            EXPECT_EQ(saved_->fieldMap->entries[128]->offset, 32516);
            continue;
        }
        EXPECT_EQ(Create(), QUEX_STATUS_FAILED);
        EXPECT_NE(std::string(message_).find("32767"), std::string::npos) << message_;
        EXPECT_EQ(saved_->fieldMap, nullptr);
        EXPECT_EQ(FakeXdbCallCount("XDBCreateTableNIndex"), 0);
    }
}

// ---- Values ----------------------------------------------------------------------------------

TEST_F(Transfer, EveryValueKindAndAbsentValues) {
    FakeOciAddColumn("NAME", 1, 10, 0, 0);
    FakeOciAddColumn("NOTE", 8, 0, 0, 0);
    FakeOciAddColumn("PIC", 23, 200, 0, 0);
    FakeOciAddColumn("BORN", 12, 7, 0, 0);
    FakeOciAddColumn("CODE", 96, 4, 0, 0);
    FakeOciAddColumn("BLOB", 24, 0, 0, 0);
    FakeOciAddColumn("AMOUNT", 2, 22, 0, 0);
    std::string note(10000, 'n');
    for (int i = 0; i < 10000; ++i) note[i] = static_cast<char>('a' + i % 26);
    std::string pic(100, '\0');
    std::string hex;
    for (int i = 0; i < 100; ++i) {
        pic[i] = static_cast<char>(i * 7);
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(i * 7));
        hex += pair;
    }
    FakeOciAddRow();
    FakeOciAddText("Ann");
    FakeOciAddText(note.c_str());
    FakeOciAddBytes(pic.data(), 100);
    FakeOciAddText("01-JAN-24");
    FakeOciAddText("ab  ");
    FakeOciAddBytes("", 0);
    FakeOciAddDouble(-2.25);
    FakeOciAddRow();
    for (int i = 0; i < 7; ++i) FakeOciAddNull();
    FakeOciAddRow();  // a date text the slot cannot hold whole counts as absent
    FakeOciAddText("x");
    FakeOciAddNull();
    FakeOciAddNull();
    FakeOciAddText("Wednesday, 01 January 2024");
    FakeOciAddText("abcd");
    FakeOciAddNull();
    FakeOciAddDouble(3);
    ExecuteAndCreate();
    EXPECT_EQ(TransferAll(), 3);

    std::vector<std::string> expected = {
        Put("N 1", 0), Put("C \"Ann\"", 1), Put("M \"" + note + "\"", 2),
        Put("B " + hex + " \"100\"", 3), Put("C \"01-JAN-24\"", 4), Put("C \"ab  \"", 5),
        Put("M \" \"", 6), Put("N -2.25", 7),
        Put("N 2", 0), Put("C \"\"", 1), Put("M \" \"", 2), Put("M \" \"", 3), Put("C \"\"", 4),
        Put("C \"\"", 5), Put("M \" \"", 6), Put("N 0", 7),
        Put("N 3", 0), Put("C \"x\"", 1), Put("M \" \"", 2), Put("M \" \"", 3), Put("C \"\"", 4),
        Put("C \"abcd\"", 5), Put("M \" \"", 6), Put("N 3", 7),
        Put("N 4", 0)};
    EXPECT_EQ(Calls("XDBPutFieldData"), expected);
    EXPECT_EQ(FakeXdbCallCount("XDBInsertRecordAndTag"), 3);
    // The 10,000 characters came in three pieces: the fetched one and two more.
    EXPECT_EQ(FakeOciCallCount("oflng"), 2);
}

TEST_F(Transfer, ATextTheClientLeftUnterminatedIsCutToItsSlot) {
    // A VARCHAR2(10) slot holds 11 bytes. Values that fill the client's buffer arrive here
    // without a terminator, the next row's bytes right behind them in the array: the driver
    // must get the first 10 characters, never the bytes that follow.
    FakeOciAddColumn("NAME", 1, 10, 0, 0);
    FakeOciAddColumn("AMOUNT", 2, 22, 0, 0);
    const char* const names[] = {"abcdefghijk", "ABCDEFGHIJKLMNOP", "short", "0123456789"};
    for (const char* name : names) {
        FakeOciAddRow();
        FakeOciAddText(name);
        FakeOciAddDouble(1);
    }
    FakeOciSetUnterminatedTexts(1);
    ExecuteAndCreate();
    EXPECT_EQ(TransferAll(), 4);
    const std::vector<std::string> expected = {
        Put("N 1", 0), Put("C \"abcdefghij\"", 1), Put("N 1", 2),
        Put("N 2", 0), Put("C \"ABCDEFGHIJ\"", 1), Put("N 1", 2),
        Put("N 3", 0), Put("C \"short\"", 1),      Put("N 1", 2),
        Put("N 4", 0), Put("C \"0123456789\"", 1), Put("N 1", 2),
        Put("N 5", 0)};
    EXPECT_EQ(Calls("XDBPutFieldData"), expected);
}

// ---- Records ---------------------------------------------------------------------------------

TEST_F(Transfer, RecordsAreNumberedFromOneAndCounted) {
    FakeOciAddColumn("N", 2, 22, 0, 0);
    for (int i = 0; i < 3; ++i) {
        FakeOciAddRow();
        FakeOciAddDouble(i);
    }
    ExecuteAndCreate();
    std::int16_t appended = 7;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(ReadNextDynaSetRecord(query_, saved_, &appended, message_), QUEX_OK);
        EXPECT_EQ(appended, 1);
    }
    EXPECT_EQ(saved_->appendedRecords, 4);
    std::int32_t count = 0;
    EXPECT_EQ(GetNRecordsInSavedData(nullptr, saved_, &count, message_), QUEX_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ReadNextDynaSetRecord(query_, saved_, &appended, message_), QUEX_OK);
    EXPECT_EQ(appended, 0);
    EXPECT_EQ(Library().runningRecordNumber, 0);
    EXPECT_EQ(Calls("XDBPutFieldData").back(), Put("N 4", 0));  // put, never appended
    EXPECT_EQ(FakeXdbCallCount("XDBNRecurringRecordsToRead"), 0);
    EXPECT_EQ(FakeOciCallCount("ofen"), 0);  // one batch of 150 served every row

    // The next table starts at 1 again.
    DestroySavedDataHandle(saved_);
    saved_ = nullptr;
    FakeXdbReset();
    CloseSQLQuery(&query_, nullptr);
    ExecuteAndCreate();
    EXPECT_EQ(TransferAll(), 3);
    EXPECT_EQ(Calls("XDBPutFieldData")[0], Put("N 1", 0));
}

TEST_F(Transfer, EmptyResult) {
    FakeOciAddColumn("N", 2, 22, 0, 0);
    ExecuteAndCreate();
    std::int16_t appended = 7;
    EXPECT_EQ(ReadNextDynaSetRecord(query_, saved_, &appended, message_), QUEX_OK);
    EXPECT_EQ(appended, 0);
    EXPECT_EQ(saved_->appendedRecords, 1);
    FakeXdbSetRecordCount(0);
    std::int32_t count = -1;
    EXPECT_EQ(GetNRecordsInSavedData(nullptr, saved_, &count, message_), QUEX_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(FakeXdbCallCount("XDBNRecurringRecordsToRead"), 1);
}

TEST_F(Transfer, FetchErrorAtTheFifthRowKeepsFourRecords) {
    FakeOciAddColumn("NOTE", 8, 0, 0, 0);  // one row a fetch
    for (int i = 1; i <= 8; ++i) {
        FakeOciAddRow();
        FakeOciAddText(("row " + std::to_string(i)).c_str());
    }
    FakeOciSetMessage(1013, "ORA-01013: user requested cancel of current operation");
    ExecuteAndCreate();
    FakeOciFailCall("ofen", 4, 1013);  // the execute fetched row 1, ofen rows 2 to 4
    QuexStatus status;
    EXPECT_EQ(TransferAll(&status), 4);
    EXPECT_EQ(status, QUEX_STATUS_FAILED);
    EXPECT_STREQ(message_, "ORA-01013: user requested cancel of current operation");
    EXPECT_EQ(Library().runningRecordNumber, 5);
    EXPECT_EQ(saved_->appendedRecords, 5);
    EXPECT_EQ(FakeXdbCallCount("XDBInsertRecordAndTag"), 4);
}

// ---- Failures --------------------------------------------------------------------------------

TEST_F(Transfer, DriverFailuresWhileCreating) {
    FakeOciAddColumn("A", 2, 22, 0, 0);
    FakeOciAddColumn("LONG_NAME_1", 1, 5, 0, 0);
    FakeXdbSetMessage(-5, "driver says no");
    ASSERT_EQ(Execute(), QUEX_OK);
    FakeXdbScriptResult("XDBCreateTableNIndex", -5);
    EXPECT_EQ(Create(), QUEX_STATUS_FAILED);
    EXPECT_STREQ(message_, "driver says no");
    ASSERT_NE(saved_, nullptr);
    EXPECT_NE(saved_->fieldMap, nullptr);
    EXPECT_EQ(FakeXdbCallCount("XDBOpenForWriteAndRead"), 0);
    EXPECT_EQ(query_->cursor.RowsPerFetch(), 150);  // set whatever the driver said
    EXPECT_TRUE(UsedNames().Empty());

    // A second creation gets no suffixes from the failed one.
    DestroySavedDataHandle(saved_);
    saved_ = nullptr;
    CloseSQLQuery(&query_, nullptr);
    ASSERT_EQ(Execute(), QUEX_OK);
    FakeXdbScriptResult("XDBOpenForWriteAndRead", -5);
    int executes = FakeOciCallCount("oexfet");
    EXPECT_EQ(Create(), QUEX_STATUS_FAILED);
    EXPECT_NE(Calls("XDBCreateTableNIndex")[1].find("LONG_NAM C 5 0"), std::string::npos);
    EXPECT_STREQ(saved_->dataPath, descriptor_.dataPath);
    EXPECT_EQ(FakeOciCallCount("oexfet"), executes);  // no re-execution
}

TEST_F(Transfer, DriverFailuresWhileTransferringEachCallInTurn) {
    struct Case {
        const char* function;
        int nth;
        int putsAfter;  // puts made by the failing call
    };
    // The row's calls: put RecordNum, put A, put B, insert.
    const Case cases[] = {
        {"XDBPutFieldData", 1, 1},
        {"XDBPutFieldData", 2, 2},
        {"XDBPutFieldData", 3, 3},
        {"XDBInsertRecordAndTag", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " #" + std::to_string(c.nth));
        FakeOciReset();
        FakeXdbReset();
        FakeOciAddColumn("A", 2, 22, 0, 0);
        FakeOciAddColumn("B", 1, 5, 0, 0);
        FakeOciAddRow();
        FakeOciAddDouble(1);
        FakeOciAddText("b");
        FakeXdbSetMessage(-5, "driver says no");
        Library().runningRecordNumber = 0;
        DestroySavedDataHandle(saved_);
        saved_ = nullptr;
        CloseSQLQuery(&query_, nullptr);
        ExecuteAndCreate();
        FakeXdbFailCall(c.function, c.nth, -5);
        std::int16_t appended = 7;
        EXPECT_EQ(ReadNextDynaSetRecord(query_, saved_, &appended, message_), QUEX_STATUS_FAILED);
        EXPECT_EQ(appended, 0);
        EXPECT_STREQ(message_, "driver says no");
        EXPECT_EQ(FakeXdbCallCount("XDBPutFieldData"), c.putsAfter);
        EXPECT_EQ(saved_->appendedRecords, 1);
        EXPECT_EQ(Library().runningRecordNumber, 1);
        // A failing put of the record number comes before the fetch.
        EXPECT_EQ(query_->cursor.NextRow() == 0, c.putsAfter == 1);
    }
}

TEST_F(Transfer, DriverWithoutAMessageStillEndsTheTransferAsAFailure) {
    // A failed put or insert must not look like the end of the rows to the host.
    for (const char* function : {"XDBPutFieldData", "XDBInsertRecordAndTag"}) {
        SCOPED_TRACE(function);
        FakeOciReset();
        FakeXdbReset();
        FakeOciAddColumn("A", 2, 22, 0, 0);
        FakeOciAddRow();
        FakeOciAddDouble(1);
        Library().runningRecordNumber = 0;
        DestroySavedDataHandle(saved_);
        saved_ = nullptr;
        CloseSQLQuery(&query_, nullptr);
        ExecuteAndCreate();
        FakeXdbScriptResult(function, -77);  // no text for -77
        std::int16_t appended = 7;
        EXPECT_EQ(ReadNextDynaSetRecord(query_, saved_, &appended, message_), QUEX_STATUS_FAILED);
        EXPECT_EQ(appended, 0);
        EXPECT_NE(std::string(message_).find("code -77"), std::string::npos) << message_;
        EXPECT_EQ(saved_->appendedRecords, 1);  // one more than the records appended
    }
}

TEST_F(Transfer, ARowWhoseLongValueCannotBeReadIsNotAppended) {
    // Each call refuses one allocation of its own: the record's area, a piece of the long
    // value or its block. None may leave a blank in the value's place and count the row.
    FakeOciAddColumn("NOTE", 8, 0, 0, 0);
    const std::string note(9000, 'n');
    for (int i = 0; i < 10; ++i) {
        FakeOciAddRow();
        FakeOciAddText(note.c_str());
    }
    ExecuteAndCreate();
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(failAt);
        ASSERT_LT(failAt, 10);
        const int inserts = FakeXdbCallCount("XDBInsertRecordAndTag");
        test::FailingAllocations fail(failAt);
        std::int16_t appended = 7;
        const QuexStatus status = ReadNextDynaSetRecord(query_, saved_, &appended, message_);
        if (!fail.Refused()) {
            EXPECT_EQ(status, QUEX_OK);
            EXPECT_EQ(appended, 1);
            break;
        }
        EXPECT_EQ(status, QUEX_STATUS_NO_MEMORY);
        EXPECT_EQ(appended, 0);
        EXPECT_EQ(FakeXdbCallCount("XDBInsertRecordAndTag"), inserts);
    }
}

TEST_F(Transfer, DescribeFailuresInEitherStep) {
    FakeOciAddColumn("A", 2, 22, 0, 0);
    FakeOciAddColumn("B", 2, 22, 0, 0);
    FakeOciSetMessage(3113, "ORA-03113: end-of-file on communication channel");
    // QueryExecuteSQL describes 3 times; the field map's describes are then 1 and 2, the
    // table's 3 and 4.
    for (int nth : {2, 4}) {
        SCOPED_TRACE(nth);
        DestroySavedDataHandle(saved_);
        saved_ = nullptr;
        CloseSQLQuery(&query_, nullptr);
        ASSERT_EQ(Execute(), QUEX_OK);
        FakeOciFailCall("odescr", nth, 3113);
        EXPECT_EQ(Create(), QUEX_STATUS_FAILED);
        EXPECT_STREQ(message_, "ORA-03113: end-of-file on communication channel");
        EXPECT_EQ(saved_->fieldMap == nullptr, nth == 2);
        EXPECT_EQ(FakeXdbCallCount("XDBCreateTableNIndex"), 0);
        EXPECT_TRUE(UsedNames().Empty());
    }
}

TEST_F(Transfer, ExecuteErrorOfTheReexecutionShowsAtTheFirstRow) {
    FakeOciAddColumn("A", 2, 22, 0, 0);
    FakeOciAddRow();
    FakeOciAddDouble(1);
    FakeOciSetMessage(1555, "ORA-01555: snapshot too old");
    ASSERT_EQ(Execute(), QUEX_OK);
    FakeOciScriptResult("oexfet", 1555);
    EXPECT_EQ(Create(), QUEX_OK);
    QuexStatus status;
    EXPECT_EQ(TransferAll(&status), 0);
    EXPECT_EQ(status, QUEX_STATUS_FAILED);
    EXPECT_EQ(FakeXdbCallCount("XDBInsertRecordAndTag"), 0);
}

TEST_F(Transfer, EveryRefusedAllocationIsAFailure) {
    auto script = [] {
        FakeOciReset();
        FakeXdbReset();
        FakeOciAddColumn("NAME", 1, 20, 0, 0);
        FakeOciAddColumn("NOTE", 8, 0, 0, 0);
        FakeOciAddRow();
        FakeOciAddText("a");
        FakeOciAddText("b");
    };
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        script();
        DestroySavedDataHandle(saved_);
        saved_ = nullptr;
        CloseSQLQuery(&query_, nullptr);
        ASSERT_EQ(Execute(), QUEX_OK);
        Library().fieldNameList = CopyText("Name\nNote");  // CloseSQLQuery released it
        Library().fieldNameOwner = query_;
        test::FailingAllocations fail(n);
        QuexStatus status = Create();
        if (!fail.Refused()) {
            EXPECT_EQ(status, QUEX_OK);  // every allocation of the creation was tried
            break;
        }
        // Ours give status 2; the cursor's own (a ColumnSpec, its buffers) show as its code 1019.
        if (status != QUEX_STATUS_NO_MEMORY) {
            EXPECT_EQ(status, QUEX_STATUS_FAILED);
            EXPECT_NE(std::string(message_).find("ORA-01019"), std::string::npos) << message_;
        }
        EXPECT_TRUE(UsedNames().Empty());
    }
    ReleaseFieldNameList();

    // The record area of a row.
    {
        test::FailingAllocations fail(1);
        std::int16_t appended = 7;
        EXPECT_EQ(ReadNextDynaSetRecord(query_, saved_, &appended, message_),
                  QUEX_STATUS_NO_MEMORY);
        EXPECT_EQ(appended, 0);
        EXPECT_EQ(FakeXdbCallCount("XDBPutFieldData"), 0);
    }
    EXPECT_EQ(TransferAll(), 1);
}

TEST_F(Transfer, RowsAfterTheFirstAskForNoAllocation) {
    FakeOciAddColumn("NAME", 1, 20, 0, 0);
    FakeOciAddColumn("AMOUNT", 2, 22, 12, 2);
    for (int row = 0; row < 3; ++row) {
        FakeOciAddRow();
        FakeOciAddText(row == 1 ? "a longer name" : "b");
        FakeOciAddDouble(row + 0.5);
    }
    ExecuteAndCreate();
    std::int16_t appended = 0;
    ASSERT_EQ(ReadNextDynaSetRecord(query_, saved_, &appended, message_), QUEX_OK);
    ASSERT_EQ(appended, 1);
    // The record area made for the first row serves the others.
    test::FailingAllocations counting;
    EXPECT_EQ(TransferAll(), 2);
    EXPECT_EQ(counting.Count(), 0);
    const std::vector<std::string> expected = {
        Put("N 1", 0), Put("C \"b\"", 1),             Put("N 0.5", 2),
        Put("N 2", 0), Put("C \"a longer name\"", 1), Put("N 1.5", 2),
        Put("N 3", 0), Put("C \"b\"", 1),             Put("N 2.5", 2),
        Put("N 4", 0),  // put, never appended
    };
    EXPECT_EQ(Calls("XDBPutFieldData"), expected);
}

TEST_F(Transfer, AMapReplacedByARefreshLaysOutTheNextRows) {
    // The first table's rows are read as text then number; the refresh, in the middle of
    // its transfer, makes a map of number, text, text, whose rows must be read by that map.
    FakeOciAddColumn("NAME", 1, 20, 0, 0);
    FakeOciAddColumn("AMOUNT", 2, 22, 12, 2);
    for (int row = 0; row < 2; ++row) {
        FakeOciAddRow();
        FakeOciAddText("first");
        FakeOciAddDouble(row);
    }
    ExecuteAndCreate();
    std::int16_t appended = 0;
    ASSERT_EQ(ReadNextDynaSetRecord(query_, saved_, &appended, message_), QUEX_OK);
    ASSERT_EQ(appended, 1);

    FakeOciReset();
    FakeOciAddColumn("AMOUNT", 2, 22, 12, 2);
    FakeOciAddColumn("CODE", 96, 3, 0, 0);
    FakeOciAddColumn("NAME", 1, 40, 0, 0);
    FakeOciAddRow();
    FakeOciAddDouble(7.5);
    FakeOciAddText("abc");
    FakeOciAddText("a name longer than twenty");
    CloseSQLQuery(&query_, message_);
    ASSERT_EQ(Execute(), QUEX_OK) << message_;
    ASSERT_EQ(RefreshSavedData(query_, &descriptor_, saved_, message_), QUEX_OK) << message_;
    const std::size_t before = Calls("XDBPutFieldData").size();
    EXPECT_EQ(TransferAll(), 1);
    const std::vector<std::string> calls = Calls("XDBPutFieldData");
    const std::vector<std::string> after(calls.begin() + before, calls.end());
    const std::vector<std::string> expected = {Put("N 1", 0), Put("N 7.5", 1), Put("C \"abc\"", 2),
                                               Put("C \"a name longer than twenty\"", 3),
                                               Put("N 2", 0)};
    EXPECT_EQ(after, expected);
}

TEST(TransferEntries, NullHandlesAreRefusedWithAMessage) {
    char message[QUEX_MESSAGE_BUFFER_SIZE] = {};
    std::int16_t appended = 7;
    EXPECT_EQ(ReadNextDynaSetRecord(nullptr, nullptr, &appended, message), QUEX_STATUS_FAILED);
    EXPECT_EQ(appended, 0);
    EXPECT_NE(std::string(message).find("handle"), std::string::npos);
}

}  // namespace
}  // namespace quex
