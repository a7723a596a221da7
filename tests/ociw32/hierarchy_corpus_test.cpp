// Hierarchical queries (START WITH, CONNECT BY, PRIOR, LEVEL) as report designers write them,
// run through the seven operations: the textbook EMP tree (MGR names the manager's EMPNO, KING
// at the top), a parts list with two roots and a part used in both, and a chain with a loop.
// Expected rows were worked out by hand from the inserted rows: a row's children are found in
// the order they were inserted, and each row is followed by its descendants.
#include "client_fixture.h"
#include "textbook_schema.h"

namespace ociw32_test {
namespace {

struct TreeCase {
    const char* what;
    const char* oracle;
    std::vector<std::string> rows;  // in the order they must come
};

// The textbook tree from KING down, in hierarchical order, as LEVEL|ENAME.
const std::vector<std::string> kOrgChart = {
    "1|KING",   "2|JONES",  "3|SCOTT",  "4|ADAMS", "3|FORD",   "4|SMITH", "2|BLAKE",
    "3|ALLEN",  "3|WARD",   "3|MARTIN", "3|TURNER", "3|JAMES", "2|CLARK", "3|MILLER"};

class HierarchyCorpusTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        for (int i = 0; i < kSharedStatements; ++i) MustRun(kSampleSchema[i]);
        for (const char* sql : kTextbookSchema) MustRun(sql);
        MustRun("ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-RR'");
        // Two assemblies; a WHEEL is used in both, so its parts appear under each.
        MustRun("CREATE TABLE PARTS (PART VARCHAR2(10), PARENT VARCHAR2(10), QTY NUMBER(4))");
        for (const char* row : {"'WHEEL', 'BIKE', 2", "'BIKE', NULL, 1", "'SPOKE', 'WHEEL', 32",
                                "'FRAME', 'BIKE', 1", "'CART', NULL, 1", "'AXLE', 'CART', 2",
                                "'WHEEL', 'CART', 4", "'RIM', 'WHEEL', 1"}) {
            MustRun(std::string("INSERT INTO PARTS VALUES (") + row + ")");
        }
        // 1 -> 2 -> 3 -> 1 is a loop; 4 stands alone; 5 leads into the loop.
        MustRun("CREATE TABLE CHAIN (NODE NUMBER, NEXT NUMBER)");
        for (const char* row : {"1, 2", "2, 3", "3, 1", "4, NULL", "5, 1"}) {
            MustRun(std::string("INSERT INTO CHAIN VALUES (") + row + ")");
        }
    }

    void RunCases(const std::vector<TreeCase>& cases) {
        for (const TreeCase& c : cases) {
            int code = 0;
            std::vector<std::string> got = Flatten(Query(c.oracle, &code));
            EXPECT_EQ(code, 0) << c.what << "\n" << c.oracle << "\n" << Detail();
            EXPECT_EQ(got, c.rows) << c.what << "\n" << c.oracle;
        }
    }
};

TEST_F(HierarchyCorpusTest, TheTextbookTree) {
    RunCases({
        {"top down from KING", "SELECT LEVEL, ENAME FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR",
         kOrgChart},
        {"PRIOR on the right, CONNECT BY first, lower case",
         "select level, ename from emp connect by mgr = prior empno start with ename = 'KING'", kOrgChart},
        {"qualified by an alias", "SELECT LEVEL, E.ENAME FROM EMP E START WITH E.MGR IS NULL CONNECT BY PRIOR E.EMPNO = E.MGR",
         kOrgChart},
        {"qualified by the table's name",
         "SELECT LEVEL, EMP.ENAME FROM SCOTT.EMP START WITH EMP.MGR IS NULL CONNECT BY PRIOR EMP.EMPNO = EMP.MGR",
         kOrgChart},
        {"quoted names, a quoted alias and a comment",
         "SELECT level, \"ENAME\" FROM \"EMP\" \"E\" /* org chart */ START WITH \"E\".\"MGR\" IS NULL "
         "CONNECT BY PRIOR \"E\".\"EMPNO\" = \"MGR\"",
         kOrgChart},
        {"the indented chart",
         "SELECT LPAD(' ', 2 * (LEVEL - 1)) || ENAME ORG_CHART FROM EMP START WITH MGR IS NULL "
         "CONNECT BY PRIOR EMPNO = MGR",
         {"KING", "  JONES", "    SCOTT", "      ADAMS", "    FORD", "      SMITH", "  BLAKE", "    ALLEN",
          "    WARD", "    MARTIN", "    TURNER", "    JAMES", "  CLARK", "    MILLER"}},
        {"a subtree", "SELECT LEVEL, ENAME, JOB FROM EMP START WITH ENAME = 'JONES' CONNECT BY PRIOR EMPNO = MGR",
         {"1|JONES|MANAGER", "2|SCOTT|ANALYST", "3|ADAMS|CLERK", "2|FORD|ANALYST", "3|SMITH|CLERK"}},
        {"bottom up: the chain of managers",
         "SELECT ENAME, LEVEL FROM EMP START WITH ENAME = 'SMITH' CONNECT BY PRIOR MGR = EMPNO",
         {"SMITH|1", "FORD|2", "JONES|3", "KING|4"}},
        {"WHERE drops rows but keeps their descendants",
         "SELECT LEVEL, ENAME FROM EMP WHERE JOB <> 'MANAGER' START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR",
         {"1|KING", "3|SCOTT", "4|ADAMS", "3|FORD", "4|SMITH", "3|ALLEN", "3|WARD", "3|MARTIN", "3|TURNER",
          "3|JAMES", "3|MILLER"}},
        {"a condition in CONNECT BY prunes whole branches",
         "SELECT ENAME FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR AND JOB <> 'ANALYST'",
         {"KING", "JONES", "BLAKE", "ALLEN", "WARD", "MARTIN", "TURNER", "JAMES", "CLARK", "MILLER"}},
        {"LEVEL in CONNECT BY stops the walk",
         "SELECT LEVEL, ENAME FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR AND LEVEL <= 2",
         {"1|KING", "2|JONES", "2|BLAKE", "2|CLARK"}},
        {"PRIOR LEVEL in CONNECT BY is the parent's",
         "SELECT LEVEL, ENAME FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR AND PRIOR LEVEL < 2",
         {"1|KING", "2|JONES", "2|BLAKE", "2|CLARK"}},
        {"PRIOR in the select list: each employee's manager",
         "SELECT ENAME, PRIOR ENAME FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR",
         {"KING|~", "JONES|KING", "SCOTT|JONES", "ADAMS|SCOTT", "FORD|JONES", "SMITH|FORD", "BLAKE|KING",
          "ALLEN|BLAKE", "WARD|BLAKE", "MARTIN|BLAKE", "TURNER|BLAKE", "JAMES|BLAKE", "CLARK|KING",
          "MILLER|CLARK"}},
        {"PRIOR of an expression and of LEVEL in the select list",
         "SELECT ENAME, PRIOR SAL - SAL GAP, PRIOR LEVEL FROM EMP START WITH ENAME = 'JONES' CONNECT BY PRIOR EMPNO = MGR",
         {"JONES|~|~", "SCOTT|-25|1", "ADAMS|1900|2", "FORD|-25|1", "SMITH|2200|2"}},
        {"LEVEL in WHERE", "SELECT ENAME FROM EMP WHERE LEVEL = 4 START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR",
         {"ADAMS", "SMITH"}},
        {"ORDER BY sorts the tree's rows",
         "SELECT LEVEL, ENAME FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR ORDER BY LEVEL DESC, ENAME",
         {"4|ADAMS", "4|SMITH", "3|ALLEN", "3|FORD", "3|JAMES", "3|MARTIN", "3|MILLER", "3|SCOTT", "3|TURNER",
          "3|WARD", "2|BLAKE", "2|CLARK", "2|JONES", "1|KING"}},
        {"rows of equal keys stay in hierarchical order",
         "SELECT ENAME, SAL FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR ORDER BY SAL",
         {"SMITH|800", "JAMES|950", "ADAMS|1100", "WARD|1250", "MARTIN|1250", "MILLER|1300", "TURNER|1500",
          "ALLEN|1600", "CLARK|2450", "BLAKE|2850", "JONES|2975", "SCOTT|3000", "FORD|3000", "KING|5000"}},
        {"grouped by LEVEL",
         "SELECT LEVEL, COUNT(*), SUM(SAL) FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR "
         "GROUP BY LEVEL ORDER BY LEVEL",
         {"1|1|5000", "2|3|8275", "3|8|13850", "4|2|1900"}},
        {"a date in START WITH read in the session's format",
         "SELECT ENAME, LEVEL FROM EMP START WITH HIREDATE < '01-MAY-81' AND JOB = 'MANAGER' CONNECT BY PRIOR EMPNO = MGR",
         {"JONES|1", "SCOTT|2", "ADAMS|3", "FORD|2", "SMITH|3"}},
        {"a subquery in START WITH",
         "SELECT ENAME FROM EMP START WITH EMPNO = (SELECT MGR FROM EMP WHERE ENAME = 'ADAMS') CONNECT BY PRIOR EMPNO = MGR",
         {"SCOTT", "ADAMS"}},
        {"the tree as a subquery",
         "SELECT COUNT(*) FROM EMP WHERE EMPNO IN (SELECT EMPNO FROM EMP START WITH ENAME = 'BLAKE' CONNECT BY PRIOR EMPNO = MGR)",
         {"6"}},
        {"the tree as an inline view",
         "SELECT ENAME FROM (SELECT ENAME, LEVEL DEPTH FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR) "
         "WHERE DEPTH = 4 ORDER BY ENAME",
         {"ADAMS", "SMITH"}},
        {"the tree of an inline view",
         "SELECT LEVEL, ENAME FROM (SELECT * FROM EMP WHERE DEPTNO = 20) START WITH MGR = 7839 CONNECT BY PRIOR EMPNO = MGR",
         {"1|JONES", "2|SCOTT", "3|ADAMS", "2|FORD", "3|SMITH"}},
        {"every column, and arithmetic under PRIOR",
         "SELECT * FROM DEPT START WITH DEPTNO = 10 CONNECT BY DEPTNO = PRIOR DEPTNO + 10",
         {"10|ACCOUNTING|NEW YORK", "20|RESEARCH|DALLAS", "30|SALES|CHICAGO", "40|OPERATIONS|BOSTON"}},
        {"ROWNUM numbers the rows in hierarchical order",
         "SELECT ROWNUM, ENAME FROM EMP WHERE DEPTNO = 10 START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR "
         "ORDER BY ENAME",
         {"2|CLARK", "1|KING", "3|MILLER"}},
        {"a ROWNUM limit takes the first rows of the tree",
         "SELECT ENAME FROM EMP WHERE ROWNUM <= 4 START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR",
         {"KING", "JONES", "SCOTT", "ADAMS"}},
        {"the first rows of the tree, or any clerk",
         "SELECT ENAME FROM EMP WHERE ROWNUM <= 2 OR JOB = 'CLERK' START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR",
         {"KING", "JONES", "ADAMS", "SMITH", "JAMES", "MILLER"}},
        {"a tree in the first branch of a UNION ALL",
         "SELECT ENAME FROM EMP START WITH ENAME = 'SCOTT' CONNECT BY PRIOR EMPNO = MGR "
         "UNION ALL SELECT DNAME FROM DEPT WHERE DEPTNO = 10 ORDER BY 1",
         {"ACCOUNTING", "ADAMS", "SCOTT"}},
        {"a tree in the last branch of a UNION, sorted by the set's ORDER BY",
         "SELECT DNAME FROM DEPT WHERE DEPTNO = 10 UNION "
         "SELECT ENAME FROM EMP START WITH ENAME = 'SCOTT' CONNECT BY PRIOR EMPNO = MGR ORDER BY 1 DESC",
         {"SCOTT", "ADAMS", "ACCOUNTING"}},
        {"a ROWNUM limit, then sorted",
         "SELECT ENAME FROM EMP WHERE ROWNUM <= 4 START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR ORDER BY ENAME",
         {"ADAMS", "JONES", "KING", "SCOTT"}},
    });
}

TEST_F(HierarchyCorpusTest, SeveralRootsAndSharedParts) {
    RunCases({
        {"both assemblies, a shared part under each",
         "SELECT LEVEL, PART, QTY FROM PARTS START WITH PARENT IS NULL CONNECT BY PARENT = PRIOR PART",
         {"1|BIKE|1", "2|WHEEL|2", "3|SPOKE|32", "3|RIM|1", "2|FRAME|1", "1|CART|1", "2|AXLE|2", "2|WHEEL|4",
          "3|SPOKE|32", "3|RIM|1"}},
        {"without START WITH every row is a root",
         "SELECT COUNT(*), SUM(DECODE(LEVEL, 1, 1, 0)), MAX(LEVEL) FROM PARTS CONNECT BY PARENT = PRIOR PART",
         {"20|8|3"}},
        {"each row followed by its descendants",
         "SELECT PART, LEVEL FROM PARTS WHERE PART IN ('WHEEL', 'RIM') CONNECT BY PARENT = PRIOR PART",
         {"WHEEL|1", "RIM|2", "WHEEL|2", "RIM|3", "WHEEL|2", "RIM|3", "WHEEL|1", "RIM|2", "RIM|1"}},
        {"a walk that stays clear of the loop",
         "SELECT NODE, LEVEL FROM CHAIN START WITH NODE = 4 CONNECT BY NODE = PRIOR NEXT", {"4|1"}},
    });
}

TEST_F(HierarchyCorpusTest, TreesInViewsAndInserts) {
    MustRun("CREATE VIEW CHART AS SELECT LEVEL DEPTH, ENAME, EMPNO, MGR FROM EMP START WITH MGR IS NULL "
            "CONNECT BY PRIOR EMPNO = MGR");
    MustRun("CREATE TABLE BELOW_JONES (ENAME VARCHAR2(10), DEPTH NUMBER)");
    MustRun("INSERT INTO BELOW_JONES SELECT ENAME, LEVEL FROM EMP WHERE ENAME <> 'JONES' "
            "START WITH ENAME = 'JONES' CONNECT BY PRIOR EMPNO = MGR");
    RunCases({
        {"a view of the tree", "SELECT DEPTH, ENAME FROM CHART WHERE DEPTH >= 3 ORDER BY DEPTH, ENAME",
         {"3|ALLEN", "3|FORD", "3|JAMES", "3|MARTIN", "3|MILLER", "3|SCOTT", "3|TURNER", "3|WARD", "4|ADAMS",
          "4|SMITH"}},
        {"the tree of a view", "SELECT LEVEL, ENAME, DEPTH FROM CHART START WITH ENAME = 'CLARK' CONNECT BY PRIOR EMPNO = MGR",
         {"1|CLARK|2", "2|MILLER|3"}},
        {"rows inserted from a tree", "SELECT ENAME, DEPTH FROM BELOW_JONES ORDER BY DEPTH, ENAME",
         {"FORD|2", "SCOTT|2", "ADAMS|3", "SMITH|3"}},
    });
}

TEST_F(HierarchyCorpusTest, LevelIsDescribedAsNumber) {
    ASSERT_EQ(oparse(cursor(), "SELECT LEVEL, ENAME, PRIOR ENAME FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR",
                     -1, 1, 2),
              0)
        << Detail();
    std::int32_t size = 0, nameLength = 35;
    std::int16_t type = 0, precision = 0, scale = 0;
    char name[40] = {};
    ASSERT_EQ(odescr(cursor(), 1, &size, &type, name, &nameLength, nullptr, &precision, &scale, nullptr), 0);
    EXPECT_EQ(type, OCI7_TYPE_NUMBER);
    EXPECT_EQ(std::string(name, static_cast<size_t>(nameLength)), "LEVEL");
    nameLength = 35;
    ASSERT_EQ(odescr(cursor(), 2, &size, &type, name, &nameLength, nullptr, &precision, &scale, nullptr), 0);
    EXPECT_EQ(type, OCI7_TYPE_VARCHAR2);
    EXPECT_EQ(std::string(name, static_cast<size_t>(nameLength)), "ENAME");
    // The parent's value has the column's type and size (the longest value found is 6).
    nameLength = 35;
    ASSERT_EQ(odescr(cursor(), 3, &size, &type, name, &nameLength, nullptr, &precision, &scale, nullptr), 0);
    EXPECT_EQ(type, OCI7_TYPE_VARCHAR2);
    EXPECT_EQ(size, 10);
}

TEST_F(HierarchyCorpusTest, FormsOracleRefusesFailWithItsCodes) {
    struct Failing {
        const char* statement;
        int code;
    };
    const Failing cases[] = {
        {"SELECT NODE FROM CHAIN START WITH NODE = 1 CONNECT BY NODE = PRIOR NEXT", 1436},
        // The loop lies below the root.
        {"SELECT NODE FROM CHAIN START WITH NODE = 5 CONNECT BY NODE = PRIOR NEXT", 1436},
        // A row that is its own child.
        {"SELECT DNAME FROM DEPT CONNECT BY PRIOR DEPTNO = DEPTNO", 1436},
        {"SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO START WITH E.MGR IS NULL "
         "CONNECT BY PRIOR E.EMPNO = E.MGR",
         1437},
        {"SELECT ENAME FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR AND SAL < (SELECT AVG(SAL) FROM EMP)",
         1473},
        {"SELECT ENAME FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR AND EXISTS (SELECT 1 FROM DUAL)",
         1473},
        // Forms the client does not give: it says so rather than give other rows.
        {"SELECT ENAME FROM EMP WHERE PRIOR SAL > 1000 START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR", 3001},
        {"SELECT ENAME FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR AND ROWNUM < 5", 3001},
    };
    for (const Failing& c : cases) {
        int code = 0;
        Query(c.statement, &code);
        EXPECT_EQ(code, c.code) << c.statement << "\n" << Detail();
    }
}

}  // namespace
}  // namespace ociw32_test
