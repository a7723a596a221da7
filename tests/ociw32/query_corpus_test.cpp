// A corpus of Oracle 7 queries as report designers and textbooks write them, run through the
// seven operations on the textbook schema. Each case's expected rows come either from the same
// question asked in plain SQLite over the stored values (run directly with SQLite's C API on
// the client's database file, dates being stored 'YYYY-MM-DD HH:MM:SS' texts), or, where
// plain SQLite cannot say it simply, from rows worked out by hand. The same cases run on each
// back end (corpus_back_end.h) against the expected rows of that file.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "client_fixture.h"
#include "corpus_back_end.h"
#include "textbook_schema.h"

namespace ociw32_test {
namespace {

// One question put to the client and the source of its expected answer. The runner needs just one
// of sqlite and rows: a non-null sqlite wins and rows is then ignored, while a null sqlite with an
// empty rows list states that the query must succeed and find nothing.
struct CorpusCase {
    // Shown in the trace of a failure, and also the key under which the back end lists a known
    // failure, so rewording it here breaks the match with that list.
    const char* what;
    // Run as it stands through the client. Its text is also searched for ORDER BY to decide
    // whether the order of the rows counts.
    const char* oracle;
    const char* sqlite;              // the same question in plain SQLite, or null
    // Each row is one string, its columns joined by '|' and NULL written as "~", as in "0|~|~" for
    // a count of 0 beside two NULLs. Numbers must be spelled as the client writes them, so a
    // fraction below one has no leading zero: ".1875".
    std::vector<std::string> rows;   // the rows by hand when sqlite is null
};

// A plain SQLite value as the client writes it: integral numbers without a fraction.
std::string PlainText(sqlite3_stmt* statement, int column) {
    // NULL needs its own branch because sqlite3_column_text gives a null pointer for it, from
    // which no std::string may be built. Integers and texts share the default branch, where SQLite
    // itself turns an integer such as 20 into "20".
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL:
            return "~";
        case SQLITE_FLOAT: {
            double value = sqlite3_column_double(statement, column);
            char text[64];
            // A whole number held as a double loses its fraction here, so an average of 9675.0
            // becomes "9675". The bound of 1e15 keeps this to values whose digits a double holds
            // exactly; larger ones take the other form, which may write an exponent.
            if (std::floor(value) == value && std::fabs(value) < 1e15) {
                std::snprintf(text, sizeof text, "%.0f", value);
            } else {
                // Fifteen digits drop the noise of binary arithmetic: 3000 * 1.1 is
                // 3300.0000000000005 as a double, fails the whole-number test above and still
                // comes out as "3300". A value below one gets a leading zero here ("0.4") where
                // the client writes ".4", so a case with such a result needs its rows by hand.
                std::snprintf(text, sizeof text, "%.15g", value);
            }
            return text;
        }
        default:
            // The pointer belongs to the statement and lasts until its next step or finalize;
            // returning it as a std::string copies the text before that can happen.
            return reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    }
}

// Gives a test two ways to the same data: the client's logon, which runs the Oracle text, and
// plain_, a direct SQLite connection that answers the comparison queries. GoogleTest builds a new
// fixture for each test, so each has its own database file and changes made in one test do not
// reach another.
class QueryCorpusTest : public ClientTest {
protected:
    // The order matters: the client fills the file, then plain_ opens it, then the back end gets
    // the filled file and names the database to test. The date format comes last because it is a
    // setting of the session, and a second logon would start a session without it.
    void SetUp() override {
        // The random number in the name keeps test processes that run at the same time from
        // sharing one database file.
        path_ = (std::filesystem::temp_directory_path() /
                 ("quex_corpus_" + std::to_string(std::random_device{}()) + ".db"))
                    .string();
        // Clears a file left under the same name, which would otherwise bring its old tables into
        // the schema statements below. When there is no such file, remove just returns false.
        std::filesystem::remove(path_);
        LogOn(path_.c_str());
        // The limit is kSharedStatements and not the length of kSampleSchema, so just the leading
        // statements of that array are run; the order of its entries therefore matters. The
        // textbook tables are added after them.
        for (int i = 0; i < kSharedStatements; ++i) MustRun(kSampleSchema[i]);
        for (const char* sql : kTextbookSchema) MustRun(sql);
        // Opened without the create flag, so this fails if the client has not made the file by
        // now. A failed ASSERT leaves SetUp, and GoogleTest then skips the test body but still
        // calls TearDown.
        ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &plain_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        backEnd_ = MakeCorpusBackEnd();
        std::string why;
        bool fatal = false;
        // The back end receives a file that already holds the whole schema and answers with the
        // string to log on with. An empty answer means that it cannot be used, and then why and
        // fatal tell how to report that.
        std::string connect = backEnd_->Open(path_, &why, &fatal);
        // Both branches leave SetUp, so the test body does not run: a fatal reason counts as a
        // failed test, another one as a skipped test that shows the reason.
        if (connect.empty()) {
            if (fatal) FAIL() << why;
            GTEST_SKIP() << why;
        }
        // When the back end answers with the same path, the logon made above is already the right
        // one and is kept. Otherwise the client moves to the other database, while plain_ stays on
        // the SQLite file, so the expected rows have the same source on each back end.
        if (connect != path_) {
            // The cursor was opened under the first logon, so it is closed before that logon ends;
            // LogOn then starts again with the new connect string.
            OciCloseCursor(&cursor_);
            OciLogOff(&login_);
            LogOn(connect.c_str());
        }
        // The format report users set: two-digit years in the nearest century.
        MustRun("ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-RR'");
    }

    // Also runs after a SetUp that failed or skipped, when plain_ may still be null; sqlite3_close
    // accepts null. The file goes last because Windows does not remove a file that SQLite still
    // holds open, and this form of remove throws when it fails.
    void TearDown() override {
        sqlite3_close(plain_);
        ClientTest::TearDown();
        std::filesystem::remove(path_);
    }

    // Answers a question straight from the SQLite file, past the client. It builds rows in the
    // form that Flatten gives for the client's rows, '|' between columns and "~" for NULL, so that
    // the two lists can be compared as strings.
    std::vector<std::string> Plain(const char* sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* statement = nullptr;
        // An EXPECT and not an ASSERT, because ASSERT macros return without a value and cannot
        // stand in a function that returns one. After an error the statement is null, the loop is
        // passed over and an empty list is returned.
        EXPECT_EQ(sqlite3_prepare_v2(plain_, sql, -1, &statement, nullptr), SQLITE_OK)
            << sql << "\n" << sqlite3_errmsg(plain_);
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
            std::string line;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // The separator goes before each column but the first, so a row of one column is
                // the bare value and "20|2" has no trailing bar.
                if (c > 0) line += '|';
                line += PlainText(statement, c);
            }
            rows.push_back(line);
        }
        // Finalizing a null statement does nothing, so the path after a failed prepare needs no
        // test of its own.
        sqlite3_finalize(statement);
        return rows;
    }

    // Reports a failure unless the back end lists it for the case with that code.
    void ExpectListedFailure(std::string_view what, int code) {
        // The key is the case's description in RunCases and in the table of changes, but the full
        // statement text in the tests of expected failures. A listing excuses one code alone: an
        // entry for 3001 does not cover the same case failing with 1722.
        const CorpusOutcome* listed = backEnd_->Listed(what);
        if (listed != nullptr && listed->code == code) return;
        if (listed != nullptr) {
            // Two messages tell apart a listed case that now fails differently and one not listed
            // at all. Both are non-fatal, so the cases after this one still run.
            ADD_FAILURE() << "ORA-" << code << " where the back end lists ORA-" << listed->code
                          << " (" << listed->reason << "): " << Detail();
        } else {
            ADD_FAILURE() << "ORA-" << code << ", not listed for this back end: " << Detail();
        }
    }

    // Runs each case through the client, gets the expected rows from plain SQLite or from the
    // case, and compares them. A failed case is looked up in the back end's list instead of being
    // compared, and the loop goes on to the next case either way.
    void RunCases(const std::vector<CorpusCase>& cases) {
        for (const CorpusCase& c : cases) {
            // Adds the description and the Oracle text to each failure reported inside this pass,
            // which the shared EXPECT_EQ below could not tell apart otherwise.
            SCOPED_TRACE(std::string(c.what) + "\n" + c.oracle);
            int code = 0;
            std::vector<std::string> got = Flatten(Query(c.oracle, &code));
            // After an error the rows in got mean nothing, so they are not compared. A listed code
            // lets the case pass without a word.
            if (code != 0) {
                ExpectListedFailure(c.what, code);
                continue;
            }
            std::vector<std::string> expected = c.sqlite != nullptr ? Plain(c.sqlite) : c.rows;
            // Without ORDER BY the order of rows is undefined, so both lists are sorted as texts
            // first; hand-written rows may then stand in whatever order reads best. Duplicates
            // survive the sort, so UNION ALL must still give "10" twice. With ORDER BY the order
            // itself is tested, and a query whose keys can tie needs a further key to fix it. The
            // search is for those capitals with one blank between.
            if (std::string_view(c.oracle).find("ORDER BY") == std::string_view::npos) {
                std::sort(got.begin(), got.end());
                std::sort(expected.begin(), expected.end());
            }
            EXPECT_EQ(got, expected);
            // A listed case that now gives the right rows passes, with a note on standard output
            // that its entry is out of date. A listed case that gives wrong rows has already
            // failed above, since a listing covers error codes and not rows.
            if (got == expected && backEnd_->Listed(c.what) != nullptr) {
                std::printf("[  NOTE    ] listed as failing, but gives its rows now: %s\n", c.what);
            }
        }
    }

    // The code the statement fails with, at parse, describe or fetch.
    int Failure(const std::string& sql) {
        // Stays 0 when the statement succeeds, so a caller expecting an error gets 0 as the sign
        // that none came. The rows are dropped. INSERT, UPDATE and DELETE texts are passed through
        // here too.
        int code = 0;
        Query(sql, &code);
        return code;
    }

    // The client's SQLite file, created in SetUp and removed in TearDown. It stays the source of
    // expected rows even when the client is logged on to another database.
    std::string path_;
    // Read-only, so that a comparison query cannot change the data under test. Being a separate
    // connection, it does not see what the client has changed but not committed; checks of such
    // changes have to go through the client.
    sqlite3* plain_ = nullptr;
    // Chosen in SetUp and asked after that for its listed failures. It lives as long as the
    // fixture, so it is destroyed after TearDown has run.
    std::unique_ptr<CorpusBackEnd> backEnd_;
};

// Several cases are built so that a misreading changes the rows. With AND binding tighter, the OR
// case gives all clerks, since no analyst works in department 10; read from left to right it would
// give MILLER alone. In "5 - -3" the blank keeps the two signs from starting a comment, so the
// answer is 8, and -(800 - 1000) must give 200.
TEST_F(QueryCorpusTest, SelectionAndOrdering) {
    // SQLite sorts NULL as the smallest value and Oracle as the largest. The plain queries
    // therefore put a key such as COMM IS NULL first, which is 0 for a value and 1 for NULL, to
    // move the NULLs last; the descending case uses IS NOT NULL to move them first. ENAME closes
    // the sorts with possible ties: WARD and MARTIN both earn 1250, so an order by annual pay
    // alone would leave their places open.
    RunCases({
        {"every column", "SELECT * FROM DEPT ORDER BY DEPTNO", "SELECT * FROM DEPT ORDER BY DEPTNO", {}},
        {"a comparison", "SELECT ENAME, SAL FROM EMP WHERE SAL > 2900",
         "SELECT ENAME, SAL FROM EMP WHERE SAL > 2900", {}},
        {"AND with OR in parentheses",
         "SELECT ENAME FROM EMP WHERE (JOB = 'CLERK' OR JOB = 'ANALYST') AND DEPTNO = 20",
         "SELECT ENAME FROM EMP WHERE JOB IN ('CLERK','ANALYST') AND DEPTNO = 20", {}},
        {"AND binds tighter than OR",
         "SELECT ENAME FROM EMP WHERE JOB = 'CLERK' OR JOB = 'ANALYST' AND DEPTNO = 10",
         "SELECT ENAME FROM EMP WHERE JOB = 'CLERK'", {}},
        {"NOT before a condition", "SELECT ENAME FROM EMP WHERE NOT DEPTNO = 30 AND NOT SAL < 2000",
         "SELECT ENAME FROM EMP WHERE DEPTNO <> 30 AND SAL >= 2000", {}},
        {"!= and ^=", "SELECT COUNT(*) FROM EMP WHERE DEPTNO != 10 AND JOB ^= 'CLERK'",
         "SELECT COUNT(*) FROM EMP WHERE DEPTNO <> 10 AND JOB <> 'CLERK'", {}},
        {"BETWEEN on numbers", "SELECT ENAME FROM EMP WHERE SAL BETWEEN 1100 AND 1600",
         "SELECT ENAME FROM EMP WHERE SAL >= 1100 AND SAL <= 1600", {}},
        {"IN list of numbers", "SELECT ENAME FROM EMP WHERE EMPNO IN (7369, 7788, 7902, 1)",
         "SELECT ENAME FROM EMP WHERE EMPNO IN (7369, 7788, 7902)", {}},
        {"NOT IN", "SELECT DNAME FROM DEPT WHERE DEPTNO NOT IN (10, 20)", nullptr,
         {"OPERATIONS", "SALES"}},
        {"ORDER BY two keys, one descending",
         "SELECT DEPTNO, ENAME FROM EMP ORDER BY DEPTNO DESC, ENAME",
         "SELECT DEPTNO, ENAME FROM EMP ORDER BY DEPTNO DESC, ENAME", {}},
        {"ORDER BY a position", "SELECT ENAME, SAL * 12 FROM EMP WHERE DEPTNO = 10 ORDER BY 2 DESC",
         "SELECT ENAME, SAL * 12 FROM EMP WHERE DEPTNO = 10 ORDER BY 2 DESC", {}},
        {"ORDER BY an alias", "SELECT ENAME, SAL * 12 ANNUAL FROM EMP WHERE DEPTNO = 30 ORDER BY ANNUAL, ENAME",
         "SELECT ENAME, SAL * 12 AS A FROM EMP WHERE DEPTNO = 30 ORDER BY A, ENAME", {}},
        {"ORDER BY an expression not selected", "SELECT ENAME FROM EMP WHERE DEPTNO = 20 ORDER BY SAL + NVL(COMM, 0) DESC, ENAME",
         "SELECT ENAME FROM EMP WHERE DEPTNO = 20 ORDER BY SAL + IFNULL(COMM, 0) DESC, ENAME", {}},
        {"nulls last ascending", "SELECT ENAME, COMM FROM EMP WHERE DEPTNO = 30 ORDER BY COMM, ENAME",
         "SELECT ENAME, COMM FROM EMP WHERE DEPTNO = 30 ORDER BY COMM IS NULL, COMM, ENAME", {}},
        {"nulls first descending", "SELECT ENAME FROM EMP WHERE DEPTNO = 30 ORDER BY COMM DESC, ENAME",
         "SELECT ENAME FROM EMP WHERE DEPTNO = 30 ORDER BY COMM IS NOT NULL, COMM DESC, ENAME", {}},
        {"DISTINCT", "SELECT DISTINCT JOB FROM EMP", "SELECT DISTINCT JOB FROM EMP", {}},
        {"UNIQUE is DISTINCT", "SELECT UNIQUE DEPTNO FROM EMP", "SELECT DISTINCT DEPTNO FROM EMP", {}},
        {"owner-qualified table and columns", "SELECT SCOTT.EMP.ENAME FROM SCOTT.EMP WHERE SCOTT.EMP.EMPNO = 7839",
         nullptr, {"KING"}},
        {"a column alias in double quotes", "SELECT ENAME \"Employee\" FROM EMP WHERE EMPNO = 7900", nullptr, {"JAMES"}},
        {"the builder's quoted form with line breaks",
         "SELECT \r\n  \"EMP\".\"ENAME\", \r\n  \"EMP\".\"SAL\"\r\nFROM \r\n  \"EMP\"\r\nWHERE \r\n  "
         "\"EMP\".\"SAL\" >= 3000\r\nORDER BY \r\n  \"EMP\".\"ENAME\" ASC ",
         "SELECT ENAME, SAL FROM EMP WHERE SAL >= 3000 ORDER BY ENAME", {}},
        {"DUAL", "SELECT 7 * 6 FROM DUAL", nullptr, {"42"}},
        {"a sign before a parenthesis", "SELECT -(SAL - 1000) FROM EMP WHERE EMPNO = 7369", nullptr, {"200"}},
        {"a double minus is no comment", "SELECT 5 - -3 FROM DUAL", nullptr, {"8"}},
    });
}

// The (+) mark stands on the table that may be missing, and a condition that carries it becomes
// part of the join. E.JOB (+) = 'MANAGER' is thus an ON condition in the plain query and keeps
// departments without a manager. E.EMPNO IS NULL has no mark, so it filters after the join and
// leaves just OPERATIONS. The cartesian product is 14 employees times 4 departments, 56.
TEST_F(QueryCorpusTest, Joins) {
    // In the case with a date, COUNT(E.EMPNO) gives 0 for a department without a match, where
    // COUNT(*) would count its one row of NULLs. The plain side can compare with '1982-01-01'
    // because a stored '1982-01-01 00:00:00' is the longer text and so sorts after it. In the
    // chain of two outer joins, department 40 has no employee, so the grade is NULL too.
    RunCases({
        {"equijoin", "SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO AND D.LOC = 'DALLAS'",
         "SELECT E.ENAME, D.DNAME FROM EMP E JOIN DEPT D ON E.DEPTNO = D.DEPTNO WHERE D.LOC = 'DALLAS'", {}},
        {"non-equijoin to salary grades",
         "SELECT E.ENAME, S.GRADE FROM EMP E, SALGRADE S WHERE E.SAL BETWEEN S.LOSAL AND S.HISAL",
         "SELECT E.ENAME, S.GRADE FROM EMP E, SALGRADE S WHERE E.SAL >= S.LOSAL AND E.SAL <= S.HISAL", {}},
        {"self join: employee and manager",
         "SELECT W.ENAME, M.ENAME FROM EMP W, EMP M WHERE W.MGR = M.EMPNO",
         "SELECT W.ENAME, M.ENAME FROM EMP W JOIN EMP M ON W.MGR = M.EMPNO", {}},
        {"three tables", "SELECT E.ENAME, D.DNAME, S.GRADE FROM EMP E, DEPT D, SALGRADE S "
                         "WHERE E.DEPTNO = D.DEPTNO AND E.SAL BETWEEN S.LOSAL AND S.HISAL AND S.GRADE >= 4",
         "SELECT E.ENAME, D.DNAME, S.GRADE FROM EMP E, DEPT D, SALGRADE S WHERE E.DEPTNO = D.DEPTNO "
         "AND E.SAL BETWEEN S.LOSAL AND S.HISAL AND S.GRADE >= 4", {}},
        {"outer join keeps the department without employees",
         "SELECT D.DNAME, E.ENAME FROM DEPT D, EMP E WHERE D.DEPTNO = E.DEPTNO (+)",
         "SELECT D.DNAME, E.ENAME FROM DEPT D LEFT JOIN EMP E ON D.DEPTNO = E.DEPTNO", {}},
        {"outer join with the mark on the left side",
         "SELECT D.DNAME, E.ENAME FROM EMP E, DEPT D WHERE E.DEPTNO (+) = D.DEPTNO",
         "SELECT D.DNAME, E.ENAME FROM DEPT D LEFT JOIN EMP E ON D.DEPTNO = E.DEPTNO", {}},
        {"outer join with a condition on the optional table",
         "SELECT D.DNAME, E.ENAME FROM DEPT D, EMP E WHERE D.DEPTNO = E.DEPTNO (+) AND E.JOB (+) = 'MANAGER'",
         "SELECT D.DNAME, E.ENAME FROM DEPT D LEFT JOIN EMP E ON D.DEPTNO = E.DEPTNO AND E.JOB = 'MANAGER'", {}},
        {"outer join then a filter on the optional table",
         "SELECT D.DNAME FROM DEPT D, EMP E WHERE D.DEPTNO = E.DEPTNO (+) AND E.EMPNO IS NULL", nullptr,
         {"OPERATIONS"}},
        {"outer self join: the president has no manager",
         "SELECT W.ENAME, M.ENAME FROM EMP W, EMP M WHERE W.MGR = M.EMPNO (+) ORDER BY W.ENAME",
         "SELECT W.ENAME, M.ENAME FROM EMP W LEFT JOIN EMP M ON W.MGR = M.EMPNO ORDER BY W.ENAME", {}},
        {"outer join on a date comparison with text",
         "SELECT D.DNAME, COUNT(E.EMPNO) FROM DEPT D, EMP E WHERE D.DEPTNO = E.DEPTNO (+) "
         "AND E.HIREDATE (+) >= '01-JAN-82' GROUP BY D.DNAME",
         "SELECT D.DNAME, COUNT(E.EMPNO) FROM DEPT D LEFT JOIN EMP E ON D.DEPTNO = E.DEPTNO "
         "AND E.HIREDATE >= '1982-01-01' GROUP BY D.DNAME", {}},
        {"two outer-joined tables in a chain",
         "SELECT D.DNAME, E.ENAME, S.GRADE FROM DEPT D, EMP E, SALGRADE S WHERE D.DEPTNO = E.DEPTNO (+) "
         "AND E.SAL BETWEEN S.LOSAL (+) AND S.HISAL (+) AND D.DEPTNO IN (10, 40)",
         "SELECT D.DNAME, E.ENAME, S.GRADE FROM DEPT D LEFT JOIN EMP E ON D.DEPTNO = E.DEPTNO "
         "LEFT JOIN SALGRADE S ON E.SAL BETWEEN S.LOSAL AND S.HISAL WHERE D.DEPTNO IN (10, 40)", {}},
        {"outer join in the builder's quoted form",
         "SELECT \r\n  \"D\".\"DNAME\", \r\n  \"E\".\"ENAME\"\r\nFROM \r\n  \"DEPT\" \"D\", \r\n  \"EMP\" \"E\"\r\n"
         "WHERE \r\n  \"D\".\"DEPTNO\" = \"E\".\"DEPTNO\" (+) AND \r\n  \"D\".\"DEPTNO\" > 20",
         "SELECT D.DNAME, E.ENAME FROM DEPT D LEFT JOIN EMP E ON D.DEPTNO = E.DEPTNO WHERE D.DEPTNO > 20", {}},
        {"cartesian product counted", "SELECT COUNT(*) FROM EMP, DEPT", nullptr, {"56"}},
        {"join with an ANSI JOIN", "SELECT E.ENAME FROM EMP E JOIN DEPT D ON E.DEPTNO = D.DEPTNO WHERE D.DNAME = 'ACCOUNTING'",
         nullptr, {"CLARK", "KING", "MILLER"}},
    });
}

TEST_F(QueryCorpusTest, Subqueries) {
    // The last cases check that a column of an inline view still counts as a DATE under its new
    // name: HIRED - 1 must take 19-APR-87 to 18-APR-87, and a text compared with it must be read
    // as a date. Elsewhere the plain side uses a worked-out constant, such as 3 for the size of
    // department 10, or SAL > 2800 for SAL / 2 > 1400.
    RunCases({
        {"single-row subquery", "SELECT ENAME FROM EMP WHERE SAL = (SELECT MAX(SAL) FROM EMP)", nullptr, {"KING"}},
        {"subquery with the same job as a named employee",
         "SELECT ENAME FROM EMP WHERE JOB = (SELECT JOB FROM EMP WHERE ENAME = 'JONES') AND ENAME <> 'JONES'",
         nullptr, {"BLAKE", "CLARK"}},
        {"above the average", "SELECT ENAME FROM EMP WHERE SAL > (SELECT AVG(SAL) FROM EMP)",
         "SELECT ENAME FROM EMP WHERE SAL > (SELECT AVG(SAL) FROM EMP)", {}},
        {"IN a subquery", "SELECT ENAME FROM EMP WHERE DEPTNO IN (SELECT DEPTNO FROM DEPT WHERE LOC = 'CHICAGO')",
         "SELECT ENAME FROM EMP WHERE DEPTNO = 30", {}},
        {"NOT IN a subquery", "SELECT DNAME FROM DEPT WHERE DEPTNO NOT IN (SELECT DEPTNO FROM EMP)", nullptr,
         {"OPERATIONS"}},
        {"correlated: above the department's average",
         "SELECT E.ENAME FROM EMP E WHERE E.SAL > (SELECT AVG(SAL) FROM EMP WHERE DEPTNO = E.DEPTNO)",
         "SELECT E.ENAME FROM EMP E WHERE E.SAL > (SELECT AVG(SAL) FROM EMP I WHERE I.DEPTNO = E.DEPTNO)", {}},
        {"EXISTS: managers", "SELECT M.ENAME FROM EMP M WHERE EXISTS (SELECT 1 FROM EMP W WHERE W.MGR = M.EMPNO)",
         "SELECT DISTINCT M.ENAME FROM EMP M JOIN EMP W ON W.MGR = M.EMPNO", {}},
        {"NOT EXISTS: not managers",
         "SELECT M.ENAME FROM EMP M WHERE NOT EXISTS (SELECT 'X' FROM EMP W WHERE W.MGR = M.EMPNO)",
         "SELECT M.ENAME FROM EMP M WHERE M.EMPNO NOT IN (SELECT MGR FROM EMP WHERE MGR IS NOT NULL)", {}},
        {"scalar subquery in the select list",
         "SELECT D.DNAME, (SELECT COUNT(*) FROM EMP E WHERE E.DEPTNO = D.DEPTNO) FROM DEPT D",
         "SELECT D.DNAME, (SELECT COUNT(*) FROM EMP E WHERE E.DEPTNO = D.DEPTNO) FROM DEPT D", {}},
        {"inline view", "SELECT V.DEPTNO, V.TOTAL FROM (SELECT DEPTNO, SUM(SAL) TOTAL FROM EMP GROUP BY DEPTNO) V WHERE V.TOTAL > 9000",
         "SELECT DEPTNO, SUM(SAL) FROM EMP GROUP BY DEPTNO HAVING SUM(SAL) > 9000", {}},
        {"inline view joined to a table",
         "SELECT D.DNAME, V.HEADS FROM DEPT D, (SELECT DEPTNO, COUNT(*) HEADS FROM EMP GROUP BY DEPTNO) V "
         "WHERE D.DEPTNO = V.DEPTNO",
         "SELECT D.DNAME, COUNT(*) FROM DEPT D JOIN EMP E ON D.DEPTNO = E.DEPTNO GROUP BY D.DNAME", {}},
        {"subquery in HAVING",
         "SELECT DEPTNO, COUNT(*) FROM EMP GROUP BY DEPTNO HAVING COUNT(*) > (SELECT COUNT(*) FROM EMP WHERE DEPTNO = 10)",
         "SELECT DEPTNO, COUNT(*) FROM EMP GROUP BY DEPTNO HAVING COUNT(*) > 3", {}},
        {"nested two levels",
         "SELECT ENAME FROM EMP WHERE DEPTNO = (SELECT DEPTNO FROM DEPT WHERE DNAME = "
         "(SELECT DNAME FROM DEPT WHERE LOC = 'NEW YORK'))",
         "SELECT ENAME FROM EMP WHERE DEPTNO = 10", {}},
        {"a subquery's || and arithmetic",
         "SELECT ENAME FROM EMP WHERE ENAME || '!' IN (SELECT ENAME || '!' FROM EMP WHERE SAL / 2 > 1400)",
         "SELECT ENAME FROM EMP WHERE SAL > 2800", {}},
        {"a DATE column of an inline view compared with a text",
         "SELECT V.ENAME FROM (SELECT ENAME, HIREDATE HIRED FROM EMP) V WHERE V.HIRED >= '01-JAN-87'", nullptr,
         {"ADAMS", "SCOTT"}},
        {"date arithmetic on an inline view's column",
         "SELECT TO_CHAR(V.HIRED + 1, 'YYYY-MM-DD') FROM (SELECT HIREDATE HIRED FROM EMP WHERE EMPNO = 7788) V",
         nullptr, {"1987-04-20"}},
        {"an inline view's column unqualified", "SELECT HIRED - 1 FROM (SELECT HIREDATE HIRED FROM EMP) WHERE HIRED = '19-APR-87'",
         nullptr, {"18-APR-87"}},
        {"an aggregate of an inline view in ||", "SELECT 'On ' || D FROM (SELECT MAX(HIREDATE) D FROM EMP)", nullptr,
         {"On 23-MAY-87"}},
        {"a date literal inside a correlated subquery",
         "SELECT D.DNAME FROM DEPT D WHERE EXISTS (SELECT 1 FROM EMP E WHERE E.DEPTNO = D.DEPTNO "
         "AND E.HIREDATE > '01-JAN-87')",
         nullptr, {"RESEARCH"}},
    });
}

// An empty set makes ALL true and ANY false, so both of those cases count all 14 employees, the
// second by way of NOT. A NULL in the set leaves ALL unknown unless some comparison is false. The
// commissions are 0, 300, 500, 1400 and NULLs, so under NOT just those earning 1400 or less are
// counted, six of them.
TEST_F(QueryCorpusTest, QuantifiedComparisonsAndNestedAggregates) {
    // A nested aggregate works out the inner one for each group and the outer one over those
    // results, giving a single row. AVG(SUM(SAL)) is 29025 over three departments, 9675. HAVING
    // drops groups before the outer step: of the departments with 3, 5 and 6 employees two have
    // more than 3, so COUNT(COUNT(*)) gives 2.
    RunCases({
        {"> ALL of a subquery", "SELECT ENAME FROM EMP WHERE SAL > ALL (SELECT SAL FROM EMP WHERE DEPTNO = 30)",
         "SELECT ENAME FROM EMP WHERE SAL > (SELECT MAX(SAL) FROM EMP WHERE DEPTNO = 30)", {}},
        {"< ANY of a subquery",
         "SELECT ENAME FROM EMP WHERE SAL < ANY (SELECT SAL FROM EMP WHERE JOB = 'CLERK') AND JOB <> 'CLERK'",
         "SELECT ENAME FROM EMP WHERE SAL < (SELECT MAX(SAL) FROM EMP WHERE JOB = 'CLERK') AND JOB <> 'CLERK'", {}},
        {"= SOME is IN", "SELECT ENAME FROM EMP WHERE SAL = SOME (SELECT HISAL FROM SALGRADE)",
         "SELECT ENAME FROM EMP WHERE SAL IN (SELECT HISAL FROM SALGRADE)", {}},
        {"<> ALL is NOT IN", "SELECT DNAME FROM DEPT WHERE DEPTNO <> ALL (SELECT DEPTNO FROM EMP)", nullptr,
         {"OPERATIONS"}},
        {"ALL over a set with NULLs is never true", "SELECT COUNT(*) FROM EMP WHERE SAL > ALL (SELECT COMM FROM EMP)",
         nullptr, {"0"}},
        {"NOT of ALL over NULLs: only a false comparison makes it true",
         "SELECT COUNT(*) FROM EMP WHERE NOT (SAL > ALL (SELECT COMM FROM EMP))", nullptr, {"6"}},
        {"ALL over no rows is true", "SELECT COUNT(*) FROM EMP WHERE SAL > ALL (SELECT SAL FROM EMP WHERE DEPTNO = 40)",
         nullptr, {"14"}},
        {"ANY over no rows is false", "SELECT COUNT(*) FROM EMP WHERE NOT SAL > ANY (SELECT SAL FROM EMP WHERE DEPTNO = 40)",
         nullptr, {"14"}},
        {"ALL of a list", "SELECT ENAME FROM EMP WHERE SAL > ALL (2000, 2900)",
         "SELECT ENAME FROM EMP WHERE SAL > 2900", {}},
        {"ANY of a list of texts", "SELECT ENAME FROM EMP WHERE JOB = ANY ('ANALYST', 'PRESIDENT')",
         "SELECT ENAME FROM EMP WHERE JOB IN ('ANALYST', 'PRESIDENT')", {}},
        {"correlated >= ALL: the best paid of each department",
         "SELECT E.ENAME FROM EMP E WHERE E.SAL >= ALL (SELECT SAL FROM EMP WHERE DEPTNO = E.DEPTNO)",
         "SELECT E.ENAME FROM EMP E WHERE E.SAL = (SELECT MAX(SAL) FROM EMP I WHERE I.DEPTNO = E.DEPTNO)", {}},
        {"a date against ANY of a subquery's dates",
         "SELECT COUNT(*) FROM EMP WHERE HIREDATE < ANY (SELECT HIREDATE FROM EMP WHERE DEPTNO = 10)",
         "SELECT COUNT(*) FROM EMP WHERE HIREDATE < (SELECT MAX(HIREDATE) FROM EMP WHERE DEPTNO = 10)", {}},
        {"MAX of SUM per group", "SELECT MAX(SUM(SAL)) FROM EMP GROUP BY DEPTNO", nullptr, {"10875"}},
        {"MIN and MAX of COUNT", "SELECT MIN(COUNT(*)), MAX(COUNT(*)) FROM EMP GROUP BY DEPTNO", nullptr, {"3|6"}},
        {"AVG of SUM", "SELECT ROUND(AVG(SUM(SAL)), 2) FROM EMP GROUP BY DEPTNO", nullptr, {"9675"}},
        {"SUM of MAX per job", "SELECT SUM(MAX(SAL)) FROM EMP GROUP BY JOB", nullptr, {"13875"}},
        {"nested aggregates after WHERE", "SELECT MAX(COUNT(*)) FROM EMP WHERE JOB <> 'CLERK' GROUP BY DEPTNO",
         nullptr, {"5"}},
        {"nested aggregates after HAVING", "SELECT COUNT(COUNT(*)) FROM EMP GROUP BY DEPTNO HAVING COUNT(*) > 3",
         nullptr, {"2"}},
        {"a nested aggregate in arithmetic with an alias",
         "SELECT MAX(AVG(SAL)) - MIN(AVG(SAL)) SPREAD FROM EMP GROUP BY JOB", nullptr, {"3962.5"}},
        {"nested aggregates over a join",
         "SELECT MAX(COUNT(E.EMPNO)) FROM DEPT D, EMP E WHERE D.DEPTNO = E.DEPTNO (+) GROUP BY D.DNAME",
         nullptr, {"6"}},
    });
}

// A row takes the next number when it is tested and uses it up only if it passes. With ROWNUM = 2
// the first row is tested as 1 and fails, the next is tested as 1 again, and so nothing is found;
// ROWNUM > 1 fails the same way. The expected rows rest on SMITH, ALLEN, WARD, JONES being the
// first four inserted, so a change to the order of the schema's inserts changes them.
TEST_F(QueryCorpusTest, RowNumbers) {
    // Rows are found in the order they were inserted (a table scan), as a fresh Oracle heap
    // table gives them; ROWNUM numbers them in that order, before ORDER BY.
    RunCases({
        {"ROWNUM <= n keeps n rows", "SELECT COUNT(*) FROM (SELECT ENAME FROM EMP WHERE ROWNUM <= 3)", nullptr, {"3"}},
        {"ROWNUM in the select list", "SELECT ROWNUM, ENAME FROM EMP WHERE DEPTNO = 10", nullptr,
         {"1|CLARK", "2|KING", "3|MILLER"}},
        {"ROWNUM is given before ORDER BY", "SELECT ROWNUM, ENAME FROM EMP WHERE DEPTNO = 10 ORDER BY ENAME DESC",
         nullptr, {"3|MILLER", "2|KING", "1|CLARK"}},
        {"ROWNUM < n with another condition", "SELECT ENAME FROM EMP WHERE ROWNUM < 4 AND DEPTNO = 30", nullptr,
         {"ALLEN", "MARTIN", "WARD"}},
        {"ROWNUM = 1", "SELECT ENAME FROM EMP WHERE ROWNUM = 1", nullptr, {"SMITH"}},
        {"ROWNUM = 2 finds nothing", "SELECT ENAME FROM EMP WHERE ROWNUM = 2", nullptr, {}},
        {"ROWNUM > 1 finds nothing", "SELECT ENAME FROM EMP WHERE ROWNUM > 1", nullptr, {}},
        {"ROWNUM >= 1 keeps every row", "SELECT COUNT(*) FROM (SELECT 1 FROM EMP WHERE ROWNUM >= 1)", nullptr, {"14"}},
        {"the first rows found, then sorted",
         "SELECT ENAME, SAL FROM EMP WHERE ROWNUM <= 4 ORDER BY SAL DESC", nullptr,
         {"JONES|2975", "ALLEN|1600", "WARD|1250", "SMITH|800"}},
        {"the number on the left, a qualified sort key",
         "SELECT E.ENAME FROM EMP E WHERE 3 >= ROWNUM ORDER BY E.ENAME", nullptr, {"ALLEN", "SMITH", "WARD"}},
        {"ROWNUM selected with a limit", "SELECT ENAME, ROWNUM FROM EMP WHERE ROWNUM <= 2", nullptr,
         {"ALLEN|2", "SMITH|1"}},
        {"a limited subquery", "SELECT DNAME FROM DEPT WHERE DEPTNO IN (SELECT DEPTNO FROM EMP WHERE ROWNUM <= 2)",
         nullptr, {"RESEARCH", "SALES"}},
        {"a limit in one branch of a UNION",
         "SELECT ENAME FROM EMP WHERE ROWNUM <= 1 UNION ALL SELECT DNAME FROM DEPT WHERE ROWNUM <= 1", nullptr,
         {"ACCOUNTING", "SMITH"}},
    });
}

// The sums can be checked from the five rows above: the first four salaries, 800 + 1600 + 1250 +
// 2975, make 6625. Sorting by SAL + NVL(COMM, 0) puts MARTIN second, with 1250 + 1400 = 2650,
// ahead of ALLEN with 1600 + 300. In the correlated case the count must start again for each outer
// row; one running count would let a single manager through instead of six.
TEST_F(QueryCorpusTest, RowNumbersBeforeGrouping) {
    // ROWNUM limits the rows that pass WHERE, in the order found, before GROUP BY, HAVING,
    // DISTINCT, aggregates and ORDER BY see them (the first rows: SMITH 20 CLERK 800, ALLEN
    // 30 SALESMAN 1600, WARD 30 SALESMAN 1250, JONES 20 MANAGER 2975, MARTIN 30 SALESMAN 1250).
    RunCases({
        {"groups of the first rows", "SELECT DEPTNO, COUNT(*) FROM EMP WHERE ROWNUM <= 5 GROUP BY DEPTNO ORDER BY DEPTNO",
         nullptr, {"20|2", "30|3"}},
        {"aggregates of the first rows", "SELECT COUNT(*), SUM(SAL), MAX(ENAME) FROM EMP WHERE ROWNUM <= 4", nullptr,
         {"4|6625|WARD"}},
        {"DISTINCT of the first rows", "SELECT DISTINCT JOB FROM EMP WHERE ROWNUM <= 3", nullptr, {"CLERK", "SALESMAN"}},
        {"a limit after another condition, with HAVING",
         "SELECT JOB, COUNT(*) FROM EMP WHERE DEPTNO = 30 AND ROWNUM <= 4 GROUP BY JOB HAVING COUNT(*) > 1", nullptr,
         {"SALESMAN|3"}},
        {"an alias, qualified columns, ORDER BY a position",
         "SELECT E.DEPTNO, AVG(E.SAL) FROM EMP E WHERE ROWNUM <= 2 GROUP BY E.DEPTNO ORDER BY 1", nullptr,
         {"20|800", "30|1600"}},
        {"COUNT(DISTINCT) over an owner's table", "SELECT COUNT(DISTINCT DEPTNO) FROM SCOTT.EMP WHERE ROWNUM <= 6",
         nullptr, {"2"}},
        {"an aggregate over a limited inline view",
         "SELECT COUNT(*), MIN(ENAME) FROM (SELECT * FROM EMP WHERE DEPTNO = 20) WHERE ROWNUM <= 3", nullptr,
         {"3|JONES"}},
        {"sorted by a key outside the select list", "SELECT ENAME FROM EMP WHERE ROWNUM <= 3 ORDER BY SAL DESC",
         nullptr, {"ALLEN", "WARD", "SMITH"}},
        {"sorted by an expression outside the select list",
         "SELECT ENAME FROM EMP WHERE ROWNUM <= 5 ORDER BY SAL + NVL(COMM, 0) DESC", nullptr,
         {"JONES", "MARTIN", "ALLEN", "WARD", "SMITH"}},
        {"ROWNUM selected, sorted by a key outside the list",
         "SELECT ROWNUM, ENAME FROM EMP WHERE ROWNUM <= 3 ORDER BY SAL", nullptr, {"1|SMITH", "3|WARD", "2|ALLEN"}},
        {"a limit in a correlated subquery",
         "SELECT ENAME FROM EMP M WHERE EXISTS (SELECT 1 FROM EMP E WHERE E.MGR = M.EMPNO AND ROWNUM <= 1)", nullptr,
         {"BLAKE", "CLARK", "FORD", "JONES", "KING", "SCOTT"}},
        {"ROWNUM selected with DISTINCT is numbered before it",
         "SELECT DISTINCT ROWNUM, JOB FROM EMP WHERE ROWNUM <= 3", nullptr, {"1|CLERK", "2|SALESMAN", "3|SALESMAN"}},
    });
}

// Numbers go to the rows let through, not to the rows read. With SAL > 2900 OR 2 >= ROWNUM, SMITH
// and ALLEN take 1 and 2. WARD would be 3, fails both sides and uses no number, so JONES becomes
// 3, then SCOTT 4, KING 5 and FORD 6. The ORDER BY ENAME afterwards rearranges the rows but leaves
// their numbers.
TEST_F(QueryCorpusTest, RowNumbersInOr) {
    // P AND (ROWNUM <= n OR Q): the first n rows that pass P, then those where Q holds too.
    RunCases({
        {"the first rows, or any that meet a condition", "SELECT ENAME FROM EMP WHERE ROWNUM <= 3 OR SAL > 2900",
         nullptr, {"ALLEN", "FORD", "JONES", "KING", "SCOTT", "SMITH", "WARD"}},
        {"a condition, then the first rows or another",
         "SELECT ENAME FROM EMP WHERE DEPTNO = 20 AND (ROWNUM < 3 OR JOB = 'ANALYST')", nullptr,
         {"FORD", "JONES", "SCOTT", "SMITH"}},
        {"every column, ROWNUM = 1 or another", "SELECT * FROM DEPT WHERE ROWNUM = 1 OR LOC = 'BOSTON'", nullptr,
         {"10|ACCOUNTING|NEW YORK", "40|OPERATIONS|BOSTON"}},
        {"ROWNUM selected numbers the rows let through",
         "SELECT ROWNUM, ENAME FROM EMP WHERE SAL > 2900 OR 2 >= ROWNUM ORDER BY ENAME", nullptr,
         {"2|ALLEN", "6|FORD", "3|JONES", "5|KING", "4|SCOTT", "1|SMITH"}},
    });
}

// UNION, INTERSECT and MINUS give distinct rows and UNION ALL keeps repeats, so KING's department
// 10 appears twice beside the four departments. The count over the set in parentheses is 5 jobs
// plus 4 department names, with none in common, hence 9.
TEST_F(QueryCorpusTest, SetOperations) {
    // MINUS is Oracle's word for what SQLite calls EXCEPT; the plain side avoids it by asking
    // directly for SAL >= 2000. That is the same set because no employee name occurs twice. In the
    // union ordered by position, the departments with their 0 come before the employees.
    RunCases({
        {"UNION removes duplicates", "SELECT JOB FROM EMP WHERE DEPTNO = 10 UNION SELECT JOB FROM EMP WHERE DEPTNO = 20",
         "SELECT JOB FROM EMP WHERE DEPTNO IN (10, 20) GROUP BY JOB", {}},
        {"UNION ALL keeps them", "SELECT DEPTNO FROM DEPT UNION ALL SELECT DEPTNO FROM EMP WHERE JOB = 'PRESIDENT'",
         nullptr, {"10", "10", "20", "30", "40"}},
        {"INTERSECT", "SELECT DEPTNO FROM DEPT INTERSECT SELECT DEPTNO FROM EMP", nullptr, {"10", "20", "30"}},
        {"MINUS", "SELECT DEPTNO FROM DEPT MINUS SELECT DEPTNO FROM EMP", nullptr, {"40"}},
        {"UNION ordered by position", "SELECT ENAME, SAL FROM EMP WHERE SAL > 2900 UNION SELECT DNAME, 0 FROM DEPT ORDER BY 2, 1",
         "SELECT ENAME, SAL FROM EMP WHERE SAL > 2900 UNION SELECT DNAME, 0 FROM DEPT ORDER BY 2, 1", {}},
        {"MINUS of joined rows",
         "SELECT E.ENAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO MINUS SELECT ENAME FROM EMP WHERE SAL < 2000",
         "SELECT ENAME FROM EMP WHERE SAL >= 2000", {}},
        {"UNION of texts with ||", "SELECT 'D:' || DNAME FROM DEPT WHERE DEPTNO = 10 UNION SELECT 'E:' || ENAME FROM EMP WHERE EMPNO = 7839",
         nullptr, {"D:ACCOUNTING", "E:KING"}},
        {"a set in parentheses", "SELECT COUNT(*) FROM (SELECT JOB FROM EMP UNION SELECT DNAME FROM DEPT)", nullptr, {"9"}},
    });
}

// Aggregates skip NULL: four commissions add up to 2200, so AVG(COMM) is 550, while NVL brings in
// all six employees of department 30 and gives 2200 / 6, or 366.667. Without GROUP BY, aggregates
// over no rows still give one row, with a count of 0 and NULL for the others.
TEST_F(QueryCorpusTest, Grouping) {
    // Averages are rounded inside the queries, as the two engines carry a different number of
    // digits and an unrounded 366.666... would differ in its tail. Where a date is grouped or
    // converted, the plain side cuts the stored text: its first 4 characters are the year and its
    // first 10 the day.
    RunCases({
        {"count, sum and average per department",
         "SELECT DEPTNO, COUNT(*), SUM(SAL), ROUND(AVG(SAL), 2) FROM EMP GROUP BY DEPTNO",
         "SELECT DEPTNO, COUNT(*), SUM(SAL), ROUND(AVG(SAL), 2) FROM EMP GROUP BY DEPTNO", {}},
        {"COUNT of a column skips NULL", "SELECT COUNT(COMM), COUNT(*), COUNT(DISTINCT DEPTNO) FROM EMP", nullptr,
         {"4|14|3"}},
        {"AVG skips NULL", "SELECT AVG(COMM) FROM EMP", nullptr, {"550"}},
        {"AVG over NVL counts every row", "SELECT ROUND(AVG(NVL(COMM, 0)), 3) FROM EMP WHERE DEPTNO = 30", nullptr,
         {"366.667"}},
        {"MIN and MAX of text and dates", "SELECT MIN(ENAME), MAX(ENAME), TO_CHAR(MIN(HIREDATE), 'YYYY-MM-DD') FROM EMP",
         "SELECT MIN(ENAME), MAX(ENAME), substr(MIN(HIREDATE), 1, 10) FROM EMP", {}},
        {"grouping by two columns", "SELECT DEPTNO, JOB, COUNT(*) FROM EMP GROUP BY DEPTNO, JOB",
         "SELECT DEPTNO, JOB, COUNT(*) FROM EMP GROUP BY DEPTNO, JOB", {}},
        {"HAVING", "SELECT JOB, SUM(SAL) FROM EMP GROUP BY JOB HAVING SUM(SAL) > 5000",
         "SELECT JOB, SUM(SAL) FROM EMP GROUP BY JOB HAVING SUM(SAL) > 5000", {}},
        {"WHERE and HAVING", "SELECT DEPTNO, MAX(SAL) FROM EMP WHERE JOB <> 'PRESIDENT' GROUP BY DEPTNO HAVING MAX(SAL) < 3000",
         "SELECT DEPTNO, MAX(SAL) FROM EMP WHERE JOB <> 'PRESIDENT' GROUP BY DEPTNO HAVING MAX(SAL) < 3000", {}},
        {"grouping by an expression", "SELECT TO_CHAR(HIREDATE, 'YYYY'), COUNT(*) FROM EMP GROUP BY TO_CHAR(HIREDATE, 'YYYY')",
         "SELECT substr(HIREDATE, 1, 4), COUNT(*) FROM EMP GROUP BY substr(HIREDATE, 1, 4)", {}},
        {"grouping a join", "SELECT D.DNAME, SUM(E.SAL) FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO GROUP BY D.DNAME ORDER BY 2 DESC",
         "SELECT D.DNAME, SUM(E.SAL) FROM EMP E JOIN DEPT D ON E.DEPTNO = D.DEPTNO GROUP BY D.DNAME ORDER BY 2 DESC", {}},
        {"aggregate of an expression", "SELECT SUM(SAL + NVL(COMM, 0)) FROM EMP", "SELECT SUM(SAL + IFNULL(COMM, 0)) FROM EMP", {}},
        {"aggregates over no rows", "SELECT COUNT(*), SUM(SAL), MAX(ENAME) FROM EMP WHERE DEPTNO = 40", nullptr, {"0|~|~"}},
        {"grouped by a date column", "SELECT HIREDATE, COUNT(*) FROM EMP GROUP BY HIREDATE HAVING COUNT(*) > 1",
         nullptr, {"03-DEC-81|2"}},
        {"salary grade distribution",
         "SELECT S.GRADE, COUNT(*) FROM EMP E, SALGRADE S WHERE E.SAL BETWEEN S.LOSAL AND S.HISAL GROUP BY S.GRADE",
         "SELECT S.GRADE, COUNT(*) FROM EMP E, SALGRADE S WHERE E.SAL BETWEEN S.LOSAL AND S.HISAL GROUP BY S.GRADE", {}},
        {"the builder's summary form",
         "SELECT \r\n  \"E\".\"JOB\", \r\n  SUM (\"E\".\"SAL\")\r\nFROM \r\n  \"EMP\" \"E\"\r\nGROUP BY \r\n  \"E\".\"JOB\"\r\n"
         "HAVING \r\n  SUM (\"E\".\"SAL\") >= 6000\r\nORDER BY \r\n  SUM (\"E\".\"SAL\") DESC ",
         "SELECT JOB, SUM(SAL) FROM EMP GROUP BY JOB HAVING SUM(SAL) >= 6000 ORDER BY 2 DESC", {}},
    });
}

// DECODE treats two NULLs as equal, which = does not: DECODE(COMM, NULL, ...) finds the three
// employees of department 10, while COMM = NULL finds nobody. Oracle also takes '' as NULL, unlike
// SQLite, so that case has its row by hand. The count of 5 is KING, who has no manager, plus the
// four with a commission.
TEST_F(QueryCorpusTest, DecodeNvlAndNulls) {
    // In the NVL case with a date the first argument decides the type, so '01-JAN-99' must be read
    // as a date, with RR placing 99 in 1999, before TO_CHAR formats it. The bonus case multiplies
    // by 1.1 and 1.05 and relies on PlainText to drop the binary noise on the expected side.
    RunCases({
        {"DECODE with a default",
         "SELECT ENAME, DECODE(DEPTNO, 10, 'NY', 20, 'DAL', 'OTHER') FROM EMP WHERE EMPNO IN (7782, 7369, 7499)",
         nullptr, {"ALLEN|OTHER", "CLARK|NY", "SMITH|DAL"}},
        {"DECODE without a default gives NULL", "SELECT DECODE(JOB, 'CLERK', 1) FROM EMP WHERE EMPNO = 7839", nullptr, {"~"}},
        {"DECODE matches NULL", "SELECT ENAME FROM EMP WHERE DECODE(COMM, NULL, 'none', 'some') = 'none' AND DEPTNO = 10",
         nullptr, {"CLARK", "KING", "MILLER"}},
        {"DECODE for a bonus in arithmetic",
         "SELECT ENAME, SAL * DECODE(JOB, 'ANALYST', 1.1, 'CLERK', 1.05, 1) FROM EMP WHERE DEPTNO = 20",
         "SELECT ENAME, SAL * (CASE JOB WHEN 'ANALYST' THEN 1.1 WHEN 'CLERK' THEN 1.05 ELSE 1 END) FROM EMP WHERE DEPTNO = 20", {}},
        {"NVL in arithmetic", "SELECT ENAME, SAL + NVL(COMM, 0) FROM EMP WHERE DEPTNO = 30",
         "SELECT ENAME, SAL + IFNULL(COMM, 0) FROM EMP WHERE DEPTNO = 30", {}},
        {"arithmetic with NULL is NULL", "SELECT ENAME, SAL + COMM FROM EMP WHERE DEPTNO = 10", nullptr,
         {"CLARK|~", "KING|~", "MILLER|~"}},
        {"comparison with NULL finds nothing", "SELECT ENAME FROM EMP WHERE COMM = NULL", nullptr, {}},
        {"IS NULL and IS NOT NULL", "SELECT COUNT(*) FROM EMP WHERE MGR IS NULL OR COMM IS NOT NULL", nullptr, {"5"}},
        {"the empty text is NULL", "SELECT COUNT(*) FROM EMP WHERE '' IS NULL", nullptr, {"14"}},
        {"NVL of a text", "SELECT NVL(TO_CHAR(COMM), 'none') FROM EMP WHERE EMPNO IN (7499, 7369)", nullptr,
         {"300", "none"}},
        {"CASE searched", "SELECT ENAME, CASE WHEN SAL < 1000 THEN 'low' WHEN SAL < 3000 THEN 'mid' ELSE 'high' END FROM EMP WHERE DEPTNO = 20",
         "SELECT ENAME, CASE WHEN SAL < 1000 THEN 'low' WHEN SAL < 3000 THEN 'mid' ELSE 'high' END FROM EMP WHERE DEPTNO = 20", {}},
        {"NOT IN with a NULL in the list finds nothing", "SELECT ENAME FROM EMP WHERE MGR NOT IN (7839, NULL)", nullptr, {}},
        {"NVL with a date default", "SELECT TO_CHAR(NVL(SHIPPED, '01-JAN-99'), 'YYYY-MM-DD') FROM ORDERS WHERE ORDNO = 603",
         nullptr, {"1999-01-01"}},
        {"GREATEST and LEAST of numbers", "SELECT GREATEST(SAL, 2000), LEAST(SAL, 2000) FROM EMP WHERE EMPNO = 7369",
         nullptr, {"2000|800"}},
    });
}

// A number added to a DATE counts days: order 601 was placed at 09:30, so 1/24 more is 10:30. A
// third of a day has no exact decimal form and must be rounded to the second, or 08:00:00 would
// show as 07:59:59. The hire date 17-NOV-81 less 365 days is 1980-11-17, as no leap day lies
// between.
TEST_F(QueryCorpusTest, DateArithmeticAndConversions) {
    // The plain form of BETWEEN ends at '1981-06-30 23:59:59' because a stored '1981-06-30
    // 00:00:00' sorts after the bare '1981-06-30' and that day would be lost. The cast of a
    // julianday difference to INTEGER cuts off the fraction, as TRUNC does. Some cases compare
    // with 'YYYY-MM-DD' texts while the session format is DD-MON-RR; both forms have to be read as
    // dates. The SYSDATE cases need no more than a clock set well after 1987.
    RunCases({
        {"DATE + days", "SELECT TO_CHAR(HIREDATE + 30, 'YYYY-MM-DD') FROM EMP WHERE EMPNO = 7499", nullptr, {"1981-03-22"}},
        {"days + DATE", "SELECT TO_CHAR(1 + HIREDATE, 'YYYY-MM-DD') FROM EMP WHERE EMPNO = 7369", nullptr, {"1980-12-18"}},
        {"DATE - days", "SELECT TO_CHAR(HIREDATE - 365, 'YYYY-MM-DD') FROM EMP WHERE EMPNO = 7839", nullptr, {"1980-11-17"}},
        {"DATE + a fraction of a day",
         "SELECT TO_CHAR(ORDERED + 1/24, 'YYYY-MM-DD HH24:MI:SS') FROM ORDERS WHERE ORDNO = 601", nullptr,
         {"1997-01-06 10:30:00"}},
        {"DATE + a third of a day rounds to the second",
         "SELECT TO_CHAR(TO_DATE('01-JAN-97') + 1/3, 'HH24:MI:SS') FROM DUAL", nullptr, {"08:00:00"}},
        {"DATE - DATE in whole days", "SELECT TO_DATE('01-JAN-1982', 'DD-MON-YYYY') - HIREDATE FROM EMP WHERE EMPNO = 7369",
         "SELECT CAST(julianday('1982-01-01') - julianday(HIREDATE) AS INTEGER) FROM EMP WHERE EMPNO = 7369", {}},
        {"DATE - DATE with a fraction", "SELECT SHIPPED - ORDERED FROM ORDERS WHERE ORDNO = 601", nullptr, {"2.25"}},
        {"days between in a condition", "SELECT ORDNO FROM ORDERS WHERE SHIPPED - ORDERED > 2.5", nullptr, {"602", "604"}},
        {"the date default in the session format", "SELECT HIREDATE FROM EMP WHERE EMPNO = 7788", nullptr, {"19-APR-87"}},
        {"the value of a date expression in the session format", "SELECT HIREDATE + 1 FROM EMP WHERE EMPNO = 7788",
         nullptr, {"20-APR-87"}},
        {"a text compared with a DATE is read in the session format",
         "SELECT ENAME FROM EMP WHERE HIREDATE >= '01-JAN-82'",
         "SELECT ENAME FROM EMP WHERE HIREDATE >= '1982-01-01'", {}},
        {"a text before the DATE", "SELECT COUNT(*) FROM EMP WHERE '31-DEC-80' > HIREDATE", nullptr, {"1"}},
        {"BETWEEN two texts on a DATE",
         "SELECT ENAME FROM EMP WHERE HIREDATE BETWEEN '01-JAN-81' AND '30-JUN-81'",
         "SELECT ENAME FROM EMP WHERE HIREDATE BETWEEN '1981-01-01' AND '1981-06-30 23:59:59'", {}},
        {"IN a list of texts on a DATE", "SELECT ENAME FROM EMP WHERE HIREDATE IN ('03-DEC-81', '17-NOV-81')",
         nullptr, {"FORD", "JAMES", "KING"}},
        {"a date in the stored form still compares",
         "SELECT ENAME FROM EMP WHERE HIREDATE > '1987-01-01'", nullptr, {"ADAMS", "SCOTT"}},
        {"TO_DATE compared with a DATE", "SELECT COUNT(*) FROM EMP WHERE HIREDATE < TO_DATE('1981-05-01', 'YYYY-MM-DD')",
         "SELECT COUNT(*) FROM EMP WHERE HIREDATE < '1981-05-01'", {}},
        {"SYSDATE minus days is a date", "SELECT COUNT(*) FROM EMP WHERE HIREDATE >= SYSDATE - 30", nullptr, {"0"}},
        {"SYSDATE is after every hire", "SELECT COUNT(*) FROM EMP WHERE HIREDATE < SYSDATE", nullptr, {"14"}},
        {"years of service", "SELECT ENAME, TRUNC((TO_DATE('1990-01-01', 'YYYY-MM-DD') - HIREDATE) / 365) FROM EMP WHERE DEPTNO = 10",
         "SELECT ENAME, CAST((julianday('1990-01-01') - julianday(HIREDATE)) / 365 AS INTEGER) FROM EMP WHERE DEPTNO = 10", {}},
        {"TO_CHAR of DATE + 1", "SELECT TO_CHAR(TO_DATE('28-FEB-1996', 'DD-MON-YYYY') + 1, 'DD-MON-YYYY') FROM DUAL",
         nullptr, {"29-FEB-1996"}},
        {"ADD_MONTHS and a text date", "SELECT TO_CHAR(ADD_MONTHS('31-JAN-97', 1), 'YYYY-MM-DD') FROM DUAL", nullptr,
         {"1997-02-28"}},
        {"a date escape compared with a DATE",
         "SELECT COUNT(*) FROM EMP WHERE HIREDATE < {ts '1981-01-01 00:00:00'}", nullptr, {"1"}},
        {"a date escape plus days", "SELECT TO_CHAR({d '1999-12-31'} + 1, 'YYYY-MM-DD') FROM DUAL", nullptr, {"2000-01-01"}},
        {"ordering by a date expression", "SELECT ORDNO FROM ORDERS ORDER BY ORDERED + 0 DESC", nullptr,
         {"605", "603", "602", "601", "604"}},
        {"TRUNC of a DATE compared", "SELECT ORDNO FROM ORDERS WHERE TRUNC(ORDERED) = '06-JAN-97'", nullptr, {"601"}},
        {"a DATE in the session format YYYY-MM-DD",
         "SELECT COUNT(*) FROM EMP WHERE HIREDATE BETWEEN '1981-01-01' AND '1981-12-31'", nullptr, {"10"}},
    });
}

// In Oracle || has the rank of + and binary -, taken left to right: 1 + 1 || 'x' is 2 and then
// '2x'. Multiplication still goes first, giving 'Total: 37.5'. NULL joined to a text adds nothing,
// so the result is 'SMITH.', where SQLite's || would give NULL; a plain query copied from the
// Oracle one would not serve here.
TEST_F(QueryCorpusTest, ConcatenationAndText) {
    // A text function applied to a DATE works on its session-format text: '03-DEC-81' has 9
    // characters, and SUBSTR from 4 for 3 gives DEC. TO_CHAR with the mask 99,999.99 keeps one
    // place for the sign and one for the unused leading digit, hence the two blanks before
    // 5,000.00.
    RunCases({
        {"|| with a number", "SELECT ENAME || ' earns ' || SAL FROM EMP WHERE EMPNO = 7369", nullptr, {"SMITH earns 800"}},
        {"|| binds as + and -, left to right", "SELECT 'Total: ' || QTY * PRICE FROM ORDERS WHERE ORDNO = 601",
         nullptr, {"Total: 37.5"}},
        {"+ then ||", "SELECT 1 + 1 || 'x' FROM DUAL", nullptr, {"2x"}},
        {"|| with a DATE uses the session format", "SELECT 'Hired ' || HIREDATE FROM EMP WHERE EMPNO = 7839", nullptr,
         {"Hired 17-NOV-81"}},
        {"|| with NULL", "SELECT ENAME || COMM || '.' FROM EMP WHERE EMPNO = 7369", nullptr, {"SMITH."}},
        {"|| in a condition", "SELECT ENAME FROM EMP WHERE JOB || '-' || DEPTNO = 'CLERK-10'", nullptr, {"MILLER"}},
        {"CONCAT", "SELECT CONCAT(DNAME, LOC) FROM DEPT WHERE DEPTNO = 40", nullptr, {"OPERATIONSBOSTON"}},
        {"UPPER, LOWER and LENGTH", "SELECT LOWER(ENAME), LENGTH(ENAME) FROM EMP WHERE UPPER(ENAME) = 'MARTIN'",
         nullptr, {"martin|6"}},
        {"SUBSTR and INSTR", "SELECT SUBSTR(DNAME, 1, 3), INSTR(DNAME, 'S') FROM DEPT WHERE DEPTNO = 20", nullptr,
         {"RES|3"}},
        {"SUBSTR of a DATE reads its text", "SELECT SUBSTR(HIREDATE, 4, 3) FROM EMP WHERE EMPNO = 7900", nullptr, {"DEC"}},
        {"LENGTH of a DATE", "SELECT LENGTH(HIREDATE) FROM EMP WHERE EMPNO = 7900", nullptr, {"9"}},
        {"a heading for a report line",
         "SELECT RPAD(ENAME, 8, '.') || LPAD(TO_CHAR(SAL), 6) FROM EMP WHERE EMPNO = 7369", nullptr,
         {"SMITH...   800"}},
        {"TO_CHAR of a number with a mask", "SELECT TO_CHAR(SAL, '99,999.99') FROM EMP WHERE EMPNO = 7839", nullptr,
         {"  5,000.00"}},
        {"TO_NUMBER of a text in arithmetic", "SELECT TO_NUMBER('12.5') * 2 FROM DUAL", nullptr, {"25"}},
        {"a numeric text in arithmetic", "SELECT '10' + 5 FROM DUAL", nullptr, {"15"}},
        {"a numeric text compared with a NUMBER", "SELECT ENAME FROM EMP WHERE SAL + 0 = '800'", nullptr, {"SMITH"}},
    });
}

// REGION holds 6 characters, so 'EAST' is stored with two blanks. A comparison of CHAR values or
// literals ignores such blanks, but with the VARCHAR2 column DNAME they count, so 'SALES ' finds
// nothing.
TEST_F(QueryCorpusTest, CharAndLike) {
    // In the row "6|EAST  |" the first bar separates the columns and the last belongs to the
    // value, put there by the query to make the blanks visible. LIKE on a DATE or a NUMBER matches
    // its text, so '13%' finds the salary 1300. The backslashes are doubled for C++; the client
    // sees 'A\_B' and ESCAPE '\'.
    RunCases({
        {"CHAR compares blank-padded with a literal", "SELECT ORDNO FROM ORDERS WHERE REGION = 'EAST'", nullptr,
         {"601", "603"}},
        {"trailing blanks of a literal do not count against CHAR", "SELECT ORDNO FROM ORDERS WHERE REGION = 'WEST  '",
         nullptr, {"602", "605"}},
        {"two literals compare blank-padded", "SELECT COUNT(*) FROM DUAL WHERE 'AB ' = 'AB'", nullptr, {"1"}},
        {"a CHAR value is stored blank-padded", "SELECT LENGTH(REGION), REGION || '|' FROM ORDERS WHERE ORDNO = 601",
         nullptr, {"6|EAST  |"}},
        {"a VARCHAR2 compares exactly", "SELECT COUNT(*) FROM DEPT WHERE DNAME = 'SALES '", nullptr, {"0"}},
        {"CHAR IN a list", "SELECT ORDNO FROM ORDERS WHERE REGION IN ('NORTH', 'WEST')", nullptr, {"602", "604", "605"}},
        {"LIKE respects case", "SELECT ENAME FROM EMP WHERE ENAME LIKE 'J%'", nullptr, {"JAMES", "JONES"}},
        {"LIKE with _", "SELECT ENAME FROM EMP WHERE ENAME LIKE '_A%'", nullptr, {"JAMES", "MARTIN", "WARD"}},
        {"NOT LIKE", "SELECT COUNT(*) FROM EMP WHERE ENAME NOT LIKE '%A%'", nullptr, {"7"}},
        {"LIKE on a DATE reads its text", "SELECT ENAME FROM EMP WHERE HIREDATE LIKE '%-87'", nullptr,
         {"ADAMS", "SCOTT"}},
        {"LIKE on a NUMBER reads its text", "SELECT ENAME FROM EMP WHERE SAL LIKE '13%'", nullptr, {"MILLER"}},
        {"LIKE with ESCAPE", "SELECT COUNT(*) FROM DUAL WHERE 'A_B' LIKE 'A\\_B' ESCAPE '\\'", nullptr, {"1"}},
    });
}

// Most of these rows are by hand because the engines divide differently: SQLite's 7 / 2 on
// integers is 3, Oracle's is 3.5. A quotient below one is written without its zero, so 300 / 1600
// is ".1875".
TEST_F(QueryCorpusTest, ArithmeticAndDivision) {
    // MOD(800, 300) is 200, and 800 / 7 = 114.2857... rounds to 114.3. In the last case DECODE
    // turns a QTY of 0 into NULL before the division, so the row gives NULL instead of stopping
    // the query with ORA-1476.
    RunCases({
        {"division in decimals", "SELECT 7 / 2 FROM DUAL", nullptr, {"3.5"}},
        {"division of columns", "SELECT ENAME, COMM / SAL FROM EMP WHERE EMPNO = 7499", nullptr, {"ALLEN|.1875"}},
        {"division by a NULL is NULL", "SELECT SAL / COMM FROM EMP WHERE EMPNO = 7369", nullptr, {"~"}},
        {"precedence of * over +", "SELECT 2 + 3 * 4 FROM DUAL", nullptr, {"14"}},
        {"parentheses", "SELECT (2 + 3) * 4 FROM DUAL", nullptr, {"20"}},
        {"left to right subtraction", "SELECT 10 - 4 - 3 FROM DUAL", nullptr, {"3"}},
        {"annual pay", "SELECT ENAME, 12 * SAL + NVL(COMM, 0) FROM EMP WHERE DEPTNO = 30 AND SAL > 1400",
         "SELECT ENAME, 12 * SAL + IFNULL(COMM, 0) FROM EMP WHERE DEPTNO = 30 AND SAL > 1400", {}},
        {"MOD and ROUND", "SELECT MOD(SAL, 300), ROUND(SAL / 7, 1) FROM EMP WHERE EMPNO = 7369", nullptr, {"200|114.3"}},
        {"a division kept away from zero by DECODE",
         "SELECT ORDNO, PRICE / DECODE(QTY, 0, NULL, QTY) FROM ORDERS WHERE ORDNO IN (602, 604, 605)", nullptr,
         {"602|.4", "604|~", "605|0"}},
    });
}

// Tests INSERT, UPDATE and DELETE by running the change and then a query on its effect. The check
// goes through the client and not through Plain, because the change is not committed and a second
// connection would not see it.
TEST_F(QueryCorpusTest, ChangesConvertValuesAndConditionsAsOracleDoes) {
    struct Change {
        const char* what;
        const char* statement;
        // Run after the change, in the same session. Its rows are compared in the order they come,
        // without the sorting of RunCases, so a check that gives several rows needs an ORDER BY.
        const char* check;
        std::vector<std::string> rows;
    };
    // Worked numbers: '29-FEB-00' is accepted because RR makes it 2000, a leap year, and a day
    // later is 01-MAR-00. In department 30, BLAKE goes from 2850 to 1425 and from no commission to
    // 100, while ALLEN and WARD, hired before May 1981, stay as they were. Deleting those above
    // the department's top salary of 2850 removes four of 14. The USER case tests just for a
    // value, as the name depends on the logon.
    const Change cases[] = {
        {"a text stored into a DATE column is read in the session format",
         "UPDATE EMP SET HIREDATE = '01-JAN-99' WHERE EMPNO = 7369",
         "SELECT TO_CHAR(HIREDATE, 'YYYY-MM-DD') FROM EMP WHERE EMPNO = 7369", {"1999-01-01"}},
        {"a DELETE compares a DATE with a text as a date", "DELETE FROM EMP WHERE HIREDATE < '01-JAN-82'",
         "SELECT ENAME FROM EMP ORDER BY ENAME", {"ADAMS", "MILLER", "SCOTT"}},
        {"INSERT converts each value to its column's type",
         "INSERT INTO EMP (EMPNO, ENAME, HIREDATE, SAL) VALUES (8000, 'NEW', '15-MAR-99', '1234.5')",
         "SELECT TO_CHAR(HIREDATE, 'YYYY-MM-DD'), SAL + 1 FROM EMP WHERE EMPNO = 8000", {"1999-03-15|1235.5"}},
        {"INSERT without a column list follows the table's columns",
         "INSERT INTO EMP VALUES (8001, 'OTHER', 'CLERK', NULL, '29-FEB-00', 900, NULL, 40)",
         "SELECT HIREDATE + 1 FROM EMP WHERE EMPNO = 8001", {"01-MAR-00"}},
        {"UPDATE with arithmetic, NVL and a date condition",
         "UPDATE EMP SET SAL = SAL / 2, COMM = NVL(COMM, 0) + 100 WHERE DEPTNO = 30 AND HIREDATE >= '01-MAY-81'",
         "SELECT ENAME, SAL, COMM FROM EMP WHERE DEPTNO = 30 ORDER BY ENAME",
         {"ALLEN|1600|300", "BLAKE|1425|100", "JAMES|475|100", "MARTIN|625|1500", "TURNER|750|100", "WARD|1250|500"}},
        {"|| in the values", "INSERT INTO DEPT VALUES (50, 'NEW ' || 'DEPT', 'HOME')",
         "SELECT DNAME FROM DEPT WHERE DEPTNO = 50", {"NEW DEPT"}},
        {"USER in the values is no column", "INSERT INTO DEPT VALUES (51, SUBSTR(USER, 1, 4), 'HOME')",
         "SELECT COUNT(*) FROM DEPT WHERE DEPTNO = 51 AND DNAME IS NOT NULL", {"1"}},
        {"a DATE stored into a text column is written in the session format",
         "UPDATE DEPT SET LOC = TO_DATE('1999-12-31', 'YYYY-MM-DD') WHERE DEPTNO = 40",
         "SELECT LOC FROM DEPT WHERE DEPTNO = 40", {"31-DEC-99"}},
        {"a DELETE with a quantified subquery and an alias",
         "DELETE FROM EMP E WHERE E.SAL > ALL (SELECT SAL FROM EMP WHERE DEPTNO = 30)",
         "SELECT COUNT(*) FROM EMP", {"10"}},
        {"qualified columns set through an alias",
         "UPDATE EMP E SET E.COMM = 0 WHERE E.COMM IS NULL AND E.DEPTNO = 10",
         "SELECT COUNT(*) FROM EMP WHERE COMM = 0", {"4"}},
        {"a CHAR column set is padded to its length", "UPDATE ORDERS SET STATUS = 'X' WHERE ORDNO = 601",
         "SELECT LENGTH(STATUS), STATUS || '.' FROM ORDERS WHERE ORDNO = 601", {"3|X  ."}},
        {"an owner before the table", "UPDATE SCOTT.DEPT SET LOC = LOC || '!' WHERE DEPTNO = 10",
         "SELECT LOC FROM DEPT WHERE DEPTNO = 10", {"NEW YORK!"}},
    };
    for (const Change& c : cases) {
        SCOPED_TRACE(std::string(c.what) + "\n" + c.statement);
        // Holds the first error of the pair: the check is run only after the change has succeeded,
        // and it reports into the same variable.
        int code = Run(c.statement);
        std::vector<std::string> rows;
        if (code == 0) rows = Flatten(Query(c.check, &code));
        if (code == 0) {
            // Compared only when both statements ran. Otherwise the rows would be empty or
            // incomplete and would add a second, misleading failure to the one about the code.
            EXPECT_EQ(rows, c.rows);
        } else {
            ExpectListedFailure(c.what, code);  // of the change or of its check
        }
        // Brings back the original rows after each change, failed ones included, since each
        // expected result is worked out from the unchanged schema and a kept DELETE would spoil
        // the cases after it.
        MustRun("ROLLBACK");
    }
}

// Checks which Oracle error a statement ends with, as an application may branch on the number.
// Failure reports the first code met at parse, describe or fetch, so a case does not tell at which
// stage the error came.
TEST_F(QueryCorpusTest, FailuresCarryOraclesCodes) {
    struct Failing {
        // Also the key for the back end's list of differing codes; these cases have no separate
        // description, so an edit to the text must be repeated in that list.
        const char* statement;
        // The number without its ORA- prefix. A 0 says that the statement must succeed.
        int code;
    };
    // Neighbouring rows often test two sides of one rule. Order 605 has a PRICE of 0, so PRICE /
    // QTY is fine and QTY / PRICE must give 1476. 'N' || 1 + 1 fails because the left side is
    // joined first and 'N1' is then no number. MAX(AVG(SAL)) gives 978 without a GROUP BY and is
    // allowed with one, but beside a plain DEPTNO it gives 937.
    const Failing cases[] = {
        {"SELECT SAL / 0 FROM EMP", 1476},
        {"SELECT PRICE / QTY FROM ORDERS WHERE ORDNO = 605 OR QTY = 0", 0},
        {"SELECT QTY / PRICE FROM ORDERS WHERE ORDNO = 605", 1476},
        {"SELECT HIREDATE + HIREDATE FROM EMP", 975},
        {"SELECT 1 - HIREDATE FROM EMP", 932},
        {"SELECT ENAME FROM EMP WHERE HIREDATE > '1-2-3-4'", 1843},
        {"SELECT ENAME FROM EMP WHERE HIREDATE > 'soon'", 1858},
        {"SELECT 'abc' + 1 FROM DUAL", 1722},
        {"SELECT ENAME FROM EMP WHERE SAL = 'many'", 1722},
        {"SELECT 'N' || 1 + 1 FROM DUAL", 1722},
        {"SELECT MAX(AVG(SAL)) FROM EMP", 978},
        {"INSERT INTO EMP (EMPNO, SAL) VALUES (9000, 'lots')", 1722},
        {"INSERT INTO ORDERS (ORDNO, STATUS) VALUES (700, 'LONG')", 1401},
        // A value to insert cannot name a column, not even the table's own.
        {"INSERT INTO DEPT VALUES (60, DNAME, 'X')", 984},
        {"INSERT INTO DEPT (DEPTNO, DNAME) VALUES (60, UPPER(LOC))", 984},
        {"UPDATE EMP SET HIREDATE = 'soon' WHERE EMPNO = 7369", 1858},
        // A row's number is no value of its group.
        {"SELECT ROWNUM, DEPTNO, COUNT(*) FROM EMP GROUP BY DEPTNO", 979},
        {"SELECT DEPTNO FROM EMP GROUP BY DEPTNO HAVING COUNT(*) > ROWNUM", 979},
        {"SELECT ROWNUM, COUNT(*) FROM EMP", 937},
        // ROWNUM forms the client does not give: it says so rather than give other rows.
        {"SELECT MAX(ROWNUM) FROM EMP", 3001},
        {"SELECT D.DNAME, COUNT(*) FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO AND ROWNUM <= 5 GROUP BY D.DNAME", 3001},
        {"SELECT E.ENAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO AND ROWNUM <= 3 ORDER BY D.LOC", 3001},
        // In these the count depends on which rows came through before.
        {"SELECT ENAME FROM EMP WHERE ROWNUM = 2 OR SAL > 2900", 3001},
        {"SELECT ENAME FROM EMP WHERE ROWNUM > 1 OR SAL > 2900", 3001},
        {"SELECT ENAME FROM EMP WHERE NOT (ROWNUM <= 2 AND SAL > 1000)", 3001},
        {"SELECT DEPTNO, MAX(AVG(SAL)) FROM EMP GROUP BY DEPTNO", 937},
        // A condition is no select item: Oracle takes the list as ending before it.
        {"SELECT ENAME = 'KING' FROM EMP", 923},
        {"SELECT ENAME, (SAL > 1000) FROM EMP", 923},
        {"SELECT ENAME LIKE 'K%' FROM EMP", 923},
    };
    for (const Failing& c : cases) {
        SCOPED_TRACE(c.statement);
        // Holds 0 if the statement ran after all. Unless 0 is what the case expects, that is
        // reported as ORA-0 by the lookup below, like a wrong code.
        int code = Failure(c.statement);
        if (code == c.code) continue;
        // Reached on a mismatch alone. The code passed is the one that came and not the one
        // expected, so the back end's list has to hold what that back end really gives.
        ExpectListedFailure(c.statement, code);
    }
}

// A LONG or LONG RAW column can be selected, stored and tested for NULL; anywhere else in an
// expression Oracle refuses it with ORA-00997, where a comparison would otherwise match nothing
// and succeed.
TEST_F(QueryCorpusTest, LongColumnsAreOnlySelectedStoredOrTestedForNull) {
    // The allowed uses come first, to show that the check for a LONG does not refuse too much:
    // selecting it, through a join or a view as well, and IS NULL even in parentheses and under
    // NOT. In the union, memo 2 alone has no NOTE, so 2 + 10 adds the 12; 1, 2, 3 and 12 are
    // compared after sorting as texts.
    RunCases({
        {"a LONG selected where it is not NULL", "SELECT ID, NOTE FROM MEMOS WHERE NOTE IS NOT NULL",
         nullptr, {"1|abc", "3|a longer note"}},
        {"a LONG RAW tested for NULL", "SELECT ID, TAG FROM MEMOS WHERE PIC IS NULL", nullptr, {"2|none"}},
        {"IS NULL of a LONG in parentheses, under NOT",
         "SELECT ID FROM MEMOS WHERE NOT ((NOTE) IS NULL) AND TAG = 'x'", nullptr, {"3"}},
        {"a LONG selected over a join, sorted by another column",
         "SELECT M.ID, M.NOTE FROM MEMOS M, MEMOS N WHERE M.ID = N.ID AND N.TAG <> 'none' ORDER BY M.ID DESC",
         nullptr, {"3|a longer note", "1|abc"}},
        {"a LONG through an inline view", "SELECT NOTE FROM (SELECT ID, NOTE FROM MEMOS) WHERE ID = 1",
         nullptr, {"abc"}},
        {"a set operation of the other columns beside a LONG",
         "SELECT ID FROM MEMOS UNION SELECT ID + 10 FROM MEMOS WHERE NOTE IS NULL", nullptr, {"1", "2", "3", "12"}},
    });
    // Each of these must end with ORA-997. They place the LONG in comparisons, functions,
    // arithmetic, aggregates, views, subqueries, changes and set operations, since a place where
    // the check does not look would let the statement run. The statement text doubles as the key
    // in the back end's list.
    const char* const refused[] = {
        "SELECT ID FROM MEMOS WHERE PIC = 'abc'",
        "SELECT ID FROM MEMOS WHERE PIC = HEXTORAW('616263')",
        "SELECT ID FROM MEMOS WHERE NOTE = 'abc'",
        "SELECT ID FROM MEMOS WHERE TAG = NOTE",
        "SELECT ID FROM MEMOS WHERE (NOTE) <> 'abc'",
        "SELECT ID FROM MEMOS WHERE NOTE LIKE 'a%'",
        "SELECT ID FROM MEMOS WHERE NOTE NOT IN ('abc', 'x')",
        "SELECT ID FROM MEMOS WHERE NOTE BETWEEN 'a' AND 'b'",
        "SELECT ID FROM MEMOS WHERE TAG IN (NOTE, 'x')",
        "SELECT UPPER(NOTE) FROM MEMOS",
        "SELECT NVL(NOTE, 'none') FROM MEMOS",
        "SELECT LENGTH(PIC) FROM MEMOS",
        "SELECT NOTE || '.' FROM MEMOS",
        "SELECT ID + NOTE FROM MEMOS",
        "SELECT MAX(NOTE) FROM MEMOS",
        "SELECT COUNT(PIC) FROM MEMOS",
        "SELECT ID FROM MEMOS WHERE NVL(NOTE, 'x') = 'x'",
        "SELECT ID FROM (SELECT ID, NOTE FROM MEMOS) WHERE NOTE = 'abc'",
        "SELECT ID FROM MEMOS WHERE ID IN (SELECT ID FROM MEMOS WHERE PIC = '616263')",
        "SELECT TAG, COUNT(*) FROM MEMOS GROUP BY TAG HAVING MAX(NOTE) > 'a'",
        "UPDATE MEMOS SET TAG = 'y' WHERE NOTE = 'abc'",
        "UPDATE MEMOS SET TAG = SUBSTR(NOTE, 1, 3)",
        "DELETE FROM MEMOS WHERE NOTE LIKE 'a%'",
        "INSERT INTO MEMOS (ID, TAG) SELECT ID + 10, UPPER(NOTE) FROM MEMOS",
        // A set operation compares whole rows.
        "SELECT ID, NOTE FROM MEMOS UNION SELECT ID, NOTE FROM MEMOS",
        "SELECT TAG FROM MEMOS UNION ALL SELECT NOTE FROM MEMOS",
        "SELECT ID FROM MEMOS WHERE ID IN (SELECT ID FROM MEMOS MINUS SELECT 2 FROM DUAL) "
        "AND TAG IN (SELECT TAG FROM MEMOS INTERSECT SELECT PIC FROM MEMOS)",
    };
    for (const char* statement : refused) {
        SCOPED_TRACE(statement);
        int code = Failure(statement);
        // A different code, or 0 for a statement that ran, passes only if the back end lists it.
        // The message is examined just for 997, as an error listed instead carries another text.
        if (code != 997) {
            ExpectListedFailure(statement, code);
        } else {
            // Besides the number, the error text has to mention LONG, so that the user can tell
            // what kind of column was refused.
            EXPECT_NE(Detail().find("LONG"), std::string::npos) << Detail();
        }
        // The list contains UPDATE, DELETE and INSERT statements. Should one of them run where it
        // ought to be refused, this undoes it, and the statements after it and the checks below
        // still find the original memos.
        MustRun("ROLLBACK");
    }
    // Storing one is allowed: a LONG set and inserted.
    EXPECT_EQ(Run("UPDATE MEMOS SET NOTE = 'set ' || TAG WHERE ID = 2"), 0) << Detail();
    // This row gets no PIC, which the last query of the test relies on. These checks compare with
    // 0 directly and do not consult the back end's list, so a back end cannot excuse a failure to
    // store a LONG.
    EXPECT_EQ(Run("INSERT INTO MEMOS (ID, NOTE, TAG) VALUES (4, 'four', 'd')"), 0) << Detail();
    int code = 0;
    // Memo 2 has the TAG 'none', so the update before it must have stored 'set none'. The rows
    // come back through the same session, with both changes not yet committed.
    EXPECT_EQ(Flatten(Query("SELECT ID, NOTE FROM MEMOS WHERE ID IN (2, 4) ORDER BY ID", &code)),
              (std::vector<std::string>{"2|set none", "4|four"}));
    EXPECT_EQ(code, 0) << Detail();
    // The new memo 4 joins memo 2 here because a column left out of an INSERT is NULL, for a LONG
    // RAW as for other types.
    EXPECT_EQ(Flatten(Query("SELECT ID FROM MEMOS WHERE PIC IS NULL ORDER BY ID", &code)),
              (std::vector<std::string>{"2", "4"}));
    // Takes back the update and the insert, so that the test ends with the memos as the schema
    // made them.
    MustRun("ROLLBACK");
}

// Pins the storage form on which the plain comparison queries rest. With year, month and day in
// fixed widths, the order of the texts is the order of the dates, so SQLite can answer HIREDATE <
// '1981-05-01' without knowing about dates. It reads the SQLite file itself, whichever back end is
// in use.
TEST_F(QueryCorpusTest, DatesAreStoredAsSortableText) {
    // A date given without a time is still stored with midnight written out. Were it stored as a
    // bare day, texts of two lengths would mix in a column and equal dates could compare as
    // different.
    EXPECT_EQ(Plain("SELECT HIREDATE FROM EMP WHERE EMPNO = 7788"),
              std::vector<std::string>{"1987-04-19 00:00:00"});
    // A time of day is kept to the second, which the case adding 1/24 of a day to this same order
    // depends on.
    EXPECT_EQ(Plain("SELECT ORDERED FROM ORDERS WHERE ORDNO = 601"),
              std::vector<std::string>{"1997-01-06 09:30:00"});
}

}  // namespace
}  // namespace ociw32_test
