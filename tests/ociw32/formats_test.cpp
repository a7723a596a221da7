// Every date format element in TO_CHAR and TO_DATE, with Oracle's results worked out by hand
// for Tuesday 1995-07-04 13:05:09 (day 185 of the year, its 27th week from 1 January and in the
// ISO count, the first week of July, Julian day 2449903).
#include "client_fixture.h"

namespace ociw32_test {
namespace {

// Evaluates one SQL expression per case and compares the fetched text with the expected one, for
// dates and numbers, written and read. The fixture fixes the session's date format and stores a
// single date in E; Eval wraps an expression in a query on that row, and Check walks a table of
// cases through Eval. Failures come back as text too, so one comparison serves for results and
// errors alike.
struct Case {
    const char* expression;
    const char* expected;  // the fetched text, "~" for NULL, or "ORA-nnnnn"
};

// E must hold exactly one row: cases built from literals alone also select from it and take their
// single value from that row.
class FormatsTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // Must come before the INSERT, whose plain text becomes a date through this format. It
        // also shapes the results of the TO_DATE cases, where the time part makes midnight visible
        // as 00:00:00.
        MustRun("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'");
        MustRun("CREATE TABLE E (D DATE)");
        MustRun("INSERT INTO E VALUES ('1995-07-04 13:05:09')");
    }

    std::string Eval(const std::string& expression) {
        return Value("SELECT " + expression + " FROM E");
    }

    // A mismatch does not stop the loop, so one run shows every wrong case, each named by its
    // expression.
    void Check(const Case* begin, const Case* end) {
        for (const Case* c = begin; c != end; ++c) {
            EXPECT_EQ(Eval(c->expression), c->expected) << c->expression;
        }
    }
};

TEST_F(FormatsTest, EveryDateElementWrites) {
    // SSSSS is 13 * 3600 + 5 * 60 + 9 = 47109. ISO weeks belong to the year of their Thursday:
    // Monday 1996-12-30 is in week 1 of 1997, and Sunday 1995-01-01 in week 52 of 1994, though WW,
    // counting from 1 January, gives 01. The letter case of an element sets that of its output,
    // and era and half-day marks follow the date, so 'bc' writes "ad". Without FM names are
    // padded: RM to four characters, Month to nine.
    const Case cases[] = {
        {"TO_CHAR(D, 'Q')", "3"},
        {"TO_CHAR(D, 'WW IW W')", "27 27 1"},
        {"TO_CHAR(D, 'CC SCC')", "20  20"},
        {"TO_CHAR(D, 'YYYY YYY YY Y')", "1995 995 95 5"},
        {"TO_CHAR(D, 'Y,YYY')", "1,995"},
        {"TO_CHAR(D, 'SYYYY')", " 1995"},
        {"TO_CHAR(D, 'FMSYYYY')", "1995"},
        {"TO_CHAR(D, 'IYYY IYY IY I')", "1995 995 95 5"},
        {"TO_CHAR(TO_DATE('1996-12-30', 'YYYY-MM-DD'), 'IYYY-IW')", "1997-01"},
        {"TO_CHAR(TO_DATE('1995-01-01', 'YYYY-MM-DD'), 'IYYY-IW WW')", "1994-52 01"},
        {"TO_CHAR(D, 'YEAR')", "NINETEEN NINETY-FIVE"},
        {"TO_CHAR(D, 'Year')", "Nineteen Ninety-Five"},
        {"TO_CHAR(D, 'SYEAR')", " NINETEEN NINETY-FIVE"},
        {"TO_CHAR(TO_DATE('2000-01-01', 'YYYY-MM-DD'), 'year')", "two thousand"},
        {"TO_CHAR(D, 'AD A.D. bc')", "AD A.D. ad"},
        {"TO_CHAR(D, 'RM')", "VII "},
        {"TO_CHAR(D, 'fmrm')", "vii"},
        {"TO_CHAR(D, 'DDTH')", "04TH"},
        {"TO_CHAR(D, 'fmDDth')", "4th"},
        {"TO_CHAR(D, 'DDSP')", "FOUR"},
        {"TO_CHAR(D, 'Ddsp')", "Four"},
        {"TO_CHAR(D, 'DDSPTH')", "FOURTH"},
        {"TO_CHAR(D, 'DdTHSP')", "Fourth"},
        {"TO_CHAR(D, 'fmDdspth \"of\" Month')", "Fourth of July"},
        {"TO_CHAR(D, 'DDDTH')", "185TH"},
        {"TO_CHAR(D, 'HH12SP MISPTH')", "ONE FIFTH"},
        {"TO_CHAR(D, 'JSP')",
         "TWO MILLION FOUR HUNDRED FORTY-NINE THOUSAND NINE HUNDRED THREE"},
        {"TO_CHAR(D, 'HH24:MI:SS P.M.')", "13:05:09 P.M."},
        {"TO_CHAR(D, 'HH:MI am')", "01:05 pm"},
        {"TO_CHAR(D, 'SSSSS')", "47109"},
        {"TO_CHAR(D, 'fmDay, Month DD, YYYY')", "Tuesday, July 4, 1995"},
        {"TO_CHAR(D, 'fmDay, fmMonth DD')", "Tuesday, July      04"},  // the second FM ends it
        {"TO_CHAR(D, 'DY dy Dy')", "TUE tue Tue"},
        {"TO_CHAR(D, 'MON-YY \"Q\"Q')", "JUL-95 Q3"},
        {"TO_CHAR(D, 'DD/MM;YYYY')", "04/07;1995"},
        {"TO_CHAR(TO_DATE('2001-12-22', 'YYYY-MM-DD'), 'DDTH')", "22ND"},
        {"TO_CHAR(TO_DATE('2001-12-21', 'YYYY-MM-DD'), 'DDTH')", "21ST"},
        {"TO_CHAR(TO_DATE('2001-12-03', 'YYYY-MM-DD'), 'DDTH')", "03RD"},
        {"TO_CHAR(TO_DATE('2001-12-11', 'YYYY-MM-DD'), 'DDTH DDSPTH')", "11TH ELEVENTH"},
        {"TO_CHAR(TO_DATE('2001-12-12', 'YYYY-MM-DD'), 'DDSPTH')", "TWELFTH"},
        {"TO_CHAR(TO_DATE('2001-12-20', 'YYYY-MM-DD'), 'DDSPTH')", "TWENTIETH"},
        {"TO_CHAR(TO_DATE('2001-12-23', 'YYYY-MM-DD'), 'DDSPTH')", "TWENTY-THIRD"},
        {"TO_CHAR(D, 'DD-XX')", "ORA-01821"},
        {"TO_CHAR(D, 'DD \"open')", "ORA-01821"},
    };
    // The last two cases fail on the format itself: an unknown element and a quote left open both
    // give 1821.
    Check(std::begin(cases), std::end(cases));
}

TEST_F(FormatsTest, DatesReadByElement) {
    // Parts the format leaves out are filled in: 'VII-1995' becomes the first of the month at
    // midnight. Day 185 of 1995 is 4 July, as the six months before it have 181 days; day 366
    // exists in 1996 but not in 1995. Q, WW and the spelled DDSP can be written but not read,
    // hence 1820. 5373485 is one past the Julian day of 9999-12-31.
    const Case cases[] = {
        {"TO_DATE('4th of July 1995', 'DDTH \"of\" Month YYYY')", "1995-07-04 00:00:00"},
        {"TO_DATE('VII-1995', 'RM-YYYY')", "1995-07-01 00:00:00"},
        {"TO_DATE('xii.1995', 'RM.YYYY')", "1995-12-01 00:00:00"},
        {"TO_DATE('1,995-07-04', 'Y,YYY-MM-DD')", "1995-07-04 00:00:00"},
        {"TO_DATE('1995 185', 'YYYY DDD')", "1995-07-04 00:00:00"},
        {"TO_DATE('1996 366', 'YYYY DDD')", "1996-12-31 00:00:00"},
        {"TO_DATE('1995 366', 'YYYY DDD')", "ORA-01848"},
        {"TO_DATE('04-07-1995 AD', 'DD-MM-YYYY AD')", "1995-07-04 00:00:00"},
        {"TO_DATE('04-07-1995 BC', 'DD-MM-YYYY BC')", "ORA-01841"},
        {"TO_DATE('04-07-1995 XX', 'DD-MM-YYYY AD')", "ORA-01856"},
        {"TO_DATE('01:30 XX', 'HH:MI AM')", "ORA-01855"},
        {"TO_CHAR(TO_DATE('1995-07-04 47109', 'YYYY-MM-DD SSSSS'), 'HH24:MI:SS')", "13:05:09"},
        {"TO_DATE('Tuesday 04/07/1995', 'Day DD/MM/YYYY')", "1995-07-04 00:00:00"},
        {"TO_DATE('Someday 04/07/1995', 'Day DD/MM/YYYY')", "ORA-01846"},
        {"TO_DATE('1995-3', 'YYYY-Q')", "ORA-01820"},
        {"TO_DATE('27 1995', 'WW YYYY')", "ORA-01820"},
        {"TO_DATE('FOUR', 'DDSP')", "ORA-01820"},
        {"TO_DATE('5373485', 'J')", "ORA-01854"},
        {"TO_DATE('04/07/1995', 'FXDD-MM-YYYY')", "ORA-01861"},  // exact punctuation
        {"TO_DATE('4-07-1995', 'FXDD-MM-YYYY')", "ORA-01862"},   // exact digits
        {"TO_DATE('04-07-1995', 'FXDD-MM-YYYY')", "1995-07-04 00:00:00"},
        {"TO_DATE('4/7/1995', 'DD-MM-YYYY')", "1995-07-04 00:00:00"},  // lenient without FX
    };
    // Wrong words keep separate codes by element: 1856 for the era, 1855 for the half-day, 1846
    // for the weekday.
    Check(std::begin(cases), std::end(cases));
}

TEST_F(FormatsTest, EveryNumberElementWritesAndReads) {
    // A positive number keeps a blank where the minus would stand, so '999' is four wide and an
    // overflow fills it with "####". The digit 0 forces a zero where 9 leaves a blank: 0.5 gives "
    // 0.50" or "  .50". V shifts by the places behind it: 12.3 under 99V99 is written as 1230, and
    // 1230 reads back as 12.3. RN is 15 wide, and 4000, past the largest Roman numeral of 3999,
    // fills it with "#".
    const Case cases[] = {
        {"TO_CHAR(1234.5, '9,999.99')", " 1,234.50"},
        {"TO_CHAR(1234.5, '9G999D99')", " 1,234.50"},
        {"TO_CHAR(0.5, '0.99')", " 0.50"},
        {"TO_CHAR(0.5, '9.99')", "  .50"},
        {"TO_CHAR(-1, 'FM990.00')", "-1.00"},
        {"TO_CHAR(0, 'B999')", "    "},
        {"TO_CHAR(12, 'B999')", "  12"},
        {"TO_CHAR(-123, '999PR')", "<123>"},
        {"TO_CHAR(123, '999PR')", " 123 "},
        {"TO_CHAR(-5, '999MI')", "  5-"},
        {"TO_CHAR(5, 'S999')", "  +5"},
        {"TO_CHAR(-5, '999S')", "  5-"},
        {"TO_CHAR(12.3, '99V99')", " 1230"},
        {"TO_CHAR(12345, '9.9EEEE')", " 1.2E+04"},
        {"TO_CHAR(-0.00012, '9.99EEEE')", "-1.20E-04"},
        {"TO_CHAR(1995, 'RN')", "         MCMXCV"},
        {"TO_CHAR(1995, 'FMrn')", "mcmxcv"},
        {"TO_CHAR(4000, 'RN')", "###############"},
        {"TO_CHAR(1234.5, 'L9,999.99')", " $1,234.50"},
        {"TO_CHAR(1234.5, '$9,999.99')", " $1,234.50"},
        {"TO_CHAR(1234.5, 'C9,999.99')", " USD1,234.50"},
        {"TO_CHAR(1234.5, '9,999.99C')", " 1,234.50USD"},
        {"TO_CHAR(12345, '999')", "####"},
        {"TO_CHAR(5, 'XX9')", "ORA-01481"},
        {"TO_NUMBER('$1,234.50', '$9,999.99')", "1234.5"},
        {"TO_NUMBER('<123>', '999PR')", "-123"},
        {"TO_NUMBER('123-', '999MI')", "-123"},
        {"TO_NUMBER('1,234', '9,999')", "1234"},
        {"TO_NUMBER('USD12.00', 'C99.99')", "12"},
        {"TO_NUMBER('1.2E+04', '9.9EEEE')", "12000"},
        {"TO_NUMBER('1230', '99V99')", "12.3"},
        {"TO_NUMBER('12345', '999')", "ORA-01722"},   // more digits than places
        {"TO_NUMBER('12.345', '99.99')", "ORA-01722"},
        {"TO_NUMBER('abc', '999')", "ORA-01722"},
        {"TO_NUMBER('12', 'XX')", "ORA-01481"},
        {"TO_NUMBER(NULL, '999')", "~"},
    };
    // Reading tells a bad format (1481) from a text that does not fit a good one (1722). The
    // currency cases rest on the session's starting settings, since SetUp changes only the date
    // format.
    Check(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace ociw32_test
