// The query entries against the Oracle client over SQLite: a statement run once and counted,
// a built statement stepped through with column buffers, and the failures a server gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "oracle/field_name_list.h"
#include "oracle/query_handle.h"
#include "oracle/real_client.h"
#include "quex/quex.h"
#include "sqlgen/query_fixture.h"

namespace quex {
namespace {

// Runs the query entries through a real client session on an in-memory database. Tables are filled
// on the base fixture's setup cursor, and the entries are then given its connection record. Most
// tests stop at the status, the message and the slot; the last one goes the whole way from a
// description to a built statement, column specs, a second execution and the stepping of rows.
class RealQueryEntries : public test::RealClient {
protected:
    void SetUp() override {
        RealClient::SetUp();
        std::memset(message_, 'x', sizeof message_);
    }
    void TearDown() override {
        // The handle goes first, while the session it uses is still logged on; the base class ends
        // that session.
        CloseSQLQuery(&handle_, nullptr);
        RealClient::TearDown();
    }

    QueryHandle* handle_ = nullptr;
    char message_[QUEX_MESSAGE_BUFFER_SIZE + 1];
};

TEST_F(RealQueryEntries, ExecutesAndCountsWithoutTouchingTheHostsCursor) {
    NumberedRows(3);
    unsigned char before[64];
    std::memcpy(before, server_.cursor.cursorArea, sizeof before);
    // The expression N * 2 counts as a result column like the two plain ones.
    ASSERT_EQ(QueryExecuteSQL(&connection_, &handle_, "SELECT N, T, N * 2 FROM N_ROWS", message_),
              QUEX_OK);
    EXPECT_EQ(handle_->cursor.GetColumnCount(), 3);
    EXPECT_EQ(message_[0], 'x');
    EXPECT_EQ(std::memcmp(before, server_.cursor.cursorArea, sizeof before), 0);
}

TEST_F(RealQueryEntries, AStatementTheServerRejects) {
    const char* const statements[] = {"SELECT X FROM NO_SUCH_TABLE", "SELECT NO_SUCH FROM DUAL",
                                      "SELEC 1 FROM DUAL"};
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(QueryExecuteSQL(&connection_, &handle_, statement, message_),
                  QUEX_STATUS_FAILED);
        EXPECT_EQ(handle_, nullptr);
        // The codes differ from statement to statement, so only the common prefix is compared
        // here. The first statement is run once more below for its exact text.
        EXPECT_EQ(std::string(message_).substr(0, 4), "ORA-");
    }
    QueryExecuteSQL(&connection_, &handle_, statements[0], message_);
    EXPECT_STREQ(message_, "ORA-00942: table or view does not exist");
}

TEST_F(RealQueryEntries, ANullStatementIsRejectedByTheClient) {
    EXPECT_EQ(QueryExecuteSQL(&connection_, &handle_, nullptr, message_), QUEX_STATUS_FAILED);
    EXPECT_EQ(handle_, nullptr);
    EXPECT_EQ(std::string(message_).substr(0, 4), "ORA-");
}

TEST_F(RealQueryEntries, ACursorNotMarkedConnectedGivesTheTextOf1001) {
    // The session and the cursor area stay open; clearing this flag alone is enough to make the
    // call fail.
    server_.cursor.connected = 0;
    EXPECT_EQ(QueryExecuteSQL(&connection_, &handle_, "SELECT 1 FROM DUAL", message_),
              QUEX_STATUS_FAILED);
    EXPECT_EQ(handle_, nullptr);
    EXPECT_EQ(std::string(message_).substr(0, 11), "ORA-01001: ");
}

TEST_F(RealQueryEntries, ABuiltStatementRunsAndItsRowsAreStepped) {
    Run("CREATE TABLE SALES (REGION VARCHAR2(10), AMOUNT NUMBER(10,2))");
    const char* regions[] = {"north", "south", "east"};
    // The index modulo 3 picks the region, so each of the three gets 100 rows.
    for (int i = 0; i < 300; ++i)
        Run(std::string("INSERT INTO SALES VALUES ('") + regions[i % 3] + "', " +
            std::to_string(i) + ")");
    test::QueryFixture query;
    query.Table("SALES", "s x");
    query.Select("s x", "REGION")->heading = query.Text("Region");
    // No heading is set, so the list shows the plain field text AMOUNT, without the aggregate.
    query.Select("s x", "AMOUNT", QUEX_AGGREGATE_SUM);
    // The loop below compares rows in sequence, which needs a fixed order of the groups.
    query.Sort("s x", query.Field("REGION", QUEX_DATA_STRING), QUEX_SORT_ASCENDING);
    ASSERT_EQ(BuildAndExecuteSQLQuery(&connection_, &query.Description(), &handle_, message_),
              QUEX_OK)
        << message_;
    EXPECT_STREQ(FieldNameList(), "Region\nAMOUNT");
    Cursor& cursor = handle_->cursor;
    ASSERT_EQ(cursor.GetColumnCount(), 2);

    // As the saved-data creation goes on: a spec per column, then the rows.
    cursor.AddColumnSpec(1, 11, QUEX_VALUE_TEXT, 1);
    cursor.AddColumnSpec(2, 8, QUEX_VALUE_DOUBLE, 2);
    // The first execution ran before any column buffers existed. The specs must be in place before
    // this one, which starts the rows from the beginning.
    ASSERT_EQ(cursor.Reexecute(), 0);
    struct Expected {
        const char* region;
        double sum;
    };
    // Amounts i with i % 3 == 0, 1, 2: sums of arithmetic series of 100 terms.
    const Expected expected[] = {{"east", 15050}, {"north", 14850}, {"south", 14950}};
    // East has the amounts 2, 5, ... 299, so 100 * (2 + 299) / 2 = 15050. The sums are whole
    // numbers that a double holds exactly, so they can be compared for equality.
    for (const Expected& e : expected) {
        ASSERT_EQ(cursor.NextRow(), 0);
        EXPECT_STREQ(cursor.ReadText(1), e.region);
        EXPECT_EQ(cursor.ReadDouble(2), e.sum);
    }
    // 1403 is Oracle's code for no more data, so there are exactly three groups.
    EXPECT_EQ(cursor.NextRow(), 1403);
    EXPECT_EQ(CloseSQLQuery(&handle_, message_), QUEX_OK);
    EXPECT_EQ(FieldNameList(), nullptr);
}

}  // namespace
}  // namespace quex
