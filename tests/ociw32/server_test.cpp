// The client on a real PostgreSQL server: logon, describe of every mapped type, the same rows
// as over SQLite (Oracle's forms translated for the server), batches, long pieces, raw bytes,
// a failure mid-way and the refused forms.
//
// The server comes from the environment pg_virtualenv sets (PGHOST, PGPORT, PGUSER,
// PGPASSWORD, PGDATABASE). Without one the tests are skipped, or fail when
// QUEX_REQUIRE_POSTGRESQL is set (scripts/test.sh sets it: there they must run).
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "ociw32/client_fixture.h"

namespace {

using ociw32_test::ClientTest;
using ociw32_test::Flatten;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string ServerUri(const std::string& password) {
    return "postgresql://" + Env("PGUSER") + ":" + password + "@" + Env("PGHOST") + ":" +
           Env("PGPORT") + "/" + Env("PGDATABASE");
}

// The tables the tests read, made on the server through libpq and in SQLite through the
// client, with the same rows.
const char* const kTables[] = {
    "CREATE TABLE items (id integer NOT NULL, code char(4), name varchar(20), price numeric(8,2), "
    "qty smallint, total bigint, ratio double precision, added date, seen timestamp, note text, "
    "picture bytea)",
};
const char* const kSqliteTables[] = {
    "CREATE TABLE items (id NUMBER(10) NOT NULL, code CHAR(4), name VARCHAR2(20), price "
    "NUMBER(8,2), qty NUMBER(5), total NUMBER(19), ratio FLOAT, added DATE, seen DATE, note LONG, "
    "picture LONG RAW)",
};
// The rows, with @date@ for a date literal: DATE 'date' on the server, TO_DATE over SQLite.
const char* const kRows[] = {
    "(1, 'AB', 'bolt', 12.50, 3, 9000000000, 0.25, @1995-07-04@, @1995-07-04 10:20:30@, 'first', "
    "NULL)",
    "(2, 'CDEF', 'nut', 0.05, NULL, -4, NULL, @2001-12-31@, @2001-12-31 23:59:59@, NULL, NULL)",
    "(3, NULL, NULL, NULL, 7, 0, 1e10, NULL, NULL, NULL, NULL)",
    "(4, 'Z', 'washer', 1234.56, 12, 70, -1.5, @1999-01-01@, @1999-01-01 00:00:01@, 'last', NULL)",
};

std::string RowValues(const char* row, bool server) {
    std::string out;
    for (const char* p = row; *p != '\0'; ++p) {
        if (*p != '@') {
            out += *p;
            continue;
        }
        const char* end = std::strchr(p + 1, '@');
        std::string date(p + 1, end);
        if (server) {
            out += "TIMESTAMP '" + date + "'";
        } else {
            out += "TO_DATE('" + date +
                   (date.size() > 10 ? "', 'YYYY-MM-DD HH24:MI:SS')" : "', 'YYYY-MM-DD')");
        }
        p = end;
    }
    return "INSERT INTO items VALUES " + out;
}

class ServerTest : public ClientTest {
protected:
    void SetUp() override {
        if (Env("PGHOST").empty() || Env("PGPORT").empty()) {
            if (!Env("QUEX_REQUIRE_POSTGRESQL").empty()) {
                FAIL() << "QUEX_REQUIRE_POSTGRESQL is set but no server is given (PGHOST)";
            }
            GTEST_SKIP()
                << "no PostgreSQL server: run under pg_virtualenv to test the client on one";
        }
        server_ = PQconnectdb("");
        ASSERT_EQ(PQstatus(server_), CONNECTION_OK) << PQerrorMessage(server_);
        Server("DROP TABLE IF EXISTS items, numbers");
        for (const char* table : kTables) Server(table);
        for (const char* row : kRows) Server(RowValues(row, true));
        Server(
            "CREATE TABLE numbers AS SELECT n, repeat('x', n % 7) AS pad FROM generate_series(1, "
            "2500) n");
        LogOn(ServerUri(Env("PGPASSWORD")).c_str());
    }

    void TearDown() override {
        if (server_ != nullptr) {
            ClientTest::TearDown();
            PQfinish(server_);
        }
    }

    void Server(const std::string& sql) {
        PGresult* result = PQexec(server_, sql.c_str());
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << sql << PQerrorMessage(server_);
        PQclear(result);
    }

    PGconn* server_ = nullptr;
};

TEST_F(ServerTest, DescribeGivesTheOracleTypeOfEveryMappedServerType) {
    struct Case {
        const char* item;
        std::int16_t type;
        std::int32_t size;
        std::int16_t precision, scale;
        const char* name;
        std::int16_t nullOk = 1;  // a table column as declared, an expression always
    } cases[] = {
        {"id", OCI7_TYPE_NUMBER, 22, 10, 0, "ID", 0},
        {"id + 0", OCI7_TYPE_NUMBER, 22, 0, 0, "ID+0"},
        {"code", OCI7_TYPE_CHAR, 4, 0, 0, "CODE"},
        {"name", OCI7_TYPE_VARCHAR2, 20, 0, 0, "NAME"},
        {"price", OCI7_TYPE_NUMBER, 22, 8, 2, "PRICE"},
        {"qty", OCI7_TYPE_NUMBER, 22, 5, 0, "QTY"},
        {"total", OCI7_TYPE_NUMBER, 22, 19, 0, "TOTAL"},
        {"ratio", OCI7_TYPE_NUMBER, 22, 126, -127, "RATIO"},
        {"added", OCI7_TYPE_DATE, 7, 0, 0, "ADDED"},
        {"seen", OCI7_TYPE_DATE, 7, 0, 0, "SEEN"},
        {"note", OCI7_TYPE_LONG, 0, 0, 0, "NOTE"},
        {"picture", OCI7_TYPE_LONG_RAW, 0, 0, 0, "PICTURE"},
        {"count(*) AS \"Many\"", OCI7_TYPE_NUMBER, 22, 0, 0, "Many"},
        // An expression of text has no declared size: the longest value gives it.
        {"max(name)", OCI7_TYPE_VARCHAR2, 6, 0, 0, "MAX(NAME)"},
        {"max(code)", OCI7_TYPE_CHAR, 4, 0, 0, "MAX(CODE)"},
        {"qty + 1", OCI7_TYPE_NUMBER, 22, 0, 0, "QTY+1"},
    };
    for (const Case& c : cases) {
        std::string sql = std::string("SELECT ") + c.item + " FROM items";
        ASSERT_EQ(oparse(cursor(), sql.c_str(), -1, 1, 2), 0) << sql;
        std::int32_t size = -1, nameLength = 30;
        std::int16_t type = -1, precision = -1, scale = -1, nullOk = -1;
        char name[32] = {};
        ASSERT_EQ(odescr(cursor(), 1, &size, &type, name, &nameLength, nullptr, &precision, &scale,
                         &nullOk),
                  0)
            << sql << "\n"
            << Detail();
        EXPECT_EQ(type, c.type) << sql;
        EXPECT_EQ(size, c.size) << sql;
        EXPECT_EQ(precision, c.precision) << sql;
        EXPECT_EQ(scale, c.scale) << sql;
        EXPECT_EQ(nullOk, c.nullOk) << sql;
        EXPECT_EQ(std::string(name, static_cast<size_t>(nameLength)), c.name) << sql;
    }
}

TEST_F(ServerTest, QueriesGiveTheRowsTheyGiveOverSqlite) {
    const char* queries[] = {
        "SELECT * FROM items ORDER BY id",
        "SELECT id, code, price * qty, total - 1, added - 1, added + 30 FROM items ORDER BY 1",
        "SELECT code, count(*), sum(price), avg(qty), min(added), max(seen) FROM items "
        "GROUP BY code ORDER BY code",
        "SELECT name FROM items WHERE code IS NULL OR qty > 5 ORDER BY name DESC",
        "SELECT id FROM items WHERE code = 'AB' AND name IN ('bolt', 'nut')",
        "SELECT a.id, b.id FROM items a, items b WHERE a.id < b.id AND b.qty IS NOT NULL "
        "ORDER BY 1, 2",
        "SELECT id, CASE WHEN price > 100 THEN 'dear' ELSE 'cheap' END FROM items ORDER BY id",
        "SELECT id FROM items WHERE EXISTS (SELECT * FROM items x WHERE x.qty = items.qty + 4)",
        // Translated for the server: Oracle's operators, joins, row numbers and conversions.
        "SELECT id, name || code, code || NULL, name || qty FROM items ORDER BY id",
        "SELECT id, price / qty, total / 8, qty / 4 FROM items ORDER BY id",
        "SELECT a.id, b.id FROM items a, items b WHERE a.qty = b.id (+) ORDER BY 1, 2",
        "SELECT a.id, b.name FROM items a, items b WHERE b.qty (+) = a.id AND b.qty (+) > 2 "
        "ORDER BY 1",
        "SELECT ROWNUM, id FROM items ORDER BY id DESC",
        "SELECT id FROM items WHERE ROWNUM <= 2 ORDER BY id DESC",
        "SELECT id, NVL(name, 'none'), NVL(qty, 0), DECODE(qty, 3, 'three', NULL, 'none', 'other') "
        "FROM items ORDER BY id",
        "SELECT id FROM items WHERE added > '01-JAN-96' OR seen < '02-JAN-99' ORDER BY id",
        "SELECT id FROM items WHERE added BETWEEN TO_DATE('1995/1/1', 'YYYY/MM/DD') AND "
        "TO_DATE('2000/1/1', 'YYYY/MM/DD') ORDER BY id",
        "SELECT id FROM items WHERE seen > {ts '1999-01-01 00:00:00'} ORDER BY id",
        "SELECT id, added + 1.5, added - 0.25, seen - added FROM items ORDER BY id",
        "SELECT id FROM items WHERE code = 'AB  ' OR code = 'Z'",
        "SELECT id FROM items WHERE code = 'A' || 'B' OR code || '' = 'Z   '",
        "SELECT id FROM items WHERE name LIKE 'b%' OR code LIKE 'Z' OR id LIKE '4%' ORDER BY id",
        "SELECT id FROM items WHERE qty > ALL (SELECT qty FROM items WHERE id IN (1, 4))",
        "SELECT id FROM items WHERE qty < ANY (SELECT qty FROM items) ORDER BY id",
        "SELECT id FROM items MINUS SELECT qty FROM items ORDER BY 1",
        "SELECT MAX(COUNT(*)), MIN(SUM(qty)) FROM items GROUP BY code",
        "SELECT count(*) FROM items WHERE name = '' OR name = 'nut'",
        "SELECT 7 / 2, 1 / 4, -3 / 8, SYSDATE - SYSDATE FROM DUAL",
    };
    std::vector<std::vector<std::string>> onServer;
    for (const char* sql : queries) onServer.push_back(Flatten(Query(sql)));
    ClientTest::TearDown();
    ClientTest::LogOn(":memory:");
    for (const char* table : kSqliteTables) MustRun(table);
    for (const char* row : kRows) MustRun(RowValues(row, false));
    for (size_t i = 0; i < std::size(queries); ++i) {
        EXPECT_EQ(onServer[i], Flatten(Query(queries[i]))) << queries[i];
    }
}

// Results worked out by hand, over a table that another program wrote: a timestamp(0) column,
// a CHAR padded by the server, and a VARCHAR2 holding '' (NULL to Oracle) beside a NULL.
TEST_F(ServerTest, TranslatedFormsGiveOraclesResults) {
    Server("DROP TABLE IF EXISTS stamps");
    Server(
        "CREATE TABLE stamps (k integer, at timestamp(0), amount numeric(6,2), flag char(3), "
        "label varchar(8))");
    Server(
        "INSERT INTO stamps VALUES (1, '2024-02-28 18:00:00', 7.00, 'A', 'x'), "
        "(2, '2024-03-01 00:00:00', 0.50, 'BB', NULL), (3, NULL, -2.25, NULL, '')");
    struct Case {
        const char* sql;
        std::vector<std::string> rows;
    } cases[] = {
        // Fractions of days over a leap day, and DATE - DATE in days.
        {"SELECT k FROM stamps WHERE at + 0.25 = TO_DATE('2024-02-29', 'YYYY-MM-DD')", {"1"}},
        {"SELECT k, at - TO_DATE('2024-02-28', 'YYYY-MM-DD') FROM stamps ORDER BY k",
         {"1|.75", "2|2", "3|~"}},
        {"SELECT k FROM stamps WHERE at - 1 / 24 < {ts '2024-02-28 17:00:01'}", {"1"}},
        // Decimals, never integer division.
        {"SELECT k, amount / 4, k / 2 FROM stamps ORDER BY k",
         {"1|1.75|.5", "2|.125|1", "3|-.5625|1.5"}},
        // CHAR compares blank-padded with CHAR, not with VARCHAR2, and keeps its blanks.
        {"SELECT k FROM stamps WHERE flag = 'BB '", {"2"}},
        {"SELECT k FROM stamps WHERE flag = 'A' || ''", {}},
        {"SELECT k FROM stamps WHERE flag || '' = 'A  '", {"1"}},
        {"SELECT k, label || flag, flag || k FROM stamps ORDER BY k",
         {"1|xA  |A  1", "2|BB |BB 2", "3|~|3"}},
        // '' is NULL everywhere in an expression.
        {"SELECT k FROM stamps WHERE label IS NULL ORDER BY k", {"2", "3"}},
        {"SELECT count(label), count(*) FROM stamps", {"1|3"}},
        {"SELECT k, NVL(label, '-'), DECODE(label, NULL, 'none', 'x', 'ex', 'other') FROM stamps "
         "ORDER BY k",
         {"1|x|ex", "2|-|none", "3|-|none"}},
        // ROWNUM numbers the rows before ORDER BY sorts them.
        {"SELECT ROWNUM, k FROM stamps ORDER BY k DESC", {"3|3", "2|2", "1|1"}},
        {"SELECT k FROM stamps WHERE ROWNUM < 3 ORDER BY k DESC", {"2", "1"}},
        {"SELECT k FROM stamps WHERE amount > ALL (SELECT amount FROM stamps WHERE k > 1)", {"1"}},
        {"SELECT k FROM stamps WHERE amount < ANY (SELECT amount FROM stamps WHERE k = 2)", {"3"}},
        {"SELECT k FROM stamps WHERE k LIKE '2%' OR amount LIKE '-2.2%'", {"2", "3"}},
        // Without ESCAPE a backslash in a pattern is an ordinary character.
        {"SELECT k FROM stamps WHERE 'C:\\dir' LIKE 'C:\\%' AND k < 3 ORDER BY k", {"1", "2"}},
        {"SELECT k FROM stamps WHERE 'a_b' LIKE 'a\\_b' OR 'a\\b' NOT LIKE 'a\\b'", {}},
        {"SELECT k FROM stamps WHERE 'a_b' LIKE 'a!_b' ESCAPE '!' AND k = 3", {"3"}},
        {"SELECT USER FROM DUAL", {[] {
             std::string user = Env("PGUSER");
             for (char& c : user)
                 c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return user;
         }()}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Flatten(Query(c.sql)), c.rows) << c.sql << "\n" << Detail();
    }
    int code = 0;
    EXPECT_TRUE(Query("SELECT amount / (k - 1) FROM stamps", &code).empty());
    EXPECT_EQ(code, 1476) << Detail();
    Server("DROP TABLE stamps");
}

// Text written as '' by another program is NULL to Oracle wherever it is read: as a whole group
// or sort key, under DISTINCT and UNION, through an inline view; the describe keeps the
// column's declared size and NOT NULL.
TEST_F(ServerTest, EmptyTextIsNullAsAWholeKeyToo) {
    Server("DROP TABLE IF EXISTS named");
    Server("CREATE TABLE named (code varchar(6) NOT NULL, note varchar(5))");
    Server("INSERT INTO named VALUES ('b', 'x'), ('', ''), ('a', NULL), ('c', '')");
    struct Case {
        const char* sql;
        std::vector<std::string> rows;
    } cases[] = {
        {"SELECT note, count(*) FROM named GROUP BY note ORDER BY note", {"x|1", "~|3"}},
        {"SELECT DISTINCT note FROM named ORDER BY note DESC", {"~", "x"}},
        {"SELECT code FROM named ORDER BY code", {"a", "b", "c", "~"}},
        {"SELECT note FROM named UNION SELECT note FROM named ORDER BY 1", {"x", "~"}},
        {"SELECT v.note FROM (SELECT note FROM named) v WHERE v.note IS NULL", {"~", "~", "~"}},
        {"SELECT count(DISTINCT note), count(note) FROM named", {"1|1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Flatten(Query(c.sql)), c.rows) << c.sql << "\n" << Detail();
    }
    for (const char* item : {"code", "note"}) {
        std::string sql = std::string("SELECT ") + item + " FROM named";
        ASSERT_EQ(oparse(cursor(), sql.c_str(), -1, 1, 2), 0) << sql;
        std::int32_t size = -1, nameLength = 30;
        std::int16_t type = -1, precision = -1, scale = -1, nullable = -1;
        char name[32] = {};
        ASSERT_EQ(odescr(cursor(), 1, &size, &type, name, &nameLength, nullptr, &precision, &scale,
                         &nullable),
                  0)
            << sql << "\n"
            << Detail();
        EXPECT_EQ(type, OCI7_TYPE_VARCHAR2) << sql;
        EXPECT_EQ(size, std::string(item) == "code" ? 6 : 5) << sql;
        EXPECT_EQ(nullable, std::string(item) == "code" ? 0 : 1) << sql;
        EXPECT_EQ(std::string(name, static_cast<size_t>(nameLength)),
                  std::string(item) == "code" ? "CODE" : "NOTE");
    }
}

// Hierarchical queries as the server's recursive query, rows worked out by hand: each row is
// followed by its descendants, siblings in the order they were inserted.
TEST_F(ServerTest, HierarchicalQueriesWalkTheTreeDepthFirst) {
    Server("DROP TABLE IF EXISTS org, loops");
    Server("CREATE TABLE org (id integer, boss integer, name varchar(10))");
    Server(
        "INSERT INTO org VALUES (1, NULL, 'root'), (2, 1, 'a'), (3, 1, 'b'), (4, 2, 'c'), "
        "(5, 4, 'd')");
    Server("CREATE TABLE loops (id integer, next integer)");
    Server("INSERT INTO loops VALUES (10, 11), (11, 12), (12, 10)");
    struct Case {
        const char* sql;
        std::vector<std::string> rows;
    } cases[] = {
        {"SELECT LEVEL, name FROM org START WITH boss IS NULL CONNECT BY PRIOR id = boss",
         {"1|root", "2|a", "3|c", "4|d", "2|b"}},
        {"SELECT name FROM org WHERE LEVEL > 2 START WITH id = 1 CONNECT BY PRIOR id = boss",
         {"c", "d"}},
        {"SELECT LEVEL, name FROM org START WITH id = 4 CONNECT BY id = PRIOR boss",
         {"1|c", "2|a", "3|root"}},
        {"SELECT name FROM org START WITH boss IS NULL CONNECT BY PRIOR id = boss ORDER BY name",
         {"a", "b", "c", "d", "root"}},
        {"SELECT LEVEL, id FROM loops START WITH id = 10 CONNECT BY PRIOR next = id AND LEVEL < 3",
         {"1|10", "2|11"}},
        // PRIOR in the select list: NULL on a root, of the column's type on the server.
        {"SELECT name, PRIOR name, PRIOR id * 10, PRIOR LEVEL FROM org START WITH boss IS NULL "
         "CONNECT BY PRIOR id = boss",
         {"root|~|~|~", "a|root|10|1", "c|a|20|2", "d|c|40|3", "b|root|10|1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Flatten(Query(c.sql)), c.rows) << c.sql << "\n" << Detail();
    }
    // A row that would be its own ancestor.
    int code = 0;
    Query("SELECT id FROM loops START WITH id = 10 CONNECT BY PRIOR next = id", &code);
    EXPECT_EQ(code, 1436) << Detail();
    Server("DROP TABLE org, loops");
}

// Texts come and go in the host's code page (1252 here) whatever the session would otherwise
// use: a database in UTF-8, a connect string asking for UTF-8 and for backslashes as escapes
// in literals. A column of n characters must come as n bytes, and a backslash in a literal
// stay an ordinary character, as Oracle reads it.
TEST_F(ServerTest, TextsTravelInTheHostsCodePageWithLiteralsReadAsOracleReadsThem) {
    Server("DROP TABLE IF EXISTS words");
    Server("CREATE TABLE words (k integer, w varchar(10))");
    Server("INSERT INTO words VALUES (1, 'Caf\xC3\xA9'), "
           "(2, '\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
           "\xC3\xA9')");
    OciCloseCursor(cursor());
    OciLogOff(login());
    std::string uri = ServerUri(Env("PGPASSWORD")) +
                      "?client_encoding=UTF8&options=-c%20standard_conforming_strings%3Doff";
    LogOn(uri.c_str());
    struct Case {
        const char* sql;
        std::vector<std::string> rows;
    } cases[] = {
        {"SELECT w, LENGTH(w), SUBSTR(w, 4, 1) FROM words ORDER BY k",
         {"Caf\xE9|4|\xE9", std::string(10, '\xE9') + "|10|\xE9"}},
        {"SELECT k FROM words WHERE w = 'Caf\xE9'", {"1"}},
        {"SELECT 'C:\\' || w FROM words WHERE k = 1", {"C:\\Caf\xE9"}},
        {"SELECT k FROM words WHERE w <> 'x\\' AND 'y' = 'y' ORDER BY k", {"1", "2"}},
    };
    for (const Case& c : cases) {
        int code = 0;
        // Each column in a buffer of its declared width and a terminator, as a report defines it.
        EXPECT_EQ(Flatten(Query(c.sql, &code, 7, 11)), c.rows) << c.sql << "\n" << Detail();
        EXPECT_EQ(code, 0) << c.sql << "\n" << Detail();
    }
    MustRun("COMMIT");  // the session's open transaction holds the table
    Server("DROP TABLE words");
}

// Sets the zone of this process's local time, or with nullptr the system's own.
void SetTimeZone(const char* zone) {
#ifdef _WIN32
    _putenv((std::string("TZ=") + (zone != nullptr ? zone : "")).c_str());
    _tzset();
#else
    if (zone != nullptr) {
        setenv("TZ", zone, 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
#endif
}

// SYSDATE is the client's local time, as over SQLite, whatever zone the server keeps: a zone
// with a half-hour offset shows a wrong offset within the minute checked.
TEST_F(ServerTest, SysdateIsTheClientsLocalTime) {
    const char* saved = std::getenv("TZ");
    std::string before = saved != nullptr ? saved : "";
    SetTimeZone("IST-5:30");
    auto local = [](long shift) {
        std::time_t at = std::time(nullptr) + shift;
        std::tm parts{};
#ifdef _WIN32
        localtime_s(&parts, &at);
#else
        localtime_r(&at, &parts);
#endif
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
        return std::string(text);
    };
    std::string sql = "SELECT 'now' FROM DUAL WHERE SYSDATE BETWEEN TO_DATE('" + local(-60) +
                      "', 'YYYY-MM-DD HH24:MI:SS') AND TO_DATE('" + local(60) +
                      "', 'YYYY-MM-DD HH24:MI:SS')";
    std::vector<std::string> rows = Flatten(Query(sql));
    SetTimeZone(saved != nullptr ? before.c_str() : nullptr);
    EXPECT_EQ(rows, std::vector<std::string>{"now"}) << sql << "\n" << Detail();
}

TEST_F(ServerTest, LargeResultsComeInBatchesOfAnySize) {
    for (std::uint32_t batch : {1u, 7u, 1000u, 3000u}) {
        auto rows = Query("SELECT n, pad FROM numbers ORDER BY n", nullptr, batch);
        ASSERT_EQ(rows.size(), 2500u) << batch;
        EXPECT_EQ(*rows[0][0], "1");
        EXPECT_EQ(*rows[2499][0], "2500");
        EXPECT_FALSE(rows[6][1].has_value());  // '' is NULL, as in Oracle
        EXPECT_EQ(*rows[2497][1], "xxxxxx");
    }
    // An exact fetch of fewer rows than there are is ORA-01422.
    ASSERT_EQ(oparse(cursor(), "SELECT n FROM numbers", -1, 1, 2), 0);
    int n = 0;
    ASSERT_EQ(odefin(cursor(), 1, &n, 4, 3, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    EXPECT_EQ(oexfet(cursor(), 1, 0, 1), 1422);
    ASSERT_EQ(oparse(cursor(), "SELECT n FROM numbers WHERE n = 2000", -1, 1, 2), 0);
    ASSERT_EQ(odefin(cursor(), 1, &n, 4, 3, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    EXPECT_EQ(oexfet(cursor(), 1, 0, 1), 0);
    EXPECT_EQ(n, 2000);
}

TEST_F(ServerTest, LongTextAndRawBytesComeWholeInPieces) {
    std::string note(9000, 'q');
    note[4000] = 'M';
    Server(
        "UPDATE items SET note = repeat('q', 4000) || 'M' || repeat('q', 4999), "
        "picture = decode('424d00ff10', 'hex') WHERE id = 4");
    ASSERT_EQ(oparse(cursor(), "SELECT note, picture FROM items WHERE id = 4", -1, 1, 2), 0);
    std::vector<char> text(100);
    unsigned char bytes[16] = {};
    std::uint16_t textLength = 0, byteLength = 0;
    std::int16_t textIndicator = 0;
    ASSERT_EQ(odefin(cursor(), 1, text.data(), 100, 8, -1, &textIndicator, nullptr, -1, -1,
                     &textLength, nullptr),
              0);
    ASSERT_EQ(
        odefin(cursor(), 2, bytes, 16, 24, -1, nullptr, nullptr, -1, -1, &byteLength, nullptr), 0);
    ASSERT_EQ(oexfet(cursor(), 1, 0, 0), 0) << Detail();
    EXPECT_EQ(textIndicator, 9000);  // cut to the buffer: the whole length
    EXPECT_EQ(byteLength, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 5), std::string("BM\0\xff\x10", 5));
    std::string whole;
    for (std::int32_t offset = 0;;) {
        char piece[3000];
        std::uint32_t got = 0;
        ASSERT_EQ(oflng(cursor(), 1, piece, sizeof piece, 8, &got, offset), 0);
        if (got == 0) break;
        whole.append(piece, got);
        offset += static_cast<std::int32_t>(got);
    }
    EXPECT_EQ(whole, note);
}

TEST_F(ServerTest, AFailureMidwayEndsTheFetchAfterTheRowsBeforeIt) {
    // integer overflow at n = 2148: the rows of the batches before it arrive first.
    ASSERT_EQ(oparse(cursor(), "SELECT n * 1000000 FROM numbers", -1, 1, 2), 0);
    std::int64_t values[500];
    ASSERT_EQ(odefin(cursor(), 1, values, 8, 3, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    int code = oexfet(cursor(), 500, 0, 0);
    std::uint32_t total = ociw32_test::RowsProcessed(*cursor());
    while (code == 0) {
        code = ofen(cursor(), 500);
        if (ociw32_test::RowsProcessed(*cursor()) > total) {
            total = ociw32_test::RowsProcessed(*cursor());
        }
    }
    EXPECT_EQ(code, 1426) << Detail();
    EXPECT_LT(total, 2147u);
    EXPECT_GE(total, 1000u);
    EXPECT_NE(Detail().find("out of range"), std::string::npos) << Detail();
    EXPECT_EQ(ofen(cursor(), 1), 1002);
    // The session reads on after the failure.
    EXPECT_EQ(Query("SELECT count(*) FROM numbers").size(), 1u);
}

TEST_F(ServerTest, FormsNotTranslatedAndServerErrorsAreRefusedWithTheirReason) {
    struct Case {
        const char* sql;
        int code;
        const char* says;
    } cases[] = {
        {"SELECT TO_CHAR(added, 'DDDSP') FROM items", 3001, "DDDSP"},
        {"SELECT id FROM items WHERE TO_DATE(name, 'FXDD-MON-YY') = added", 3001, "FXDD"},
        {"SELECT ROWID FROM items", 3001, "ROWID"},
        {"SELECT 1 / 0 FROM DUAL", 1476, "zero"},
        {"SELECT id FROM items WHERE id = :1", 1008, "placeholders"},
        {"SELECT id::text FROM items", 911, "::"},
        {"UPDATE items SET qty = name || 'x'", 3001, "another type"},
        {"SELECT nothing FROM items", 904, "nothing"},
        {"SELECT id FROM missing_table", 942, "missing_table"},
        {"SELECT id FROM items WHERE", 900, "syntax"},
        {"SELECT id = 1 FROM items", 923, ""},
    };
    for (const Case& c : cases) {
        int code = 0;
        auto rows = Query(c.sql, &code);
        EXPECT_EQ(code, c.code) << c.sql << "\n" << Detail();
        EXPECT_TRUE(rows.empty()) << c.sql;
        EXPECT_NE(Detail().find(c.says), std::string::npos) << c.sql << "\n" << Detail();
    }
}

TEST_F(ServerTest, LogonWithAWrongPasswordIsRefusedWithoutShowingIt) {
    OciLoginArea other{};
    std::string uri = ServerUri("not-the-password");
    EXPECT_EQ(OciLogOn(&other, uri.c_str()), 1017);
    char detail[512];
    OciErrorDetail(&other, detail, sizeof detail);
    EXPECT_EQ(std::string(detail).find("not-the-password"), std::string::npos) << detail;
    EXPECT_NE(std::string(detail).find("***"), std::string::npos) << detail;
    std::string postgres = "postgres://" + ServerUri(Env("PGPASSWORD")).substr(13);
    ASSERT_EQ(OciLogOn(&other, postgres.c_str()), 0);
    EXPECT_EQ(OciLogOff(&other), 0);
}

}  // namespace
