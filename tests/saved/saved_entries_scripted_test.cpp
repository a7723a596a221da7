// The saved-data management entries against the scripted driver and client: what each leaves
// on disk (the files stand in for the driver's), what it asks of the driver, and its
// failures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/allocation_failures.h"
#include "support/scripted_transfer.h"

namespace quex {
namespace {

namespace fs = std::filesystem;

// Runs the management entries against one scripted set and checks three things after each call:
// the status, which files remain, and what the driver was asked. The base fixture supplies the
// query, the handle, the descriptor and the message buffer, and the helpers here add the files and
// read them back. A typical test executes and creates, puts files on disk, scripts a failure for
// one driver call, repeats the entry without it and compares the two outcomes. Since the handle is
// shared state, a test that has it released must leave the member null.
class SavedEntries : public test::ScriptedTransfer {
protected:
    // The script is one column with a single row holding 1, which is why TransferAll returns 1 for
    // it. The message belongs to -5, the result the tests script when a driver call is to fail.
    void SetUp() override {
        ScriptedTransfer::SetUp();
        FakeOciAddColumn("A", 2, 22, 0, 0);
        FakeOciAddRow();
        FakeOciAddDouble(1);
        FakeXdbSetMessage(-5, "driver says no");
    }

    // Puts the three files of the set at path on disk.
    static void MakeFiles(const std::string& data) {
        test::WriteFile(data, "data");
        test::WriteFile(Companion(data, ".dbt"), "memo");
        test::WriteFile(Companion(data, ".mdx"), "index");
    }
    // Swaps the extension and keeps the directory: "dir/set.dbf" with ".mdx" gives "dir/set.mdx".
    // Only the last extension is replaced, because stem() strips no more than that.
    static std::string Companion(const std::string& data, const char* extension) {
        fs::path path(data);
        return (path.parent_path() / (path.stem().string() + extension)).string();
    }
    // Which of data, memo and index exist, as "dmi" with '-' for a missing one.
    static std::string Present(const std::string& data) {
        std::string present;
        present += fs::exists(data) ? 'd' : '-';
        present += fs::exists(Companion(data, ".dbt")) ? 'm' : '-';
        present += fs::exists(Companion(data, ".mdx")) ? 'i' : '-';
        return present;
    }
    std::string Data() const { return descriptor_.dataPath; }

    // The entry of that name on this fixture's descriptor and handles.
    QuexStatus CallEntry(const std::string& entry) {
        if (entry == "CloseSavedData") return CloseSavedData(&descriptor_, &saved_, message_);
        if (entry == "InvalidSavedData") return InvalidSavedData(&descriptor_, saved_, message_);
        if (entry == "RefreshSavedData") {
            return RefreshSavedData(query_, &descriptor_, saved_, message_);
        }
        return ReconnectDataSource(saved_, message_);
    }
};

TEST_F(SavedEntries, DescriptorsWithoutATerminatedPathAreRefused) {
    ExecuteAndCreate();
    // A path that fills its 260 characters: reading it as a text would run past the record,
    // which is allocated on its own so that such a read is seen.
    auto endless = std::make_unique<SavedDataDescriptor>();
    std::memset(endless->dataPath, 'x', sizeof endless->dataPath);
    const SavedDataDescriptor* none = nullptr;
    // A braced list needs elements of one type, hence the cast of the non-const pointer and the
    // typed null beside it.
    for (const SavedDataDescriptor* descriptor : {static_cast<const SavedDataDescriptor*>(endless.get()), none}) {
        SCOPED_TRACE(descriptor != nullptr ? "unterminated" : "null");
        const int callsBefore = FakeXdbCallCount(nullptr);
        SavedDataHandle* made = nullptr;
        std::int16_t has = 7;
        // The lambdas capture by reference and the list is rebuilt for each descriptor, so every
        // call sees the current one. Create and open share the slot made, which must still be null
        // once both have been refused.
        const std::vector<std::pair<const char*, std::function<QuexStatus()>>> entries = {
            {"CreateSavedData", [&] { return CreateSavedData(query_, descriptor, &made, message_); }},
            {"OpenSavedData", [&] { return OpenSavedData(descriptor, &made, message_); }},
            {"CloseSavedData", [&] { return CloseSavedData(descriptor, &saved_, message_); }},
            {"HasSavedData", [&] { return HasSavedData(descriptor, nullptr, &has, message_); }},
            {"InvalidSavedData", [&] { return InvalidSavedData(descriptor, saved_, message_); }},
            {"RefreshSavedData",
             [&] { return RefreshSavedData(query_, descriptor, saved_, message_); }},
        };
        for (const auto& [name, call] : entries) {
            SCOPED_TRACE(name);
            // Cleared before each call, so that the text left by the previous entry cannot satisfy
            // the search below.
            message_[0] = '\0';
            EXPECT_EQ(call(), QUEX_STATUS_FAILED);
            EXPECT_NE(std::strstr(message_, "260 characters"), nullptr) << message_;
        }
        EXPECT_EQ(made, nullptr);
        // Close, invalid and refresh were all given this handle, so the path has to be checked
        // before any of them touches it.
        EXPECT_NE(saved_, nullptr);  // still the fixture's, untouched
        EXPECT_EQ(FakeXdbCallCount(nullptr), callsBefore) << "nothing reached the driver";
    }
}

// Each case passes null for a place the entry writes to. Where another argument is null as well,
// such as the descriptor of FetchSavedDataInfo, the expected text shows that the result pointer is
// what gets reported.
TEST_F(SavedEntries, NullPlacesForResultsAreRefusedByEveryEntry) {
    ExecuteAndCreate();
    QueryDescription empty{};
    // A valid reference, so that in the last case the slot is the only null argument.
    std::int32_t reference = 1;
    void* data = nullptr;
    unsigned char area[64] = {};
    std::int16_t more = 0;
    std::uint16_t version = 0;
    const std::vector<std::pair<const char*, std::function<QuexStatus()>>> entries = {
        {"QueryExecuteSQL",
         [&] { return QueryExecuteSQL(&host_.connection, nullptr, kStatement, message_); }},
        {"BuildAndExecuteSQLQuery",
         [&] { return BuildAndExecuteSQLQuery(&host_.connection, &empty, nullptr, message_); }},
        {"CloseSQLQuery", [&] { return CloseSQLQuery(nullptr, message_); }},
        {"BuildSQLQuery", [&] { return BuildSQLQuery(&host_.connection, &empty, nullptr, message_); }},
        {"FreeSQLQuery", [&] { return FreeSQLQuery(nullptr, message_); }},
        {"ReadNextDynaSetRecord",
         [&] { return ReadNextDynaSetRecord(query_, saved_, nullptr, message_); }},
        {"CreateSavedData", [&] { return CreateSavedData(query_, &descriptor_, nullptr, message_); }},
        {"OpenSavedData", [&] { return OpenSavedData(&descriptor_, nullptr, message_); }},
        {"HasSavedData", [&] { return HasSavedData(&descriptor_, nullptr, nullptr, message_); }},
        {"FetchSavedDataInfo", [&] { return FetchSavedDataInfo(nullptr, saved_, nullptr, message_); }},
        {"FreeSavedDataInfo", [&] { return FreeSavedDataInfo(saved_, nullptr, message_); }},
        {"GetNRecordsInSavedData",
         [&] { return GetNRecordsInSavedData(nullptr, saved_, nullptr, message_); }},
        {"ReadSavedData without a flag",
         [&] { return ReadSavedData(nullptr, saved_, 1, area, sizeof area, nullptr, message_); }},
        {"ReadSavedData without an area",
         [&] { return ReadSavedData(nullptr, saved_, 1, nullptr, sizeof area, &more, message_); }},
        {"FetchSDPersistentMemoField without a reference",
         [&] { return FetchSDPersistentMemoField(saved_, nullptr, &data, message_); }},
        {"FetchSDPersistentMemoField without a slot",
         [&] { return FetchSDPersistentMemoField(saved_, &reference, nullptr, message_); }},
    };
    const int callsBefore = FakeXdbCallCount(nullptr);
    for (const auto& [name, call] : entries) {
        SCOPED_TRACE(name);
        message_[0] = '\0';
        EXPECT_EQ(call(), QUEX_STATUS_FAILED);
        EXPECT_NE(std::strstr(message_, "pointer it writes through is null"), nullptr) << message_;
    }
    // Kept out of the table because these calls pass no message buffer, so only the status can be
    // checked.
    EXPECT_EQ(QuexLibVersionNumber(nullptr, &version, nullptr), QUEX_STATUS_FAILED);
    EXPECT_EQ(QuexLibVersionNumber(&version, nullptr, nullptr), QUEX_STATUS_FAILED);
    EXPECT_EQ(FakeXdbCallCount(nullptr), callsBefore) << "nothing reached the driver";
    // FreeSavedDataInfo was called without a place for the map, and must not free the handle's map
    // on the way to its refusal.
    EXPECT_NE(saved_->fieldMap, nullptr) << "the map stays the handle's";
}

TEST_F(SavedEntries, CloseDeletesDataAndMemoAndReleasesTheHandle) {
    ExecuteAndCreate();
    MakeFiles(Data());
    // A scripted result serves one call only: the first close gets -5, and the second succeeds
    // without any reset.
    FakeXdbScriptResult("XDBCloseDataFile", -5);
    EXPECT_EQ(CloseSavedData(&descriptor_, &saved_, message_), QUEX_STATUS_FAILED);
    EXPECT_EQ(Present(Data()), "dmi");  // the close failed: nothing deleted, the handle kept
    ASSERT_NE(saved_, nullptr);

    EXPECT_EQ(CloseSavedData(&descriptor_, &saved_, message_), QUEX_OK);
    EXPECT_EQ(saved_, nullptr);
    // The index outlives a close; InvalidSavedData is the entry that removes it.
    EXPECT_EQ(Present(Data()), "--i");
    EXPECT_STREQ(FakeXdbCall("XDBCloseDataFile", 1), "XDBCloseDataFile(1, 3, 2, 4)");
}

#if defined(_WIN32)
// Windows refuses to delete a read-only file; the close changes no permission.
TEST_F(SavedEntries, CloseLeavesAReadOnlyDataFile) {
    ExecuteAndCreate();
    MakeFiles(Data());
    fs::permissions(Data(), fs::perms::owner_read, fs::perm_options::replace);
    // A data file that cannot be deleted does not fail the close: the status is still QUEX_OK, the
    // handle is released and the memo is gone, which leaves "d-i".
    EXPECT_EQ(CloseSavedData(&descriptor_, &saved_, message_), QUEX_OK);
    EXPECT_EQ(saved_, nullptr);
    EXPECT_EQ(Present(Data()), "d-i");
    fs::permissions(Data(), fs::perms::owner_all, fs::perm_options::replace);
}
#endif

// Walks the order of steps: drop the table, close the file, then delete. A failure at either
// driver call stops the entry with all the files in place and the handle still usable for the next
// attempt.
TEST_F(SavedEntries, InvalidDropsAndDeletesDataAndIndex) {
    ExecuteAndCreate();
    MakeFiles(Data());
    FakeXdbScriptResult("XDBDropTable", -5);
    EXPECT_EQ(InvalidSavedData(&descriptor_, saved_, message_), QUEX_STATUS_FAILED);
    EXPECT_EQ(Present(Data()), "dmi");
    // Shows that the failed drop ended the entry before it reached the close.
    EXPECT_EQ(FakeXdbCallCount("XDBCloseDataFile"), 0);

    FakeXdbScriptResult("XDBCloseDataFile", -5);
    EXPECT_EQ(InvalidSavedData(&descriptor_, saved_, message_), QUEX_STATUS_FAILED);
    EXPECT_EQ(Present(Data()), "dmi");

    // Read-only does not protect the data file here, in contrast to CloseSavedData. This matters
    // on Windows; on POSIX systems deletion depends on the directory's permissions instead.
    fs::permissions(Data(), fs::perms::owner_read, fs::perm_options::replace);
    EXPECT_EQ(InvalidSavedData(&descriptor_, saved_, message_), QUEX_OK);
    saved_ = nullptr;  // released: the host's pointer is not used again
    // The memo stays, the reverse of a close, which keeps the index and deletes the memo.
    EXPECT_EQ(Present(Data()), "-m-");
    EXPECT_STREQ(FakeXdbCall("XDBDropTable", 2), "XDBDropTable(1)");
}

TEST_F(SavedEntries, RefreshRebuildsFromTheNewExecution) {
    ExecuteAndCreate();
    EXPECT_EQ(TransferAll(), 1);
    MakeFiles(Data());
    // With the close refused, refresh must stop before it deletes files or replaces the map, so
    // the handle still describes the old set.
    FakeXdbScriptResult("XDBCloseDataFile", -5);
    EXPECT_EQ(RefreshSavedData(query_, &descriptor_, saved_, message_), QUEX_STATUS_FAILED);
    EXPECT_EQ(Present(Data()), "dmi");
    EXPECT_NE(saved_->fieldMap, nullptr);

    // Another query of two columns, refreshed into another descriptor's path.
    CloseSQLQuery(&query_, nullptr);
    // Drops the scripted column A and its row; otherwise X and Y would be added to them instead of
    // replacing them.
    FakeOciReset();
    FakeOciAddColumn("X", 2, 22, 0, 0);
    FakeOciAddColumn("Y", 1, 3, 0, 0);
    FakeOciAddRow();
    FakeOciAddDouble(2);
    FakeOciAddText("y");
    ASSERT_EQ(Execute(), QUEX_OK);
    SavedDataDescriptor other = test::DescriptorOf(scratch_ / "other.dbf");
    MakeFiles(other.dataPath);
    EXPECT_EQ(RefreshSavedData(query_, &other, saved_, message_), QUEX_OK);
    EXPECT_EQ(Present(other.dataPath), "---");  // deleted before the driver made them again
    // Only the files at the path passed to the refresh are deleted. Those at the creation path are
    // left alone, although the handle was created for them.
    EXPECT_EQ(Present(Data()), "dmi");
    EXPECT_EQ(saved_->queryHandle, query_);
    EXPECT_EQ(saved_->appendedRecords, 1);
    // The map holds one entry more than the query has columns: X and Y give 3.
    EXPECT_EQ(saved_->fieldMap->count, 3);
    EXPECT_STREQ(saved_->dataPath, descriptor_.dataPath);  // not changed by a refresh
    EXPECT_EQ(TransferAll(), 1);

    // Disconnect and reconnect use the path given at creation.
    EXPECT_EQ(DisconnectDataSource(saved_, message_), QUEX_OK);
    // This element reads -1 while the set is disconnected and 1 again after the reconnect below.
    EXPECT_EQ(saved_->fileHandles->reserved2[0], -1);
    EXPECT_EQ(ReconnectDataSource(saved_, message_), QUEX_OK);
    // rfind with position 0 can match only at the start, so this compares the call's name and path
    // and ignores the arguments after them.
    EXPECT_EQ(std::string(FakeXdbCall("XDBOpenForWriteAndRead", 2)).rfind(
                  "XDBOpenForWriteAndRead(\"" + Data() + "\"", 0),
              0u);
    EXPECT_EQ(saved_->fileHandles->reserved2[0], 1);
    FakeXdbScriptResult("XDBCloseDataFile", -5);
    EXPECT_EQ(DisconnectDataSource(saved_, message_), QUEX_STATUS_FAILED);
    FakeXdbScriptResult("XDBOpenForWriteAndRead", -5);
    EXPECT_EQ(ReconnectDataSource(saved_, message_), QUEX_STATUS_FAILED);
}

TEST_F(SavedEntries, HasSavedDataByFileOrByARow) {
    // Starts at 7, neither of the two answers, so that the 0 expected below proves the entry wrote
    // the flag.
    std::int16_t has = 7;
    EXPECT_EQ(HasSavedData(&descriptor_, nullptr, &has, message_), QUEX_OK);
    EXPECT_EQ(has, 0);
    // Without a query the existence of the file decides. One character is enough, so its contents
    // are not examined.
    test::WriteFile(Data(), "d");
    EXPECT_EQ(HasSavedData(&descriptor_, nullptr, &has, message_), QUEX_OK);
    EXPECT_EQ(has, 1);

    ASSERT_EQ(Execute(), QUEX_OK);
    EXPECT_EQ(HasSavedData(&descriptor_, &query_, &has, message_), QUEX_OK);
    EXPECT_EQ(has, 1);  // the one row, which the cursor has now passed
    // The file is still on disk, yet the answer is 0: given a query, the entry goes by the next
    // row alone. Each such call uses up a row, so asking twice about a one-row result gives 1 and
    // then 0.
    EXPECT_EQ(HasSavedData(&descriptor_, &query_, &has, message_), QUEX_OK);
    EXPECT_EQ(has, 0);

    // A creation starts from the first row again.
    ASSERT_EQ(Create(), QUEX_OK);
    EXPECT_EQ(TransferAll(), 1);

    // A slot that holds a null query differs from no slot at all: the answer is 0 with QUEX_OK and
    // no message, not a refusal.
    QueryHandle* none = nullptr;
    has = 7;
    EXPECT_EQ(HasSavedData(&descriptor_, &none, &has, message_), QUEX_OK);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(message_[0], '\0');
}

TEST_F(SavedEntries, HasSavedDataWithoutALoginAreaLeavesTheCursor) {
    host_.server.cursor.loginArea = nullptr;
    ASSERT_EQ(Execute(), QUEX_OK);
    // Counts all calls to the scripted client, not just fetches, so an equal count afterwards
    // means the entry made none.
    int fetches = FakeOciCallCount(nullptr);
    std::int16_t has = 7;
    EXPECT_EQ(HasSavedData(&descriptor_, &query_, &has, message_), QUEX_OK);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(FakeOciCallCount(nullptr), fetches);
    EXPECT_EQ(query_->cursor.NextRow(), 0);  // the row is still ahead
}

TEST_F(SavedEntries, OpenRebuildsTheMapAndIgnoresItsFailure) {
    // These are the fields the driver reports for the file. With no query to go by, the map is
    // built from them, and the first entry's slot size of 8 matches the width given here.
    FakeXdbAddField("RecordNum", 'N', 8, 0);
    FakeXdbAddField("A", 'F', 20, 5);
    EXPECT_EQ(OpenSavedData(&descriptor_, &saved_, message_), QUEX_OK);
    ASSERT_NE(saved_->fieldMap, nullptr);
    EXPECT_EQ(saved_->fieldMap->entries[0]->slotSize, 8);
    EXPECT_EQ(saved_->queryHandle, nullptr);
    EXPECT_STREQ(saved_->dataPath, descriptor_.dataPath);
    // The next open writes a new handle into the same member, so the old one has to be released
    // first.
    DestroySavedDataHandle(saved_);
    saved_ = nullptr;

    FakeXdbScriptResult("XDBFetchDataFileInfo", -5);
    // A set whose field information cannot be read still opens, with a null map, so users of an
    // opened handle must allow for that.
    EXPECT_EQ(OpenSavedData(&descriptor_, &saved_, message_), QUEX_OK);
    EXPECT_EQ(saved_->fieldMap, nullptr);
    FieldMap* map = nullptr;
    EXPECT_EQ(FetchSavedDataInfo(&descriptor_, saved_, &map, message_), QUEX_OK);
    // The caller receives the pointer the handle itself holds, not a copy.
    EXPECT_EQ(map, saved_->fieldMap);
    DestroySavedDataHandle(saved_);
    saved_ = nullptr;

    FakeXdbScriptResult("XDBOpenForWriteAndRead", -5);
    EXPECT_EQ(OpenSavedData(&descriptor_, &saved_, message_), QUEX_STATUS_FAILED);
    ASSERT_NE(saved_, nullptr);  // left for the host to release
    // The path is stored only once the open has succeeded, so a handle left by a failed open has
    // an empty one.
    EXPECT_EQ(saved_->dataPath[0], '\0');
}

TEST_F(SavedEntries, AllocationFailuresBeforeAnythingChanges) {
    ExecuteAndCreate();
    MakeFiles(Data());
    // These entries must obtain their memory before the first driver call or deletion, since
    // failing later would leave the set half changed. The same handle serves all four rounds, so
    // each failure has to leave it intact.
    for (const char* entry : {"CloseSavedData", "InvalidSavedData", "RefreshSavedData",
                              "ReconnectDataSource"}) {
        SCOPED_TRACE(entry);
        int calls = FakeXdbCallCount(nullptr);
        test::FailingAllocations fail(1);
        EXPECT_EQ(CallEntry(entry), QUEX_STATUS_NO_MEMORY);
        EXPECT_EQ(FakeXdbCallCount(nullptr), calls);
        EXPECT_EQ(Present(Data()), "dmi");
        ASSERT_NE(saved_, nullptr);
    }
    for (int n = 1; n <= 2; ++n) {
        // A non-null value that is never dereferenced: finding null afterwards proves that the
        // entry cleared the slot itself. After a driver failure, by contrast, open leaves a handle
        // in it.
        SavedDataHandle* opened = reinterpret_cast<SavedDataHandle*>(0x1);
        SavedDataHandle* created = reinterpret_cast<SavedDataHandle*>(0x1);
        {
            // The inner block ends this guard before the next one is set up, so open and create
            // each meet the failure at their own first, then second, allocation.
            test::FailingAllocations fail(n);
            EXPECT_EQ(OpenSavedData(&descriptor_, &opened, message_), QUEX_STATUS_NO_MEMORY);
        }
        test::FailingAllocations fail(n);
        EXPECT_EQ(CreateSavedData(query_, &descriptor_, &created, message_),
                  QUEX_STATUS_NO_MEMORY);
        EXPECT_EQ(opened, nullptr);
        EXPECT_EQ(created, nullptr);
    }
}

TEST(SavedEntriesWithoutHandles, AreRefusedOrDoNothing) {
    char message[QUEX_MESSAGE_BUFFER_SIZE] = {};
    // Value-initialised, so its path is terminated and passes that check; the null handles are
    // what the entries refuse.
    SavedDataDescriptor descriptor{};
    SavedDataHandle* slot = nullptr;
    EXPECT_EQ(CreateSavedData(nullptr, &descriptor, &slot, message), QUEX_STATUS_FAILED);
    EXPECT_EQ(slot, nullptr);
    // Closing an empty slot succeeds, so a host may close again after a close that has already
    // cleared its pointer.
    EXPECT_EQ(CloseSavedData(&descriptor, &slot, message), QUEX_OK);
    EXPECT_EQ(InvalidSavedData(&descriptor, nullptr, message), QUEX_STATUS_FAILED);
    EXPECT_EQ(RefreshSavedData(nullptr, &descriptor, nullptr, message), QUEX_STATUS_FAILED);
    EXPECT_EQ(DisconnectDataSource(nullptr, message), QUEX_STATUS_FAILED);
    EXPECT_EQ(ReconnectDataSource(nullptr, message), QUEX_STATUS_FAILED);
    // The buffer is not cleared between the calls, so this reads the text of the last entry that
    // wrote one.
    EXPECT_NE(std::string(message).find("handle"), std::string::npos);
}

}  // namespace
}  // namespace quex
