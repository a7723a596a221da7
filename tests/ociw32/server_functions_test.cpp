// Oracle's single-row functions and date models on a real PostgreSQL server: each Oracle
// expression is run by the client over SQLite and by the client on the server, on one row of
// the same table; the two values must be equal, and where the value was worked out by hand,
// equal to that too. Values are fetched as text, so numbers come in Oracle's form; a DATE is
// written by TO_CHAR in the stored form, so that its time is seen.
//
// The server comes from the environment pg_virtualenv sets; without one the tests are
// skipped, or fail when QUEX_REQUIRE_POSTGRESQL is set.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ociw32/client_fixture.h"

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string ServerUri() {
    return "postgresql://" + Env("PGUSER") + ":" + Env("PGPASSWORD") + "@" + Env("PGHOST") + ":" +
           Env("PGPORT") + "/" + Env("PGDATABASE");
}

// One row with the values the cases read: a negative number, a text, a CHAR(6) that holds
// blanks, a date on the last day of a leap February, and a text that is NULL in Oracle (the
// server holds it as '', which Oracle cannot tell from NULL).
const char kSqliteTable[] =
    "CREATE TABLE fx (k NUMBER, n NUMBER, s VARCHAR2(20), c CHAR(6), d DATE, z VARCHAR2(5), "
    "t VARCHAR2(20), u VARCHAR2(30), r LONG RAW)";
const char kSqliteRow[] =
    "INSERT INTO fx VALUES (1, -7.25, 'Hello World', 'ab', TO_DATE('1996-02-29 13:45:30', "
    "'YYYY-MM-DD HH24:MI:SS'), NULL, '04-JUL-95', '1995-07-04 13:05:09', NULL)";
const char kServerTable[] =
    "CREATE TABLE fx (k numeric, n numeric, s varchar(20), c char(6), d timestamp(0), "
    "z varchar(5), t varchar(20), u varchar(30), r bytea)";
const char kServerRow[] =
    "INSERT INTO fx VALUES (1, -7.25, 'Hello World', 'ab', '1996-02-29 13:45:30', '', "
    "'04-JUL-95', '1995-07-04 13:05:09', '\\x4142')";

struct Case {
    const char* expression;
    const char* expected;  // worked out by hand ("~" NULL, "ORA-nnnnn"), or null: only compared
};

class ServerFunctionsTest : public ociw32_test::ClientTest {
protected:
    void SetUp() override {
        if (Env("PGHOST").empty() || Env("PGPORT").empty()) {
            if (!Env("QUEX_REQUIRE_POSTGRESQL").empty()) {
                FAIL() << "QUEX_REQUIRE_POSTGRESQL is set but no server is given (PGHOST)";
            }
            GTEST_SKIP() << "no PostgreSQL server: run under pg_virtualenv";
        }
        ClientTest::SetUp();
        MustRun(kSqliteTable);
        MustRun(kSqliteRow);
        PGconn* server = PQconnectdb("");
        ASSERT_EQ(PQstatus(server), CONNECTION_OK) << PQerrorMessage(server);
        for (const char* sql : {"DROP TABLE IF EXISTS fx", kServerTable, kServerRow}) {
            PGresult* result = PQexec(server, sql);
            EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << sql << PQerrorMessage(server);
            PQclear(result);
        }
        PQfinish(server);
        ASSERT_EQ(OciLogOn(&serverLogin_, ServerUri().c_str()), 0);
        ASSERT_EQ(OciOpenCursor(&serverCursor_, &serverLogin_), 0);
        onServer_ = true;
    }

    void TearDown() override {
        if (onServer_) {
            OciCloseCursor(&serverCursor_);
            OciLogOff(&serverLogin_);
        }
        if (!Env("PGHOST").empty()) ClientTest::TearDown();
    }

    // The one value a query gives on the server, as Value() gives it over SQLite.
    std::string ServerValue(const std::string& sql) {
        OciCursorArea* c = &serverCursor_;
        char text[4001] = {};
        std::int16_t indicator = 0;
        int code = oparse(c, sql.c_str(), -1, 0, 2);
        if (code == 0) {
            code = odefin(c, 1, text, sizeof text, 5, -1, &indicator, nullptr, -1, -1, nullptr,
                          nullptr);
        }
        if (code == 0) code = oexfet(c, 1, 0, 0);
        if (code != 0) {
            char words[16];
            std::snprintf(words, sizeof words, "ORA-%05d", code);
            return words;
        }
        return indicator == -1 ? "~" : text;
    }

    std::string ServerDetail() {
        char text[512];
        OciErrorDetail(&serverLogin_, text, sizeof text);
        return text;
    }

    // The select item that shows the expression's value: a DATE with its time.
    std::string Item(const std::string& expression) {
        std::string plain = "SELECT " + expression + " FROM fx";
        std::int32_t size = 0, nameLength = 30;
        std::int16_t type = 0, precision = 0, scale = 0;
        char name[32];
        bool date = oparse(cursor(), plain.c_str(), -1, 0, 2) == 0 &&
                    odescr(cursor(), 1, &size, &type, name, &nameLength, nullptr, &precision,
                           &scale, nullptr) == 0 &&
                    type == OCI7_TYPE_DATE;
        if (!date) return plain;
        return "SELECT TO_CHAR(" + expression + ", 'YYYY-MM-DD HH24:MI:SS') FROM fx";
    }

    // Every case: the server gives what SQLite gives, and what was worked out by hand.
    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            std::string sql = Item(c.expression);
            std::string sqlite = Value(sql);
            std::string server = ServerValue(sql);
            EXPECT_EQ(server, sqlite) << sql << "\non the server: " << ServerDetail();
            if (c.expected != nullptr) {
                EXPECT_EQ(sqlite, c.expected) << sql;
            }
        }
    }

    // Forms the server refuses where the client computes them: the server's result alone.
    void CheckServer(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            std::string sql = "SELECT " + std::string(c.expression) + " FROM fx";
            EXPECT_EQ(ServerValue(sql), c.expected) << sql << "\n" << ServerDetail();
        }
    }

    OciLoginArea serverLogin_{};
    OciCursorArea serverCursor_{};
    bool onServer_ = false;
};

TEST_F(ServerFunctionsTest, NumberFunctionsGiveOraclesValuesAndErrors) {
    Check({
        {"ABS(-3.5)", "3.5"},
        {"ABS(n)", "7.25"},
        {"CEIL(-7.25)", "-7"},
        {"CEIL(7.001)", "8"},
        {"FLOOR(n)", "-8"},
        {"MOD(11, 4)", "3"},
        {"MOD(-11, 4)", "-3"},
        {"MOD(11, -4)", "3"},
        {"MOD(5, 0)", "5"},
        {"MOD(-7.5, 2)", "-1.5"},
        {"MOD(NULL, 2)", "~"},
        {"POWER(2, 10)", "1024"},
        {"POWER(-2, 3)", "-8"},
        {"POWER(2, -1)", ".5"},
        {"POWER(-8, 0.5)", "ORA-01428"},
        {"POWER(0, -1)", "ORA-01476"},
        {"POWER(10, 130)", "ORA-01426"},
        {"ROUND(2.675, 2)", "2.68"},
        {"ROUND(-2.5)", "-3"},
        {"ROUND(1234.5678, -2)", "1200"},
        {"ROUND(15.5, 0.9)", "16"},
        {"TRUNC(n)", "-7"},
        {"TRUNC(1234.5678, 2.9)", "1234.56"},
        {"TRUNC(-1234.5678, -1)", "-1230"},
        {"SIGN(-0.001)", "-1"},
        {"SIGN(0)", "0"},
        {"SQRT(2)", "1.4142135623731"},
        {"SQRT(-1)", "ORA-01428"},
        {"EXP(1)", "2.71828182845905"},
        {"EXP(300)", "ORA-01426"},
        {"LN(10)", "2.30258509299405"},
        {"LN(0)", "ORA-01428"},
        {"LOG(10, 1000)", "3"},
        {"LOG(2, 8)", "3"},
        {"LOG(1, 5)", "ORA-01428"},
        {"SIN(0)", "0"},
        {"COS(0)", "1"},
        {"ATAN2(1, 1)", ".785398163397448"},
        {"ASIN(2)", "ORA-01428"},
        {"ABS('-12.5')", "12.5"},
        {"ABS('x')", "ORA-01722"},
    });
}

TEST_F(ServerFunctionsTest, NumbersBecomeTextAsOracleWritesThem) {
    Check({
        {"TO_CHAR(0.5)", ".5"},
        {"TO_CHAR(-1.25)", "-1.25"},
        {"TO_CHAR(100)", "100"},
        {"TO_CHAR(-0.000001)", "-.000001"},
        {"TO_CHAR(1/3)", ".333333333333333"},
        {"TO_CHAR(2/3)", ".666666666666667"},
        {"TO_CHAR(123456789012345678)", "123456789012345678"},
        {"TO_CHAR(1e40)", "1E+40"},
        {"TO_CHAR(-1.5e39)", "-1.5E+39"},
        {"TO_CHAR(1.5e38)", "150000000000000000000000000000000000000"},
        {"TO_CHAR(1.5e-31)", "1.5E-31"},
        {"TO_CHAR(1.5e-30)", ".0000000000000000000000000000015"},
        {"TO_CHAR(n)", "-7.25"},
        {"SUBSTR(12345, 2, 2)", "23"},
        {"LENGTH(12.50)", "4"},
        {"CONCAT(0.5, 'x')", ".5x"},
    });
}

TEST_F(ServerFunctionsTest, TextsBecomeNumbersAsOracleReadsThem) {
    Check({
        {"TO_NUMBER(' 12.5 ')", "12.5"},
        {"TO_NUMBER('-1e3')", "-1000"},
        {"TO_NUMBER('5.')", "5"},
        {"TO_NUMBER('.5')", ".5"},
        {"TO_NUMBER('')", "~"},
        {"TO_NUMBER('abc')", "ORA-01722"},
        {"TO_NUMBER('NaN')", "ORA-01722"},
        {"TO_NUMBER('Infinity')", "ORA-01722"},
        {"TO_NUMBER('.')", "ORA-01722"},
        {"TO_NUMBER('1 000')", "ORA-01722"},
        {"TO_NUMBER(n)", "-7.25"},
        {"TO_NUMBER('1,234.50', '9,999.99')", "1234.5"},
        {"TO_NUMBER(' -12 ', '999')", "-12"},
        {"TO_NUMBER('$1,234', '$9,999')", "1234"},
        {"TO_NUMBER('<15>', '99PR')", "-15"},
        {"TO_NUMBER('15-', '99MI')", "-15"},
        {"TO_NUMBER('15+', '99S')", "15"},
        {"TO_NUMBER('1234', '99V99')", "12.34"},
        {"TO_NUMBER('1234', '999')", "ORA-01722"},
        {"TO_NUMBER('1.234', '9.99')", "ORA-01722"},
        {"TO_NUMBER('1.5', '99')", "ORA-01722"},
        {"TO_NUMBER('1.2,3', '9.999')", "ORA-01722"},
        {"TO_NUMBER('abc', '999')", "ORA-01722"},
        {"TO_NUMBER('  ', '999')", "ORA-01722"},
        {"TO_NUMBER('.', '9.9')", "ORA-01722"},
        {"TO_NUMBER('12', 'XYZ')", "ORA-01481"},
        {"TO_NUMBER(s, '999')", "ORA-01722"},
        {"TO_NUMBER(z, '999')", "~"},
        {"TO_NUMBER(SUBSTR(u, 1, 4), '9999')", "1995"},
    });
}

TEST_F(ServerFunctionsTest, TextFunctionsFollowOraclesPositionsAndNulls) {
    Check({
        {"SUBSTR('hello', 2, 3)", "ell"},
        {"SUBSTR('hello', -3)", "llo"},
        {"SUBSTR('hello', -3, 2)", "ll"},
        {"SUBSTR('hello', 0, 2)", "he"},
        {"SUBSTR('hello', 6)", "~"},
        {"SUBSTR('hello', -6)", "~"},
        {"SUBSTR('hello', 2, 0)", "~"},
        {"SUBSTR('hello', 2, -1)", "~"},
        {"SUBSTR('hello', 2.7, 1.9)", "e"},
        {"SUBSTR(c, 2)", "b    "},
        {"SUBSTR(z, 1)", "~"},
        {"SUBSTR(d, 1, 6)", "29-FEB"},
        {"INSTR('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
        {"INSTR('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
        {"INSTR('CORPORATE FLOOR', 'OR')", "2"},
        {"INSTR('aaa', 'aa', 1, 2)", "2"},
        {"INSTR('aaa', 'aa', -1, 2)", "1"},
        {"INSTR('abc', 'd')", "0"},
        {"INSTR('abc', '')", "~"},
        {"INSTR('abc', 'b', 0)", "0"},
        {"INSTR('abc', 'b', 9)", "0"},
        {"INSTR('abc', 'b', -9)", "0"},
        {"INSTR('abc', 'b', 1, 0)", "ORA-01428"},
        {"INSTR(s, 'o', -1)", "8"},
        {"INSTR(z, 'a')", "~"},
        {"LENGTH('')", "~"},
        {"LENGTH(c)", "6"},
        {"LENGTH(z)", "~"},
        {"LENGTH(s)", "11"},
        {"LPAD('abc', 6, 'xy')", "xyxabc"},
        {"RPAD('abc', 6, 'xy')", "abcxyx"},
        {"LPAD('abcdef', 3)", "abc"},
        {"RPAD('abcdef', 3)", "abc"},
        {"LPAD('abc', 0)", "~"},
        {"LPAD('abc', 5, '')", "~"},
        {"LPAD('', 5, 'x')", "~"},
        {"LPAD('abc', 5)", "  abc"},
        {"RPAD(z, 3, '*')", "~"},
        {"LTRIM('xxyabc', 'xy')", "abc"},
        {"RTRIM('abcxyx', 'xy')", "abc"},
        {"LTRIM('   a ')", "a "},
        {"RTRIM(c)", "ab"},
        {"LTRIM('xx', 'x')", "~"},
        {"RTRIM('abc', '')", "~"},
        {"INITCAP('the sOUTH-east 2nd')", "The South-East 2nd"},
        {"UPPER('mIxEd 9')", "MIXED 9"},
        {"LOWER('MiXeD')", "mixed"},
        {"UPPER(z)", "~"},
        {"TRANSLATE('2KRW229', '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', "
         "'9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX')",
         "9XXX999"},
        {"TRANSLATE('abc', 'abc', 'x')", "x"},
        {"TRANSLATE('abca', 'aa', 'xy')", "xbcx"},
        {"TRANSLATE('abc', 'a', '')", "~"},
        {"REPLACE('JACK and JUE', 'J', 'BL')", "BLACK and BLUE"},
        {"REPLACE('abcabc', 'b')", "acac"},
        {"REPLACE('abc', '')", "abc"},
        {"REPLACE('abc', 'abc')", "~"},
        {"REPLACE(z, 'a', 'b')", "~"},
        {"CONCAT('a', NULL)", "a"},
        {"CONCAT('', '')", "~"},
        {"CONCAT(z, s)", "Hello World"},
        {"ASCII('A')", "65"},
        {"ASCII('')", "~"},
        {"CHR(65)", "A"},
        {"CHR(321)", "A"},
        {"VSIZE('abc')", "3"},
        {"VSIZE(c)", "6"},
        {"VSIZE(123)", "3"},
        {"VSIZE(-123)", "4"},
        {"VSIZE(0)", "1"},
        {"VSIZE(0.001)", "2"},
        {"VSIZE(1e20)", "2"},
        {"VSIZE(n)", nullptr},
        {"VSIZE(d)", "7"},
        {"VSIZE(z)", "~"},
    });
}

TEST_F(ServerFunctionsTest, SoundexCodesNamesAsTheClientDoes) {
    Check({
        {"SOUNDEX('Robert')", "R163"},
        {"SOUNDEX('Rupert')", "R163"},
        {"SOUNDEX('Tymczak')", "T522"},
        {"SOUNDEX('Pfister')", "P236"},
        {"SOUNDEX('Ashcraft')", "A261"},
        {"SOUNDEX('Lee')", "L000"},
        {"SOUNDEX('  x-ray')", "X600"},
        {"SOUNDEX('123')", "~"},
        {"SOUNDEX(z)", "~"},
    });
}

TEST_F(ServerFunctionsTest, GeneralFunctionsTreatTheEmptyTextAsNull) {
    Check({
        {"NVL(NULL, 5)", "5"},
        {"NVL(z, 'none')", "none"},
        {"NVL(s, 'x')", "Hello World"},
        {"NVL(n, 0)", "-7.25"},
        {"NVL(z, 0)", "0"},
        {"NVL(d, '01-JAN-95')", "1996-02-29 13:45:30"},
        {"DECODE(k, 1, 'one', 2, 'two', 'many')", "one"},
        {"DECODE(z, NULL, 'null', 'x')", "null"},
        {"DECODE(n, -7.25, 'yes')", "yes"},
        {"DECODE(5, 1, 'a')", "~"},
        {"DECODE('b', 'a', 1, 'b', 2)", "2"},
        {"DECODE(s, 'x', 1, 9)", "9"},
        // The results take the type of the first that is not NULL.
        {"DECODE(k, 0, NULL, k)", "1"},
        {"DECODE(k, 1, NULL, n)", "~"},
        {"100 / DECODE(k, 0, NULL, k)", "100"},
        {"GREATEST(1, 3, 2)", "3"},
        {"LEAST('b', 'a', 'c')", "a"},
        {"GREATEST(1, NULL)", "~"},
        {"GREATEST('B', 'a')", "a"},
        // YY is a year of the current century.
        {"GREATEST(d, '01-JAN-99')", "2099-01-01 00:00:00"},
        {"LEAST(2, '10')", "2"},
    });
}

TEST_F(ServerFunctionsTest, DateFunctionsKeepOraclesMonthAndWeekRules) {
    Check({
        {"ADD_MONTHS(d, 12)", "1997-02-28 13:45:30"},
        {"ADD_MONTHS(d, 1)", "1996-03-31 13:45:30"},
        {"ADD_MONTHS(d, -1)", "1996-01-31 13:45:30"},
        {"ADD_MONTHS(d, 1.9)", "1996-03-31 13:45:30"},
        {"ADD_MONTHS(TO_DATE('1995-01-30', 'YYYY-MM-DD'), 1)", "1995-02-28 00:00:00"},
        {"ADD_MONTHS(TO_DATE('0001-01-15', 'YYYY-MM-DD'), -1)", "ORA-01841"},
        {"ADD_MONTHS(TO_DATE('9999-12-01', 'YYYY-MM-DD'), 1)", "ORA-01841"},
        {"ADD_MONTHS(NULL, 1)", "~"},
        {"ADD_MONTHS('31-JAN-95', 1)", "2095-02-28 00:00:00"},
        {"LAST_DAY(d)", "1996-02-29 13:45:30"},
        {"LAST_DAY(TO_DATE('1900-02-10', 'YYYY-MM-DD'))", "1900-02-28 00:00:00"},
        {"LAST_DAY(TO_DATE('9999-12-10', 'YYYY-MM-DD'))", "9999-12-31 00:00:00"},
        {"MONTHS_BETWEEN(TO_DATE('1995-02-02', 'YYYY-MM-DD'), TO_DATE('1995-01-01', "
         "'YYYY-MM-DD'))",
         "1.03225806451613"},
        {"MONTHS_BETWEEN(TO_DATE('1995-03-31', 'YYYY-MM-DD'), TO_DATE('1995-02-28', "
         "'YYYY-MM-DD'))",
         "1"},
        {"MONTHS_BETWEEN(d, TO_DATE('1996-01-29', 'YYYY-MM-DD'))", "1"},
        {"MONTHS_BETWEEN(d, TO_DATE('1996-02-01', 'YYYY-MM-DD'))", nullptr},
        {"MONTHS_BETWEEN(TO_DATE('1995-01-01', 'YYYY-MM-DD'), d)", nullptr},
        {"NEXT_DAY(d, 'MONDAY')", "1996-03-04 13:45:30"},
        {"NEXT_DAY(d, 'thu')", "1996-03-07 13:45:30"},
        {"NEXT_DAY(d, 'Friday ')", "1996-03-01 13:45:30"},
        {"NEXT_DAY(d, 'xyz')", "ORA-01846"},
        {"NEXT_DAY(TO_DATE('9999-12-31', 'YYYY-MM-DD'), 'MON')", "ORA-01841"},
        {"NEW_TIME(d, 'EST', 'PST')", "1996-02-29 10:45:30"},
        {"NEW_TIME(d, 'gmt', 'NST')", "1996-02-29 10:15:30"},
        {"NEW_TIME(d, 'XXX', 'GMT')", "ORA-01857"},
        {"NEW_TIME(TO_DATE('0001-01-01', 'YYYY-MM-DD'), 'GMT', 'PST')", "ORA-01841"},
    });
}

TEST_F(ServerFunctionsTest, DatesTruncateAndRoundToEveryUnit) {
    Check({
        {"TRUNC(d)", "1996-02-29 00:00:00"},
        {"ROUND(d)", "1996-03-01 00:00:00"},
        {"TRUNC(d, 'MM')", "1996-02-01 00:00:00"},
        {"ROUND(d, 'MON')", "1996-03-01 00:00:00"},
        {"TRUNC(d, 'YEAR')", "1996-01-01 00:00:00"},
        {"ROUND(d, 'YYYY')", "1996-01-01 00:00:00"},
        {"TRUNC(d, 'Q')", "1996-01-01 00:00:00"},
        {"ROUND(d, 'Q')", "1996-04-01 00:00:00"},
        {"TRUNC(d, 'CC')", "1901-01-01 00:00:00"},
        {"ROUND(d, 'SCC')", "2001-01-01 00:00:00"},
        {"TRUNC(d, 'IW')", "1996-02-26 00:00:00"},
        {"ROUND(d, 'IW')", "1996-03-04 00:00:00"},
        {"TRUNC(d, 'DAY')", "1996-02-25 00:00:00"},
        {"ROUND(d, 'D')", "1996-03-03 00:00:00"},
        {"TRUNC(d, 'WW')", "1996-02-26 00:00:00"},
        {"ROUND(d, 'WW')", nullptr},
        {"TRUNC(d, 'W')", "1996-02-29 00:00:00"},
        {"ROUND(d, 'W')", "1996-02-29 00:00:00"},
        {"ROUND(TO_DATE('1996-12-30 12:00:00', 'YYYY-MM-DD HH24:MI:SS'), 'WW')", nullptr},
        {"ROUND(TO_DATE('1996-02-27 12:00:00', 'YYYY-MM-DD HH24:MI:SS'), 'W')", nullptr},
        {"TRUNC(d, 'HH24')", "1996-02-29 13:00:00"},
        {"ROUND(d, 'HH')", "1996-02-29 14:00:00"},
        {"TRUNC(d, 'MI')", "1996-02-29 13:45:00"},
        {"ROUND(d, 'MI')", "1996-02-29 13:46:00"},
        {"TRUNC(d, 'IYYY')", "1996-01-01 00:00:00"},
        {"ROUND(TO_DATE('1998-07-01', 'YYYY-MM-DD'), 'IYYY')", "1999-01-04 00:00:00"},
        {"TRUNC(TO_DATE('2005-01-01', 'YYYY-MM-DD'), 'IYYY')", "2003-12-29 00:00:00"},
        {"TRUNC(TO_DATE('0001-03-01', 'YYYY-MM-DD'), 'CC')", "0001-01-01 00:00:00"},
        {"ROUND(TO_DATE('9999-12-31 23:00:00', 'YYYY-MM-DD HH24:MI:SS'))", "ORA-01841"},
        {"ROUND(TO_DATE('9999-07-01', 'YYYY-MM-DD'), 'YYYY')", "ORA-01841"},
        {"ROUND(d, 'XX')", "ORA-01821"},
        {"TRUNC(d, NULL)", "~"},
    });
}

TEST_F(ServerFunctionsTest, DatesAreWrittenByEveryModelElement) {
    Check({
        {"TO_CHAR(d)", "29-FEB-96"},
        {"TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS')", "1996-02-29 13:45:30"},
        {"TO_CHAR(d, 'DD Month YYYY')", "29 February  1996"},
        {"TO_CHAR(d, 'FMDD Month YYYY')", "29 February 1996"},
        {"TO_CHAR(d, 'Day')", "Thursday "},
        {"TO_CHAR(d, 'fmDay, ddth \"of\" Month')", "Thursday, 29th of February"},
        {"TO_CHAR(d, 'DDSPTH')", "TWENTY-NINTH"},
        {"TO_CHAR(d, 'ddsp')", "twenty-nine"},
        {"TO_CHAR(d, 'Ddsp')", "Twenty-Nine"},
        {"TO_CHAR(d, 'RM')", "II  "},
        {"TO_CHAR(d, 'fmrm')", "ii"},
        {"TO_CHAR(d, 'Q WW IW W')", "1 09 09 5"},
        {"TO_CHAR(d, 'DDD J SSSSS')", "060 2450143 49530"},
        {"TO_CHAR(d, 'HH:MI AM')", "01:45 PM"},
        {"TO_CHAR(d, 'hh12 a.m.')", "01 p.m."},
        {"TO_CHAR(d, 'Y,YYY SYYYY CC')", "1,996  1996 20"},
        {"TO_CHAR(d, 'YYY YY Y IYYY IYY IY I')", "996 96 6 1996 996 96 6"},
        {"TO_CHAR(d, 'AD B.C.')", "AD A.D."},
        {"TO_CHAR(d, 'MON mon Mon DY Dy D')", "FEB feb Feb THU Thu 5"},
        {"TO_CHAR(d, 'DDTH MMTH fmMMth')", "29TH 02ND 2nd"},
        {"TO_CHAR(d, 'FMHH24:MI:SS')", "13:45:30"},
        {"TO_CHAR(d, 'HH24SP MISPTH')", "THIRTEEN FORTY-FIFTH"},
        {"TO_CHAR(d, 'FMMonthFMDD')", "February29"},
        {"TO_CHAR(d, 'YYYYTH DDDTH')", "1996TH 060TH"},
        {"TO_CHAR(d, 'YEAR')", "NINETEEN NINETY-SIX"},
        {"TO_CHAR(d, 'Year')", "Nineteen Ninety-Six"},
        {"TO_CHAR(d, 'syear')", " nineteen ninety-six"},
        {"TO_CHAR(d, 'FMSYEAR')", "NINETEEN NINETY-SIX"},
        {"TO_CHAR(TO_DATE('1900-01-01', 'YYYY-MM-DD'), 'YEAR')", "NINETEEN HUNDRED"},
        {"TO_CHAR(TO_DATE('2000-01-01', 'YYYY-MM-DD'), 'YEAR')", "TWO THOUSAND"},
        {"TO_CHAR(TO_DATE('2005-01-01', 'YYYY-MM-DD'), 'YEAR')", "TWO THOUSAND FIVE"},
        {"TO_CHAR(TO_DATE('2010-01-01', 'YYYY-MM-DD'), 'Year')", nullptr},
        {"TO_CHAR(TO_DATE('0007-01-01', 'YYYY-MM-DD'), 'YEAR')", nullptr},
        {"TO_CHAR(TO_DATE('0100-01-01', 'YYYY-MM-DD'), 'YEAR')", nullptr},
        {"TO_CHAR(TO_DATE('0105-01-01', 'YYYY-MM-DD'), 'YEAR')", nullptr},
        {"TO_CHAR(TO_DATE('1005-01-01', 'YYYY-MM-DD'), 'YEAR')", nullptr},
        {"TO_CHAR(TO_DATE('9999-01-01', 'YYYY-MM-DD'), 'YEAR')", nullptr},
        {"TO_CHAR(TO_DATE('0001-01-01', 'YYYY-MM-DD'), 'YYYY-MM-DD Dy J IW IYYY WW CC')", nullptr},
        {"TO_CHAR(TO_DATE('9999-12-31 23:59:59', 'YYYY-MM-DD HH24:MI:SS'), "
         "'YYYY-MM-DD HH24:MI:SS DDD Day J CC IW IYYY')",
         "9999-12-31 23:59:59 365 Friday    5373484 100 52 9999"},
        {"TO_CHAR(TO_DATE('2000-12-31', 'YYYY-MM-DD'), 'DDD WW IW')", "366 53 52"},
        {"TO_CHAR(TO_DATE('2004-12-31', 'YYYY-MM-DD'), 'IW IYYY W')", "53 2004 5"},
        {"TO_CHAR(TO_DATE('2005-01-01', 'YYYY-MM-DD'), 'IW IYYY WW')", "53 2004 01"},
        {"TO_CHAR(TO_DATE('2000-01-01 00:00:00', 'YYYY-MM-DD HH24:MI:SS'), 'HH HH12 AM')",
         "12 12 AM"},
        {"TO_CHAR(NULL)", "~"},
        {"TO_CHAR(d, NULL)", "~"},
        {"TO_CHAR(d, 'XYZ')", "ORA-01821"},
        {"TO_CHAR(s)", "Hello World"},
        {"TO_CHAR(z)", "~"},
        {"TO_DATE('29-FEB-96')", "2096-02-29 00:00:00"},
        {"TO_DATE('1996-02-30', 'YYYY-MM-DD')", "ORA-01847"},
        {"TO_DATE(NULL)", "~"},
    });
}

TEST_F(ServerFunctionsTest, TextsAreReadAsDatesAsTheClientReadsThem) {
    Check({
        {"TO_DATE(t)", "2095-07-04 00:00:00"},
        {"TO_DATE(t, 'DD-MONTH-RR')", "1995-07-04 00:00:00"},
        {"TO_DATE(REPLACE(t, '04', '4th'), 'DD-MON-YY')", "2095-07-04 00:00:00"},
        {"TO_DATE(REPLACE(t, 'JUL', 'july'), 'DD-MON-RRRR')", "1995-07-04 00:00:00"},
        {"TO_DATE(u, 'YYYY-MM-DD HH24:MI:SS')", "1995-07-04 13:05:09"},
        {"TO_DATE(REPLACE(u, '-', '/'), 'YYYY-MM-DD HH24:MI:SS')", "1995-07-04 13:05:09"},
        {"TO_DATE(SUBSTR(u, 1, 10), 'YYYY-MM-DD')", "1995-07-04 00:00:00"},
        {"TO_DATE(SUBSTR(u, 1, 7), 'YYYY-MM-DD')", "1995-07-01 00:00:00"},
        {"TO_DATE(SUBSTR(u, 1, 4), 'YYYY-MM-DD')", nullptr},
        {"TO_DATE(LPAD(' ', 3), 'YYYY')", nullptr},
        {"TO_DATE(SUBSTR(u, 1, 11), 'YYYY-MM-DD')", "1995-07-04 00:00:00"},
        {"TO_DATE(REPLACE(u, '-07-', '-13-'), 'YYYY-MM-DD HH24:MI:SS')", "ORA-01843"},
        {"TO_DATE(REPLACE(u, '-07-04', '-06-31'), 'YYYY-MM-DD HH24:MI:SS')", "ORA-01847"},
        {"TO_DATE(REPLACE(u, '13:', '25:'), 'YYYY-MM-DD HH24:MI:SS')", "ORA-01850"},
        {"TO_DATE(REPLACE(u, '1995', '0000'), 'YYYY-MM-DD HH24:MI:SS')", "ORA-01841"},
        {"TO_DATE(REPLACE(u, '1995-07-04', '1995-02-29'), 'YYYY-MM-DD HH24:MI:SS')", "ORA-01847"},
        {"TO_DATE(TO_CHAR(d, 'J'), 'J')", "1996-02-29 00:00:00"},
        {"TO_DATE(TO_CHAR(d, 'YYYY DDD'), 'YYYY DDD')", "1996-02-29 00:00:00"},
        {"TO_DATE(TO_CHAR(d, 'YYYY-MM-DD SSSSS'), 'YYYY-MM-DD SSSSS')", "1996-02-29 13:45:30"},
        {"TO_DATE(TO_CHAR(d, 'YYYY-MM-DD SSSSS'), 'YYYY-MM-DD SSSSS HH24')", "1996-02-29 13:45:30"},
        {"TO_DATE(z, 'YYYY')", "~"},
        {"GREATEST(d, t)", "2095-07-04 00:00:00"},
        {"ADD_MONTHS(t, 1)", "2095-08-04 00:00:00"},
    });
    // Texts the client reads otherwise or fails on with its own code: the server does not
    // guess.
    CheckServer({
        {"TO_DATE(u, 'YYYY-MM-DD')", "ORA-03001"},
        {"TO_DATE(SUBSTR(u, 1, 10), 'YYYYMMDD')", "ORA-03001"},
        {"TO_DATE(s, 'YYYY')", "ORA-03001"},
        {"TO_DATE(t, 'DD-MON-YY FX')", "ORA-03001"},
        // The client fails with ORA-01843: DD-MON-YY reads 95 as the month.
        {"LEAST(d, u)", "ORA-03001"},
    });
}

TEST_F(ServerFunctionsTest, NumbersAreWrittenByEveryModelElement) {
    Check({
        {"TO_CHAR(1234.5, '9,999.99')", " 1,234.50"},
        {"TO_CHAR(-1234.5, '9,999.99')", "-1,234.50"},
        {"TO_CHAR(1, '9,999')", "     1"},
        {"TO_CHAR(0.5, '9.99')", "  .50"},
        {"TO_CHAR(0.5, '0.99')", " 0.50"},
        {"TO_CHAR(0, '999')", "   0"},
        {"TO_CHAR(-0.004, '9.99')", "  .00"},
        {"TO_CHAR(12, '0999')", " 0012"},
        {"TO_CHAR(12, '9099')", "  012"},
        {"TO_CHAR(12345, '999')", "####"},
        {"TO_CHAR(999.996, '999.99')", "#######"},
        {"TO_CHAR(2.675, '9.99')", " 2.68"},
        {"TO_CHAR(-5, '999MI')", "  5-"},
        {"TO_CHAR(5, '999MI')", "  5 "},
        {"TO_CHAR(-5, '999PR')", "  <5>"},
        {"TO_CHAR(5, '999PR')", "   5 "},
        {"TO_CHAR(5, 'S999')", "  +5"},
        {"TO_CHAR(-5, '999S')", "  5-"},
        {"TO_CHAR(1234.567, '$9,999.99')", " $1,234.57"},
        {"TO_CHAR(-1234.567, 'L9999.99')", "-$1234.57"},
        {"TO_CHAR(1234.5, 'C9999.99')", " USD1234.50"},
        {"TO_CHAR(1234.5, '9999.99C')", " 1234.50USD"},
        {"TO_CHAR(0, 'B999')", "    "},
        {"TO_CHAR(0, 'FMB999')", "~"},
        {"TO_CHAR(12.3, 'FM999.99')", "12.30"},
        {"TO_CHAR(-12.3, 'FM999.99')", "-12.30"},
        {"TO_CHAR(12.3, '99V99')", " 1230"},
        {"TO_CHAR(n, '99.99')", " -7.25"},
        {"TO_CHAR(n, '999G990D9')", "      -7.3"},
        {"TO_CHAR('12.5', '99.9')", " 12.5"},
        {"TO_CHAR('x', '99.9')", "ORA-01722"},
        {"TO_CHAR(1.5, 'XYZ')", "ORA-01481"},
        {"TO_CHAR(NULL, '999')", "~"},
        {"TO_CHAR(1999, 'RN')", "        MCMXCIX"},
        {"TO_CHAR(1999, 'FMrn')", "mcmxcix"},
        {"TO_CHAR(3999.4, 'FMRN')", "MMMCMXCIX"},
        {"TO_CHAR(0, 'RN')", "###############"},
        {"TO_CHAR(k, 'FM0000')", "0001"},
    });
}

// Calls in every clause a report writes them in: grouped, aggregated, sorted, compared.
TEST_F(ServerFunctionsTest, CallsWorkInEveryClause) {
    const char* const statements[] = {
        "SELECT TO_CHAR(d, 'YYYY') FROM fx GROUP BY TO_CHAR(d, 'YYYY')",
        "SELECT UPPER(s) FROM fx GROUP BY UPPER(s)",
        "SELECT SUBSTR(s, 1, 3) FROM fx GROUP BY SUBSTR(s, 1, 3) HAVING COUNT(*) = 1",
        "SELECT COUNT(*) FROM fx WHERE LENGTH(s) > 5 AND INSTR(s, 'o') = 5",
        "SELECT MAX(TO_CHAR(n)) FROM fx",
        "SELECT TO_CHAR(SUM(n), '999.99') FROM fx",
        "SELECT ROUND(AVG(n), 1) FROM fx",
        "SELECT k FROM fx ORDER BY UPPER(s), TO_CHAR(d, 'MM')",
        "SELECT NVL(MAX(z), 'none') FROM fx",
        "SELECT DECODE(COUNT(*), 1, 'one', 'many') FROM fx",
        "SELECT k FROM fx WHERE TO_DATE(u, 'YYYY-MM-DD HH24:MI:SS') < d",
        "SELECT k FROM fx WHERE k IN (SELECT MOD(k, 2) FROM fx)",
        "SELECT LPAD(TO_CHAR(k), 4, '0') FROM fx WHERE ADD_MONTHS(d, 1) > d",
    };
    for (const char* sql : statements) {
        EXPECT_EQ(ServerValue(sql), Value(sql)) << sql << "\non the server: " << ServerDetail();
    }
}

TEST_F(ServerFunctionsTest, FormsTheServerCannotComputeExactlyAreRefused) {
    const std::string refused = "ORA-03001";
    CheckServer({
        {"TO_CHAR(d, 'DDDSP')", refused.c_str()},
        // r is LONG RAW, which no function takes (ORA-00997 on both back ends, as in Oracle).
        {"LENGTH(r)", "ORA-00997"},
        {"TO_CHAR(d, 'YYYYSP')", refused.c_str()},
        {"TO_CHAR(d, 'JSP')", refused.c_str()},
        {"TO_CHAR(d, s)", refused.c_str()},
        {"TRUNC(d, s)", refused.c_str()},
        // The character of a code beyond ASCII depends on the character sets between client
        // and server: the server fails rather than give another.
        {"CHR(200)", refused.c_str()},
        {"CHR(0)", refused.c_str()},
        {"NOSUCHFUNCTION(1)", refused.c_str()},
        {"TO_CHAR(5, '9.9EEEE')", refused.c_str()},
        {"TO_NUMBER('5E+00', '9EEEE')", refused.c_str()},
        // Oracle gives the DATE's text in the session's format where the first result is NULL.
        {"DECODE(k, 0, NULL, 0, NULL, d)", refused.c_str()},
        // A value whose type the typer cannot tell is not guessed.
        {"TO_CHAR(DECODE(k, 0, NULL, n))", refused.c_str()},
    });
}

}  // namespace
