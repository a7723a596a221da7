// DML and DDL through the client on a PostgreSQL server, against the same statements over
// SQLite: a schema script with constraints, a sequence, defaults, a view and storage clauses
// runs on both back ends, after which the tables describe alike and hold the same rows;
// statements that break a constraint or do not convert fail with the same Oracle code on both,
// and a failed statement undoes itself alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ociw32/client_fixture.h"
#include "support/server_schema.h"

namespace {

using ociw32_test::ClientTest;
using ociw32_test::Flatten;

// The script, as a report designer's installation script writes it.
const char* const kScript[] = {
    "ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-YYYY'",
    "CREATE TABLE parts (id NUMBER(6) CONSTRAINT parts_id_nn NOT NULL, code CHAR(4), "
    "name VARCHAR2(20) DEFAULT 'none', price NUMBER(8,2), weight FLOAT, qty INTEGER, "
    "added DATE DEFAULT SYSDATE, note LONG, picture RAW(8), "
    "CONSTRAINT parts_pk PRIMARY KEY (id) USING INDEX PCTFREE 5, "
    "CONSTRAINT parts_price_ck CHECK (price >= 0) ENABLE VALIDATE) "
    "PCTFREE 10 STORAGE (INITIAL 64K NEXT 64K) TABLESPACE users",
    "CREATE TABLE moves (part_id NUMBER(6) CONSTRAINT moves_part_fk REFERENCES parts (id), "
    "moved DATE, qty NUMBER(5) NOT NULL) NOLOGGING",
    "CREATE SEQUENCE parts_seq START WITH 100 INCREMENT BY 10 MAXVALUE "
    "999999999999999999999999999 NOCACHE NOCYCLE",
    "INSERT INTO parts (id, code, name, price, weight, qty, added, note) VALUES "
    "(parts_seq.NEXTVAL, 'AB', 'bolt', 12.5, 0.25, 3, '04-JUL-1995', 'first')",
    "INSERT INTO parts VALUES (parts_seq.NEXTVAL, 'WXYZ', '', 0.05, NULL, -4, "
    "TO_DATE('1999-12-31 23:59:59', 'YYYY-MM-DD HH24:MI:SS'), NULL, NULL)",
    "INSERT INTO parts (id, code) VALUES (7, 'Z')",
    "INSERT INTO moves VALUES (100, '01-FEB-1996', 5)",
    "INSERT INTO moves (qty, part_id, moved) VALUES (6, 110, TO_DATE('02/02/1996', 'DD/MM/YYYY'))",
    "INSERT INTO moves VALUES (110, NULL, 7)",
    "UPDATE parts SET price = 13, code = 'Q' WHERE id = 100",
    "UPDATE parts p SET p.note = 'changed', p.name = 'nut' WHERE p.qty < 0",
    "DELETE FROM moves WHERE qty = 7",
    "ALTER TABLE parts ADD (color VARCHAR2(10))",
    "ALTER TABLE parts MODIFY (name NOT NULL)",
    "CREATE OR REPLACE VIEW part_moves (part, moved, qty) AS SELECT p.name, m.moved, m.qty "
    "FROM parts p, moves m WHERE p.id = m.part_id WITH READ ONLY",
    "CREATE INDEX moves_part_ix ON moves (part_id) NOLOGGING COMPUTE STATISTICS",
    "COMMIT",
};

// What the tables hold afterwards (id 7's added is SYSDATE: only whether it is set is read).
// RAW(n) is left out: the server keeps it as bytea, which describes as LONG RAW.
const char* const kQueries[] = {
    "SELECT id, code, name, price, weight, qty, added, note, color FROM parts "
    "WHERE id <> 7 ORDER BY id",
    "SELECT id, code, name FROM parts WHERE id = 7 AND added IS NOT NULL",
    "SELECT part_id, moved, qty FROM moves ORDER BY qty",
    "SELECT part, moved, qty FROM part_moves ORDER BY qty",
};

struct Described {
    std::int16_t type, precision, scale, nullOk;
    std::int32_t size;
    std::string name;
    bool operator==(const Described&) const = default;
};

class ServerChangesTest : public ClientTest {
protected:
    void SetUp() override {
        std::string why;
        bool required = false;
        if (!quex_test::ServerGiven(&why, &required)) {
            if (required) FAIL() << why;
            GTEST_SKIP() << why;
        }
        ASSERT_EQ(schema_.error(), "");
        LogOn(":memory:");
    }

    void OnServer() {
        ClientTest::TearDown();
        LogOn(schema_.ConnectString().c_str());
    }

    std::vector<Described> Describe(const char* sql) {
        std::vector<Described> out;
        EXPECT_EQ(oparse(cursor(), sql, -1, 0, 2), 0) << sql << "\n" << Detail();
        for (int position = 1;; ++position) {
            Described d{};
            char name[40] = {};
            std::int32_t nameLength = sizeof name;
            if (odescr(cursor(), position, &d.size, &d.type, name, &nameLength, nullptr,
                       &d.precision, &d.scale, &d.nullOk) != 0) {
                break;
            }
            d.name.assign(name, static_cast<size_t>(nameLength));
            out.push_back(d);
        }
        return out;
    }

    // The script's effect as the queries show it: rows and describes.
    std::vector<std::string> Effect() {
        for (const char* statement : kScript) MustRun(statement);
        std::vector<std::string> effect;
        for (const char* query : kQueries) {
            for (const std::string& row : Flatten(Query(query))) effect.push_back(row);
            for (const Described& d : Describe(query)) {
                effect.push_back(d.name + " " + std::to_string(d.type) + " " +
                                 std::to_string(d.size) + " " + std::to_string(d.precision) + " " +
                                 std::to_string(d.scale) + " " + std::to_string(d.nullOk));
            }
        }
        return effect;
    }

    quex_test::ServerSchema schema_;
};

TEST_F(ServerChangesTest, ASchemaScriptHasTheSameEffectOnBothBackEnds) {
    std::vector<std::string> overSqlite = Effect();
    OnServer();
    EXPECT_EQ(Effect(), overSqlite);
    // The facts the comparison rests on, by hand.
    EXPECT_EQ(Flatten(Query("SELECT id, code, name FROM parts ORDER BY id")),
              (std::vector<std::string>{"7|Z   |none", "100|Q   |bolt", "110|WXYZ|nut"}));
}

TEST_F(ServerChangesTest, FailedStatementsCarryTheSameCodesAndUndoOnlyThemselves) {
    struct Case {
        const char* statement;
        int code;
    };
    const Case cases[] = {
        {"INSERT INTO parts (id, name) VALUES (100, 'again')", 1},
        {"INSERT INTO parts (id, name) VALUES (1, NULL)", 1400},
        {"INSERT INTO parts (id, name) VALUES (1, '')", 1400},
        {"INSERT INTO parts (id, name, price) VALUES (2, 'x', -1)", 2290},
        {"INSERT INTO moves VALUES (999, NULL, 1)", 2291},
        {"INSERT INTO parts (id, name, code) VALUES (3, 'x', 'TOOLONG')", 1401},
        {"INSERT INTO parts (id, name, added) VALUES (4, 'x', 'soon')", 1858},
        {"INSERT INTO parts (id, name, price) VALUES (5, 'x', 'lots')", 1722},
        {"UPDATE parts SET added = '31-FEB-1999' WHERE id = 100", 1847},
        {"CREATE TABLE parts (x NUMBER)", 955},
        {"DROP TABLE nothing_here", 942},
    };
    std::vector<std::vector<int>> codes(2);
    std::vector<std::vector<std::string>> after(2);
    for (int backEnd = 0; backEnd < 2; ++backEnd) {
        if (backEnd == 1) OnServer();
        for (const char* statement : kScript) MustRun(statement);
        // A change before the failures, in the same transaction: the failures leave it.
        MustRun("INSERT INTO moves VALUES (100, '03-MAR-1996', 8)");
        for (const Case& c : cases) codes[backEnd].push_back(Run(c.statement));
        int code = 0;
        Query("SELECT qty FROM moves WHERE qty > 1 AND qty = nothing_here", &code);
        EXPECT_EQ(code, 904) << Detail();
        MustRun("COMMIT");
        after[backEnd] = Flatten(Query("SELECT part_id, qty FROM moves ORDER BY qty"));
    }
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(codes[0][k], cases[k].code) << "SQLite: " << cases[k].statement;
        EXPECT_EQ(codes[1][k], cases[k].code) << "server: " << cases[k].statement;
    }
    EXPECT_EQ(after[1], after[0]);
    EXPECT_EQ(after[1], (std::vector<std::string>{"100|5", "110|6", "100|8"}));
}

TEST_F(ServerChangesTest, TheServerKeepsOraclesRulesOfTransactionsBlocksAndKeys) {
    OnServer();
    for (const char* statement : kScript) MustRun(statement);
    // ROLLBACK undoes DML; DDL commits what came before it, as Oracle's does.
    MustRun("DELETE FROM moves");
    MustRun("ROLLBACK");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM moves"), "2");
    MustRun("DELETE FROM moves WHERE qty = 5");
    MustRun("CREATE TABLE other (x NUMBER)");
    MustRun("ROLLBACK");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM moves"), "1");
    // A block runs as one: its failing statement undoes what the block did before it.
    EXPECT_EQ(Run("BEGIN INSERT INTO moves VALUES (100, NULL, 20); INSERT INTO moves VALUES "
                  "(999, NULL, 21); END;"),
              2291);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM moves WHERE qty >= 20"), "0");
    MustRun("BEGIN INSERT INTO moves VALUES (100, NULL, 22); NULL; END;");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM moves WHERE qty >= 20"), "1");
    // Deleting a parent that has children names the child side (SQLite cannot tell them apart).
    EXPECT_EQ(Run("DELETE FROM parts WHERE id = 100"), 2292);
    // TRUNCATE, and DROP ... CASCADE CONSTRAINTS, which drops the child's foreign key only.
    MustRun("TRUNCATE TABLE moves REUSE STORAGE");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM moves"), "0");
    MustRun("DROP VIEW part_moves");
    MustRun("DROP TABLE parts CASCADE CONSTRAINTS PURGE");
    MustRun("INSERT INTO moves VALUES (12345, NULL, 1)");
    EXPECT_EQ(Value("SELECT part_id FROM moves"), "12345");
    // Forms the client does not write for the server are refused, not run otherwise.
    // A stored expression goes through the query translation when its type is its column's.
    MustRun("UPDATE moves SET qty = qty * 2 + 1, moved = TO_DATE('1996-03-04', 'YYYY-MM-DD') + 1");
    EXPECT_EQ(Flatten(Query("SELECT part_id, qty, moved FROM moves")),
              std::vector<std::string>{"12345|3|05-MAR-1996"});
    EXPECT_EQ(Run("UPDATE moves SET qty = moved"), 3001);
    EXPECT_NE(Detail().find("another type"), std::string::npos) << Detail();
    EXPECT_EQ(Run("CREATE SYNONYM m FOR moves"), 3001);
    EXPECT_NE(Detail().find("SYNONYM"), std::string::npos) << Detail();
}

}  // namespace
