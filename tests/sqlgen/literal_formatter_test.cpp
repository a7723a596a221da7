// Value literals by data type, and the numeric test behind the bare form.
#include "sqlgen/literal_formatter.h"

#include <gtest/gtest.h>

#include "quex/quex.h"
#include "sqlgen/two_pass.h"

namespace quex::sqlgen {
namespace {

using test::TwoPass;

TEST(DateLiteral, ReadsFixedPositionsAsDecimalNumbers) {
    struct Case { const char* text; const char* literal; };
    const Case cases[] = {
        // Characters 7-10, 13-14 and 17-18 (from 1) hold year, month and day.
        {"Date (1900, 07, 04)", "TO_DATE ('1900/7/4', 'YYYY/MM/DD')"},
        {"Date (2024, 12, 31)", "TO_DATE ('2024/12/31', 'YYYY/MM/DD')"},
        {nullptr, "TO_DATE ('1900/1/1', 'YYYY/MM/DD')"},
        // Past the end of the text a number reads as 0.
        {"", "TO_DATE ('0/0/0', 'YYYY/MM/DD')"},
        {"Date (1999", "TO_DATE ('1999/0/0', 'YYYY/MM/DD')"},
        {"Date (1999, 3", "TO_DATE ('1999/3/0', 'YYYY/MM/DD')"},
        // Leading blanks are skipped, digits end at the first non-digit or the field's end.
        {"Date (  99, 1x, 2)", "TO_DATE ('99/1/2', 'YYYY/MM/DD')"},
        {"Date (123456789012345678", "TO_DATE ('1234/78/12', 'YYYY/MM/DD')"},
        // Signed year, unsigned month and day (16 bits each).
        {"Date (-999, -1, +5)", "TO_DATE ('-999/65535/5', 'YYYY/MM/DD')"},
        // Nothing else of the text is looked at, quotes included.
        {"'; --(2001''0''''09", "TO_DATE ('2001/0/0', 'YYYY/MM/DD')"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TwoPass([&](TextWriter& out) { PutDateLiteral(out, c.text); }), c.literal)
            << (c.text ? c.text : "(null)");
    }
}

TEST(DateTimeLiteral, WrapsTextAndDoublesQuotes) {
    EXPECT_EQ(TwoPass([](TextWriter& out) { PutDateTimeLiteral(out, "2024-01-02 03:04:05."); }),
              "{ts '2024-01-02 03:04:05.0'}");
    EXPECT_EQ(TwoPass([](TextWriter& out) { PutDateTimeLiteral(out, "x' OR '1'='1"); }),
              "{ts 'x'' OR ''1''=''10'}");
    EXPECT_EQ(TwoPass([](TextWriter& out) { PutDateTimeLiteral(out, nullptr); }), "{ts '0'}");
}

TEST(DateTextLiteral, CutsThreeOwnCharactersThenDoublesQuotes) {
    struct Case { const char* text; const char* literal; };
    const Case cases[] = {
        {"2024-01-02 00:00:00.000", "TO_DATE('2024-01-02 00:00:00.')"},
        {"abc", "TO_DATE('')"},
        // Shorter than three: only its own characters go.
        {"ab", "TO_DATE('')"},
        {"", "TO_DATE('')"},
        // The cut comes first, so a quote at the cut is removed whole or kept whole.
        {"x'yz1", "TO_DATE('x''')"},
        {"x'12", "TO_DATE('x')"},
        {"' OR '1'='1'--", "TO_DATE(''' OR ''1''=''1')"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TwoPass([&](TextWriter& out) { PutDateTextLiteral(out, c.text); }), c.literal)
            << c.text;
    }
}

TEST(NumericLiteral, AcceptsNumbersOnly) {
    for (const char* yes : {"0", "42", "-7", "+7", "  12", "3.25", "3.", ".5", "-0.5e10",
                            "6E-3", "1e+9"}) {
        EXPECT_TRUE(IsNumericLiteral(yes)) << yes;
    }
    for (const char* no : {"", " ", "-", ".", "1e", "1e+", "e5", "12 ", "1 2", "1,5", "0x10",
                           "1;", "1 OR 1=1", "1--", "TRUE", "NULL", "1'", "--1"}) {
        EXPECT_FALSE(IsNumericLiteral(no)) << no;
    }
    EXPECT_FALSE(IsNumericLiteral(nullptr));
}

TEST(ValueLiteral, FormByDataType) {
    struct Case { std::uint16_t type; const char* text; const char* literal; };
    const Case cases[] = {
        {QUEX_DATA_STRING, "O'Brien", "'O''Brien'"},
        {QUEX_DATA_STRING, "", "''"},
        {QUEX_DATA_STRING, nullptr, "''"},
        // Date and date-time values already hold their literal.
        {QUEX_DATA_DATE, "TO_DATE ('1900/7/4', 'YYYY/MM/DD')", "TO_DATE ('1900/7/4', 'YYYY/MM/DD')"},
        {QUEX_DATA_DATETIME, "{ts '2024-01-01 00:00:00.0'}", "{ts '2024-01-01 00:00:00.0'}"},
        {QUEX_DATA_DATE_TEXT, "01/02/2024 00:00", "TO_DATE('01/02/2024 00')"},
        // Numbers (any other type) bare when they are numbers, else a quoted string.
        {QUEX_DATA_NUMBER, "12.5", "12.5"},
        {QUEX_DATA_NUMBER, " -3", " -3"},
        {0, "7", "7"},
        {12, "1e3", "1e3"},
        {QUEX_DATA_NUMBER, "1 OR 1=1", "'1 OR 1=1'"},
        {QUEX_DATA_NUMBER, "0); DROP TABLE T; --", "'0); DROP TABLE T; --'"},
        {QUEX_DATA_NUMBER, "' OR '1'='1", "''' OR ''1''=''1'"},
        {QUEX_DATA_NUMBER, "", "''"},
        {65535, "TRUE", "'TRUE'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TwoPass([&](TextWriter& out) { PutValueLiteral(out, c.type, c.text); }), c.literal)
            << c.type << " " << (c.text ? c.text : "(null)");
    }
}

TEST(PatternValue, PercentInsideTheQuotesForEveryQuotedType) {
    struct Case { std::uint16_t type; const char* text; bool percent; const char* literal; };
    const Case cases[] = {
        {QUEX_DATA_STRING, "Sm'i", true, "'Sm''i%'"},
        {QUEX_DATA_STRING, "S_m%", false, "'S_m%'"},
        // A number in a pattern is a quoted pattern: LIKE 12% is not SQL.
        {QUEX_DATA_NUMBER, "12", true, "'12%'"},
        {QUEX_DATA_NUMBER, "12", false, "'12'"},
        {QUEX_DATA_DATE, "TO_DATE ('1900/7/4', 'YYYY/MM/DD')", true,
         "'TO_DATE (''1900/7/4'', ''YYYY/MM/DD'')%'"},
        {QUEX_DATA_DATE_TEXT, "2024-01-xyz", true, "TO_DATE('2024-01-')%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TwoPass([&](TextWriter& out) { PutPatternValue(out, c.type, c.text, c.percent); }),
                  c.literal)
            << c.type << " " << c.text;
    }
}

}  // namespace
}  // namespace quex::sqlgen
