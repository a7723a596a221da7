// Errors: SQLite's failures as Oracle codes, the message texts, deferred and immediate parse,
// and a failure in the middle of a fetch made through the engine itself.
#include "client_fixture.h"

namespace ociw32_test {
namespace {

// Sends statements through the client's calls and checks the Oracle code that comes back, the row
// count left in the cursor area and the text a code turns into. A fresh table T with one row
// stands behind each test, and the tests work on the fixture's one cursor, so a new parse replaces
// the statement before it. Where only the code matters, CodeOf picks the query or the execute
// path. Where the step that reports the failure matters, a test calls oparse, odescr, odefin,
// oexfet and ofen itself, in that order.
class ErrorsTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The constraints feed the cases below: a second ID of 1 breaks the key (code 1), a NULL
        // name gives 1400, and 'toolong', seven characters for five places, gives 1401.
        MustRun("CREATE TABLE T (ID NUMBER PRIMARY KEY, NAME VARCHAR2(5) NOT NULL)");
        MustRun("INSERT INTO T VALUES (1, 'one')");
    }

    // The code of a statement that fails at describe or execute.
    int CodeOf(const std::string& sql) {
        int code = 0;
        // The match is on six bytes and on case, so a query starting with WITH or in small letters
        // would go to Run instead.
        if (sql.compare(0, 6, "SELECT") == 0) {
            Query(sql, &code);
            return code;
        }
        return Run(sql);
    }
};

// Each statement is expected to fail, so T keeps its one row and the cases do not depend on their
// order.
TEST_F(ErrorsTest, SqliteFailuresBecomeOracleCodes) {
    struct Case {
        const char* statement;
        int code;
    };
    // Near neighbours show where the codes part: an unclosed parenthesis gives 907 but a surplus
    // one 933, and ORDER without BY gives 924 but a third name after the table 933.
    const Case cases[] = {
        {"SELECT * FROM NOSUCH", 942},
        {"SELECT NOSUCH FROM T", 904},
        {"SELECT \"T\".\"NOSUCH\" FROM T", 904},  // a quoted name never becomes a string
        {"SELECT NOSUCHFUNCTION(ID) FROM T", 904},
        {"SELECT ID FROM T A, T B", 918},
        {"SELECT ID FROM T WHERE", 936},
        {"SELECT ID, FROM T", 936},
        {"SELECT ID FROM T WHERE ID = ", 936},
        {"SELECT ID FROM T ORDER", 924},
        {"SELECT ID FROM T T2 T3", 933},
        {"SELECT (ID FROM T", 907},
        {"SELECT ID) FROM T", 933},
        {"SELECT 'abc FROM T", 1756},
        {"SELECT SUM(ID) FROM T WHERE SUM(ID) > 1", 934},
        {"SELECT SUBSTR() FROM T", 909},
        {"SELECT ID FROM T@REMOTE", 2019},
        {"SELECT ID FROM T WHERE ID = :1", 1008},
        {"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL", 911},
        {"EXPLODE TABLE T", 900},
        {"INSERT INTO T VALUES (1, 'dup')", 1},
        {"INSERT INTO T VALUES (2, NULL)", 1400},
        {"INSERT INTO T VALUES (3, 'toolong')", 1401},
        {"CREATE TABLE T (X NUMBER)", 955},
        {"DROP TABLE NOSUCH", 942},
        {"ALTER SESSION SET NOSUCH = 1", 2248},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        int code = CodeOf(c.statement);
        EXPECT_EQ(code, c.code) << MessageText(code) << " / " << Detail();
    }
}

TEST_F(ErrorsTest, MessageTextsAreOracleShapedAndCutToTheBuffer) {
    EXPECT_EQ(MessageText(942), "ORA-00942: table or view does not exist");
    EXPECT_EQ(MessageText(904), "ORA-00904: invalid column name");
    EXPECT_EQ(MessageText(900), "ORA-00900: invalid SQL statement");
    EXPECT_EQ(MessageText(933), "ORA-00933: SQL command not properly ended");
    EXPECT_EQ(MessageText(936), "ORA-00936: missing expression");
    EXPECT_EQ(MessageText(1001), "ORA-01001: invalid cursor");
    EXPECT_EQ(MessageText(1403), "ORA-01403: no data found");
    EXPECT_EQ(MessageText(1405), "ORA-01405: fetched column value is NULL");
    EXPECT_EQ(MessageText(1406), "ORA-01406: fetched column value was truncated");
    EXPECT_EQ(MessageText(0), "ORA-00000: normal, successful completion");
    // A code without a text still yields a message. error_texts_test.cpp searches for part of this
    // wording to find missing texts, so the two must change together.
    EXPECT_EQ(MessageText(20999), "ORA-20999: Message 20999 not found; product=RDBMS; facility=ORA");
    EXPECT_EQ(MessageText(942, 13), "ORA-00942: t");  // 12 characters and the terminator
    // The filler shows any write past the given size: with room for one byte only the terminator
    // fits, and the second byte must stay 'x'.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(oerhms(login(), 942, buffer, 1), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
    // The detail names SQLite's own words for the last failure.
    EXPECT_EQ(Run("SELECT * FROM NOSUCH"), 942);
    EXPECT_NE(Detail().find("NOSUCH"), std::string::npos) << Detail();
}

// The fourth argument of oparse defers the parse: with 1 the missing table goes unreported until
// the next call that needs the statement, with 0 oparse itself returns 942. The closing parse
// passes 16, the exact length of "SELECT ID FROM T", so the words behind it must not be read.
TEST_F(ErrorsTest, DeferredParseReportsAtDescribeOrExecute) {
    EXPECT_EQ(oparse(cursor(), "SELECT * FROM NOSUCH", -1, 1, 2), 0);
    std::int32_t size;
    std::int16_t type;
    EXPECT_EQ(odescr(cursor(), 1, &size, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 942);
    EXPECT_EQ(ReturnCode(*cursor()), 942);
    // Parsed afresh so that the execute is the first call to meet the bad statement, not a repeat
    // of what describe found.
    EXPECT_EQ(oparse(cursor(), "SELECT * FROM NOSUCH", -1, 1, 2), 0);
    EXPECT_EQ(oexfet(cursor(), 1, 0, 0), 942);
    EXPECT_EQ(oparse(cursor(), "SELECT * FROM NOSUCH", -1, 0, 2), 942);
    EXPECT_EQ(ReturnCode(*cursor()), 942);
    // A parse of another statement clears the failure.
    EXPECT_EQ(oparse(cursor(), "SELECT * FROM T", -1, 0, 2), 0);
    EXPECT_EQ(ReturnCode(*cursor()), 0);
    // The length argument counts bytes of a text that need not be terminated.
    EXPECT_EQ(oparse(cursor(), "SELECT ID FROM T WHERE garbage", 16, 0, 2), 0);
}

TEST_F(ErrorsTest, AFetchFailsAtTheChosenRowAfterDeliveringTheRowsBefore) {
    MustRun("CREATE TABLE S (K INTEGER)");
    // With 300 rows and batches of 150, the failing row 200 falls inside the second batch.
    MustRun("INSERT INTO S WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 300) "
            "SELECT k FROM n");
    std::int32_t keys[250];
    ASSERT_EQ(oparse(cursor(), "SELECT K, OCIW32_RAISE(K = 200, 1722) FROM S", -1, 1, 2), 0);
    std::int32_t size;
    std::int16_t type;
    ASSERT_EQ(odescr(cursor(), 2, &size, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(type, 2);
    // Only the first column gets a buffer; the raising expression in the second still runs for
    // each row fetched.
    ASSERT_EQ(odefin(cursor(), 1, keys, 4, 3, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    ASSERT_EQ(oexfet(cursor(), 150, 0, 0), 0);
    EXPECT_EQ(RowsProcessed(*cursor()), 150u);
    // This batch starts at row 151 and breaks at 200, so 49 rows arrive, in keys[0] to keys[48],
    // and the total is 150 + 49 = 199.
    EXPECT_EQ(ofen(cursor(), 150), 1722);
    EXPECT_EQ(ReturnCode(*cursor()), 1722);
    EXPECT_EQ(RowsProcessed(*cursor()), 199u);
    EXPECT_EQ(keys[0], 151);
    EXPECT_EQ(keys[48], 199);
    EXPECT_EQ(MessageText(ReturnCode(*cursor())), "ORA-01722: invalid number");
    EXPECT_EQ(ofen(cursor(), 150), 1002);
    // Executing again starts over and fails at the same row.
    ASSERT_EQ(oexfet(cursor(), 250, 0, 0), 1722);
    // Still 199, not 398: the count restarts with the execute.
    EXPECT_EQ(RowsProcessed(*cursor()), 199u);
    // A code of the test's own choosing; the first row may fail too.
    ASSERT_EQ(oparse(cursor(), "SELECT K FROM S WHERE OCIW32_RAISE(K = 1, 20123) = 0", -1, 1, 2), 0);
    EXPECT_EQ(oexfet(cursor(), 10, 0, 0), 20123);
    EXPECT_EQ(RowsProcessed(*cursor()), 0u);
}

TEST_F(ErrorsTest, ConversionFailuresStopTheFetchAtTheirRow) {
    MustRun("CREATE TABLE N (V VARCHAR2(5))");
    MustRun("INSERT INTO N VALUES ('12')");
    MustRun("INSERT INTO N VALUES ('x')");
    MustRun("INSERT INTO N VALUES ('7')");
    std::int32_t values[3];
    ASSERT_EQ(oparse(cursor(), "SELECT V FROM N", -1, 1, 2), 0);
    // The text column is defined as a four-byte integer, so the failure comes from converting a
    // fetched value, not from running the statement.
    ASSERT_EQ(odefin(cursor(), 1, values, 4, 3, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    EXPECT_EQ(oexfet(cursor(), 3, 0, 0), 1722);
    EXPECT_EQ(RowsProcessed(*cursor()), 1u);
    EXPECT_EQ(values[0], 12);
    // The row that failed is used up, but the query stays open, unlike after OCIW32_RAISE, where
    // the next fetch gives 1002. This call delivers '7' and returns 1403 because two of the three
    // rows asked for are lacking.
    EXPECT_EQ(ofen(cursor(), 3), 1403);
    EXPECT_EQ(values[0], 7);
}

}  // namespace
}  // namespace ociw32_test
