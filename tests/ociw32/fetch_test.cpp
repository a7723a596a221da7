// Execute, define and fetch: external types, indicators and column codes, array fetch across
// batch boundaries, rows processed, the end of the rows, and a byte copy of the cursor area.
#include <cmath>

#include "client_fixture.h"

namespace ociw32_test {
namespace {

using CursorArea = OciCursorArea;

class FetchTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        MustRun("CREATE TABLE T (N NUMBER(10,2), I INTEGER, V VARCHAR2(20), D DATE, R RAW(8), C CHAR(5))");
        MustRun("INSERT INTO T VALUES (12.5, 300, 'hello', TO_DATE('1995/7/4 13:45:10', 'YYYY/MM/DD HH24:MI:SS'), "
                "HEXTORAW('0A0BFF'), 'ab')");
        MustRun("INSERT INTO T VALUES (NULL, NULL, NULL, NULL, NULL, NULL)");
    }

    // Fetches the first row of T with column `position` defined as given.
    int FetchFirst(int position, void* buffer, int length, int type, std::int16_t* indicator,
                   std::uint16_t* returned, std::uint16_t* code) {
        EXPECT_EQ(oparse(cursor(), "SELECT N, I, V, D, R, C FROM T ORDER BY I", -1, 1, 2), 0);
        EXPECT_EQ(odefin(cursor(), position, buffer, length, type, -1, indicator, nullptr, -1, -1,
                         returned, code), 0);
        return oexfet(cursor(), 1, 0, 0);
    }
};

TEST_F(FetchTest, EachExternalTypeConvertsAsOracleDoes) {
    double real = 0;
    std::int16_t indicator = 7;
    std::uint16_t code = 7, returned = 0;
    ASSERT_EQ(FetchFirst(1, &real, 8, 4, &indicator, &returned, &code), 0);
    EXPECT_DOUBLE_EQ(real, 12.5);
    EXPECT_EQ(indicator, 0);
    EXPECT_EQ(code, 0);

    float single = 0;
    ASSERT_EQ(FetchFirst(1, &single, 4, 4, nullptr, nullptr, nullptr), 0);
    EXPECT_FLOAT_EQ(single, 12.5f);

    std::int32_t rounded = 0;
    ASSERT_EQ(FetchFirst(1, &rounded, 4, 3, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(rounded, 13);  // half away from zero

    std::int16_t small = 0;
    ASSERT_EQ(FetchFirst(2, &small, 2, 3, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(small, 300);
    std::int8_t tiny = 0;
    EXPECT_EQ(FetchFirst(2, &tiny, 1, 3, nullptr, nullptr, nullptr), 1455);  // does not fit

    char text[32];
    ASSERT_EQ(FetchFirst(1, text, sizeof text, 5, &indicator, &returned, &code), 0);
    EXPECT_STREQ(text, "12.5");
    EXPECT_EQ(returned, 4);
    ASSERT_EQ(FetchFirst(4, text, sizeof text, 5, nullptr, nullptr, nullptr), 0);
    EXPECT_STREQ(text, "04-JUL-95");
    ASSERT_EQ(FetchFirst(5, text, sizeof text, 5, nullptr, nullptr, nullptr), 0);
    EXPECT_STREQ(text, "0A0BFF");  // RAW as characters is hexadecimal
    ASSERT_EQ(FetchFirst(6, text, sizeof text, 5, nullptr, nullptr, nullptr), 0);
    EXPECT_STREQ(text, "ab   ");  // CHAR(5) is blank-padded

    char bytes[16];
    std::memset(bytes, '#', sizeof bytes);
    ASSERT_EQ(FetchFirst(3, bytes, sizeof bytes, 8, &indicator, &returned, &code), 0);
    EXPECT_EQ(std::string(bytes, returned), "hello");
    EXPECT_EQ(bytes[5], '#');  // a long has no terminator
    ASSERT_EQ(FetchFirst(5, bytes, sizeof bytes, 24, &indicator, &returned, &code), 0);
    EXPECT_EQ(std::string(bytes, returned), std::string("\x0a\x0b\xff", 3));

    EXPECT_EQ(FetchFirst(4, &real, 8, 4, nullptr, nullptr, nullptr), 932);  // DATE is no number
    EXPECT_EQ(odefin(cursor(), 1, &real, 8, 2, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 1460);
}

// A text stored into a RAW column is read as hexadecimal, as Oracle converts it; what is not
// hexadecimal is ORA-01465, and the size counts bytes, not hex digits.
TEST_F(FetchTest, TextIntoRawIsReadAsHex) {
    struct Case {
        const char* statement;
        int code;
    };
    const Case cases[] = {
        {"INSERT INTO T (I, R) VALUES (1, '0a0bff')", 0},
        {"INSERT INTO T (I, R) VALUES (2, 'ABC')", 0},  // odd length: a leading 0
        {"INSERT INTO T (I, R) VALUES (3, '0102030405060708')", 0},
        {"INSERT INTO T (I, R) VALUES (4, '010203040506070809')", 1401},  // 9 bytes
        {"INSERT INTO T (I, R) VALUES (5, 'hello')", 1465},
        {"INSERT INTO T (I, R) VALUES (6, NULL)", 0},
        {"UPDATE T SET R = 'FF' || '00' WHERE I = 300", 0},
        {"UPDATE T SET R = 'zz' WHERE I = 300", 1465},
        {"UPDATE T SET R = V WHERE I = 300", 1465},  // 'hello'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(Run(c.statement), c.code) << Detail();
    }
    EXPECT_EQ(Flatten(Query("SELECT I, RAWTOHEX(R), VSIZE(R) FROM T WHERE I < 10 OR I = 300 "
                            "ORDER BY I")),
              (std::vector<std::string>{"1|0A0BFF|3", "2|0ABC|2", "3|0102030405060708|8", "6|~|~",
                                        "300|FF00|2"}));
    // Fetched as characters a RAW is hexadecimal, and as LONG RAW its bytes.
    EXPECT_EQ(Flatten(Query("SELECT R FROM T WHERE I = 1")), std::vector<std::string>{"0A0BFF"});
    ASSERT_EQ(oparse(cursor(), "SELECT R FROM T WHERE I = 1", -1, 1, 2), 0);
    char bytes[8];
    std::uint16_t returned = 0;
    ASSERT_EQ(odefin(cursor(), 1, bytes, sizeof bytes, 24, -1, nullptr, nullptr, -1, -1, &returned,
                     nullptr),
              0);
    ASSERT_EQ(oexfet(cursor(), 1, 0, 0), 0);
    EXPECT_EQ(std::string(bytes, returned), std::string("\x0a\x0b\xff", 3));
}

TEST_F(FetchTest, NullsAndCutValuesShowInIndicatorsAndColumnCodes) {
    char text[4][3];
    std::int16_t indicators[2] = {9, 9};
    std::uint16_t codes[2] = {9, 9}, returned[2] = {9, 9};
    ASSERT_EQ(oparse(cursor(), "SELECT V FROM T ORDER BY I DESC", -1, 1, 2), 0);
    ASSERT_EQ(odefin(cursor(), 1, text, 3, 5, -1, indicators, nullptr, -1, -1, returned, codes), 0);
    EXPECT_EQ(oexfet(cursor(), 2, 0, 0), 0);
    EXPECT_EQ(RowsProcessed(*cursor()), 2u);
    // Row 0 is the NULL row (NULLs sort first when descending), row 1 "hello" cut to 2 characters.
    EXPECT_EQ(indicators[0], -1);
    EXPECT_EQ(codes[0], 1405);
    EXPECT_EQ(indicators[1], 5);
    EXPECT_EQ(codes[1], 1406);
    EXPECT_EQ(returned[1], 2);
    EXPECT_STREQ(text[1], "he");

    // Without indicators or column codes the fetch itself reports them, row included.
    ASSERT_EQ(oparse(cursor(), "SELECT V FROM T ORDER BY I", -1, 1, 2), 0);
    ASSERT_EQ(odefin(cursor(), 1, text, 3, 5, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    EXPECT_EQ(oexfet(cursor(), 2, 0, 0), 1406);
    EXPECT_EQ(RowsProcessed(*cursor()), 1u);
    EXPECT_EQ(ofen(cursor(), 2), 1405);
    EXPECT_EQ(RowsProcessed(*cursor()), 2u);
    EXPECT_EQ(ofen(cursor(), 2), 1403);

    // An empty text is NULL, as Oracle has no empty texts.
    ASSERT_EQ(oparse(cursor(), "SELECT SUBSTR('abc', 5) FROM DUAL", -1, 1, 2), 0);
    ASSERT_EQ(odefin(cursor(), 1, text, 3, 5, -1, indicators, nullptr, -1, -1, nullptr, codes), 0);
    EXPECT_EQ(oexfet(cursor(), 1, 0, 0), 0);
    EXPECT_EQ(indicators[0], -1);
}

TEST_F(FetchTest, TextsAtTheTerminatorsEdgeAndStoredIntegersAsFloats) {
    // "hello" is 5 characters: a terminated text of 6 bytes holds it whole, one of 5 cuts it.
    struct Case {
        int length;
        const char* text;
        std::int16_t indicator;
        std::uint16_t returned;
        std::uint16_t code;
    };
    const Case cases[] = {{6, "hello", 0, 5, 0}, {7, "hello", 0, 5, 0}, {5, "hell", 5, 4, 1406},
                          {2, "h", 5, 1, 1406}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        char text[8];
        std::memset(text, '#', sizeof text);
        std::int16_t indicator = 9;
        std::uint16_t returned = 9, code = 9;
        FetchFirst(3, text, c.length, 5, &indicator, &returned, &code);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(text[c.length], '#');  // nothing written past the buffer
        EXPECT_EQ(indicator, c.indicator);
        EXPECT_EQ(returned, c.returned);
        EXPECT_EQ(code, c.code);
    }

    // An INTEGER column's stored integer, and a NULL after it, into 8-byte floats.
    double reals[2] = {-1, -1};
    std::int16_t indicators[2] = {9, 9};
    std::uint16_t codes[2] = {9, 9}, returned[2] = {9, 9};
    ASSERT_EQ(oparse(cursor(), "SELECT I FROM T ORDER BY I DESC", -1, 1, 2), 0);
    ASSERT_EQ(odefin(cursor(), 1, reals, 8, 4, -1, indicators, nullptr, -1, -1, returned, codes), 0);
    ASSERT_EQ(oexfet(cursor(), 2, 0, 0), 0);
    // NULLs sort first when descending.
    EXPECT_EQ(indicators[0], -1);
    EXPECT_EQ(codes[0], 1405);
    EXPECT_EQ(reals[1], 300.0);
    EXPECT_EQ(indicators[1], 0);
    EXPECT_EQ(returned[1], 8);
    EXPECT_EQ(codes[1], 0);
}

TEST_F(FetchTest, ArrayFetchCrossesBatchBoundariesAndEndsWith1403) {
    MustRun("CREATE TABLE S (K INTEGER, W VARCHAR2(10))");
    MustRun("INSERT INTO S WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 1000) "
            "SELECT k, 'w' || k FROM n");
    struct Case {
        int rows;
        int batch;
    };
    for (Case c : {Case{1000, 150}, Case{300, 150}, Case{1, 150}, Case{0, 150}, Case{7, 1}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows in batches of " + std::to_string(c.batch));
        std::vector<std::int32_t> keys(static_cast<size_t>(c.batch));
        std::vector<char> words(static_cast<size_t>(c.batch) * 11);
        std::string sql = "SELECT K, W FROM S WHERE K <= " + std::to_string(c.rows) + " ORDER BY K";
        ASSERT_EQ(oparse(cursor(), sql.c_str(), -1, 1, 2), 0);
        ASSERT_EQ(odefin(cursor(), 1, keys.data(), 4, 3, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
        ASSERT_EQ(odefin(cursor(), 2, words.data(), 11, 5, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
        int code = oexfet(cursor(), static_cast<std::uint32_t>(c.batch), 0, 0);
        std::uint32_t seen = 0;
        int calls = 1;
        for (;;) {
            std::uint32_t total = RowsProcessed(*cursor());
            ASSERT_LE(total - seen, static_cast<std::uint32_t>(c.batch));
            for (std::uint32_t r = 0; r < total - seen; ++r) {
                std::int32_t expected = static_cast<std::int32_t>(seen + r + 1);
                ASSERT_EQ(keys[r], expected);
                ASSERT_EQ(std::string(&words[r * 11]), "w" + std::to_string(expected));
            }
            seen = total;
            if (code != 0) break;
            ASSERT_EQ(ReturnCode(*cursor()), 0);
            code = ofen(cursor(), c.batch);
            ++calls;
        }
        EXPECT_EQ(code, 1403);
        EXPECT_EQ(ReturnCode(*cursor()), 1403);
        EXPECT_EQ(seen, static_cast<std::uint32_t>(c.rows));
        // A full last batch is followed by one more call that finds no row.
        EXPECT_EQ(calls, c.rows / c.batch + 1);
        EXPECT_EQ(ofen(cursor(), c.batch), 1002);  // after the end: out of sequence
    }
}

TEST_F(FetchTest, ExecutingAgainStartsOverAndFetchNeedsAnExecute) {
    std::int32_t key[3];
    EXPECT_EQ(ofen(cursor(), 1), 1002);
    ASSERT_EQ(oparse(cursor(), "SELECT I FROM T ORDER BY I", -1, 1, 2), 0);
    EXPECT_EQ(ofen(cursor(), 1), 1002);
    std::int16_t indicator[3];
    ASSERT_EQ(odefin(cursor(), 1, key, 4, 3, -1, indicator, nullptr, -1, -1, nullptr, nullptr), 0);
    ASSERT_EQ(oexfet(cursor(), 1, 0, 0), 0);
    EXPECT_EQ(RowsProcessed(*cursor()), 1u);
    ASSERT_EQ(oexfet(cursor(), 3, 0, 0), 1403);
    EXPECT_EQ(RowsProcessed(*cursor()), 2u);
    EXPECT_EQ(key[0], 300);
    EXPECT_EQ(indicator[1], -1);  // NULL sorts last

    // cancel closes the query after the fetch; exact fails when more rows follow.
    ASSERT_EQ(oexfet(cursor(), 1, 1, 0), 0);
    EXPECT_EQ(ofen(cursor(), 1), 1002);
    EXPECT_EQ(oexfet(cursor(), 1, 0, 1), 1422);
    EXPECT_EQ(oexfet(cursor(), 2, 0, 1), 0);
    EXPECT_EQ(RowsProcessed(*cursor()), 2u);
}

TEST_F(FetchTest, DmlCountsRowsProcessed) {
    EXPECT_EQ(Run("UPDATE T SET V = 'x'"), 0);
    EXPECT_EQ(RowsProcessed(*cursor()), 2u);
    EXPECT_EQ(Run("DELETE FROM T WHERE V = 'nothing'"), 0);
    EXPECT_EQ(RowsProcessed(*cursor()), 0u);
    EXPECT_EQ(Run("INSERT INTO T (I) SELECT I + 1 FROM T WHERE I IS NOT NULL"), 0);
    EXPECT_EQ(RowsProcessed(*cursor()), 1u);
}

TEST_F(FetchTest, ByteCopyOfTheCursorAreaDrivesTheSameCursor) {
    MustRun("CREATE TABLE S (K INTEGER)");
    MustRun("INSERT INTO S WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 10) SELECT k FROM n");
    std::int32_t keys[4];
    ASSERT_EQ(oparse(cursor(), "SELECT K FROM S ORDER BY K", -1, 1, 2), 0);
    ASSERT_EQ(odefin(cursor(), 1, keys, 4, 3, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);

    CursorArea copy;
    std::memcpy(&copy, cursor(), sizeof copy);  // as the library copies the host's area
    ASSERT_EQ(oexfet(&copy, 4, 0, 0), 0);
    EXPECT_EQ(RowsProcessed(copy), 4u);
    EXPECT_EQ(keys[3], 4);
    // The host's own area continues the same fetch and learns the count there.
    ASSERT_EQ(ofen(cursor(), 4), 0);
    EXPECT_EQ(keys[0], 5);
    EXPECT_EQ(RowsProcessed(*cursor()), 8u);
    EXPECT_EQ(RowsProcessed(copy), 4u);  // each area shows the calls made on it
    EXPECT_EQ(ofen(&copy, 4), 1403);
    EXPECT_EQ(RowsProcessed(copy), 10u);
    EXPECT_EQ(keys[1], 10);

    ASSERT_EQ(OciCloseCursor(cursor()), 0);
    EXPECT_EQ(oparse(&copy, "SELECT 1 FROM DUAL", -1, 1, 2), 1001);
    EXPECT_EQ(ReturnCode(copy), 1001);
    EXPECT_EQ(OciCloseCursor(&copy), 1001);
    ASSERT_EQ(OciOpenCursor(cursor(), &login_), 0);
}

TEST_F(FetchTest, TheLibrarysOrderOfCallsOnItsCopyOfTheArea) {
    // The library copies the host's area, parses (deferred), executes without buffers, counts
    // the items by describing until 1007, then defines and executes again without parsing.
    CursorArea copy;
    std::memcpy(&copy, cursor(), sizeof copy);
    const char* sql = "SELECT \r\n  \"T\".\"N\", \r\n  \"T\".\"V\", \r\n  \"T\".\"D\", \r\n  \"T\".\"R\"\r\n"
                      "FROM \r\n  \"T\" \"T\"\r\nORDER BY \r\n  \"T\".\"I\" ASC ";
    ASSERT_EQ(oparse(&copy, sql, -1, 1, 2), 0);
    ASSERT_EQ(oexfet(&copy, 150, 0, 0), 1403);
    EXPECT_EQ(RowsProcessed(copy), 2u);
    std::vector<std::int16_t> types;
    std::vector<std::int32_t> sizes;
    for (int position = 1;; ++position) {
        std::int32_t size = 0, nameLength = 35;
        std::int16_t type = 0, precision = 0, scale = 0;
        char name[36];
        if (odescr(&copy, position, &size, &type, name, &nameLength, nullptr, &precision, &scale,
                   nullptr) != 0) {
            EXPECT_EQ(ReturnCode(copy), 1007);
            break;
        }
        types.push_back(type);
        sizes.push_back(size);
    }
    EXPECT_EQ(types, (std::vector<std::int16_t>{2, 1, 12, 23}));
    EXPECT_EQ(sizes, (std::vector<std::int32_t>{22, 20, 7, 8}));

    // A binary column: one row a fetch, the raw column as long raw with one returned length.
    double number;
    char text[21], date[23];
    std::vector<char> raw(4001);
    std::int16_t indicators[4];
    std::uint16_t codes[4], rawLength = 0;
    ASSERT_EQ(odefin(&copy, 1, &number, 8, 4, -1, &indicators[0], nullptr, -1, -1, nullptr, &codes[0]), 0);
    ASSERT_EQ(odefin(&copy, 2, text, 21, 5, -1, &indicators[1], nullptr, -1, -1, nullptr, &codes[1]), 0);
    ASSERT_EQ(odefin(&copy, 3, date, 23, 5, -1, &indicators[2], nullptr, -1, -1, nullptr, &codes[2]), 0);
    ASSERT_EQ(odefin(&copy, 4, raw.data(), 4000, 24, -1, &indicators[3], nullptr, -1, -1, &rawLength, &codes[3]), 0);
    ASSERT_EQ(oexfet(&copy, 1, 0, 0), 0);
    EXPECT_EQ(number, 12.5);
    EXPECT_STREQ(text, "hello");
    EXPECT_STREQ(date, "04-JUL-95");
    EXPECT_EQ(std::string(raw.data(), rawLength), std::string("\x0a\x0b\xff", 3));
    ASSERT_EQ(ofen(&copy, 1), 0);
    EXPECT_EQ(codes[0], 1405);
    EXPECT_EQ(codes[1], 1405);
    EXPECT_EQ(codes[3], 1405);
    EXPECT_EQ(ofen(&copy, 1), 1403);
    EXPECT_EQ(RowsProcessed(copy), 2u);
}

TEST_F(FetchTest, RowsAreSteppedAsTheyAreFetched) {
    // An endless result: the client can only fetch it if it never reads ahead of the rows asked.
    std::int64_t values[150];
    ASSERT_EQ(oparse(cursor(), "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n) SELECT k FROM n",
                     -1, 1, 2), 0);
    ASSERT_EQ(odefin(cursor(), 1, values, 8, 3, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    ASSERT_EQ(oexfet(cursor(), 150, 0, 0), 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ofen(cursor(), 150), 0);
    EXPECT_EQ(values[149], 600);
    EXPECT_EQ(RowsProcessed(*cursor()), 600u);
}

TEST_F(FetchTest, DefinesOfALaterParseAreItsOwn) {
    char text[16];
    ASSERT_EQ(oparse(cursor(), "SELECT V FROM T", -1, 1, 2), 0);
    ASSERT_EQ(odefin(cursor(), 3, text, 16, 5, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    EXPECT_EQ(oexfet(cursor(), 1, 0, 0), 1007);  // a deferred define past the select list
    ASSERT_EQ(oparse(cursor(), "SELECT V, I FROM T WHERE V IS NOT NULL", -1, 1, 2), 0);
    ASSERT_EQ(odefin(cursor(), 1, text, 16, 5, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    EXPECT_EQ(oexfet(cursor(), 1, 0, 0), 0);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(odefin(cursor(), 3, text, 16, 5, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 1007);
}

}  // namespace
}  // namespace ociw32_test
