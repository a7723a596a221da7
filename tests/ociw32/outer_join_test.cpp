// Oracle's "(+)" outer joins: each statement with the rows Oracle gives for it, and the errors
// Oracle raises for the joins it refuses.
#include "client_fixture.h"
#include "sample_schema.h"

namespace ociw32_test {
namespace {

// Every test starts with its own copy of the sample tables, created by statements that run in the
// order of the list.
class OuterJoinTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        for (const char* sql : kSampleSchema) MustRun(sql);
    }
};

// The rows are listed in the order of the result, columns joined by "|" and NULL written as "~".
// The first field is the sentence shown when the case fails.
struct Case {
    const char* what;
    const char* statement;
    std::vector<std::string> rows;
};

TEST_F(OuterJoinTest, GivesTheRowsOracleGives) {
    // The (+) stands on the side that may be missing: its columns become NULL where nothing
    // matches. OPERATIONS has no employees and NOBODY has no department, so these two names show
    // which side was kept. The rows are compared in order, so a statement that returns several
    // needs an ORDER BY that settles their sequence. Some statements are laid out with quoted
    // names and line breaks as the builder writes them, so the mark is also met after a space,
    // before the equals sign and ahead of a line end.
    const Case cases[] = {
        {"left outer join as the builder writes it: every department, with or without employees",
         "SELECT \r\n  \"D\".\"DNAME\", \r\n  \"E\".\"ENAME\"\r\nFROM \r\n  \"DEPT\" \"D\", \r\n  \"EMP\" \"E\"\r\n"
         "WHERE \r\n  \"D\".\"DEPTNO\" = \"E\".\"DEPTNO\" (+) \r\nORDER BY \r\n  \"D\".\"DNAME\" ASC , \r\n  \"E\".\"ENAME\" ASC ",
         {"ACCOUNTING|CLARK", "ACCOUNTING|KING", "OPERATIONS|~", "RESEARCH|FORD", "RESEARCH|JONES",
          "RESEARCH|SMITH", "SALES|ALLEN", "SALES|BLAKE", "SALES|WARD"}},
        {"right outer join form (+)= keeps the same side",
         "SELECT \r\n  \"D\".\"DNAME\", \r\n  \"E\".\"ENAME\"\r\nFROM \r\n  \"EMP\" \"E\", \r\n  \"DEPT\" \"D\"\r\n"
         "WHERE \r\n  \"E\".\"DEPTNO\" (+)= \"D\".\"DEPTNO\"\r\nORDER BY \r\n  \"D\".\"DNAME\" ASC , \r\n  \"E\".\"ENAME\" ASC ",
         {"ACCOUNTING|CLARK", "ACCOUNTING|KING", "OPERATIONS|~", "RESEARCH|FORD", "RESEARCH|JONES",
          "RESEARCH|SMITH", "SALES|ALLEN", "SALES|BLAKE", "SALES|WARD"}},
        {"the other side: every employee, with or without a department",
         "SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO (+) ORDER BY E.ENAME",
         {"ALLEN|SALES", "BLAKE|SALES", "CLARK|ACCOUNTING", "FORD|RESEARCH", "JONES|RESEARCH",
          "KING|ACCOUNTING", "NOBODY|~", "SMITH|RESEARCH", "WARD|SALES"}},
        {"two columns: both comparisons belong to the join",
         "SELECT \r\n  \"P\".\"X\", \r\n  \"Q\".\"Y\"\r\nFROM \r\n  \"P\" \"P\", \r\n  \"Q\" \"Q\"\r\nWHERE \r\n  "
         "\"P\".\"K1\" = \"Q\".\"K1\" (+)  AND \r\n  \"P\".\"K2\" = \"Q\".\"K2\" (+) \r\nORDER BY \r\n  \"P\".\"X\" ASC ",
         {"a|p", "b|r", "c|~"}},
        {"chained over three tables, written out of order",
         "SELECT D.DNAME, E.ENAME, M.ENAME FROM EMP M, EMP E, DEPT D "
         "WHERE E.MGR = M.EMPNO (+) AND D.DEPTNO = E.DEPTNO (+) ORDER BY D.DNAME, E.ENAME",
         {"ACCOUNTING|CLARK|KING", "ACCOUNTING|KING|~", "OPERATIONS|~|~", "RESEARCH|FORD|JONES",
          "RESEARCH|JONES|KING", "RESEARCH|SMITH|FORD", "SALES|ALLEN|BLAKE", "SALES|BLAKE|KING",
          "SALES|WARD|BLAKE"}},
        {"an ordinary condition on the kept table filters after the join",
         "SELECT D.DNAME, E.ENAME FROM DEPT D, EMP E WHERE D.DEPTNO = E.DEPTNO (+) AND D.LOC <> 'DALLAS' "
         "ORDER BY D.DNAME, E.ENAME",
         {"ACCOUNTING|CLARK", "ACCOUNTING|KING", "OPERATIONS|~", "SALES|ALLEN", "SALES|BLAKE", "SALES|WARD"}},
        {"a condition on the outer table without (+) drops the rows of nulls",
         "SELECT D.DNAME, E.ENAME FROM DEPT D, EMP E WHERE D.DEPTNO = E.DEPTNO (+) AND E.SAL > 2000 "
         "ORDER BY D.DNAME, E.ENAME",
         {"ACCOUNTING|CLARK", "ACCOUNTING|KING", "RESEARCH|FORD", "RESEARCH|JONES", "SALES|BLAKE"}},
        {"the same condition with (+) is part of the join",
         "SELECT D.DNAME, E.ENAME FROM DEPT D, EMP E WHERE D.DEPTNO = E.DEPTNO (+) AND E.SAL (+) > 2000 "
         "ORDER BY D.DNAME, E.ENAME",
         {"ACCOUNTING|CLARK", "ACCOUNTING|KING", "OPERATIONS|~", "RESEARCH|FORD", "RESEARCH|JONES", "SALES|BLAKE"}},
        {"BETWEEN on the outer table inside the join",
         "SELECT D.DNAME, E.ENAME FROM DEPT D, EMP E WHERE D.DEPTNO = E.DEPTNO (+) AND "
         "E.SAL (+) BETWEEN 1000 AND 2000 ORDER BY D.DNAME, E.ENAME",
         {"ACCOUNTING|~", "OPERATIONS|~", "RESEARCH|~", "SALES|ALLEN", "SALES|WARD"}},
        {"a range join through BETWEEN with marks on both bounds",
         "SELECT E.ENAME, S.GRADE FROM EMP E, SALGRADE S WHERE E.SAL BETWEEN S.LOSAL (+) AND S.HISAL (+) "
         "ORDER BY E.ENAME",
         {"ALLEN|3", "BLAKE|4", "CLARK|4", "FORD|4", "JONES|4", "KING|~", "NOBODY|1", "SMITH|1", "WARD|2"}},
        {"grouped over an outer join: a department without employees counts 0",
         "SELECT \r\n  \"D\".\"DNAME\", \r\n  COUNT (\"E\".\"EMPNO\")\r\nFROM \r\n  \"DEPT\" \"D\", \r\n  \"EMP\" \"E\"\r\n"
         "WHERE \r\n  \"D\".\"DEPTNO\" = \"E\".\"DEPTNO\" (+) \r\nGROUP BY \r\n  \"D\".\"DNAME\"\r\nORDER BY \r\n  \"D\".\"DNAME\" ASC ",
         {"ACCOUNTING|2", "OPERATIONS|0", "RESEARCH|3", "SALES|3"}},
        {"an inner join after the outer one removes the unmatched rows again",
         "SELECT D.DNAME, E.ENAME, M.ENAME FROM DEPT D, EMP E, EMP M "
         "WHERE D.DEPTNO = E.DEPTNO (+) AND E.MGR = M.EMPNO ORDER BY D.DNAME, E.ENAME",
         {"ACCOUNTING|CLARK|KING", "RESEARCH|FORD|JONES", "RESEARCH|JONES|KING", "RESEARCH|SMITH|FORD",
          "SALES|ALLEN|BLAKE", "SALES|BLAKE|KING", "SALES|WARD|BLAKE"}},
        {"two outer tables, an OR condition without marks, in the grouped form",
         "SELECT \r\n  \"E\".\"ENAME\", \r\n  \"D\".\"DNAME\", \r\n  \"S\".\"GRADE\"\r\nFROM \r\n  \"EMP\" \"E\", \r\n  "
         "\"DEPT\" \"D\", \r\n  \"SALGRADE\" \"S\"\r\nWHERE \r\n  \"E\".\"DEPTNO\" = \"D\".\"DEPTNO\" (+)  AND \r\n  "
         "\"E\".\"SAL\" BETWEEN \"S\".\"LOSAL\" (+) AND \"S\".\"HISAL\" (+) AND \r\n   (  ( \"E\".\"JOB\" = 'CLERK' ) OR \r\n"
         "  ( \"E\".\"JOB\" = 'PRESIDENT' )  ) \r\nORDER BY \r\n  \"E\".\"ENAME\" ASC ",
         {"KING|ACCOUNTING|~", "NOBODY|~|1", "SMITH|RESEARCH|1"}},
        {"an outer table joined to two kept tables",
         "SELECT P.X, E.ENAME, Q.Y FROM P, EMP E, Q WHERE Q.K1 (+) = P.K1 AND Q.K2 (+) = E.EMPNO - 7368 "
         "AND E.EMPNO < 7500 ORDER BY P.X, E.ENAME",
         {"a|ALLEN|~", "a|SMITH|p", "b|ALLEN|~", "b|SMITH|p", "c|ALLEN|~", "c|SMITH|~"}},
        {"join conditions inside parentheses, table names as qualifiers, a filter with IN",
         "SELECT DEPT.DNAME, EMP.ENAME FROM DEPT, EMP WHERE ((DEPT.DEPTNO = EMP.DEPTNO (+)) AND "
         "(EMP.JOB (+) = 'MANAGER')) AND DEPT.DEPTNO IN (10, 40) ORDER BY DEPT.DNAME, EMP.ENAME",
         {"ACCOUNTING|CLARK", "OPERATIONS|~"}},
        {"unqualified columns are found in their tables",
         "SELECT DNAME, ENAME FROM DEPT, EMP WHERE DEPT.DEPTNO = EMP.DEPTNO (+) AND JOB (+) = 'MANAGER' "
         "AND LOC IN ('NEW YORK', 'BOSTON') ORDER BY DNAME",
         {"ACCOUNTING|CLARK", "OPERATIONS|~"}},
        {"owner-qualified tables",
         "SELECT \r\n  \"D\".\"DNAME\", \r\n  \"E\".\"ENAME\"\r\nFROM \r\n  \"SCOTT\".\"DEPT\" \"D\", \r\n  \"SCOTT\".\"EMP\" \"E\"\r\n"
         "WHERE \r\n  \"D\".\"DEPTNO\" = \"E\".\"DEPTNO\" (+)  AND \r\n  \"D\".\"DEPTNO\" = 40",
         {"OPERATIONS|~"}},
    };
    // The three cases on E.SAL show where a condition takes effect. Without a mark, E.SAL > 2000
    // is tested after the join, and the NULL salary beside OPERATIONS is not greater than 2000, so
    // that row goes. With the mark it only limits which employees match, so OPERATIONS stays with
    // "~". With the marked BETWEEN, ACCOUNTING and RESEARCH have employees but none in the range,
    // so each keeps a single row with "~".
    for (const Case& c : cases) {
        // Names the case in the failure output, since the compared rows alone do not tell which
        // statement they came from.
        SCOPED_TRACE(c.what);
        // A wrong result is recorded and the loop continues. In the grouped case, COUNT of a
        // column skips NULLs, which is why OPERATIONS counts 0 although the join gives it one row.
        // In the case with two kept tables, each of the three rows of P meets both employees, so
        // six rows remain whether or not Q matches.
        EXPECT_EQ(Flatten(Query(c.statement)), c.rows);
    }
}

// The refusals concern the form of the joins and the names in them, not the data, so the
// statements select a constant and no rows are looked at.
TEST_F(OuterJoinTest, RefusesWhatOracleRefuses) {
    // A statement with the number of the error it must raise, without the ORA prefix.
    struct Refused {
        const char* statement;
        int code;
    };
    // 1719 is for a mark under OR, with or without parentheses around it. 1468 is for one
    // comparison with marks on two tables. 1416 is for tables that are outer to each other,
    // directly as D and E in the fourth statement or in a ring as in the fifth: E depends on D, M
    // on E, and D again on M. There no table is left that the join could start from. 904 is for a
    // marked column that no table has.
    const Refused cases[] = {
        {"SELECT 1 FROM DEPT D, EMP E WHERE D.DEPTNO = E.DEPTNO (+) OR D.DEPTNO = 10", 1719},
        {"SELECT 1 FROM DEPT D, EMP E WHERE (D.DEPTNO = E.DEPTNO (+) OR D.DEPTNO = 10)", 1719},
        {"SELECT 1 FROM DEPT D, EMP E, EMP M WHERE E.DEPTNO (+) = M.DEPTNO (+)", 1468},
        {"SELECT 1 FROM DEPT D, EMP E WHERE D.DEPTNO = E.DEPTNO (+) AND E.DEPTNO = D.DEPTNO (+)", 1416},
        {"SELECT 1 FROM DEPT D, EMP E, EMP M WHERE D.DEPTNO = E.DEPTNO (+) AND E.MGR = M.EMPNO (+) "
         "AND M.DEPTNO = D.DEPTNO (+)", 1416},
        {"SELECT 1 FROM DEPT D, EMP E WHERE D.DEPTNO = NOSUCH (+)", 904},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.statement);
        // Starts at 0 for each statement, so one that is accepted cannot pass with the code of the
        // statement before it.
        int code = 0;
        // Passing the address asks for the error number, and the rows are dropped because only the
        // refusal matters.
        Query(c.statement, &code);
        // The message text is added because a bare pair of numbers would not say which rule was
        // applied instead.
        EXPECT_EQ(code, c.code) << MessageText(code);
    }
}

}  // namespace
}  // namespace ociw32_test
