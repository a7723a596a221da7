// The DDL of schema scripts: constraints added, changed and dropped after the fact, sequences,
// views, synonyms, blocks of plain statements, and the PL/SQL that stays out with ORA-06550.
#include "client_fixture.h"

namespace ociw32_test {
namespace {

struct Step {
    const char* statement;
    int code;  // what Oracle gives
};

class SchemaTest : public ClientTest {
protected:
    // Runs each statement and checks the code it gives.
    template <size_t N>
    void RunSteps(const Step (&steps)[N]) {
        for (const Step& step : steps) {
            EXPECT_EQ(Run(step.statement), step.code) << step.statement << "\n" << Detail();
        }
    }

    void SetUp() override {
        ClientTest::SetUp();
        MustRun("CREATE TABLE dept (deptno NUMBER(2), dname VARCHAR2(14), loc CHAR(8))");
        MustRun("INSERT INTO dept VALUES (10, 'ACCOUNTING', 'NEW YORK')");
        MustRun("INSERT INTO dept VALUES (20, 'RESEARCH', 'DALLAS')");
        MustRun("CREATE TABLE emp (empno NUMBER(4), ename VARCHAR2(10), deptno NUMBER(2), "
                "sal NUMBER(7,2))");
        MustRun("INSERT INTO emp VALUES (7369, 'SMITH', 20, 800)");
        MustRun("INSERT INTO emp VALUES (7782, 'CLARK', 10, 2450)");
        MustRun("COMMIT");
    }
};

TEST_F(SchemaTest, ConstraintsAddedByAlterTableHoldAndCheckTheRowsThere) {
    const Step steps[] = {
        {"ALTER TABLE dept ADD (CONSTRAINT dept_pk PRIMARY KEY (deptno) USING INDEX "
         "TABLESPACE indx STORAGE (INITIAL 10K))",
         0},
        {"INSERT INTO dept VALUES (10, 'AGAIN', 'X')", 1},
        {"ALTER TABLE dept ADD PRIMARY KEY (dname)", 2260},  // one primary key per table
        {"ALTER TABLE emp ADD CONSTRAINT emp_dept_fk FOREIGN KEY (deptno) REFERENCES scott.dept",
         0},
        {"INSERT INTO emp VALUES (7900, 'JAMES', 30, 950)", 2291},
        {"ALTER TABLE emp ADD CONSTRAINT emp_sal_ck CHECK (sal > 1000)", 2293},  // SMITH earns 800
        {"ALTER TABLE emp ADD CONSTRAINT emp_sal_ck CHECK (sal > 500)", 0},
        {"UPDATE emp SET sal = 100 WHERE empno = 7369", 2290},
        {"ALTER TABLE emp ADD CONSTRAINT emp_dept_fk CHECK (sal > 0)", 2264},  // the name is taken
        {"ALTER TABLE emp DROP CONSTRAINT emp_sal_ck", 0},
        {"UPDATE emp SET sal = 100 WHERE empno = 7369", 0},
        {"ALTER TABLE emp DROP CONSTRAINT no_such", 2443},
        {"ALTER TABLE emp MODIFY (ename NOT NULL)", 0},
        {"INSERT INTO emp (empno, deptno) VALUES (7934, 10)", 1400},
        {"ALTER TABLE emp MODIFY (ename NULL)", 0},
        {"INSERT INTO emp (empno, deptno) VALUES (7934, 10)", 0},
        {"ALTER TABLE emp MODIFY (ename NOT NULL)", 2296},  // 7934 has no name
        {"ALTER TABLE emp MODIFY (ename VARCHAR2(3))", 1441},  // SMITH is longer
        {"ALTER TABLE emp MODIFY (ename VARCHAR2(20) DEFAULT 'NEW')", 0},
        {"INSERT INTO emp (empno, deptno) VALUES (7935, 10)", 0},
        {"INSERT INTO emp VALUES (7936, 'A NAME OF 20 LETTERS', 10, 1)", 0},
        {"INSERT INTO emp VALUES (7937, 'A NAME OF 21 LETTERS.', 10, 1)", 1401},
        {"ALTER TABLE emp ADD (comm NUMBER(7,2), hired DATE DEFAULT SYSDATE)", 0},
        {"ALTER TABLE emp DROP COLUMN comm", 0},
        {"ALTER TABLE emp PCTFREE 20 STORAGE (NEXT 1M) NOLOGGING", 0},
        {"ALTER TABLE emp ENABLE CONSTRAINT emp_dept_fk", 0},
        {"ALTER TABLE emp DROP PRIMARY KEY", 2443},  // emp has none
        {"ALTER TABLE nosuch ADD CONSTRAINT x CHECK (1 = 1)", 942},
    };
    RunSteps(steps);
    // The FOREIGN KEY added to a table keeps its rows and the DEFAULT given by MODIFY.
    EXPECT_EQ(Flatten(Query("SELECT empno, ename, sal FROM emp ORDER BY empno")),
              (std::vector<std::string>{"7369|SMITH|100", "7782|CLARK|2450", "7934|~|~",
                                        "7935|NEW|~", "7936|A NAME OF 20 LETTERS|1"}));
    // A column added with a default gives it to the rows already there, as on Oracle.
    EXPECT_EQ(Flatten(Query("SELECT COUNT(*) FROM emp WHERE hired IS NULL")),
              std::vector<std::string>{"0"});
    // A parent row with children cannot go; the foreign key was checked on the rows there.
    EXPECT_EQ(Run("DELETE FROM dept WHERE deptno = 10"), 2292);
    EXPECT_EQ(Run("ALTER TABLE emp ADD CONSTRAINT emp_dept_fk2 FOREIGN KEY (empno) "
                  "REFERENCES dept (deptno)"),
              2298);
}

// Oracle makes the columns of a primary key NOT NULL, whether the key comes with the table or
// is added later; the NOT NULL goes with the key, and one the column declares stays.
TEST_F(SchemaTest, PrimaryKeyColumnsTakeNoNull) {
    const Step steps[] = {
        {"ALTER TABLE dept ADD CONSTRAINT dept_pk PRIMARY KEY (deptno)", 0},
        {"INSERT INTO dept (dname) VALUES ('NO NUMBER')", 1400},
        {"ALTER TABLE dept ADD CONSTRAINT dept_ck CHECK (deptno > 0)", 0},  // rebuilt again
        {"INSERT INTO dept (dname) VALUES ('NO NUMBER')", 1400},
        {"ALTER TABLE dept DISABLE CONSTRAINT dept_pk", 0},
        {"INSERT INTO dept (dname) VALUES ('NO NUMBER')", 0},
        {"DELETE FROM dept WHERE deptno IS NULL", 0},
        {"ALTER TABLE dept ENABLE CONSTRAINT dept_pk", 0},
        {"INSERT INTO dept (dname) VALUES ('NO NUMBER')", 1400},
        {"ALTER TABLE dept DROP PRIMARY KEY", 0},
        {"INSERT INTO dept (dname) VALUES ('NO NUMBER')", 0},
        // A key over rows without a value is refused, and the rows stay as they were.
        {"ALTER TABLE dept ADD PRIMARY KEY (deptno)", 1449},
        {"INSERT INTO emp (ename, deptno) VALUES ('NOBODY', 10)", 0},
        {"ALTER TABLE emp ADD CONSTRAINT emp_pk PRIMARY KEY (deptno, empno)", 1449},
        {"DELETE FROM emp WHERE empno IS NULL", 0},
        {"ALTER TABLE emp ADD CONSTRAINT emp_pk PRIMARY KEY (deptno, empno)", 0},
        {"INSERT INTO emp (ename, deptno) VALUES ('NOBODY', 10)", 1400},
        {"INSERT INTO emp (empno, ename) VALUES (7000, 'NOBODY')", 1400},
        // A NOT NULL declared on a key column outlives the key.
        {"ALTER TABLE emp MODIFY (ename NOT NULL)", 0},
        {"ALTER TABLE emp DROP CONSTRAINT emp_pk", 0},
        {"INSERT INTO emp (empno, deptno) VALUES (7001, 10)", 1400},
        {"INSERT INTO emp (ename) VALUES ('NOBODY')", 0},
        // Keys declared with the table.
        {"CREATE TABLE bonus (ename VARCHAR2(10) PRIMARY KEY, sal NUMBER)", 0},
        {"INSERT INTO bonus (sal) VALUES (1)", 1400},
        {"CREATE TABLE grade (grade NUMBER, losal NUMBER, CONSTRAINT grade_pk PRIMARY KEY "
         "(grade, losal))",
         0},
        {"INSERT INTO grade (grade) VALUES (1)", 1400},
    };
    RunSteps(steps);
    EXPECT_EQ(Flatten(Query("SELECT COUNT(*) FROM dept")), std::vector<std::string>{"3"});
}

TEST_F(SchemaTest, DisabledConstraintsStopHoldingAndEnabledOnesCheckTheRows) {
    MustRun("CREATE TABLE item (id NUMBER CONSTRAINT item_pk PRIMARY KEY, qty NUMBER "
            "CONSTRAINT item_qty_nn NOT NULL CONSTRAINT item_qty_ck CHECK (qty >= 0))");
    MustRun("INSERT INTO item VALUES (1, 5)");
    const Step steps[] = {
        {"ALTER TABLE dept ADD CONSTRAINT dept_pk PRIMARY KEY (deptno)", 0},
        {"ALTER TABLE emp ADD CONSTRAINT emp_dept_fk FOREIGN KEY (deptno) REFERENCES dept", 0},
        {"ALTER TABLE emp ADD CONSTRAINT emp_sal_ck CHECK (sal > 500)", 0},
        {"ALTER TABLE emp DISABLE CONSTRAINT emp_sal_ck", 0},
        {"UPDATE emp SET sal = 100 WHERE empno = 7369", 0},
        {"ALTER TABLE emp ENABLE CONSTRAINT emp_sal_ck", 2293},  // SMITH now earns 100
        {"UPDATE emp SET sal = 800 WHERE empno = 7369", 0},
        // A column added while a constraint is off keeps it for ENABLE.
        {"ALTER TABLE emp MODIFY CONSTRAINT emp_sal_ck DISABLE", 0},
        {"ALTER TABLE emp ADD (bonus NUMBER)", 0},
        {"ALTER TABLE emp DISABLE CONSTRAINT emp_sal_ck", 0},  // already off
        {"ALTER TABLE emp ENABLE VALIDATE CONSTRAINT emp_sal_ck", 0},
        {"ALTER TABLE emp ENABLE CONSTRAINT emp_sal_ck", 0},  // already on
        {"UPDATE emp SET sal = 100 WHERE empno = 7369", 2290},
        {"ALTER TABLE emp DISABLE CONSTRAINT no_such", 2431},
        {"ALTER TABLE emp ENABLE CONSTRAINT no_such", 2430},
        // A key that a foreign key refers to stays.
        {"ALTER TABLE dept DISABLE PRIMARY KEY", 2297},
        {"ALTER TABLE dept DISABLE CONSTRAINT dept_pk CASCADE", 3001},
        {"ALTER TABLE emp DISABLE CONSTRAINT emp_dept_fk", 0},
        {"INSERT INTO emp VALUES (7900, 'JAMES', 30, 950, NULL)", 0},
        {"ALTER TABLE emp ENABLE NOVALIDATE CONSTRAINT emp_dept_fk", 2298},  // JAMES has no dept
        {"DELETE FROM emp WHERE empno = 7900", 0},
        {"ALTER TABLE emp MODIFY CONSTRAINT emp_dept_fk ENABLE", 0},
        {"INSERT INTO emp VALUES (7900, 'JAMES', 30, 950, NULL)", 2291},
        {"DELETE FROM dept WHERE deptno = 10", 2292},
        {"UPDATE dept SET deptno = 11 WHERE deptno = 10", 2292},
        {"ALTER TABLE emp DISABLE ALL TRIGGERS", 0},
        {"ALTER TABLE emp DISABLE UNIQUE (ename)", 3001},
        // Constraints declared on a column.
        {"ALTER TABLE item DISABLE CONSTRAINT item_qty_nn", 0},
        {"ALTER TABLE item DISABLE CONSTRAINT item_qty_ck", 0},
        {"INSERT INTO item VALUES (2, NULL)", 0},
        {"INSERT INTO item VALUES (3, -1)", 0},
        {"ALTER TABLE item ENABLE CONSTRAINT item_qty_nn", 2296},
        {"ALTER TABLE item ENABLE CONSTRAINT item_qty_ck", 2293},
        {"DELETE FROM item WHERE id > 1", 0},
        {"ALTER TABLE item ENABLE CONSTRAINT item_qty_nn", 0},
        {"ALTER TABLE item ENABLE CONSTRAINT item_qty_ck", 0},
        {"INSERT INTO item VALUES (2, NULL)", 1400},
        {"ALTER TABLE item DISABLE PRIMARY KEY", 0},
        {"INSERT INTO item VALUES (1, 7)", 0},
        {"ALTER TABLE item ENABLE PRIMARY KEY", 2437},
        {"DELETE FROM item WHERE qty = 7", 0},
        {"ALTER TABLE item ENABLE CONSTRAINT item_pk", 0},
        {"INSERT INTO item VALUES (1, 7)", 1},
    };
    RunSteps(steps);
    EXPECT_EQ(Flatten(Query("SELECT empno, sal FROM emp ORDER BY empno")),
              (std::vector<std::string>{"7369|800", "7782|2450"}));
    EXPECT_EQ(Flatten(Query("SELECT id, qty FROM item")), std::vector<std::string>{"1|5"});
}

TEST_F(SchemaTest, DroppingAReferencedTableNeedsCascadeConstraints) {
    const Step steps[] = {
        {"ALTER TABLE dept ADD CONSTRAINT dept_pk PRIMARY KEY (deptno)", 0},
        {"ALTER TABLE emp ADD CONSTRAINT emp_dept_fk FOREIGN KEY (deptno) REFERENCES dept", 0},
        {"ALTER TABLE emp ADD CONSTRAINT emp_sal_ck CHECK (sal > 500)", 0},
        {"ALTER TABLE emp DISABLE CONSTRAINT emp_sal_ck", 0},
        {"CREATE TABLE budget (deptno NUMBER(2) REFERENCES dept (deptno), amount NUMBER)", 0},
        {"INSERT INTO budget VALUES (20, 1000)", 0},
        {"DROP TABLE dept", 2449},
        {"DROP TABLE dept CASCADE CONSTRAINTS", 0},
        // The children keep their rows and lose only the keys to the dropped table.
        {"INSERT INTO emp VALUES (7900, 'JAMES', 99, 950)", 0},
        {"INSERT INTO budget VALUES (99, 5)", 0},
        {"ALTER TABLE emp ENABLE CONSTRAINT emp_dept_fk", 2430},
        {"UPDATE emp SET sal = 1 WHERE empno = 7369", 0},  // the disabled check stays off
        {"ALTER TABLE emp ENABLE CONSTRAINT emp_sal_ck", 2293},
        // A table whose only foreign key is its own goes without CASCADE.
        {"CREATE TABLE node (id NUMBER PRIMARY KEY, parent NUMBER REFERENCES node)", 0},
        {"INSERT INTO node VALUES (1, NULL)", 0},
        {"INSERT INTO node VALUES (2, 1)", 0},
        {"DROP TABLE node", 0},
    };
    RunSteps(steps);
    EXPECT_EQ(Flatten(Query("SELECT COUNT(*) FROM emp")), std::vector<std::string>{"3"});
    EXPECT_EQ(Flatten(Query("SELECT deptno, amount FROM budget ORDER BY 1")),
              (std::vector<std::string>{"20|1000", "99|5"}));
}

// CHECK conditions and DEFAULT values compute as Oracle's: || at the precedence of + and -,
// DATE arithmetic, / in decimals, CHAR values compared blank-padded.
TEST_F(SchemaTest, ChecksAndDefaultsComputeAsOraclesDo) {
    const Step steps[] = {
        {"CREATE TABLE job (id NUMBER, status CHAR(3) CHECK (status IN ('NEW', 'OK')), "
         "due DATE DEFAULT SYSDATE + 1, tag VARCHAR2(8) DEFAULT 1 + 2 || 'A', "
         "qty NUMBER CONSTRAINT job_qty_ck CHECK (qty / 4 >= 0.5))",
         0},
        {"INSERT INTO job (id, status, qty) VALUES (1, 'OK', 2)", 0},
        {"INSERT INTO job (id, status, qty) VALUES (2, 'BAD', 2)", 2290},
        {"INSERT INTO job (id, status, qty) VALUES (3, 'NEW', 1)", 2290},  // 1 / 4 is 0.25
        {"ALTER TABLE job ADD (grade CHAR(2) DEFAULT 'A' CHECK (grade IN ('A', 'B')))", 0},
        {"INSERT INTO job (id, status, qty, grade) VALUES (4, 'NEW', 2, 'B')", 0},
        {"INSERT INTO job (id, status, qty, grade) VALUES (5, 'NEW', 2, 'C')", 2290},
        {"ALTER TABLE job ADD CONSTRAINT job_status_ck CHECK (status <> 'NEW')", 2293},
        {"DELETE FROM job WHERE status = 'NEW'", 0},
        {"ALTER TABLE job ADD CONSTRAINT job_status_ck CHECK (status <> 'NEW')", 0},
        {"INSERT INTO job (id, status, qty) VALUES (6, 'NEW', 2)", 2290},
        // A condition the client cannot read is refused, not handed on as other SQL.
        {"CREATE TABLE odd (a NUMBER CHECK (CAST(a AS VARCHAR2(5)) IS NOT NULL))", 3001},
        {"INSERT INTO odd VALUES (1)", 942},
    };
    RunSteps(steps);
    EXPECT_EQ(Flatten(Query("SELECT id, status, tag, grade FROM job")),
              std::vector<std::string>{"1|OK |3A|A "});
    EXPECT_EQ(Flatten(Query("SELECT COUNT(*) FROM job WHERE due - SYSDATE BETWEEN 0.99 AND 1.0001")),
              std::vector<std::string>{"1"});
}

TEST_F(SchemaTest, CharColumnsAreStoredBlankPadded) {
    MustRun("INSERT INTO dept VALUES (30, 'SALES', 'CHICAGO')");
    MustRun("UPDATE dept SET loc = 'BOSTON' WHERE deptno = 10");
    EXPECT_EQ(Flatten(Query("SELECT deptno, loc || '|', LENGTH(loc) FROM dept ORDER BY 1")),
              (std::vector<std::string>{"10|BOSTON  ||8", "20|DALLAS  ||8", "30|CHICAGO ||8"}));
    EXPECT_EQ(Run("INSERT INTO dept VALUES (40, 'OPERATIONS', 'BOSTON, MA')"), 1401);
}

TEST_F(SchemaTest, SequencesGiveTheirValuesInOrder) {
    const Step steps[] = {
        {"CREATE SEQUENCE s START WITH 5 INCREMENT BY 5 MAXVALUE 15 NOCACHE NOCYCLE", 0},
        {"CREATE SEQUENCE s", 955},
        {"CREATE SEQUENCE z INCREMENT BY 0", 4002},
        {"CREATE SEQUENCE down INCREMENT BY -1 MAXVALUE 2 MINVALUE 1 CYCLE", 0},
        {"SELECT s.CURRVAL FROM DUAL", 8002},  // before the first NEXTVAL of the session
        {"INSERT INTO emp (empno, ename) VALUES (s.NEXTVAL, 'A')", 0},
        {"INSERT INTO emp (empno, ename) VALUES (scott.s.NEXTVAL, 'B')", 0},
        {"INSERT INTO emp (empno, ename) VALUES (s.NEXTVAL, 'C')", 0},
        {"INSERT INTO emp (empno, ename) VALUES (s.NEXTVAL, 'D')", 8004},  // past MAXVALUE
        {"ALTER SEQUENCE s MAXVALUE 100", 0},
        {"INSERT INTO emp (empno, ename) VALUES (s.NEXTVAL, 'D')", 0},
        {"INSERT INTO emp (empno, ename) VALUES (nosuch.NEXTVAL, 'E')", 2289},
        {"DROP SEQUENCE nosuch", 2289},
    };
    for (const Step& step : steps) {
        int code = 0;
        if (std::string(step.statement).rfind("SELECT", 0) == 0) {
            Query(step.statement, &code);
        } else {
            code = Run(step.statement);
        }
        EXPECT_EQ(code, step.code) << step.statement << "\n" << Detail();
    }
    EXPECT_EQ(Flatten(Query("SELECT ename, empno FROM emp WHERE empno < 100 ORDER BY empno")),
              (std::vector<std::string>{"A|5", "B|10", "C|15", "D|20"}));
    EXPECT_EQ(Flatten(Query("SELECT s.CURRVAL FROM DUAL")), std::vector<std::string>{"20"});
    EXPECT_EQ(Flatten(Query("SELECT down.NEXTVAL FROM DUAL")), std::vector<std::string>{"2"});
    EXPECT_EQ(Flatten(Query("SELECT down.NEXTVAL FROM DUAL")), std::vector<std::string>{"1"});
    EXPECT_EQ(Flatten(Query("SELECT down.NEXTVAL FROM DUAL")), std::vector<std::string>{"2"});
    MustRun("DROP SEQUENCE s");
    int code = 0;
    Query("SELECT s.NEXTVAL FROM DUAL", &code);
    EXPECT_EQ(code, 2289);
}

TEST_F(SchemaTest, ViewsSynonymsAndTheOtherObjects) {
    const Step steps[] = {
        {"CREATE VIEW v (name, dept) AS SELECT ename, deptno FROM emp", 0},
        {"CREATE VIEW v AS SELECT * FROM dept", 955},
        {"CREATE OR REPLACE FORCE VIEW scott.v (name, place) AS SELECT e.ename, d.loc "
         "FROM emp e, dept d WHERE e.deptno = d.deptno WITH READ ONLY",
         0},
        {"CREATE PUBLIC SYNONYM staff FOR scott.emp", 0},
        {"CREATE BITMAP INDEX emp_dept_ix ON scott.emp (deptno) NOLOGGING TABLESPACE indx", 0},
        {"CREATE UNIQUE INDEX emp_no_ix ON emp (empno) PCTFREE 10 STORAGE (INITIAL 1M) REVERSE",
         0},
        {"INSERT INTO emp (empno) VALUES (7369)", 1},
        {"CREATE GLOBAL TEMPORARY TABLE work (n NUMBER) ON COMMIT PRESERVE ROWS", 0},
        {"COMMENT ON TABLE emp IS 'people'", 0},
        {"COMMENT ON COLUMN scott.emp.sal IS 'monthly, in dollars'", 0},
        {"CREATE TABLE copy TABLESPACE users NOLOGGING AS SELECT * FROM dept WHERE deptno = 10",
         0},
        {"TRUNCATE TABLE emp REUSE STORAGE", 0},
        {"DROP TABLE copy CASCADE CONSTRAINTS PURGE", 0},
        {"CREATE OR REPLACE PROCEDURE raise_sal IS BEGIN NULL; END;", 6550},
        {"CREATE TRIGGER t BEFORE INSERT ON emp BEGIN NULL; END;", 6550},
    };
    RunSteps(steps);
    EXPECT_EQ(Flatten(Query("SELECT COUNT(*) FROM staff")), std::vector<std::string>{"0"});
    MustRun("INSERT INTO emp VALUES (7839, 'KING', 10, 5000)");
    EXPECT_EQ(Flatten(Query("SELECT name, place FROM v")),
              std::vector<std::string>{"KING|NEW YORK"});
    EXPECT_EQ(Flatten(Query("SELECT ename FROM staff")), std::vector<std::string>{"KING"});
    MustRun("DROP PUBLIC SYNONYM staff");
    int code = 0;
    Query("SELECT * FROM staff", &code);
    EXPECT_EQ(code, 942);
}

TEST_F(SchemaTest, BlocksOfPlainStatementsRunAsOneUnit) {
    MustRun("ALTER TABLE emp ADD CONSTRAINT emp_pk PRIMARY KEY (empno)");
    MustRun("BEGIN\n  INSERT INTO emp VALUES (1, 'ONE', 10, 1);\n  NULL;\n"
            "  UPDATE emp SET sal = sal + 1 WHERE empno = 1;\nEND;");
    // The second insert fails: the block's first insert is undone with it.
    EXPECT_EQ(Run("BEGIN INSERT INTO emp VALUES (2, 'TWO', 10, 2); "
                  "INSERT INTO emp VALUES (1, 'DUP', 10, 3); END;"),
              1);
    const Step refused[] = {
        {"DECLARE n NUMBER; BEGIN n := 1; END;", 6550},
        {"BEGIN SELECT 1 FROM DUAL; END;", 6550},
        {"BEGIN IF 1 = 1 THEN NULL; END IF; END;", 6550},
        {"BEGIN INSERT INTO emp VALUES (3, 'X', 10, 1); EXCEPTION WHEN OTHERS THEN NULL; END;",
         6550},
        {"BEGIN CREATE TABLE x (n NUMBER); END;", 6550},
        {"BEGIN INSERT INTO emp VALUES (4, 'Y', 10, 1);", 6550},  // no END
    };
    for (const Step& step : refused) {
        EXPECT_EQ(Run(step.statement), step.code) << step.statement;
        EXPECT_NE(MessageText(step.code).find("ORA-06550: "), std::string::npos);
    }
    EXPECT_EQ(Flatten(Query("SELECT empno, sal FROM emp WHERE empno < 100 ORDER BY 1")),
              std::vector<std::string>{"1|2"});
}

}  // namespace
}  // namespace ociw32_test
