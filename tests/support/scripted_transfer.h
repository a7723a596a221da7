// scripted_transfer.h: a fixture that runs a query on the scripted Oracle client and makes
// saved data from it with the scripted Xbase driver, for tests that link the library's
// objects and need failures no real server or file system gives on demand.
#ifndef QUEX_TESTS_SUPPORT_SCRIPTED_TRANSFER_H
#define QUEX_TESTS_SUPPORT_SCRIPTED_TRANSFER_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_oci.h"
#include "fakes/fake_xbase.h"
#include "frame/library_state.h"
#include "oracle/query_handle.h"
#include "quex/quex.h"
#include "saved/saved_data_handle.h"
#include "support/host_records.h"
#include "support/library_scope.h"
#include "support/test_files.h"

namespace quex::test {

class ScriptedTransfer : public ::testing::Test {
protected:
    static constexpr const char* kStatement = "SELECT * FROM T";

    void SetUp() override {
        FakeOciReset();
        FakeXdbReset();
        Library().runningRecordNumber = 0;
        descriptor_ = DescriptorOf(scratch_ / "saved.dbf");
        std::memset(message_, 0, sizeof message_);
    }
    void TearDown() override {
        DestroySavedDataHandle(saved_);
        CloseSQLQuery(&query_, nullptr);
        FakeOciReset();
        FakeXdbReset();
    }

    QuexStatus Execute() {
        return QueryExecuteSQL(&host_.connection, &query_, kStatement, message_);
    }
    QuexStatus Create() { return CreateSavedData(query_, &descriptor_, &saved_, message_); }
    // Executes and creates, failing the test when either fails.
    void ExecuteAndCreate() {
        ASSERT_EQ(Execute(), QUEX_OK) << message_;
        ASSERT_EQ(Create(), QUEX_OK) << message_;
    }
    // Calls ReadNextDynaSetRecord until no record is appended or a call fails; the records
    // appended. *status: the last call's status.
    int TransferAll(QuexStatus* status = nullptr) {
        int records = 0;
        QuexStatus last;
        std::int16_t appended = 0;
        while ((last = ReadNextDynaSetRecord(query_, saved_, &appended, message_)) == QUEX_OK &&
               appended == 1) {
            ++records;
        }
        if (status != nullptr) *status = last;
        return records;
    }

    // The recorded calls of function.
    static std::vector<std::string> Calls(const char* function) {
        std::vector<std::string> lines;
        for (int i = 0; i < FakeXdbCallCount(function); ++i)
            lines.push_back(FakeXdbCall(function, i));
        return lines;
    }

    // The last oexfet's rows asked for: the fetch batch size in force.
    static int LastExecuteRows() {
        FakeOciCallRecord call{};
        FakeOciGetCall("oexfet", FakeOciCallCount("oexfet") - 1, &call);
        return call.rows;
    }

    DriverScope driver_;
    TextModuleScope texts_{OwnTextsModule()};
    ScratchDirectory scratch_;
    HostRecords host_;
    QueryHandle* query_ = nullptr;
    SavedDataHandle* saved_ = nullptr;
    SavedDataDescriptor descriptor_{};
    char message_[QUEX_MESSAGE_BUFFER_SIZE] = {};
};

}  // namespace quex::test

#endif  // QUEX_TESTS_SUPPORT_SCRIPTED_TRANSFER_H
