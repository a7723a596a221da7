// Describe: Oracle internal types, sizes, precision and scale from declared column types and
// from expressions, names, nulls allowed, and the end of the select list.
#include <algorithm>

#include "client_fixture.h"
#include "textbook_schema.h"

namespace ociw32_test {
namespace {

struct Described {
    int code = 0;
    std::int32_t size = 0;
    std::int16_t type = 0;
    std::string name;
    std::int16_t precision = 0, scale = 0, nullOk = 0;
};

// Describes one select item of a statement through the call interface.
class Describing : public ClientTest {
protected:
    Described Describe(const std::string& sql, int position, std::int32_t room = 35) {
        Described d;
        EXPECT_EQ(oparse(cursor(), sql.c_str(), -1, 1, 2), 0);
        char name[64];
        std::int32_t nameLength = room;
        d.code = odescr(cursor(), position, &d.size, &d.type, name, &nameLength, nullptr,
                        &d.precision, &d.scale, &d.nullOk);
        if (d.code == 0) d.name.assign(name, static_cast<size_t>(nameLength));
        return d;
    }
};

class DescribeTest : public Describing {
protected:
    void SetUp() override {
        Describing::SetUp();
        MustRun("CREATE TABLE K (V2 VARCHAR2(30) NOT NULL, V VARCHAR(12), C CHAR(4), CH CHAR, "
                "N NUMBER(7,2), NP NUMBER(5), NN NUMBER, I INTEGER, D DATE, L LONG, R RAW(16), "
                "LR LONG RAW, RI ROWID, M MLSLABEL, T TEXT, F FLOAT)");
        MustRun("INSERT INTO K (V2, T) VALUES ('abc', 'a text of 27 characters....')");
        MustRun("INSERT INTO K (V2, T) VALUES ('abcdef', 'short')");
    }
};

TEST_F(DescribeTest, DeclaredTypesGiveOracleTypesAndSizes) {
    struct Case {
        const char* column;
        int type, size, precision, scale;
    };
    const Case cases[] = {
        {"V2", 1, 30, 0, 0},  {"V", 1, 12, 0, 0},  {"C", 96, 4, 0, 0},    {"CH", 96, 1, 0, 0},
        {"N", 2, 22, 7, 2},   {"NP", 2, 22, 5, 0}, {"NN", 2, 22, 0, 0},   {"I", 2, 22, 38, 0},
        {"D", 12, 7, 0, 0},   {"L", 8, 0, 0, 0},   {"R", 23, 16, 0, 0},   {"LR", 24, 0, 0, 0},
        {"RI", 11, 6, 0, 0},  {"M", 106, 255, 0, 0}, {"F", 2, 22, 126, -127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Described d = Describe(std::string("SELECT \"K\".\"") + c.column + "\" FROM \"K\" \"K\"", 1);
        ASSERT_EQ(d.code, 0);
        EXPECT_EQ(d.type, c.type);
        EXPECT_EQ(d.size, c.size);
        EXPECT_EQ(d.precision, c.precision);
        EXPECT_EQ(d.scale, c.scale);
        EXPECT_EQ(d.name, c.column);
    }
    EXPECT_EQ(Describe("SELECT V2, V FROM K", 1).nullOk, 0);
    EXPECT_EQ(Describe("SELECT V2, V FROM K", 2).nullOk, 1);
}

TEST_F(DescribeTest, ExpressionsAreTypedAsOracleTypesThem) {
    struct Case {
        const char* expression;
        int type, size;
    };
    const Case cases[] = {
        {"N * 2", 2, 22},
        {"COUNT(*)", 2, 22},
        {"SUM (\"K\".\"N\")", 2, 22},
        {"AVG(DISTINCT I)", 2, 22},
        {"LENGTH(V2)", 2, 22},
        {"MAX(D)", 12, 7},
        {"MIN(V2)", 1, 30},
        {"SYSDATE", 12, 7},
        {"TO_DATE('1995/7/4', 'YYYY/MM/DD')", 12, 7},
        {"{ts '1995-07-04 00:00:00.0'}", 12, 7},
        {"TO_CHAR(D, 'YYYY-MM-DD')", 1, 10},
        {"TO_CHAR(D)", 1, 9},
        {"TO_CHAR(N)", 1, 40},
        {"V2 || V", 1, 42},
        {"V2 || '-' || C", 1, 35},
        {"SUBSTR(V2, 2, 5)", 1, 5},
        {"UPPER(V)", 1, 12},
        {"NVL(V, V2)", 1, 30},
        {"DECODE(I, 1, 'one', 2, 'three', 'many')", 1, 5},
        {"'abc'", 96, 3},
        {"NULL", 1, 0},
        {"42", 2, 22},
        {"CASE WHEN I > 1 THEN V ELSE C END", 1, 12},
        {"TRUNC(N)", 2, 22},
        {"TRUNC(D)", 12, 7},
        {"ROWID", 11, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        Described d = Describe(std::string("SELECT ") + c.expression + " FROM K", 1);
        ASSERT_EQ(d.code, 0);
        EXPECT_EQ(d.type, c.type);
        EXPECT_EQ(d.size, c.size);
    }
}

TEST_F(DescribeTest, SetOperationsAreDescribedFromEveryBranch) {
    struct Case {
        const char* statement;
        int type, size;
        const char* name;
    };
    const Case cases[] = {
        {"SELECT V FROM K UNION SELECT V2 FROM K", 1, 30, "V"},
        {"SELECT V2 FROM K UNION ALL SELECT V FROM K", 1, 30, "V2"},
        {"SELECT NULL FROM K UNION SELECT D FROM K", 12, 7, "NULL"},
        {"SELECT D FROM K UNION SELECT NULL FROM K", 12, 7, "D"},
        {"SELECT C FROM K UNION ALL SELECT CH FROM K", 96, 4, "C"},
        {"SELECT CH FROM K UNION SELECT V FROM K", 1, 12, "CH"},
        {"SELECT 'ab' FROM DUAL UNION SELECT 'abcdef' FROM DUAL", 96, 6, "'AB'"},
        {"SELECT V AS SHORT FROM K INTERSECT SELECT V2 AS WIDE FROM K", 1, 30, "SHORT"},
        {"SELECT N FROM K MINUS SELECT I FROM K", 2, 22, "N"},
        {"SELECT V FROM K UNION SELECT V FROM K UNION SELECT T FROM K", 1, 27, "V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        Described d = Describe(c.statement, 1);
        ASSERT_EQ(d.code, 0);
        EXPECT_EQ(d.type, c.type);
        EXPECT_EQ(d.size, c.size);
        EXPECT_EQ(d.name, c.name);
    }
    Described number = Describe("SELECT N FROM K UNION SELECT NP FROM K", 1);
    EXPECT_EQ(number.precision, 0);
    EXPECT_EQ(number.scale, 0);
}

TEST_F(DescribeTest, ATextOfUnknownSizeIsMeasuredOnItsRows) {
    // Neither a TEXT column nor REPLACE tells its size: the longest value does.
    EXPECT_EQ(Describe("SELECT T FROM K", 1).size, 27);
    EXPECT_EQ(Describe("SELECT REPLACE(V2, 'b', 'bbbb') FROM K", 1).size, 9);
    EXPECT_EQ(Describe("SELECT T || V2 FROM K", 1).size, 30);
    Described unknown = Describe("SELECT (SELECT MAX(REPLACE(V2, 'b', 'bb')) FROM K) FROM DUAL", 1);
    EXPECT_EQ(unknown.type, 1);
    EXPECT_EQ(unknown.size, 7);
    Described number = Describe("SELECT (SELECT MAX(I) FROM K) + 0 FROM DUAL", 1);
    EXPECT_EQ(number.type, 2);
    // And the value then arrives whole in a buffer of the described size.
    Rows rows = Query("SELECT REPLACE(V2, 'b', 'bbbb') FROM K ORDER BY 1", nullptr, 7, 10);
    EXPECT_EQ(Flatten(rows), (std::vector<std::string>{"abbbbc", "abbbbcdef"}));
}

TEST_F(DescribeTest, NamesAreOracleHeadings) {
    EXPECT_EQ(Describe("SELECT \"K\".\"V2\" FROM \"K\" \"K\"", 1).name, "V2");
    EXPECT_EQ(Describe("SELECT v2 FROM k", 1).name, "V2");
    EXPECT_EQ(Describe("SELECT V2 AS first_name FROM K", 1).name, "FIRST_NAME");
    EXPECT_EQ(Describe("SELECT V2 \"Mixed Case\" FROM K", 1).name, "Mixed Case");
    EXPECT_EQ(Describe("SELECT SUM (\"K\".\"N\") FROM K", 1).name, "SUM(\"K\".\"N\")");
    EXPECT_EQ(Describe("SELECT n + 1 FROM K", 1).name, "N+1");
    // The name is cut to the room given, and not terminated.
    EXPECT_EQ(Describe("SELECT V2 AS A_RATHER_LONG_COLUMN_NAME FROM K", 1, 6).name, "A_RATH");
}

// SELECT * names a table's columns as Oracle does: a name created without quotes in upper
// case, a quoted one as written.
TEST_F(DescribeTest, StarNamesUnquotedColumnsInUpperCase) {
    MustRun("CREATE TABLE low (ename VARCHAR2(10), \"Mixed\" NUMBER, sal_2 NUMBER, "
            "\"two words\" CHAR(2))");
    const std::vector<std::string> expected = {"ENAME", "Mixed", "SAL_2", "two words"};
    for (const char* sql : {"SELECT * FROM low", "SELECT l.* FROM low l",
                            "SELECT * FROM (SELECT * FROM low)"}) {
        SCOPED_TRACE(sql);
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(Describe(sql, static_cast<int>(k) + 1).name, expected[k]);
        }
    }
}

// The columns of a primary key allow no NULL, as Oracle describes them, whether the key came
// with the table or later; dropping the key allows NULL again.
TEST_F(DescribeTest, PrimaryKeyColumnsAreDescribedNotNull) {
    MustRun("CREATE TABLE pk1 (id NUMBER PRIMARY KEY, note VARCHAR2(10))");
    MustRun("CREATE TABLE pk2 (a NUMBER, b NUMBER, c NUMBER)");
    MustRun("ALTER TABLE pk2 ADD CONSTRAINT pk2_pk PRIMARY KEY (a, b)");
    const struct {
        const char* sql;
        int position;
        std::int16_t nullOk;
    } cases[] = {
        {"SELECT id, note FROM pk1", 1, 0}, {"SELECT id, note FROM pk1", 2, 1},
        {"SELECT * FROM pk2", 1, 0},        {"SELECT * FROM pk2", 2, 0},
        {"SELECT * FROM pk2", 3, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(c.sql, c.position).nullOk, c.nullOk) << c.sql << " " << c.position;
    }
    MustRun("ALTER TABLE pk2 DROP PRIMARY KEY");
    EXPECT_EQ(Describe("SELECT * FROM pk2", 1).nullOk, 1);
}

TEST_F(DescribeTest, PastTheLastItemAndNonQueriesGive1007) {
    Described d = Describe("SELECT V2, N FROM K", 3);
    EXPECT_EQ(d.code, 1007);
    EXPECT_EQ(ReturnCode(*cursor()), 1007);
    EXPECT_EQ(Describe("SELECT V2, N FROM K", 0).code, 1007);
    EXPECT_EQ(Describe("UPDATE K SET V = 'x'", 1).code, 1007);
    EXPECT_EQ(Describe("SELECT * FROM K", 16).code, 0);
    EXPECT_EQ(Describe("SELECT * FROM K", 17).code, 1007);
    EXPECT_EQ(Describe("SELECT K.*, 1 FROM K", 17).type, 2);
}

// Report-style statements on the textbook schema, in the session format report users set.
class TextbookDescribeTest : public Describing {
protected:
    void SetUp() override {
        Describing::SetUp();
        for (int i = 0; i < kSharedStatements; ++i) MustRun(kSampleSchema[i]);
        for (const char* sql : kTextbookSchema) MustRun(sql);
        MustRun("ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-RR'");
    }
};

// The sizes are Oracle's rules worked out by hand on the declared types: ENAME VARCHAR2(10),
// JOB VARCHAR2(9), DNAME VARCHAR2(14), LOC VARCHAR2(13), STATUS CHAR(3); a NUMBER in a text
// is 40 characters, a DATE the longer of the session format (9) and the stored text (19).
TEST_F(TextbookDescribeTest, ReportStatementsAreDescribedAsWorkedOutByHand) {
    struct Case {
        const char* statement;
        int position, type, size;
        const char* name;  // null: not checked
    };
    const Case cases[] = {
        {"SELECT EMPNO, ENAME, HIREDATE, SAL FROM EMP", 2, 1, 10, "ENAME"},
        {"SELECT EMPNO, ENAME, HIREDATE, SAL FROM EMP", 3, 12, 7, "HIREDATE"},
        {"SELECT e.ename, d.dname FROM emp e, dept d WHERE e.deptno = d.deptno(+)", 2, 1, 14,
         "DNAME"},
        {"SELECT STATUS, REGION FROM ORDERS", 1, 96, 3, "STATUS"},
        // A later branch longer than the first: 10 + 2 + 9 + 1.
        {"SELECT DNAME FROM DEPT UNION SELECT ENAME || ' (' || JOB || ')' FROM EMP", 1, 1, 22,
         "DNAME"},
        {"SELECT ENAME FROM EMP UNION SELECT LOC FROM DEPT ORDER BY 1", 1, 1, 13, "ENAME"},
        {"SELECT ENAME, NULL FROM EMP UNION ALL SELECT DNAME, LOC FROM DEPT", 2, 1, 13, "NULL"},
        {"SELECT GRADE FROM SALGRADE MINUS SELECT DEPTNO FROM DEPT", 1, 2, 22, "GRADE"},
        {"SELECT 'Hired ' || HIREDATE FROM EMP", 1, 1, 25, nullptr},
        {"SELECT ENAME || ' earns ' || SAL * 12 FROM EMP", 1, 1, 57, nullptr},
        {"SELECT TO_CHAR(HIREDATE, 'DD.MM.YYYY') FROM EMP", 1, 1, 10, nullptr},
        {"SELECT TO_CHAR(HIREDATE) FROM EMP", 1, 1, 9, "TO_CHAR(HIREDATE)"},
        {"SELECT SUBSTR(ENAME, 1, 3) || '-' || SUBSTR(JOB, 1, 20) FROM EMP", 1, 1, 13, nullptr},
        {"SELECT LPAD(ENAME, 15, '*') FROM EMP", 1, 1, 15, nullptr},
        {"SELECT INITCAP(LOC) FROM DEPT", 1, 1, 13, "INITCAP(LOC)"},
        {"SELECT DECODE(DEPTNO, 10, 'ACCOUNTING', 20, 'RESEARCH', 'OTHER') FROM EMP", 1, 1, 10,
         nullptr},
        {"SELECT NVL(TO_CHAR(COMM), 'none') FROM EMP", 1, 1, 40, nullptr},
        {"SELECT CASE WHEN SAL > 2000 THEN 'HIGH' ELSE 'LOW' END FROM EMP", 1, 96, 4, nullptr},
        {"SELECT HIREDATE + 30 FROM EMP", 1, 12, 7, "HIREDATE+30"},
        {"SELECT SYSDATE - HIREDATE FROM EMP", 1, 2, 22, "SYSDATE-HIREDATE"},
        {"SELECT ROUND(MONTHS_BETWEEN(SYSDATE, HIREDATE)) FROM EMP", 1, 2, 22, nullptr},
        {"SELECT TRUNC(HIREDATE, 'MM') AS MONTH_START FROM EMP", 1, 12, 7, "MONTH_START"},
        {"SELECT COUNT(*) \"Count\" FROM EMP", 1, 2, 22, "Count"},
        {"SELECT 'r' || ROWID FROM EMP", 1, 1, 21, nullptr},  // a 64-bit rowid: 20 characters
        // Inline views: their items give the columns' shapes.
        {"SELECT V.N, V.TOTAL FROM (SELECT DNAME N, SUM(SAL) TOTAL FROM EMP, DEPT "
         "WHERE EMP.DEPTNO = DEPT.DEPTNO GROUP BY DNAME) V",
         1, 1, 14, "N"},
        {"SELECT V.N, V.TOTAL FROM (SELECT DNAME N, SUM(SAL) TOTAL FROM EMP, DEPT "
         "WHERE EMP.DEPTNO = DEPT.DEPTNO GROUP BY DNAME) V",
         2, 2, 22, "TOTAL"},
        {"SELECT X FROM (SELECT DNAME X FROM DEPT UNION SELECT JOB || '/' || ENAME FROM EMP)", 1, 1,
         20, "X"},
        {"SELECT D + 1 FROM (SELECT HIREDATE D FROM EMP)", 1, 12, 7, "D+1"},
        {"SELECT * FROM (SELECT ENAME, HIREDATE FROM EMP)", 2, 12, 7, "HIREDATE"},
        {"SELECT * FROM (SELECT * FROM DEPT) WHERE DEPTNO > 10", 3, 1, 13, "LOC"},
        // A hierarchical query: LEVEL is a NUMBER, the columns are their tables'.
        {"SELECT LEVEL, ENAME FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR", 1, 2,
         22, "LEVEL"},
        {"SELECT LEVEL, ENAME FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR", 2, 1,
         10, "ENAME"},
        // Scalar subqueries: their item's shape.
        {"SELECT (SELECT MAX(HIREDATE) FROM EMP) FROM DUAL", 1, 12, 7, nullptr},
        {"SELECT DNAME, (SELECT COUNT(*) FROM EMP E WHERE E.DEPTNO = D.DEPTNO) FROM DEPT D", 2, 2,
         22, nullptr},
        {"SELECT (SELECT MAX(ENAME) FROM EMP) || '!' FROM DUAL", 1, 1, 11, nullptr},
    };
    // The account's name, whatever its length, fits the described size.
    Described user = Describe("SELECT USER FROM DUAL", 1);
    EXPECT_EQ(user.type, 1);
    EXPECT_EQ(user.name, "USER");
    EXPECT_EQ(static_cast<size_t>(user.size), Value("SELECT USER FROM DUAL").size());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.statement) + " #" + std::to_string(c.position));
        Described d = Describe(c.statement, c.position);
        ASSERT_EQ(d.code, 0);
        EXPECT_EQ(d.type, c.type);
        EXPECT_EQ(d.size, c.size);
        if (c.name != nullptr) {
            EXPECT_EQ(d.name, c.name);
        }
    }
}

// A buffer of the described size (and its terminator) takes every value whole, the longest
// branch of a set operation and an inline view's concatenation included.
TEST_F(TextbookDescribeTest, ValuesArriveWholeInBuffersOfTheDescribedSize) {
    struct Case {
        const char* statement;
        const char* longest;
    };
    const Case cases[] = {
        {"SELECT DNAME FROM DEPT UNION SELECT ENAME || ' (' || JOB || ')' FROM EMP",
         "TURNER (SALESMAN)"},
        {"SELECT X FROM (SELECT DNAME X FROM DEPT UNION SELECT JOB || '/' || ENAME FROM EMP)",
         "SALESMAN/MARTIN"},
        {"SELECT 'Hired ' || HIREDATE FROM EMP", "Hired 17-DEC-80"},
        {"SELECT REPLACE(ENAME, 'A', 'AAAA') FROM EMP", "AAAADAAAAMS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        Described d = Describe(c.statement, 1);
        ASSERT_EQ(d.code, 0);
        Rows rows = Query(c.statement, nullptr, 7, d.size + 1);
        std::vector<std::string> values = Flatten(rows);
        EXPECT_NE(std::find(values.begin(), values.end(), c.longest), values.end());
        for (const std::string& value : values) {
            EXPECT_LE(static_cast<std::int32_t>(value.size()), d.size) << value;
        }
    }
}

}  // namespace
}  // namespace ociw32_test
