// Dates: stored as 'YYYY-MM-DD HH:MM:SS' text, fetched in the session's date format, and the
// date functions and literals the statement builder writes.
#include <sqlite3.h>

#include <filesystem>
#include <random>

#include "client_fixture.h"

namespace ociw32_test {
namespace {

class DatesTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        MustRun("CREATE TABLE E (ID INTEGER, HIRED DATE)");
        MustRun("INSERT INTO E VALUES (1, TO_DATE('1995-07-04 13:05:09', 'YYYY-MM-DD HH24:MI:SS'))");
        MustRun("INSERT INTO E VALUES (2, '2001-12-31 00:00:00')");
        MustRun("INSERT INTO E VALUES (3, NULL)");
    }

    std::string One(const std::string& expression) {
        Rows rows = Query("SELECT " + expression + " FROM E WHERE ID = 1");
        if (rows.size() != 1 || rows[0].size() != 1) return "<no row>";
        return rows[0][0] ? *rows[0][0] : "~";
    }
};

TEST_F(DatesTest, StoredAsSortableText) {
    Rows rows = Query("SELECT HIRED FROM E");
    // A text function reads a DATE in the session's format, as Oracle converts it; the stored
    // form itself is read back with SQLite directly in the query corpus.
    EXPECT_EQ(Flatten(Query("SELECT SUBSTR(HIRED, 1, 6) FROM E WHERE ID = 1")),
              std::vector<std::string>{"04-JUL"});
    EXPECT_EQ(Flatten(Query("SELECT ID FROM E ORDER BY HIRED DESC")),
              (std::vector<std::string>{"3", "2", "1"}));
}

TEST_F(DatesTest, FetchedInTheSessionFormat) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "04-JUL-95"},  // the default
        {"YYYY-MM-DD HH24:MI:SS", "1995-07-04 13:05:09"},
        {"DD.MM.YYYY", "04.07.1995"},
        {"Mon DD, YYYY", "Jul 04, 1995"},
        {"mon yy", "jul 95"},
        {"DD MONTH YYYY", "04 JULY      1995"},
        {"fmDD Month YYYY", "4 July 1995"},
        {"HH:MI AM", "01:05 PM"},
        {"DY DAY D", "TUE TUESDAY   3"},
        {"DDD J", "185 2449903"},
        {"YYYY\"Q\"MM", "1995Q07"},
        {"RR/MM/DD", "95/07/04"},
        {"SSSSS", "47109"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format ? c.format : "default");
        if (c.format != nullptr) {
            MustRun(std::string("ALTER SESSION SET NLS_DATE_FORMAT = '") + c.format + "'");
        }
        EXPECT_EQ(One("HIRED"), c.expected);
        EXPECT_EQ(One("TO_CHAR(HIRED)"), c.expected);
    }
    EXPECT_EQ(Run("ALTER SESSION SET NLS_DATE_FORMAT = 'DD-XYZ'"), 1821);
    EXPECT_EQ(Run("ALTER SESSION SET NLS_SORT = 'BINARY'"), 2248);
}

TEST_F(DatesTest, ADateLongerThanTheBufferIsCut) {
    MustRun("ALTER SESSION SET NLS_DATE_FORMAT = 'DAY, DD MONTH YYYY HH24:MI:SS'");
    char text[23];
    std::int16_t indicator = 0;
    std::uint16_t code = 0;
    ASSERT_EQ(oparse(cursor(), "SELECT HIRED FROM E WHERE ID = 1", -1, 1, 2), 0);
    ASSERT_EQ(odefin(cursor(), 1, text, 23, 5, -1, &indicator, nullptr, -1, -1, nullptr, &code), 0);
    ASSERT_EQ(oexfet(cursor(), 1, 0, 0), 0);
    EXPECT_EQ(code, 1406);
    EXPECT_EQ(indicator, 37);
    EXPECT_STREQ(text, "TUESDAY  , 04 JULY    ");
}

TEST_F(DatesTest, ToDateReadsFormatsLeniently) {
    MustRun("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'");
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"TO_DATE ('1900/7/4', 'YYYY/MM/DD')", "1900-07-04 00:00:00"},  // the builder's literal
        {"TO_DATE('04-JUL-95', 'DD-MON-YY')", "2095-07-04 00:00:00"},  // YY: this century
        {"TO_DATE('04-JUL-95', 'DD-MON-RR')", "1995-07-04 00:00:00"},
        {"TO_DATE('4 july 1995', 'DD MONTH YYYY')", "1995-07-04 00:00:00"},
        {"TO_DATE('1995.07.04', 'YYYY-MM-DD')", "1995-07-04 00:00:00"},  // any punctuation
        {"TO_DATE('19950704 2310', 'YYYYMMDD HH24MI')", "1995-07-04 23:10:00"},
        {"TO_DATE('07/04/95 11:30 PM', 'MM/DD/RR HH:MI AM')", "1995-07-04 23:30:00"},
        {"TO_DATE('2449903', 'J')", "1995-07-04 00:00:00"},
        {"TO_DATE('1995-07-04 13:05:09')", "1995-07-04 13:05:09"},  // the session's format
        {"{ts '1995-07-04 10:20:30.0'}", "1995-07-04 10:20:30"},
        {"{ts '1995-07-04 10:20:30.000'}", "1995-07-04 10:20:30"},
        {"{d '1995-07-04'}", "1995-07-04 00:00:00"},
        {"TRUNC(HIRED)", "1995-07-04 00:00:00"},
        {"TRUNC(HIRED, 'MM')", "1995-07-01 00:00:00"},
        {"TRUNC(HIRED, 'YYYY')", "1995-01-01 00:00:00"},
        {"TRUNC(HIRED, 'DAY')", "1995-07-02 00:00:00"},
        {"TRUNC(HIRED, 'HH24')", "1995-07-04 13:00:00"},
        {"ROUND(HIRED)", "1995-07-05 00:00:00"},
        {"ROUND(HIRED, 'MM')", "1995-07-01 00:00:00"},
        {"ROUND(HIRED, 'YYYY')", "1996-01-01 00:00:00"},
        {"ROUND(HIRED, 'MI')", "1995-07-04 13:05:00"},
        {"ADD_MONTHS(HIRED, 8)", "1996-03-04 13:05:09"},
        {"ADD_MONTHS(TO_DATE('2000-02-29', 'YYYY-MM-DD'), 12)", "2001-02-28 00:00:00"},
        {"LAST_DAY(HIRED)", "1995-07-31 13:05:09"},
        {"TO_CHAR(HIRED, 'DD/MM/YYYY')", "04/07/1995"},
        {"TO_CHAR(HIRED, 'Month')", "July     "},
        {"NVL(TO_DATE(NULL), HIRED)", "1995-07-04 13:05:09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(One(c.expression), c.expected);
    }
}

TEST_F(DatesTest, BadDatesFailWithOracleCodes) {
    struct Case {
        const char* expression;
        int code;
    };
    const Case cases[] = {
        {"TO_DATE('1995-13-01', 'YYYY-MM-DD')", 1843},
        {"TO_DATE('1995-02-30', 'YYYY-MM-DD')", 1847},
        {"TO_DATE('1995-02-01 24:00', 'YYYY-MM-DD HH24:MI')", 1850},
        {"TO_DATE('1995-02-01 10:61', 'YYYY-MM-DD HH24:MI')", 1851},
        {"TO_DATE('1995-02-01 extra', 'YYYY-MM-DD')", 1830},
        {"TO_DATE('JUNK', 'YYYY')", 1858},
        {"TO_DATE('1995', 'YYYY-ZZ')", 1821},
        {"TO_DATE('01-XYZ-95', 'DD-MON-YY')", 1843},
        {"TRUNC(HIRED, 'XX')", 1821},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        int code = 0;
        Query(std::string("SELECT ") + c.expression + " FROM E WHERE ID = 1", &code);
        EXPECT_EQ(code, c.code) << MessageText(code);
    }
}

TEST_F(DatesTest, DateConditionsAsTheBuilderWritesThem) {
    EXPECT_EQ(Flatten(Query("SELECT \r\n  \"E\".\"ID\"\r\nFROM \r\n  \"E\" \"E\"\r\nWHERE \r\n  "
                            "\"E\".\"HIRED\" >= TO_DATE ('1995/7/4', 'YYYY/MM/DD') AND \r\n  "
                            "\"E\".\"HIRED\" < {ts '2001-12-31 00:00:00.0'}")),
              std::vector<std::string>{"1"});
    EXPECT_EQ(Flatten(Query("SELECT \r\n  \"E\".\"ID\"\r\nFROM \r\n  \"E\" \"E\"\r\nWHERE \r\n  "
                            "\"E\".\"HIRED\" BETWEEN TO_DATE ('1995/7/5', 'YYYY/MM/DD') AND "
                            "TO_DATE ('2001/12/31', 'YYYY/MM/DD')")),
              std::vector<std::string>{"2"});
    EXPECT_EQ(Flatten(Query("SELECT ID FROM E WHERE HIRED = TO_DATE('04-JUL-95 13:05:09', 'DD-MON-RR HH24:MI:SS')")),
              std::vector<std::string>{"1"});
}

// A DATE column of a database written by another program may hold texts that are no stored
// date. Fetched as characters, such a value is ORA-01861 for its row, never the text passed
// off as a date; the stored form and a date alone read as ever.
TEST(StoredDates, UnreadableStoredDatesFailTheirRow) {
    struct Case {
        const char* stored;  // as the other program wrote it
        int code;
        const char* fetched;
    };
    const Case cases[] = {
        {"1995-07-04 13:45:10", 0, "04-JUL-95"},
        {"1995-07-04", 0, "04-JUL-95"},
        {"04/07/1995", 1861, ""},
        {"1995-02-30 00:00:00", 1861, ""},  // no such day
        {"soon", 1861, ""},
    };
    std::string path = (std::filesystem::temp_directory_path() /
                        ("quex_stored_dates_" + std::to_string(std::random_device{}()) + ".db"))
                           .string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::filesystem::remove(path);
        sqlite3* plain = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &plain), SQLITE_OK);
        std::string script = "CREATE TABLE E (ID INTEGER, HIRED DATE); INSERT INTO E VALUES (1, '" +
                             std::string(c.stored) + "')";
        EXPECT_EQ(sqlite3_exec(plain, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(plain);

        OciLoginArea login{};
        OciCursorArea cursor{};
        ASSERT_EQ(OciLogOn(&login, path.c_str()), 0);
        ASSERT_EQ(OciOpenCursor(&cursor, &login), 0);
        char text[32] = "";
        ASSERT_EQ(oparse(&cursor, "SELECT HIRED FROM E", -1, 1, 2), 0);
        ASSERT_EQ(odefin(&cursor, 1, text, sizeof text, 5, -1, nullptr, nullptr, -1, -1, nullptr,
                         nullptr),
                  0);
        EXPECT_EQ(oexfet(&cursor, 1, 0, 0), c.code);
        if (c.code == 0) {
            EXPECT_STREQ(text, c.fetched);
        }
        OciCloseCursor(&cursor);
        OciLogOff(&login);
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace ociw32_test
