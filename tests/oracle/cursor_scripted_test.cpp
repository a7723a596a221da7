// Tests of the Cursor against the scripted Oracle client: what the cursor asks of the client
// call by call, and the failures a real server cannot be made to give on demand (describe
// failures other than 1007, a define failing partway, a failed fetch that is retried), the
// library's own codes and every allocation failure.
#include "oracle/cursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "fakes/fake_oci.h"
#include "platform/platform.h"
#include "support/allocation_failures.h"
#include "support/cursor_rows.h"
#include "support/test_values.h"

namespace quex {
namespace {

constexpr const char* kSelect = "SELECT A, B FROM T";

HostCursorRecord ConnectedHost() {
    HostCursorRecord host{};
    host.loginArea = reinterpret_cast<void*>(0x4000);
    host.connected = 1;
    return host;
}

class ScriptedCursor : public ::testing::Test {
protected:
    void SetUp() override {
        FakeOciReset();
        cursor_.Attach(ConnectedHost());
    }

    // A select list of a NUMBER and a VARCHAR2(10), with rows 1..rows ("r1", "r2", ...).
    static void ScriptNumberAndText(int rows) {
        FakeOciAddColumn("A", 2, 22, 10, 0);
        FakeOciAddColumn("B", 1, 10, 0, 0);
        for (int i = 1; i <= rows; ++i) {
            FakeOciAddRow();
            FakeOciAddDouble(i);
            FakeOciAddText(("r" + std::to_string(i)).c_str());
        }
    }

    // Parses kSelect, queues a spec for both columns and re-executes.
    std::uint16_t ExecuteWithBuffers() {
        EXPECT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
        EXPECT_EQ(cursor_.Execute(), 0);
        EXPECT_EQ(cursor_.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2), 0);
        EXPECT_EQ(cursor_.AddColumnSpec(2, 11, QUEX_VALUE_TEXT, 1), 0);
        return cursor_.Reexecute();
    }

    // Steps through every row, checking values 1..; the number of rows seen, stopping at the
    // first code that is not 0.
    int StepAll(std::uint16_t* last) { return test::StepNumberedRows(cursor_, "r", last); }

    Cursor cursor_;
};

TEST_F(ScriptedCursor, NewCursorHasNoRowsWithoutAskingTheClient) {
    Cursor fresh;
    EXPECT_EQ(fresh.NextRow(), 1403);
    EXPECT_EQ(fresh.NextRow(), 1403);
    EXPECT_EQ(fresh.RowsPerFetch(), 150);
    EXPECT_EQ(fresh.ReadText(1), nullptr);
    EXPECT_EQ(FakeOciCallCount(nullptr), 0);
}

TEST_F(ScriptedCursor, ParsePassesItsArgumentsAndReusesOnlyAnIdenticalText) {
    ScriptNumberAndText(1);
    EXPECT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
    EXPECT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
    EXPECT_EQ(FakeOciCallCount("oparse"), 1);
    FakeOciCallRecord call;
    ASSERT_EQ(FakeOciGetCall("oparse", 0, &call), 1);
    EXPECT_STREQ(call.statement, kSelect);
    EXPECT_EQ(call.statementLength, -1);
    EXPECT_EQ(call.deferred, 1);
    EXPECT_EQ(call.language, 2);

    EXPECT_EQ(cursor_.Parse("select A, B from T", 1, 2), 0);
    EXPECT_EQ(FakeOciCallCount("oparse"), 2);
    EXPECT_EQ(cursor_.Parse("select A, B from T", 1, 2), 0);
    EXPECT_EQ(FakeOciCallCount("oparse"), 2);
}

TEST_F(ScriptedCursor, AFailedParseIsNotReusedAndReturnsTheClientsCode) {
    ScriptNumberAndText(1);
    FakeOciScriptResult("oparse", 900);
    EXPECT_EQ(cursor_.Parse(kSelect, 1, 2), 900);
    EXPECT_EQ(cursor_.ReturnCode(), 900);
    EXPECT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
    EXPECT_EQ(FakeOciCallCount("oparse"), 2);
}

TEST_F(ScriptedCursor, NotConnectedCursorStoresItsOwnCodes) {
    ScriptNumberAndText(1);
    HostCursorRecord host = ConnectedHost();
    host.connected = 0;
    Cursor cursor;
    cursor.Attach(host);
    EXPECT_FALSE(cursor.IsConnected());
    EXPECT_EQ(cursor.Parse(kSelect, 1, 2), 1001);
    EXPECT_EQ(cursor.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2), 1001);
    EXPECT_EQ(cursor.PendingSpecCount(), 0);
    std::uint16_t count = 99;
    EXPECT_EQ(cursor.CountSelectItems(&count), 1001);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cursor.ReturnCode(), 1001);
    EXPECT_EQ(FakeOciCallCount(nullptr), 0);

    char message[QUEX_MESSAGE_BUFFER_SIZE];
    FakeOciSetMessage(1001, "ORA-01001: invalid cursor");
    cursor.GetErrorText(message, sizeof message);
    EXPECT_STREQ(message, "ORA-01001: invalid cursor");
    FakeOciCallRecord call;
    ASSERT_EQ(FakeOciGetCall("oerhms", 0, &call), 1);
    EXPECT_EQ(call.login, reinterpret_cast<void*>(0x4000));
    EXPECT_EQ(call.bufferLength, static_cast<int>(sizeof message));
    EXPECT_EQ(cursor.GetLoginArea(), reinterpret_cast<OciLoginArea*>(0x4000));
}

TEST_F(ScriptedCursor, CountingStopsCleanlyOnlyAt1007) {
    struct Case {
        int failingCall;  // 0: none
        int code;
        std::uint16_t result;  // the code CountSelectItems gives
        std::uint16_t count;
    };
    const Case cases[] = {
        {0, 0, 0, 3},
        {1, 3113, 3113, 0},
        {3, 1003, 1003, 2},
        {2, 1007, 0, 1},  // the client's 1007 ends the list wherever it comes
        {4, 942, 942, 3},  // the call after the last item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failingCall);
        FakeOciReset();
        FakeOciAddColumn("A", 2, 22, 10, 0);
        FakeOciAddColumn("B", 1, 10, 0, 0);
        FakeOciAddColumn("C", 12, 7, 0, 0);
        Cursor cursor;
        cursor.Attach(ConnectedHost());
        ASSERT_EQ(cursor.Parse(kSelect, 1, 2), 0);
        if (c.failingCall > 0) FakeOciFailCall("odescr", c.failingCall, c.code);
        std::uint16_t count = 99;
        EXPECT_EQ(cursor.CountSelectItems(&count), c.result);
        EXPECT_EQ(count, c.count);
        FakeOciCallRecord call;
        ASSERT_EQ(FakeOciGetCall("odescr", 0, &call), 1);
        EXPECT_EQ(call.position, 1);
    }
}

TEST_F(ScriptedCursor, DescribeFillsTheDescriptionAndReportsFailure) {
    FakeOciAddColumn("AMOUNT_IN_EUROS", 2, 22, 12, 2);
    ASSERT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
    ColumnDescription description{};
    description.nameLength = 3;  // the cursor gives the client the full room
    ASSERT_EQ(cursor_.DescribeColumn(1, &description), 0);
    EXPECT_EQ(std::string(description.name, description.nameLength), "AMOUNT_IN_EUROS");
    EXPECT_EQ(description.oracleType, 2);
    EXPECT_EQ(description.maxSize, 22);
    EXPECT_EQ(description.precision, 12);
    EXPECT_EQ(description.scale, 2);
    EXPECT_EQ(cursor_.DescribeColumn(2, &description), 1007);
    FakeOciScriptResult("odescr", 3113);
    EXPECT_EQ(cursor_.DescribeColumn(1, &description), 3113);
}

TEST_F(ScriptedCursor, BuffersAreDefinedAsTheValueTypesSay) {
    FakeOciAddColumn("N", 2, 22, 10, 0);
    FakeOciAddColumn("T", 1, 30, 0, 0);
    FakeOciAddColumn("L", 8, 0, 0, 0);
    FakeOciAddColumn("R", 24, 0, 0, 0);
    FakeOciAddColumn("W", 23, 100, 0, 0);
    ASSERT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
    // Queued in another order than the positions: each goes to its own buffer.
    cursor_.AddColumnSpec(3, 0, QUEX_VALUE_MEMO, 8);
    cursor_.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
    cursor_.AddColumnSpec(5, 100, QUEX_VALUE_BINARY, 23);
    cursor_.AddColumnSpec(2, 31, QUEX_VALUE_TEXT, 1);
    cursor_.AddColumnSpec(4, 0, QUEX_VALUE_BINARY, 24);
    cursor_.SetArrayFetch(false);
    ASSERT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
    EXPECT_EQ(cursor_.GetColumnCount(), 5);
    EXPECT_EQ(cursor_.PendingSpecCount(), 0);
    EXPECT_EQ(cursor_.RowDataBytes(), 8u + 31 + 4001 + 4001 + 4001);

    struct Expected {
        int length;
        int type;
        bool longLocation;
    };
    const Expected expected[] = {{8, 4, false}, {31, 5, false}, {4000, 8, true},
                                 {4000, 24, true}, {4000, 24, true}};
    ASSERT_EQ(FakeOciCallCount("odefin"), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        FakeOciCallRecord call;
        ASSERT_EQ(FakeOciGetCall("odefin", i, &call), 1);
        EXPECT_EQ(call.position, i + 1);
        EXPECT_EQ(call.bufferLength, expected[i].length);
        EXPECT_EQ(call.externalType, expected[i].type);
        EXPECT_EQ(call.scale, -1);
        EXPECT_EQ(call.returnedLength != nullptr, expected[i].longLocation);
        EXPECT_NE(call.buffer, nullptr);
    }
}

TEST_F(ScriptedCursor, ArrayFetchStepsAcrossBatches) {
    for (int rows : {0, 1, 149, 150, 151, 300, 301}) {
        SCOPED_TRACE(rows);
        FakeOciReset();
        ScriptNumberAndText(rows);
        Cursor cursor;
        cursor.Attach(ConnectedHost());
        ASSERT_EQ(cursor.Parse(kSelect, 1, 2), 0);
        cursor.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
        cursor.AddColumnSpec(2, 11, QUEX_VALUE_TEXT, 1);
        ASSERT_EQ(cursor.Reexecute(), 0);
        EXPECT_EQ(FakeOciCallCount("oparse"), 1);
        int seen = 0;
        std::uint16_t code;
        while ((code = cursor.NextRow()) == 0) {
            ++seen;
            ASSERT_EQ(cursor.ReadDouble(1), seen);
        }
        EXPECT_EQ(code, 1403);
        EXPECT_EQ(seen, rows);
        EXPECT_EQ(cursor.NextRow(), 1403);
        // One execute, then a fetch per further batch until the client says 1403.
        EXPECT_EQ(FakeOciCallCount("oexfet"), 1);
        EXPECT_EQ(FakeOciCallCount("ofen"), rows / 150);
        FakeOciCallRecord call;
        ASSERT_EQ(FakeOciGetCall("oexfet", 0, &call), 1);
        EXPECT_EQ(call.rows, 150);
        EXPECT_EQ(call.cancel, 0);
        EXPECT_EQ(call.exact, 0);
    }
}

TEST_F(ScriptedCursor, AFailedFetchIsRetriedByTheNextStep) {
    ScriptNumberAndText(300);
    ASSERT_EQ(ExecuteWithBuffers(), 0);
    for (int i = 0; i < 150; ++i) ASSERT_EQ(cursor_.NextRow(), 0);
    FakeOciScriptResult("ofen", 3113);
    EXPECT_EQ(cursor_.NextRow(), 3113);
    EXPECT_EQ(cursor_.ReturnCode(), 3113);
    // The failed step moved past the batch: nothing is current, the batch is kept.
    EXPECT_EQ(cursor_.ReadText(2), nullptr);
    std::uint16_t last;
    int rest = 0;
    while ((last = cursor_.NextRow()) == 0) {
        ++rest;
        ASSERT_EQ(cursor_.ReadDouble(1), 150 + rest);
    }
    EXPECT_EQ(last, 1403);
    EXPECT_EQ(rest, 150);
    EXPECT_EQ(FakeOciCallCount("ofen"), 3);  // the failed one, the retry, the closing one
}

TEST_F(ScriptedCursor, ExecuteWhoseFirstBatchIsTheLastNeedsNoFetch) {
    ScriptNumberAndText(3);
    ASSERT_EQ(ExecuteWithBuffers(), 0);
    EXPECT_EQ(cursor_.ReturnCode(), 0);  // the client's 1403 is not kept
    std::uint16_t last;
    EXPECT_EQ(StepAll(&last), 3);
    EXPECT_EQ(last, 1403);
    EXPECT_EQ(FakeOciCallCount("ofen"), 0);
}

TEST_F(ScriptedCursor, ExecuteFailureKeepsTheClientsCode) {
    ScriptNumberAndText(3);
    ASSERT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
    FakeOciScriptResult("oexfet", 942);
    EXPECT_EQ(cursor_.Execute(), 942);
    EXPECT_EQ(cursor_.ReturnCode(), 942);
    // The execute's own failure again, not a fetch the client would refuse as out of
    // sequence.
    EXPECT_EQ(cursor_.NextRow(), 942);
    EXPECT_EQ(FakeOciCallCount("ofen"), 0);
}

TEST_F(ScriptedCursor, NullAndTruncatedValuesAreAbsent) {
    FakeOciAddColumn("A", 2, 22, 10, 0);
    FakeOciAddColumn("B", 1, 10, 0, 0);
    FakeOciAddRow();
    FakeOciAddNull();
    FakeOciAddText("far too long for the buffer");
    ASSERT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
    cursor_.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
    cursor_.AddColumnSpec(2, 11, QUEX_VALUE_TEXT, 1);
    ASSERT_EQ(cursor_.Reexecute(), 0);
    ASSERT_EQ(cursor_.NextRow(), 0);
    EXPECT_EQ(cursor_.ReadDouble(1), std::nullopt);
    EXPECT_EQ(cursor_.ReadText(2), nullptr);
    // Reads of positions out of range, or of the wrong kind, give nothing either.
    EXPECT_EQ(cursor_.ReadText(0), nullptr);
    EXPECT_EQ(cursor_.ReadText(3), nullptr);
    EXPECT_EQ(cursor_.ReadDouble(2), std::nullopt);
}

TEST_F(ScriptedCursor, ADefineFailingPartwayLeavesTheRestUndefinedAndBlocksFetching) {
    FakeOciAddColumn("A", 2, 22, 10, 0);
    FakeOciAddColumn("B", 1, 10, 0, 0);
    FakeOciAddColumn("C", 1, 10, 0, 0);
    for (int i = 0; i < 200; ++i) {
        FakeOciAddRow();
        FakeOciAddDouble(i);
        FakeOciAddText("b");
        FakeOciAddText("c");
    }
    ASSERT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
    ASSERT_EQ(cursor_.Execute(), 0);
    for (std::uint16_t p = 1; p <= 3; ++p) cursor_.AddColumnSpec(p, 11, QUEX_VALUE_TEXT, 1);
    FakeOciFailCall("odefin", 2, 932);
    EXPECT_EQ(cursor_.Reexecute(), 932);
    EXPECT_EQ(FakeOciCallCount("odefin"), 2);
    EXPECT_EQ(FakeOciCallCount("oexfet"), 1);  // only the first execute
    // The rows of the first execute are not in the new buffers, and no row may come without
    // its columns: the define's code, not the end of the rows.
    EXPECT_EQ(cursor_.NextRow(), 932);
    EXPECT_EQ(FakeOciCallCount("ofen"), 0);
    char message[QUEX_MESSAGE_BUFFER_SIZE];
    cursor_.GetErrorText(message, sizeof message);
    EXPECT_STREQ(message, "ORA-00932: scripted client error");

    // The next re-execution defines all three again and runs.
    ASSERT_EQ(cursor_.Reexecute(), 0);
    EXPECT_EQ(FakeOciCallCount("odefin"), 5);
    ASSERT_EQ(cursor_.NextRow(), 0);
    EXPECT_STREQ(cursor_.ReadText(3), "c");
}

TEST_F(ScriptedCursor, RebuildingBuffersTheClientStillNamesForcesAFreshParse) {
    ScriptNumberAndText(400);
    ASSERT_EQ(ExecuteWithBuffers(), 0);
    ASSERT_EQ(cursor_.NextRow(), 0);
    // A rebuild whose spec is out of range releases the defined buffers and fails.
    cursor_.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
    cursor_.AddColumnSpec(3, 11, QUEX_VALUE_TEXT, 1);
    EXPECT_EQ(cursor_.Reexecute(), 1019);
    EXPECT_EQ(cursor_.GetColumnCount(), 0);
    EXPECT_EQ(cursor_.RowDataBytes(), 0u);
    // The client still holds the old addresses: no fetch may reach it now.
    EXPECT_EQ(cursor_.NextRow(), 1019);
    EXPECT_EQ(cursor_.NextRow(), 1019);
    EXPECT_EQ(FakeOciCallCount("ofen"), 0);
    EXPECT_EQ(cursor_.PendingSpecCount(), 1);  // the spec for position 1 was not taken
    // The same text is parsed again so that the client forgets them, then all runs.
    cursor_.AddColumnSpec(2, 11, QUEX_VALUE_TEXT, 1);
    ASSERT_EQ(cursor_.Reexecute(), 0);
    EXPECT_EQ(FakeOciCallCount("oparse"), 2);
    std::uint16_t last;
    EXPECT_EQ(StepAll(&last), 400);
    EXPECT_EQ(last, 1403);
}

TEST_F(ScriptedCursor, ARefreshThatRedefinesEveryColumnKeepsTheParse) {
    ScriptNumberAndText(5);
    ASSERT_EQ(ExecuteWithBuffers(), 0);
    cursor_.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
    cursor_.AddColumnSpec(2, 11, QUEX_VALUE_TEXT, 1);
    ASSERT_EQ(cursor_.Reexecute(), 0);
    EXPECT_EQ(FakeOciCallCount("oparse"), 1);
    std::uint16_t last;
    EXPECT_EQ(StepAll(&last), 5);
}

TEST_F(ScriptedCursor, ParseWithoutSpecsKeepsTheBuffersAndDefinesThemAgain) {
    ScriptNumberAndText(2);
    ASSERT_EQ(ExecuteWithBuffers(), 0);
    FakeOciCallRecord first, again;
    ASSERT_EQ(FakeOciGetCall("odefin", 1, &first), 1);
    ASSERT_EQ(cursor_.Parse("SELECT A, B FROM T WHERE 1 = 1", 1, 2), 0);
    ASSERT_EQ(FakeOciCallCount("odefin"), 4);
    ASSERT_EQ(FakeOciGetCall("odefin", 3, &again), 1);
    EXPECT_EQ(again.position, 2);
    EXPECT_EQ(again.buffer, first.buffer);
    EXPECT_EQ(cursor_.GetColumnCount(), 2);
}

TEST_F(ScriptedCursor, SpecsOutOfRangeLeaveNoBuffers) {
    for (std::uint16_t bad : {0, 3, 40}) {
        SCOPED_TRACE(bad);
        FakeOciReset();
        ScriptNumberAndText(2);
        Cursor cursor;
        cursor.Attach(ConnectedHost());
        ASSERT_EQ(cursor.Parse(kSelect, 1, 2), 0);
        cursor.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
        cursor.AddColumnSpec(bad, 11, QUEX_VALUE_TEXT, 1);
        EXPECT_EQ(cursor.Parse(kSelect, 1, 2), 1019);
        EXPECT_EQ(cursor.ReturnCode(), 1019);
        EXPECT_EQ(cursor.GetColumnCount(), 0);
        EXPECT_EQ(cursor.RowDataBytes(), 0u);
        EXPECT_EQ(FakeOciCallCount("odefin"), 0);
        EXPECT_EQ(cursor.PendingSpecCount(), 1);  // position 1, not yet taken, goes with the cursor
    }
}

TEST_F(ScriptedCursor, AnUnknownValueTypeCannotBeLaidOut) {
    ScriptNumberAndText(2);
    ASSERT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
    cursor_.AddColumnSpec(1, 4, QUEX_VALUE_INTEGER, 2);
    EXPECT_EQ(cursor_.Parse(kSelect, 1, 2), 1019);
    EXPECT_EQ(cursor_.GetColumnCount(), 0);
}

TEST_F(ScriptedCursor, TheLaterSpecForAPositionWins) {
    ScriptNumberAndText(1);
    ASSERT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
    cursor_.AddColumnSpec(1, 200, QUEX_VALUE_TEXT, 2);
    cursor_.AddColumnSpec(2, 11, QUEX_VALUE_TEXT, 1);
    cursor_.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
    EXPECT_EQ(cursor_.PendingSpecCount(), 2);
    ASSERT_EQ(cursor_.Reexecute(), 0);
    EXPECT_EQ(cursor_.GetColumnCount(), 2);
    EXPECT_EQ(cursor_.RowDataBytes(), 150u * (8 + 11));
    ASSERT_EQ(cursor_.NextRow(), 0);
    EXPECT_EQ(cursor_.ReadDouble(1), 1);
    EXPECT_EQ(cursor_.ReadText(1), nullptr);
}

TEST_F(ScriptedCursor, ExecuteNeverAsksForMoreRowsThanTheBuffersHold) {
    ScriptNumberAndText(400);
    ASSERT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
    cursor_.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
    cursor_.AddColumnSpec(2, 11, QUEX_VALUE_TEXT, 1);
    cursor_.SetArrayFetch(false);
    ASSERT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
    EXPECT_EQ(cursor_.RowDataBytes(), 8u + 11);
    // Array fetch is turned on without a build: the one-row buffers still bound every call.
    cursor_.SetArrayFetch(true);
    EXPECT_EQ(cursor_.RowsPerFetch(), 150);
    ASSERT_EQ(cursor_.Execute(), 0);
    std::uint16_t last;
    EXPECT_EQ(StepAll(&last), 400);
    FakeOciCallRecord call;
    ASSERT_EQ(FakeOciGetCall("oexfet", 0, &call), 1);
    EXPECT_EQ(call.rows, 1);
    ASSERT_EQ(FakeOciGetCall("ofen", 0, &call), 1);
    EXPECT_EQ(call.rows, 1);
    // The next build takes the new count.
    cursor_.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
    cursor_.AddColumnSpec(2, 11, QUEX_VALUE_TEXT, 1);
    ASSERT_EQ(cursor_.Reexecute(), 0);
    EXPECT_EQ(cursor_.RowDataBytes(), 150u * (8 + 11));
}

TEST_F(ScriptedCursor, SteppingPastTheEndStaysAtTheEnd) {
    ScriptNumberAndText(2);
    ASSERT_EQ(ExecuteWithBuffers(), 0);
    ASSERT_EQ(cursor_.NextRow(), 0);
    ASSERT_EQ(cursor_.NextRow(), 0);
    // More calls than a 16-bit row index could count.
    for (int i = 0; i < 70000; ++i) ASSERT_EQ(cursor_.NextRow(), 1403) << i;
    EXPECT_EQ(cursor_.ReadText(2), nullptr);
    EXPECT_EQ(FakeOciCallCount("ofen"), 0);
}

TEST_F(ScriptedCursor, ReexecuteWithParsedSetButNoTextReturns1019) {
    ScriptNumberAndText(2);
    {
        // The copy of the text is the first allocation of a parse without specs.
        test::FailingAllocations failing(1);
        ASSERT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
        ASSERT_TRUE(failing.Refused());
    }
    EXPECT_EQ(cursor_.Execute(), 0);
    EXPECT_EQ(cursor_.Reexecute(), 1019);
    EXPECT_EQ(cursor_.ReturnCode(), 1019);
    EXPECT_EQ(FakeOciCallCount("oparse"), 1);
    EXPECT_EQ(FakeOciCallCount("oexfet"), 1);

    // ReleaseStatementText leads to the same state.
    Cursor other;
    other.Attach(ConnectedHost());
    ASSERT_EQ(other.Parse(kSelect, 1, 2), 0);
    other.ReleaseStatementText();
    EXPECT_EQ(other.Reexecute(), 1019);
    EXPECT_EQ(FakeOciCallCount("oparse"), 2);
}

TEST_F(ScriptedCursor, EveryAllocationFailureOfABuildGives1019AndLeaksNothing) {
    ScriptNumberAndText(3);
    int failAt = 1;
    for (;; ++failAt) {
        SCOPED_TRACE(failAt);
        Cursor cursor;
        cursor.Attach(ConnectedHost());
        ASSERT_EQ(cursor.Parse(kSelect, 1, 2), 0);
        test::FailingAllocations failing(failAt);
        std::uint16_t first = cursor.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
        std::uint16_t second = cursor.AddColumnSpec(2, 11, QUEX_VALUE_TEXT, 1);
        std::uint16_t code = cursor.Reexecute();
        if (!failing.Refused()) {
            EXPECT_EQ(code, 0);
            break;
        }
        if (failAt <= 2) {
            // A spec that cannot be queued is 1019 there; the build has only the other one.
            EXPECT_EQ(failAt == 1 ? first : second, 1019);
            EXPECT_EQ(code, failAt == 1 ? 1019 : 0);  // position 2 of 1 fails, 1 of 1 builds
            continue;
        }
        EXPECT_EQ(code, 1019);
        EXPECT_EQ(cursor.GetColumnCount(), 0);
        EXPECT_EQ(cursor.RowDataBytes(), 0u);
    }
    // Two spec nodes, the buffer array and three arrays per column.
    EXPECT_EQ(failAt, 10);
}

TEST_F(ScriptedCursor, ASpecThatCannotBeQueuedIs1019) {
    ScriptNumberAndText(1);
    test::FailingAllocations failing(1);
    EXPECT_EQ(cursor_.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2), 1019);
    EXPECT_EQ(cursor_.ReturnCode(), 1019);
    EXPECT_EQ(cursor_.PendingSpecCount(), 0);
}

// ---- Long columns --------------------------------------------------------------------------

class ScriptedLongColumn : public ScriptedCursor {
protected:
    // One LONG (or LONG RAW) column holding value, executed with its buffer and stepped to
    // the row.
    void Fetch(const std::string& value, std::uint16_t oracleType = 8, bool null = false) {
        FakeOciAddColumn("L", oracleType, 0, 0, 0);
        FakeOciAddRow();
        if (null)
            FakeOciAddNull();
        else
            FakeOciAddBytes(value.data(), static_cast<std::int32_t>(value.size()));
        ASSERT_EQ(cursor_.Parse(kSelect, 1, 2), 0);
        cursor_.AddColumnSpec(1, 0, oracleType == 24 ? QUEX_VALUE_BINARY : QUEX_VALUE_MEMO,
                              oracleType);
        cursor_.SetArrayFetch(false);
        ASSERT_EQ(cursor_.Reexecute(), 0);
        ASSERT_EQ(cursor_.NextRow(), 0);
    }

    // ReadLongColumn's value, or "(none)" when it gave no memory; releases the block.
    std::string Read(int* result = nullptr) {
        void* memory = reinterpret_cast<void*>(1);
        std::uint32_t length = 99;
        int r = cursor_.ReadLongColumn(1, &memory, &length);
        if (result != nullptr) *result = r;
        if (memory == nullptr) {
            EXPECT_EQ(length, 0u);
            return "(none)";
        }
        const char* bytes = static_cast<const char*>(memory);
        EXPECT_EQ(bytes[length], '\0');
        std::string value(bytes, length);
        platform::GlobalHandle block = platform::GlobalBlockHandleOf(memory);
        EXPECT_GE(platform::GlobalBlockSize(block), length + 1u);
        platform::GlobalBlockUnlock(block);
        EXPECT_EQ(platform::GlobalBlockFree(block), nullptr);
        return value;
    }
};

using test::Pattern;

TEST_F(ScriptedLongColumn, PiecesAreAskedAt4000ByteSteps) {
    std::string value = Pattern(8000);
    Fetch(value, 24);
    EXPECT_TRUE(Read() == value);
    EXPECT_TRUE(Read() == value);  // the row's first piece is still as fetched
    ASSERT_EQ(FakeOciCallCount("oflng"), 4);
    for (int i = 0; i < 2; ++i) {
        FakeOciCallRecord call;
        ASSERT_EQ(FakeOciGetCall("oflng", i, &call), 1);
        EXPECT_EQ(call.position, 1);
        EXPECT_EQ(call.offset, 4000 * (i + 1));
        EXPECT_EQ(call.bufferLength, 4000);
        EXPECT_EQ(call.externalType, 24);
    }
}

TEST_F(ScriptedLongColumn, AFailingPieceEndsTheValue) {
    std::string value = Pattern(12000);
    Fetch(value);
    FakeOciFailCall("oflng", 2, 3113);
    EXPECT_TRUE(Read() == value.substr(0, 8000));
}

TEST_F(ScriptedLongColumn, NullValueGivesNothing) {
    Fetch("", 8, true);
    int result = -1;
    EXPECT_EQ(Read(&result), "(none)");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(FakeOciCallCount("oflng"), 0);
}

TEST_F(ScriptedLongColumn, PositionsOutOfRangeAreNotInTheList) {
    Fetch("abc");
    void* memory = nullptr;
    std::uint32_t length = 0;
    EXPECT_EQ(cursor_.ReadLongColumn(0, &memory, &length), 1007);
    EXPECT_EQ(cursor_.ReadLongColumn(2, &memory, &length), 1007);
    EXPECT_EQ(memory, nullptr);
}

TEST_F(ScriptedLongColumn, EveryAllocationFailureIsReported) {
    std::string value = Pattern(9000);  // three pieces and the block
    Fetch(value);
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(failAt);
        test::FailingAllocations failing(failAt);
        int result = -1;
        std::string read = Read(&result);
        if (!failing.Refused()) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(read == value) << read.size();
            EXPECT_EQ(failAt, 5);
            break;
        }
        EXPECT_EQ(result, 1019);
        EXPECT_EQ(read, "(none)");
    }
}

}  // namespace
}  // namespace quex
