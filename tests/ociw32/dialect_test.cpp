// The Oracle dialect: statements in the forms the statement builder writes, and the Oracle
// functions and operators, each with the rows Oracle gives.
#include "client_fixture.h"
#include "sample_schema.h"

namespace ociw32_test {
namespace {

class DialectTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        for (const char* sql : kSampleSchema) MustRun(sql);
    }

    std::string Value(const std::string& expression) {
        Rows rows = Query("SELECT " + expression + " FROM DUAL");
        if (rows.size() != 1) return "<" + std::to_string(rows.size()) + " rows>";
        return rows[0][0] ? *rows[0][0] : "~";
    }
};

struct Case {
    const char* what;
    const char* statement;
    std::vector<std::string> rows;
};

TEST_F(DialectTest, BuilderStatementsGiveOraclesRows) {
    const Case cases[] = {
        {"quoted names, line breaks, a comparison and ORDER BY",
         "SELECT \r\n  \"E\".\"ENAME\", \r\n  \"E\".\"SAL\"\r\nFROM \r\n  \"EMP\" \"E\"\r\nWHERE \r\n  "
         "\"E\".\"DEPTNO\" = 10\r\nORDER BY \r\n  \"E\".\"ENAME\" ASC ",
         {"CLARK|2450", "KING|5000"}},
        {"DISTINCT with its two blanks",
         "SELECT \r\n  DISTINCT  \"E\".\"JOB\"\r\nFROM \r\n  \"EMP\" \"E\"\r\nORDER BY \r\n  \"E\".\"JOB\" ASC ",
         {"ANALYST", "CLERK", "MANAGER", "PRESIDENT", "SALESMAN"}},
        {"GROUP BY, HAVING and ORDER BY on a summary",
         "SELECT \r\n  \"E\".\"DEPTNO\", \r\n  SUM (\"E\".\"SAL\")\r\nFROM \r\n  \"EMP\" \"E\"\r\nGROUP BY \r\n  "
         "\"E\".\"DEPTNO\"\r\nHAVING \r\n  SUM (\"E\".\"SAL\") > 6000\r\nORDER BY \r\n  SUM (\"E\".\"SAL\") DESC ",
         {"10|7450", "20|6775"}},
        {"nulls sort last ascending, grouped selection with OR",
         "SELECT \r\n  \"E\".\"ENAME\", \r\n  \"E\".\"COMM\"\r\nFROM \r\n  \"EMP\" \"E\"\r\nWHERE \r\n   (  "
         "\"E\".\"JOB\" = 'SALESMAN' OR \r\n  \"E\".\"JOB\" = 'CLERK'  ) \r\nORDER BY \r\n  \"E\".\"COMM\" ASC , \r\n  "
         "\"E\".\"ENAME\" ASC ",
         {"NOBODY|0", "ALLEN|300", "WARD|500", "SMITH|~"}},
        {"nulls sort first descending",
         "SELECT \r\n  \"E\".\"ENAME\"\r\nFROM \r\n  \"EMP\" \"E\"\r\nWHERE \r\n  \"E\".\"JOB\" IN ( 'SALESMAN','CLERK' )\r\n"
         "ORDER BY \r\n  \"E\".\"COMM\" DESC ",
         {"SMITH", "WARD", "ALLEN", "NOBODY"}},
        {"BETWEEN and NOT BETWEEN",
         "SELECT \r\n  \"E\".\"ENAME\"\r\nFROM \r\n  \"EMP\" \"E\"\r\nWHERE \r\n  \"E\".\"SAL\" BETWEEN 1250 AND 2450\r\n"
         "ORDER BY \r\n  \"E\".\"ENAME\" ASC ",
         {"ALLEN", "CLARK", "WARD"}},
        {"NOT BETWEEN",
         "SELECT \"E\".\"ENAME\" FROM \"EMP\" \"E\" WHERE \"E\".\"SAL\" NOT BETWEEN 1250 AND 2975 ORDER BY 1",
         {"FORD", "KING", "NOBODY", "SMITH"}},
        {"NOT IN leaves out the row whose value is NULL",
         "SELECT \"E\".\"ENAME\" FROM \"EMP\" \"E\" WHERE \"E\".\"DEPTNO\" NOT IN ( 10,20 ) ORDER BY 1",
         {"ALLEN", "BLAKE", "WARD"}},
        {"LIKE respects case",
         "SELECT \"E\".\"ENAME\" FROM \"EMP\" \"E\" WHERE \"E\".\"ENAME\" LIKE 'S%'", {"SMITH"}},
        {"a lower-case pattern finds nothing", "SELECT ENAME FROM EMP WHERE ENAME LIKE 's%'", {}},
        {"pattern form with two values",
         "SELECT \"E\".\"ENAME\" FROM \"EMP\" \"E\" WHERE (\"E\".\"ENAME\" LIKE 'S%' OR \"E\".\"ENAME\" LIKE 'W%') ORDER BY 1",
         {"SMITH", "WARD"}},
        {"NOT LIKE with AND and a '_' pattern",
         "SELECT \"E\".\"ENAME\" FROM \"EMP\" \"E\" WHERE (\"E\".\"ENAME\" NOT LIKE '%A%' AND \"E\".\"ENAME\" NOT LIKE '%O%') "
         "AND \"E\".\"ENAME\" LIKE '_____' ORDER BY 1",
         {"SMITH"}},
        {"LIKE with ESCAPE", "SELECT 1 FROM DUAL WHERE 'a_b' LIKE 'a\\_b' ESCAPE '\\' AND 'axb' NOT LIKE 'a\\_b' ESCAPE '\\'", {"1"}},
        {"summaries with DISTINCT", "SELECT COUNT (DISTINCT \"E\".\"JOB\"), COUNT (\"E\".\"COMM\"), COUNT(*) FROM \"EMP\" \"E\"",
         {"5|3|9"}},
        {"MAX and MIN per group",
         "SELECT \"E\".\"JOB\", MAX (\"E\".\"SAL\"), MIN (\"E\".\"ENAME\") FROM \"EMP\" \"E\" GROUP BY \"E\".\"JOB\" ORDER BY 1",
         {"ANALYST|3000|FORD", "CLERK|1000|NOBODY", "MANAGER|2975|BLAKE", "PRESIDENT|5000|KING", "SALESMAN|1600|ALLEN"}},
        {"grouped selection with nested groups",
         "SELECT \r\n  \"E\".\"ENAME\"\r\nFROM \r\n  \"EMP\" \"E\"\r\nWHERE \r\n   (  ( \"E\".\"DEPTNO\" = 20 AND \r\n  "
         "\"E\".\"SAL\" > 1000 ) OR \r\n  ( \"E\".\"JOB\" = 'PRESIDENT' )  ) \r\nORDER BY \r\n  \"E\".\"ENAME\" ASC ",
         {"FORD", "JONES", "KING"}},
        {"a string literal with a doubled quote", "SELECT 'O''Brien' FROM DUAL", {"O'Brien"}},
        {"an expression select field", "SELECT \"E\".\"SAL\" * 12 FROM \"EMP\" \"E\" WHERE \"E\".\"EMPNO\" = 7369", {"9600"}},
        {"MINUS", "SELECT DEPTNO FROM DEPT MINUS SELECT DEPTNO FROM EMP", {"40"}},
        {"UNIQUE", "SELECT UNIQUE DEPTNO FROM EMP WHERE DEPTNO IS NOT NULL ORDER BY 1", {"10", "20", "30"}},
        {"^= and ~= are <>", "SELECT COUNT(*) FROM EMP WHERE DEPTNO ^= 10 AND DEPTNO ~= 20", {"3"}},
        {"a date-as-text literal in the session's format",
         "SELECT ENAME FROM EMP WHERE HIREDATE = TO_DATE('17-DEC-80')", {}},  // YY is this century
        {"the empty text is NULL", "SELECT COUNT(*) FROM EMP WHERE '' IS NULL AND ENAME <> ''", {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Flatten(Query(c.statement)), c.rows);
    }
}

TEST_F(DialectTest, OracleFunctionsComputeAsOracles) {
    struct Expression {
        const char* text;
        const char* value;
    };
    const Expression cases[] = {
        {"7/2", "3.5"},
        {"1/3*3", "1"},
        {"-7/2", "-3.5"},
        {"0.1 + 0.2", ".3"},
        {"'a' || NULL || 'b'", "ab"},
        {"NULL || NULL", "~"},
        {"CONCAT('ab', NULL)", "ab"},
        {"NVL(NULL, 'dflt')", "dflt"},
        {"NVL('v', 'dflt')", "v"},
        {"DECODE(2, 1, 'one', 2, 'two', 'many')", "two"},
        {"DECODE(9, 1, 'one', 2, 'two', 'many')", "many"},
        {"DECODE(9, 1, 'one')", "~"},
        {"DECODE(NULL, NULL, 'null matches')", "null matches"},
        {"DECODE('2', 2, 'numeric')", "numeric"},
        {"SUBSTR('ABCDEFG', 3, 2)", "CD"},
        {"SUBSTR('ABCDEFG', -3)", "EFG"},
        {"SUBSTR('ABCDEFG', 0, 1)", "A"},
        {"SUBSTR('ABC', 2, 0)", "~"},
        {"INSTR('CORPORATE FLOOR', 'OR')", "2"},
        {"INSTR('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
        {"INSTR('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
        {"INSTR('ABC', 'Z')", "0"},
        {"UPPER('abc xyz')", "ABC XYZ"},
        {"LOWER('ABC')", "abc"},
        {"INITCAP('the SOAP')", "The Soap"},
        {"LTRIM('  xx  ')", "xx  "},
        {"RTRIM('  xx  ')", "  xx"},
        {"LTRIM('xyxzyab', 'xyz')", "ab"},
        {"RTRIM('abxyz', 'xyz')", "ab"},
        {"LPAD('7', 3, '0')", "007"},
        {"RPAD('ab', 4, '*')", "ab**"},
        {"LENGTH('abcd')", "4"},
        {"REPLACE('JACK and JUE', 'J', 'BL')", "BLACK and BLUE"},
        {"TO_NUMBER('12.50')", "12.5"},
        {"TO_NUMBER('-3')", "-3"},
        {"TO_CHAR(1234.5)", "1234.5"},
        {"TO_CHAR(0.5)", ".5"},
        {"TO_CHAR(1234.5, '9,999.99')", " 1,234.50"},
        {"TO_CHAR(-5, '999')", "  -5"},
        {"TO_CHAR(7, 'FM000')", "007"},
        {"TO_CHAR(12345, '999')", "####"},
        {"ROUND(2.5)", "3"},
        {"ROUND(-2.5)", "-3"},
        {"ROUND(2.675, 2)", "2.68"},
        {"ROUND(1234, -2)", "1200"},
        {"TRUNC(2.99)", "2"},
        {"TRUNC(-2.99)", "-2"},
        {"TRUNC(1234.5678, 2)", "1234.56"},
        {"MOD(11, 4)", "3"},
        {"MOD(-11, 4)", "-3"},
        {"MOD(5, 0)", "5"},
        {"GREATEST(3, 9, 4)", "9"},
        {"LEAST('b', 'a', 'c')", "a"},
        {"ABS(-4)", "4"},
        {"CHR(65) || ASCII('a')", "A97"},
        {"RAWTOHEX(HEXTORAW('0aff'))", "0AFF"},
        {"DUMMY", "X"},
    };
    for (const Expression& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Value(c.text), c.value);
    }
    int code = 0;
    Query("SELECT TO_NUMBER('12a') FROM DUAL", &code);
    EXPECT_EQ(code, 1722);
}

// The rows of INSERT ... SELECT and of UPDATE ... SET (columns) = (query) are stored as VALUES
// are: each item converted to the type of its column (a text into a DATE through the session's
// format, a DATE into a text in it, a text into a NUMBER, a value into a CHAR padded).
TEST_F(DialectTest, StoredQueryRowsAreConvertedToTheirColumnsTypes) {
    MustRun("ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-RR'");
    MustRun("CREATE TABLE HIST (D DATE, N NUMBER, C CHAR(4), V VARCHAR2(20))");
    struct Insert {
        const char* statement;
        const char* check;
        std::vector<std::string> rows;
    };
    const Insert cases[] = {
        {"INSERT INTO HIST SELECT '01-JAN-82', '42', 'ab', HIREDATE FROM EMP WHERE EMPNO = 7369",
         "SELECT TO_CHAR(D, 'YYYY-MM-DD'), N + 1, C || '|', V FROM HIST",
         {"1982-01-01|43|ab  ||17-DEC-80"}},
        {"INSERT INTO HIST (V, D) SELECT ENAME, '02-FEB-83' FROM EMP WHERE EMPNO = 7499 "
         "UNION ALL SELECT DNAME, NULL FROM DEPT WHERE DEPTNO = 10",
         "SELECT V, TO_CHAR(D, 'YYYY-MM-DD') FROM HIST ORDER BY V",
         {"ACCOUNTING|~", "ALLEN|1983-02-02"}},
        {"INSERT INTO HIST (D, C) (SELECT HIREDATE + 1, SUBSTR(JOB, 1, 3) FROM EMP "
         "WHERE EMPNO = 7839)",
         "SELECT TO_CHAR(D, 'YYYY-MM-DD'), C || '|' FROM HIST", {"1981-11-18|PRE |"}},
    };
    for (const Insert& c : cases) {
        SCOPED_TRACE(c.statement);
        MustRun("DELETE FROM HIST");
        MustRun(c.statement);
        EXPECT_EQ(Flatten(Query(c.check)), c.rows);
    }
    // SET (columns) = (query) stores its row the same way, correlated or not.
    MustRun("DELETE FROM HIST");
    MustRun("INSERT INTO HIST (V) VALUES ('SMITH')");
    MustRun("UPDATE HIST SET (D, V) = (SELECT '05-MAY-85', HIREDATE FROM EMP WHERE EMPNO = 7369)");
    EXPECT_EQ(Flatten(Query("SELECT TO_CHAR(D, 'YYYY-MM-DD'), V FROM HIST")),
              std::vector<std::string>{"1985-05-05|17-DEC-80"});
    MustRun("UPDATE HIST SET V = 'SMITH'");
    MustRun("UPDATE HIST H SET (N, C) = (SELECT TO_CHAR(SAL), SUBSTR(ENAME, 1, 2) FROM EMP "
            "WHERE ENAME = H.V)");
    EXPECT_EQ(Flatten(Query("SELECT N + 1, C || '|' FROM HIST")),
              std::vector<std::string>{"801|SM  |"});
    // CHAR(4) holds no 'PRESIDENT', and a text that is no date in the session format is no
    // DATE: neither is stored.
    MustRun("DELETE FROM HIST");
    EXPECT_EQ(Run("INSERT INTO HIST (C) SELECT JOB FROM EMP WHERE EMPNO = 7839"), 1401);
    EXPECT_EQ(Run("INSERT INTO HIST (D) SELECT 'soon' FROM DUAL"), 1858);
    EXPECT_EQ(Flatten(Query("SELECT COUNT(*) FROM HIST")), std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace ociw32_test
