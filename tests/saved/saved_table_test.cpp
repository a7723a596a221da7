// Saved-data handles and the open and close of their table, against the scripted driver.
#include "saved/saved_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fakes/fake_xbase.h"
#include "saved/saved_data_handle.h"
#include "support/library_scope.h"
#include "support/test_files.h"
#include "support/allocation_failures.h"

namespace quex {
namespace {

// Checks how a saved-data handle is made and how its table is opened and closed, by comparing what
// the fake driver recorded and what the handle then holds. SetUp resets the fake before making the
// handle, so scripted results and call counts do not carry over between tests, and TearDown
// destroys that handle. A successful open fills four integers of the handle's connection record, a
// failed open or close leaves them as they were, and a successful close sets them to -1. Failures
// are scripted by a result code, with a message registered for the code where text is wanted.
class SavedTable : public ::testing::Test {
protected:
    void SetUp() override {
        FakeXdbReset();
        ASSERT_EQ(MakeSavedDataHandle(&handle_), QUEX_OK);
    }
    void TearDown() override { DestroySavedDataHandle(handle_); }

    std::int32_t* Block() { return handle_->fileHandles->reserved2; }

    test::DriverScope driver_;
    test::ScratchDirectory scratch_;
    SavedDataHandle* handle_ = nullptr;
    char message_[QUEX_MESSAGE_BUFFER_SIZE] = {};
};

TEST_F(SavedTable, NewHandleHasAZeroBlockAndCounterOne) {
    EXPECT_EQ(handle_->queryHandle, nullptr);
    EXPECT_EQ(handle_->fieldMap, nullptr);
    EXPECT_EQ(handle_->appendedRecords, 1);
    ASSERT_NE(handle_->fileHandles, nullptr);
    ConnectionRecord zero{};
    EXPECT_EQ(std::memcmp(handle_->fileHandles, &zero, sizeof zero), 0);
}

TEST_F(SavedTable, HandleAllocationFailuresLeaveTheSlotEmpty) {
    // Making a handle takes two allocations, so each is failed in turn, and both must give the
    // same status and a null slot.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        // The slot starts with a non-null value that is never dereferenced. Had it started as
        // null, the check below would pass even if the function never wrote to it.
        SavedDataHandle* slot = reinterpret_cast<SavedDataHandle*>(0x1);
        test::FailingAllocations fail(n);
        EXPECT_EQ(MakeSavedDataHandle(&slot), QUEX_STATUS_NO_MEMORY);
        EXPECT_EQ(slot, nullptr);
    }
}

TEST_F(SavedTable, OpenPassesTheMemoPathOnlyWhenTheFileExists) {
    std::string data = scratch_ / "sales.dbf";
    test::WriteFile(data, "d");
    ASSERT_EQ(OpenSavedTable(handle_, data.c_str(), message_), QUEX_OK);
    EXPECT_EQ(
        std::string(FakeXdbCall("XDBOpenForWriteAndRead", 0)),
        "XDBOpenForWriteAndRead(\"" + data + "\", null, null, \"RecordNum\", -1, -1, -1, -1, 1)");
    EXPECT_EQ(Block()[0], 1);
    EXPECT_EQ(Block()[1], 2);
    EXPECT_EQ(Block()[2], 3);
    EXPECT_EQ(Block()[3], 4);

    // The memo path is the data path with its extension replaced, so sales.dbf looks for
    // sales.dbt. The file has to exist before the second open, as the first one has just shown
    // that a missing file is passed as null.
    test::WriteFile(scratch_ / "sales.dbt", "m");
    ASSERT_EQ(OpenSavedTable(handle_, data.c_str(), message_), QUEX_OK);
    EXPECT_EQ(std::string(FakeXdbCall("XDBOpenForWriteAndRead", 1)),
              "XDBOpenForWriteAndRead(\"" + data + "\", \"" + (scratch_ / "sales.dbt") +
                  "\", null, \"RecordNum\", -1, -1, -1, -1, 1)");
}

TEST_F(SavedTable, PathWithoutADotHasItsMemoFileBesideIt) {
    std::string data = scratch_ / "sales";
    test::WriteFile(data, "d");
    ASSERT_EQ(OpenSavedTable(handle_, data.c_str(), message_), QUEX_OK);
    // With no extension to replace, .dbt is appended to the whole path.
    test::WriteFile(scratch_ / "sales.dbt", "m");
    ASSERT_EQ(OpenSavedTable(handle_, data.c_str(), message_), QUEX_OK);
    EXPECT_EQ(
        std::string(FakeXdbCall("XDBOpenForWriteAndRead", 0)),
        "XDBOpenForWriteAndRead(\"" + data + "\", null, null, \"RecordNum\", -1, -1, -1, -1, 1)");
    EXPECT_EQ(std::string(FakeXdbCall("XDBOpenForWriteAndRead", 1)),
              "XDBOpenForWriteAndRead(\"" + data + "\", \"" + data +
                  ".dbt\", null, \"RecordNum\", -1, -1, -1, -1, 1)");
}

TEST_F(SavedTable, FailedOpenLeavesTheBlock) {
    FakeXdbScriptResult("XDBOpenForWriteAndRead", -3);
    FakeXdbSetMessage(-3, "cannot open");
    EXPECT_EQ(OpenSavedTable(handle_, "x.dbf", message_), QUEX_STATUS_FAILED);
    EXPECT_STREQ(message_, "cannot open");
    // The OR of the four is 0 only if each is 0, which is the state the new handle started in.
    EXPECT_EQ(Block()[0] | Block()[1] | Block()[2] | Block()[3], 0);

    FakeXdbScriptResult("XDBOpenForWriteAndRead", -4);  // no text: still a failure
    EXPECT_EQ(OpenSavedTable(handle_, "x.dbf", message_), QUEX_STATUS_FAILED);
    EXPECT_STREQ(message_, "The Xbase driver failed with code -4 and gave no text for it.");
    EXPECT_EQ(Block()[0], 0);
}

TEST_F(SavedTable, CloseNamesIndexBeforeMemoAndMarksClosed) {
    // Four different numbers make the argument order of the close visible.
    FakeXdbSetHandles(11, 12, 13, 14);
    ASSERT_EQ(OpenSavedTable(handle_, "x.dbf", message_), QUEX_OK);
    // The scripted result serves one call, so the second close below succeeds without a reset.
    FakeXdbScriptResult("XDBCloseDataFile", -9);
    FakeXdbSetMessage(-9, "busy");
    EXPECT_EQ(CloseSavedTable(handle_, message_), QUEX_STATUS_FAILED);
    // The handles must survive a failed close, because the retry passes them to the driver again.
    EXPECT_EQ(Block()[0], 11);
    EXPECT_EQ(Block()[3], 14);
    // Tried again, it succeeds.
    EXPECT_EQ(CloseSavedTable(handle_, message_), QUEX_OK);
    // Call 1 is the retry. Its arguments are block entries 0, 2, 1 and 3, so the middle two are
    // swapped against their stored order.
    EXPECT_STREQ(FakeXdbCall("XDBCloseDataFile", 1), "XDBCloseDataFile(11, 13, 12, 14)");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Block()[i], -1);
}

TEST_F(SavedTable, OpenCannotMakeItsMemoPath) {
    // The handle was already made in SetUp, so the first allocation to fail is one made by the
    // open itself, and the driver must not be reached.
    test::FailingAllocations fail(1);
    EXPECT_EQ(OpenSavedTable(handle_, "x.dbf", message_), QUEX_STATUS_NO_MEMORY);
    EXPECT_EQ(FakeXdbCallCount("XDBOpenForWriteAndRead"), 0);
}

}  // namespace
}  // namespace quex
