// Oracle's single-row functions as a report's formulas call them: each case an expression,
// evaluated on the client, with the value Oracle gives (worked out by hand from the functions'
// definitions) or the error it raises.
#include <cstdlib>

#include "client_fixture.h"

namespace ociw32_test {
namespace {

// One row of a test table. Both sides are compared as text, so a number must be written exactly as
// the client prints it, to 15 significant digits without trailing zeros: SQRT(2) is
// 1.41421356237310 at that length and therefore stands as 1.4142135623731.
struct Case {
    const char* expression;
    const char* expected;  // the fetched text, "~" for NULL, or "ORA-nnnnn"
};

// Evaluates one expression at a time on a live session. The tests differ in their tables and, for
// dates, in the session format that they set before evaluating.
class FunctionsTest : public ClientTest {
protected:
    void SetUp() override {
        // The base class logs on, so it has to run before the session can be altered.
        ClientTest::SetUp();
        // This format works in both directions: bare texts such as '1995-01-31 10:00:00' become
        // dates through it, and date results are printed with it. Changing it would break the
        // calendar tables on both sides.
        MustRun("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'");
    }

    // Selecting from DUAL gives exactly one row with one column, whose text is the result. An
    // error comes back as its "ORA-nnnnn" text instead of stopping the test, so failures can be
    // listed like values. The expression is pasted in unchanged, so quotes inside its literals
    // must already be doubled.
    std::string Eval(const std::string& expression) {
        return Value("SELECT " + expression + " FROM DUAL");
    }

    // Runs the half-open range from begin up to but not including end. A mismatch is recorded with
    // its expression and the loop goes on, so one run shows all the wrong rows of a table.
    void Check(const Case* begin, const Case* end) {
        for (const Case* c = begin; c != end; ++c) {
            EXPECT_EQ(Eval(c->expression), c->expected) << c->expression;
        }
    }
};

TEST_F(FunctionsTest, NumberFunctions) {
    // Text arguments are converted to numbers first, and text that is no number raises ORA-01722.
    // Arguments outside a function's domain raise ORA-01428, and results too large for a NUMBER,
    // whose limit is just under 1E126, raise ORA-01426: EXP(300) is about 1.9E130. MOD takes the
    // sign of its first argument, so MOD(7, -3) is 1 and MOD(-7, 3) is -1, and a divisor of 0
    // returns the first argument.
    const Case cases[] = {
        {"ABS(-5)", "5"},
        {"ABS('-2.5')", "2.5"},
        {"ABS(NULL)", "~"},
        {"ABS('x')", "ORA-01722"},  // SQLite's own would give 0
        {"CEIL(2.1)", "3"},
        {"CEIL(-2.1)", "-2"},
        {"CEIL('7')", "7"},
        {"FLOOR(-2.1)", "-3"},
        {"FLOOR(7)", "7"},
        {"SIGN(-0.5)", "-1"},
        {"SIGN(0)", "0"},
        {"SIGN('12')", "1"},
        {"SQRT(16)", "4"},
        {"SQRT(2)", "1.4142135623731"},
        {"SQRT(-1)", "ORA-01428"},
        {"POWER(2, 10)", "1024"},
        {"POWER(-2, 3)", "-8"},
        {"POWER(4, 0.5)", "2"},
        {"POWER(-8, 0.5)", "ORA-01428"},
        {"POWER(0, -1)", "ORA-01476"},
        {"POWER(10, 200)", "ORA-01426"},
        {"POWER(NULL, 2)", "~"},
        {"EXP(0)", "1"},
        {"EXP(1)", "2.71828182845905"},
        {"EXP(300)", "ORA-01426"},
        {"LN(1)", "0"},
        {"LN(0)", "ORA-01428"},
        {"LN(-1)", "ORA-01428"},
        {"LOG(10, 1000)", "3"},
        {"LOG(2, 8)", "3"},
        {"LOG(1, 5)", "ORA-01428"},
        {"LOG(10, 0)", "ORA-01428"},
        {"SIN(0)", "0"},
        {"COS(0)", "1"},
        {"TAN(0)", "0"},
        {"SINH(0)", "0"},
        {"COSH(0)", "1"},
        {"TANH(0)", "0"},
        {"ACOS(1)", "0"},
        {"ASIN(2)", "ORA-01428"},
        {"ATAN(1) * 4", "3.14159265358979"},
        {"MOD(7, -3)", "1"},
        {"MOD(-7, 3)", "-1"},
        {"MOD(5, 0)", "5"},
        {"MOD('x', 2)", "ORA-01722"},
    };
    // The bounds come from the array itself, so a row can be added without keeping a count.
    Check(std::begin(cases), std::end(cases));
}

TEST_F(FunctionsTest, CharacterFunctions) {
    // VSIZE counts the bytes of Oracle's stored form: for a number, one exponent byte plus one
    // byte per pair of decimal digits, so 12345 splits into 1, 23, 45 and takes 4, while a small
    // negative such as -1 has a closing byte more. INSTR with a negative start searches backwards:
    // -3 begins at position 13 of 'CORPORATE FLOOR', finds OR at 5, then the second time at 2. A
    // result of no characters, as from LPAD to length 0, is NULL.
    const Case cases[] = {
        // the two examples of Oracle's manual
        {"TRANSLATE('2KRW229', '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', "
         "'9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX')",
         "9XXX999"},
        {"TRANSLATE('SQL*Plus User''s Guide', ' */''', '___')", "SQL_Plus_Users_Guide"},
        {"TRANSLATE('abcabc', 'ab', 'x')", "xcxc"},     // b has no partner: removed
        {"TRANSLATE('abc', 'aa', 'xy')", "xbc"},        // the first place of a counts
        {"TRANSLATE('aaa', 'a', 'b' || NULL)", "bbb"},  // NULL in || is the empty text
        {"TRANSLATE('abc', NULL, 'x')", "~"},
        {"SOUNDEX('SMITH')", "S530"},
        {"SOUNDEX('Smythe')", "S530"},
        {"SOUNDEX('Robert')", "R163"},
        {"SOUNDEX('Rupert')", "R163"},
        {"SOUNDEX('Ashcraft')", "A261"},  // s and c parted by h count once
        {"SOUNDEX('Tymczak')", "T522"},
        {"SOUNDEX('Pfister')", "P236"},  // f has the digit of the first letter
        {"SOUNDEX('Honeyman')", "H555"},
        {"SOUNDEX('Lee')", "L000"},
        {"SOUNDEX('123')", "~"},
        {"VSIZE(0)", "1"},
        {"VSIZE(100)", "2"},
        {"VSIZE(123)", "3"},
        {"VSIZE(12345)", "4"},
        {"VSIZE(0.5)", "2"},
        {"VSIZE(-1)", "3"},
        {"VSIZE('abc')", "3"},
        {"VSIZE(SYSDATE)", "7"},
        {"VSIZE(NULL)", "~"},
        {"INITCAP('the SOUP')", "The Soup"},
        {"INITCAP('o''neil-smith 2ND')", "O'Neil-Smith 2nd"},
        {"NLS_INITCAP('ab cd', 'NLS_SORT = XDutch')", "Ab Cd"},
        {"NLS_UPPER('abc')", "ABC"},
        {"NLS_LOWER('ABC', 'NLS_SORT = BINARY')", "abc"},
        {"LPAD('abc', 7, 'xy')", "xyxyabc"},
        {"LPAD('abc', 2)", "ab"},
        {"LPAD('abc', 0)", "~"},
        {"RPAD('abc', 5, '*')", "abc**"},
        {"RPAD('abc', 5)", "abc  "},
        {"ASCII('A')", "65"},
        {"ASCII(NULL)", "~"},
        {"CHR(65) || CHR(97)", "Aa"},
        {"REPLACE('JACK and JUE', 'J', 'BL')", "BLACK and BLUE"},
        {"REPLACE('abc', 'b')", "ac"},
        {"INSTR('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
        {"INSTR('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
        {"INSTRB('CORPORATE FLOOR', 'OR', 5)", "5"},
        {"INSTR('abc', 'b', 1, 0)", "ORA-01428"},
        {"SUBSTR('ABCDEFG', -3, 2)", "EF"},
        {"SUBSTRB('ABCDEFG', 3)", "CDEFG"},
        {"LENGTH('CANDIDE')", "7"},
        {"LENGTHB('CANDIDE')", "7"},
        {"LENGTH(NULL)", "~"},
        {"CONCAT('a', NULL)", "a"},
        {"UID", "1"},
    };
    Check(std::begin(cases), std::end(cases));
}

TEST_F(FunctionsTest, CalendarFunctions) {
    // MONTHS_BETWEEN counts leftover days in 31sts: 17 March noon against 1 January is 2 + 16.5/31
    // = 2.532..., but equal days of the month, or two month ends, give a whole number whatever the
    // time. ADD_MONTHS drops the fraction of its count, so 1.9 adds one month. NEXT_DAY is
    // strictly later, so a Tuesday asked for TUESDAY moves seven days. GREATEST and LEAST take
    // their type from the first argument and convert the others to it, which is why 'junk' fails
    // only after a date.
    const Case cases[] = {
        // 1995-07-04 is a Tuesday.
        {"MONTHS_BETWEEN('1995-02-02 00:00:00', '1995-01-01 00:00:00')", "1.03225806451613"},
        {"MONTHS_BETWEEN('1995-01-15 08:00:00', '1995-03-15 20:00:00')", "-2"},  // same day
        {"MONTHS_BETWEEN('1995-03-31 00:00:00', '1995-02-28 12:00:00')", "1"},   // last days
        {"MONTHS_BETWEEN('1995-03-17 12:00:00', '1995-01-01 00:00:00')", "2.53225806451613"},
        {"MONTHS_BETWEEN(NULL, '1995-01-01 00:00:00')", "~"},
        {"MONTHS_BETWEEN('junk', '1995-01-01 00:00:00')", "ORA-01858"},
        {"ADD_MONTHS('1995-01-31 10:00:00', 1)", "1995-02-28 10:00:00"},
        {"ADD_MONTHS('1995-02-28 00:00:00', 1)", "1995-03-31 00:00:00"},  // last day stays last
        {"ADD_MONTHS('1995-03-15 00:00:00', -14)", "1994-01-15 00:00:00"},
        {"ADD_MONTHS('1995-03-15 00:00:00', 1.9)", "1995-04-15 00:00:00"},
        {"ADD_MONTHS('9999-12-01 00:00:00', 1)", "ORA-01841"},
        {"ADD_MONTHS('1995-03-15 00:00:00', 'x')", "ORA-01722"},
        {"ADD_MONTHS(NULL, 1)", "~"},
        {"LAST_DAY('2000-02-10 08:00:00')", "2000-02-29 08:00:00"},
        {"LAST_DAY('1900-02-10 00:00:00')", "1900-02-28 00:00:00"},
        {"NEXT_DAY('1995-07-04 13:05:09', 'TUESDAY')", "1995-07-11 13:05:09"},
        {"NEXT_DAY('1995-07-04 13:05:09', 'fri')", "1995-07-07 13:05:09"},
        {"NEXT_DAY('1995-07-04 13:05:09', 'Sunday')", "1995-07-09 13:05:09"},
        {"NEXT_DAY('1995-07-04 13:05:09', 'XYZ')", "ORA-01846"},
        {"NEXT_DAY('1995-07-04 13:05:09', NULL)", "~"},
        {"NEW_TIME('1995-07-04 13:00:00', 'EST', 'PST')", "1995-07-04 10:00:00"},
        {"NEW_TIME('1995-07-04 01:00:00', 'GMT', 'NST')", "1995-07-03 21:30:00"},
        {"NEW_TIME('1995-07-04 13:00:00', 'est', 'XXX')", "ORA-01857"},
        {"GREATEST('1995-01-01 00:00:00', '1996-05-01 00:00:00', '1995-12-31 00:00:00')",
         "1996-05-01 00:00:00"},
        {"LEAST(TO_DATE('1995-01-01', 'YYYY-MM-DD'), '1994-06-30 12:00:00')",
         "1994-06-30 12:00:00"},
        {"GREATEST(TO_DATE('1995-01-01', 'YYYY-MM-DD'), 'junk')", "ORA-01858"},
        {"GREATEST('B', 'A', 'C')", "C"},
        {"GREATEST(1, '3', 2)", "3"},
        {"GREATEST(1, 'x')", "ORA-01722"},
        {"LEAST(2, NULL, 1)", "~"},
    };
    Check(std::begin(cases), std::end(cases));
}

// TRUNC and ROUND to every unit, on a Wednesday in the second half of its year:
// 1997-08-20 14:40:35 (day 232; 1997-01-01 is a Wednesday; ISO week 34 from Monday the 18th).
TEST_F(FunctionsTest, DatesTruncatedAndRoundedToUnits) {
    // D stands for the date described above and is filled in by the loop. Weeks round up from
    // their middle, 3.5 days in: for 'DAY' the week began on Sunday the 17th, so Wednesday 14:40
    // is past it and goes to the 24th, while for 'IW' it began on Monday the 18th and the same
    // moment still goes back. Centuries start in years ending in 01, so 1997 truncates to 1901 and
    // rounds to 2001.
    const Case cases[] = {
        {"TRUNC(D, 'CC')", "1901-01-01 00:00:00"},
        {"ROUND(D, 'CC')", "2001-01-01 00:00:00"},
        {"TRUNC(D, 'YEAR')", "1997-01-01 00:00:00"},
        {"ROUND(D, 'SYYYY')", "1998-01-01 00:00:00"},
        {"TRUNC(D, 'IYYY')", "1996-12-30 00:00:00"},  // the Monday of the week of 4 Jan
        {"ROUND(D, 'IY')", "1997-12-29 00:00:00"},
        {"TRUNC(D, 'Q')", "1997-07-01 00:00:00"},
        {"ROUND(D, 'Q')", "1997-10-01 00:00:00"},  // from the 16th of the quarter's 2nd month
        {"ROUND('1997-08-15 23:59:59', 'Q')", "1997-07-01 00:00:00"},
        {"TRUNC(D, 'MONTH')", "1997-08-01 00:00:00"},
        {"ROUND(D, 'RM')", "1997-09-01 00:00:00"},
        {"TRUNC(D, 'WW')", "1997-08-20 00:00:00"},  // weeks from Wednesday 1 Jan
        {"ROUND(D, 'WW')", "1997-08-20 00:00:00"},
        {"TRUNC(D, 'IW')", "1997-08-18 00:00:00"},
        {"ROUND(D, 'IW')", "1997-08-18 00:00:00"},  // Wednesday afternoon: before Thursday noon
        {"ROUND('1997-08-21 12:00:00', 'IW')", "1997-08-25 00:00:00"},
        {"TRUNC(D, 'W')", "1997-08-15 00:00:00"},  // weeks from Friday 1 Aug
        {"ROUND(D, 'W')", "1997-08-22 00:00:00"},
        {"TRUNC(D, 'DAY')", "1997-08-17 00:00:00"},
        {"ROUND(D, 'D')", "1997-08-24 00:00:00"},
        {"TRUNC(D, 'DDD')", "1997-08-20 00:00:00"},
        {"ROUND(D, 'J')", "1997-08-21 00:00:00"},
        {"TRUNC(D, 'HH12')", "1997-08-20 14:00:00"},
        {"ROUND(D, 'HH')", "1997-08-20 15:00:00"},
        {"ROUND(D, 'MI')", "1997-08-20 14:41:00"},
        {"TRUNC(D, 'XX')", "ORA-01821"},
        {"ROUND('9999-12-31 00:00:00', 'YYYY')", "ORA-01841"},
    };
    for (const Case& c : cases) {
        std::string expression = c.expression;
        // The bracket and comma belong to the search text because a bare D also occurs in ROUND
        // and in units such as 'DDD'.
        size_t at = expression.find("(D,");
        // Only the D after the bracket is replaced, by a quoted date. Rows that carry their own
        // date have no match and must be skipped: npos + 1 wraps to 0, which would overwrite the
        // first letter of the function name.
        if (at != std::string::npos) expression.replace(at + 1, 1, "'1997-08-20 14:40:35'");
        EXPECT_EQ(Eval(expression), c.expected) << expression;
    }
}

TEST_F(FunctionsTest, DateTextsReadThroughTheSessionFormat) {
    // This replaces the format from SetUp for the rest of the test, so the same functions now read
    // and print two-digit years. RR takes 96 as 1996, a leap year, hence 29-FEB-96; that holds
    // while the clock's year is before 2050.
    MustRun("ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-RR'");
    const Case cases[] = {
        {"LAST_DAY('15-FEB-96')", "29-FEB-96"},
        {"ADD_MONTHS('31-JAN-95', 1)", "28-FEB-95"},
        {"MONTHS_BETWEEN('01-MAR-95', '01-JAN-95')", "2"},
        {"NEXT_DAY('04-JUL-95', 'MON')", "10-JUL-95"},
        {"LAST_DAY('1995-02-10')", "28-FEB-95"},  // the stored form is a date in any format
        {"LAST_DAY('95/02/10')", "ORA-01843"},
    };
    Check(std::begin(cases), std::end(cases));
}

// Sets the environment variable for the whole process, so the value outlives the test that sets
// it.
void SetAccount(const char* name) {
#ifdef _WIN32
    _putenv_s("USERNAME", name);
#else
    // The last argument allows overwriting; with 0 an existing USERNAME would stay as it is.
    setenv("USERNAME", name, 1);
#endif
}

TEST_F(FunctionsTest, UserIsTheAccountInCapitals) {
    // The cursor belongs to the session, so it is closed before the logoff.
    OciCloseCursor(cursor());
    OciLogOff(&login_);
    // The name is changed between the two sessions, so the new one sees it from its very start.
    SetAccount("report_designer");
    // Gives the fixture a session and cursor again, which Eval needs. The date format set in SetUp
    // went with the old session; none of the expressions below involves a date.
    LogOn(":memory:");
    EXPECT_EQ(Eval("USER"), "REPORT_DESIGNER");
    // REPORT_DESIGNER has 15 characters, and || joins the texts "15" and "1" into "151" rather
    // than adding them.
    EXPECT_EQ(Eval("LENGTH(USER) || UID"), "151");
    EXPECT_EQ(Eval("UID"), "1");
}

}  // namespace
}  // namespace ociw32_test
