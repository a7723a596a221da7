// The host side: logging on to a database file, cursors of a login, transactions as Oracle
// keeps them, and logging off.
#include <cstdio>
#include <filesystem>
#include <random>

#include "client_fixture.h"

namespace ociw32_test {
namespace {

// Runs the client library against a real database file and checks the codes and rows it gives
// back. SetUp picks a fresh path in the temporary folder and logs on to it, so each test starts
// with an empty database and the shared login_ and cursor() ready for use. Statements go through
// MustRun, Run and Query of the base fixture, while calls under test are made directly on the
// login and cursor areas. A test that logs off must log on to path_ again before it can query.
class SessionTest : public ClientTest {
protected:
    void SetUp() override {
        path_ = (std::filesystem::temp_directory_path() /
                 ("ociw32_session_" + std::to_string(std::random_device{}()) + ".db")).string();
        std::filesystem::remove(path_);
        LogOn(path_.c_str());
    }

    void TearDown() override {
        // The base class finishes before the file it may still be using is deleted.
        ClientTest::TearDown();
        std::filesystem::remove(path_);
    }

    // Gives -1 when the query fails or yields no value, so a missing table cannot pass for an
    // empty one, which gives 0.
    int Count(const char* table) {
        Rows rows = Query(std::string("SELECT COUNT(*) FROM ") + table);
        return rows.size() == 1 && rows[0][0] ? std::stoi(*rows[0][0]) : -1;
    }

    std::string path_;
};

TEST_F(SessionTest, DataOutlivesTheLoginInItsFile) {
    MustRun("CREATE TABLE T (X NUMBER)");
    MustRun("INSERT INTO T VALUES (1)");
    MustRun("INSERT INTO T VALUES (2)");
    ASSERT_EQ(OciCloseCursor(cursor()), 0);
    ASSERT_EQ(OciLogOff(&login_), 0);  // commits
    // The first call ended the login, so the same area is now refused.
    EXPECT_EQ(OciLogOff(&login_), 1012);
    LogOn(path_.c_str());
    EXPECT_EQ(Count("T"), 2);
}

TEST_F(SessionTest, TransactionsFollowOracle) {
    MustRun("CREATE TABLE T (X NUMBER)");
    MustRun("INSERT INTO T VALUES (1)");
    MustRun("COMMIT");
    MustRun("INSERT INTO T VALUES (2)");
    EXPECT_EQ(Count("T"), 2);  // the session sees its own work
    MustRun("ROLLBACK");
    // Row 1 was committed and row 2 rolled back.
    EXPECT_EQ(Count("T"), 1);
    MustRun("INSERT INTO T VALUES (3)");
    MustRun("CREATE TABLE U (Y NUMBER)");  // DDL commits the open work
    MustRun("ROLLBACK");
    // Rows 1 and 3 remain: CREATE TABLE had already committed row 3, leaving this ROLLBACK nothing
    // to undo.
    EXPECT_EQ(Count("T"), 2);
    MustRun("COMMIT WORK");  // nothing open: no failure
    MustRun("TRUNCATE TABLE T");
    EXPECT_EQ(Count("T"), 0);
    MustRun("DROP TABLE U CASCADE CONSTRAINTS");
    int code = 0;
    Query("SELECT * FROM U", &code);
    EXPECT_EQ(code, 942);
    MustRun("GRANT SELECT ON T TO PUBLIC");  // accepted, no effect
}

TEST_F(SessionTest, DdlRunsAtAParseThatIsNotDeferred) {
    // The -1 marks a null-terminated text; the 0 after it asks for an immediate parse, where 1
    // would defer it.
    EXPECT_EQ(oparse(cursor(), "CREATE TABLE V (X NUMBER)", -1, 0, 2), 0);
    // 0 rather than -1 shows that the table exists although no execute was called.
    EXPECT_EQ(Count("V"), 0);
    EXPECT_EQ(oparse(cursor(), "CREATE TABLE W (X NUMBER)", -1, 1, 2), 0);
    int code = 0;
    Query("SELECT * FROM W", &code);
    EXPECT_EQ(code, 942);  // a deferred parse runs nothing
    EXPECT_EQ(oparse(cursor(), "CREATE TABLE W (X NUMBER)", -1, 1, 2), 0);
    EXPECT_EQ(oexfet(cursor(), 1, 0, 0), 0);
    EXPECT_EQ(Count("W"), 0);
    // Oracle's ALTER TABLE ... ADD (column), with the column's size kept.
    EXPECT_EQ(oparse(cursor(), "ALTER TABLE W ADD (Y VARCHAR2(3))", -1, 0, 2), 0);
    EXPECT_EQ(Run("INSERT INTO W (Y) VALUES ('abc')"), 0);
    EXPECT_EQ(Run("INSERT INTO W (Y) VALUES ('abcd')"), 1401);
    // A LONG keeps its text as written, never turned into a number.
    EXPECT_EQ(Run("ALTER TABLE W ADD (Z LONG)"), 0);
    EXPECT_EQ(Run("INSERT INTO W (Z) VALUES ('007')"), 0);
    // The filter drops the 'abc' row, whose Z is null. A numeric conversion would have returned 7.
    EXPECT_EQ(Flatten(Query("SELECT Z FROM W WHERE Z IS NOT NULL")), std::vector<std::string>{"007"});
}

TEST_F(SessionTest, DatabaseLinksAttachOtherDatabases) {
    std::string remote = path_ + ".remote";
    std::filesystem::remove(remote);
    MustRun("CREATE DATABASE LINK sales.hq CONNECT TO scott IDENTIFIED BY tiger USING '" + remote + "'");
    MustRun("CREATE TABLE \"SALES.HQ\".T (X NUMBER)");
    MustRun("INSERT INTO \"SALES.HQ\".T VALUES (7)");
    MustRun("CREATE TABLE T (X NUMBER)");
    MustRun("INSERT INTO T VALUES (1)");
    // With one row on each side the join gives one line: 1 from the local T, 7 from the linked
    // one, so the equal names stay apart.
    EXPECT_EQ(Flatten(Query("SELECT L.X, R.X FROM SCOTT.T L, SCOTT.T@SALES.HQ R")),
              std::vector<std::string>{"1|7"});
    MustRun("DROP DATABASE LINK sales.hq");
    int code = 0;
    Query("SELECT X FROM T@sales.hq", &code);
    EXPECT_EQ(code, 2019);
    // TearDown deletes only path_, so the second file is removed here.
    std::filesystem::remove(remote);
}

TEST_F(SessionTest, CursorsOfALoginAndTheirEnd) {
    MustRun("CREATE TABLE T (X NUMBER)");
    MustRun("INSERT INTO T VALUES (1)");
    MustRun("INSERT INTO T VALUES (2)");
    OciCursorArea second{};
    ASSERT_EQ(OciOpenCursor(&second, &login_), 0);
    double x[2];
    ASSERT_EQ(oparse(&second, "SELECT X FROM T ORDER BY X", -1, 1, 2), 0);
    ASSERT_EQ(odefin(&second, 1, x, 8, 4, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    // Fetches just the first of two rows, leaving this select open while Count runs.
    ASSERT_EQ(oexfet(&second, 1, 0, 0), 0);
    EXPECT_EQ(Count("T"), 2);  // another cursor of the login meanwhile
    ASSERT_EQ(ofen(&second, 1), 0);
    // Each one-row fetch writes to the start of the array, so 2 replaces the 1 fetched before.
    EXPECT_EQ(x[0], 2.0);

    // Taken while the cursor is open, to show that a copied area does not outlive the login
    // either.
    OciCursorArea copy = second;
    ASSERT_EQ(OciLogOff(&login_), 0);  // closes its cursors
    EXPECT_EQ(ofen(&second, 1), 1001);
    EXPECT_EQ(ofen(&copy, 1), 1001);
    EXPECT_EQ(OciOpenCursor(&second, &login_), 1012);
    LogOn(path_.c_str());
}

TEST_F(SessionTest, HostCallsCheckTheirArguments) {
    OciLoginArea other{};
    EXPECT_EQ(OciLogOn(&other, "/nonexistent/folder/file.db"), 12154);
    EXPECT_EQ(OciLogOn(nullptr, ":memory:"), 1009);
    EXPECT_EQ(OciLogOn(&other, nullptr), 1009);
    OciCursorArea unopened{};
    // None of the logons above succeeded, so other is still no login.
    EXPECT_EQ(OciOpenCursor(&unopened, &other), 1012);
    EXPECT_EQ(oparse(&unopened, "SELECT 1 FROM DUAL", -1, 0, 2), 1001);
    EXPECT_EQ(ReturnCode(unopened), 1001);
    EXPECT_EQ(oparse(nullptr, "SELECT 1 FROM DUAL", -1, 0, 2), 1001);
    EXPECT_EQ(OciCloseCursor(&unopened), 1001);
    // A file that is no database.
    std::string junk = path_ + ".junk";
    std::FILE* file = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("this is not a database file, not at all, no header here.........", file);
    std::fclose(file);
    EXPECT_EQ(OciLogOn(&other, junk.c_str()), 12154);
    std::filesystem::remove(junk);
}

}  // namespace
}  // namespace ociw32_test
