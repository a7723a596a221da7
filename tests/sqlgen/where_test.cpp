// Record selection in WHERE: the selection list, the condition forms and the grouped list.
#include <string>

#include <gtest/gtest.h>

#include "sqlgen/build_text.h"
#include "sqlgen/query_fixture.h"

namespace quex::test {
namespace {

// Ends without a line break: a clause that follows brings its own, so a statement with no
// conditions leaves an empty remainder. The select list is blank because these tests add no fields
// to it.
constexpr const char* kPrefix = "SELECT \r\n  \r\nFROM \r\n  \"T\" \"t\"";

// The text after the FROM list of a one-table statement.
std::string AfterFrom(QueryFixture& f) {
    const std::string text = BuildText(f.Description());
    // Searching backwards from position 0 can match only at the very start, so 0 means the text
    // begins with the prefix.
    EXPECT_EQ(text.rfind(kPrefix, 0), 0u) << text;
    return text.substr(std::string(kPrefix).size());
}

TEST(SelectionList, SeparatorsAndSkippedEntries) {
    QueryFixture f;
    f.Table("T", "t");
    f.Where("t", f.Field("A"), QUEX_OP_EQUAL, {"1"});
    // Neither this entry nor the next may leave a stray AND: the WHERE text runs from A straight
    // to D, and the sum on C is set aside for HAVING.
    f.Where("t", f.Field("B"), QUEX_OP_NONE, {"2"});                // no condition
    f.Where("t", f.Field("C", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM), QUEX_OP_GREATER, {"3"});  // HAVING
    f.Where("t", f.Field("D"), QUEX_OP_NOT_EQUAL, {"4"});
    f.Where("t", f.Field("E"), QUEX_OP_LESS, {"5"});
    EXPECT_EQ(AfterFrom(f),
              "\r\nWHERE \r\n  \"t\".\"A\" = 1 AND \r\n  \"t\".\"D\" <> 4 AND \r\n  \"t\".\"E\" < 5"
              "\r\nHAVING \r\n  SUM (\"t\".\"C\") > 3");
}

TEST(SelectionList, ConditionForms) {
    struct Case {
        const char* name;
        std::uint16_t op;
        std::uint16_t type;
        std::initializer_list<MaybeText> values;
        const char* condition;
    };
    // Two values of a starts-with condition become one LIKE each, in parentheses: OR joins them,
    // but AND joins the negated form, since a text that starts with neither must pass both tests.
    // Dates are rewritten on the way: 03 and 09 lose their leading zero, a null date becomes
    // 1900/1/1, a date-time ending in a point gains a 0, and a date as text loses its last three
    // characters, so 09-MAR-24 00 gives 09-MAR-24.
    const Case cases[] = {
        {"equal", QUEX_OP_EQUAL, QUEX_DATA_NUMBER, {"1"}, "\"t\".\"F\" = 1"},
        {"equal too", QUEX_OP_EQUAL_TOO, QUEX_DATA_NUMBER, {"1"}, "\"t\".\"F\" = 1"},
        {"not less", QUEX_OP_NOT_LESS, QUEX_DATA_NUMBER, {"1"}, "\"t\".\"F\" >= 1"},
        {"greater", QUEX_OP_GREATER, QUEX_DATA_NUMBER, {"1"}, "\"t\".\"F\" > 1"},
        {"not greater", QUEX_OP_NOT_GREATER, QUEX_DATA_NUMBER, {"1"}, "\"t\".\"F\" <= 1"},
        {"in", QUEX_OP_IN, QUEX_DATA_NUMBER, {"1", "2", "3"}, "\"t\".\"F\" IN ( 1,2,3 )"},
        {"not in strings", QUEX_OP_NOT_IN, QUEX_DATA_STRING, {"a", "b"},
         "\"t\".\"F\" NOT IN ( 'a','b' )"},
        {"between", QUEX_OP_BETWEEN, QUEX_DATA_NUMBER, {"1", "5"}, "\"t\".\"F\" BETWEEN 1 AND 5"},
        {"not between", QUEX_OP_NOT_BETWEEN, QUEX_DATA_NUMBER, {"1", "5"},
         "\"t\".\"F\" NOT BETWEEN 1 AND 5"},
        {"several values of equal are listed", QUEX_OP_EQUAL, QUEX_DATA_NUMBER, {"1", "2"},
         "\"t\".\"F\" = 1,2"},
        {"starts with", QUEX_OP_STARTS_WITH, QUEX_DATA_STRING, {"ab"}, "\"t\".\"F\" LIKE 'ab%'"},
        {"starts with one of two", QUEX_OP_STARTS_WITH, QUEX_DATA_STRING, {"a", "b"},
         "(\"t\".\"F\" LIKE 'a%' OR \"t\".\"F\" LIKE 'b%')"},
        {"starts with neither", QUEX_OP_NOT_STARTS_WITH, QUEX_DATA_STRING, {"a", "b"},
         "(\"t\".\"F\" NOT LIKE 'a%' AND \"t\".\"F\" NOT LIKE 'b%')"},
        {"pattern", QUEX_OP_LIKE, QUEX_DATA_STRING, {"a_c"}, "\"t\".\"F\" LIKE 'a_c'"},
        {"not pattern", QUEX_OP_NOT_LIKE, QUEX_DATA_STRING, {"a_c"}, "\"t\".\"F\" NOT LIKE 'a_c'"},
        {"pattern of a number is quoted", QUEX_OP_STARTS_WITH, QUEX_DATA_NUMBER, {"12"},
         "\"t\".\"F\" LIKE '12%'"},
        {"pattern of a date as text", QUEX_OP_STARTS_WITH, QUEX_DATA_DATE_TEXT, {"2024-01xxx"},
         "\"t\".\"F\" LIKE TO_DATE('2024-01')%"},
        // Operators without text put the values right after the column.
        {"operator 11", 11, QUEX_DATA_NUMBER, {"1"}, "\"t\".\"F\"1"},
        {"operator 12", 12, QUEX_DATA_NUMBER, {"1", "2"}, "\"t\".\"F\"1,2"},
        {"the group-and marker outside the grouped list", QUEX_OP_GROUP_AND, QUEX_DATA_NUMBER, {"1"},
         "\"t\".\"F\"1"},
        {"no values", QUEX_OP_IN, QUEX_DATA_NUMBER, {}, "\"t\".\"F\" IN "},
        {"date", QUEX_OP_LESS, QUEX_DATA_DATE, {"Date (2024, 03, 09)"},
         "\"t\".\"F\" < TO_DATE ('2024/3/9', 'YYYY/MM/DD')"},
        {"null date", QUEX_OP_EQUAL, QUEX_DATA_DATE, {std::nullopt},
         "\"t\".\"F\" = TO_DATE ('1900/1/1', 'YYYY/MM/DD')"},
        {"date-time", QUEX_OP_GREATER, QUEX_DATA_DATETIME, {"2024-03-09 10:00:00."},
         "\"t\".\"F\" > {ts '2024-03-09 10:00:00.0'}"},
        {"date as text", QUEX_OP_EQUAL, QUEX_DATA_DATE_TEXT, {"09-MAR-24 00"},
         "\"t\".\"F\" = TO_DATE('09-MAR-24')"},
    };
    for (const Case& c : cases) {
        QueryFixture f;
        f.Table("T", "t");
        f.Where("t", f.Field("F", c.type), c.op, c.values);
        EXPECT_EQ(AfterFrom(f), std::string("\r\nWHERE \r\n  ") + c.condition) << c.name;
    }
}

TEST(SelectionList, ExpressionFieldIsWrittenFromItsText) {
    QueryFixture f;
    f.Table("T", "t");
    // The alias names no table of the query, which shows that an expression is taken as it stands,
    // without alias or quotes, and repeated for each value.
    f.Where("not read", f.Expression("UPPER(t.NAME)", QUEX_DATA_STRING), QUEX_OP_STARTS_WITH,
            {"A", "B"});
    EXPECT_EQ(AfterFrom(f),
              "\r\nWHERE \r\n  (UPPER(t.NAME) LIKE 'A%' OR UPPER(t.NAME) LIKE 'B%')");
}

// Grouped lists given as operators: QUEX_OP_GROUP_AND, _END and _START are markers, anything
// else a numeric condition on the column named by its index.
struct GroupedCase {
    const char* name;
    // A position in this list also numbers the column, markers included, so after a start marker
    // at 0 the first condition is on C1.
    std::vector<std::uint16_t> ops;
    bool whereCondition;  // a selection-list condition opens WHERE first
    const char* text;
};

TEST(GroupedSelectionList, Structure) {
    constexpr std::uint16_t kStart = QUEX_OP_GROUP_START;
    constexpr std::uint16_t kEnd = QUEX_OP_GROUP_END;
    constexpr std::uint16_t kAnd = QUEX_OP_GROUP_AND;
    // Neighbouring conditions are joined by OR unless an AND marker stands between them. In the
    // first case the marker at 2 joins C1 and C3 with AND, while the second group, C6, follows
    // with OR. The outer parentheses hold the whole list together, so that its ORs cannot loosen
    // the AND that ties it to an earlier condition.
    const GroupedCase cases[] = {
        {"groups joined by OR and an AND marker",
         {kStart, QUEX_OP_EQUAL, kAnd, QUEX_OP_EQUAL, kEnd, kStart, QUEX_OP_EQUAL, kEnd}, false,
         "\r\nWHERE \r\n   (  ( \"t\".\"C1\" = 1 AND \r\n  \"t\".\"C3\" = 1 ) OR \r\n  ( "
         "\"t\".\"C6\" = 1 )  ) "},
        {"conditions of one group joined by OR", {kStart, QUEX_OP_EQUAL, QUEX_OP_GREATER, kEnd},
         false,
         "\r\nWHERE \r\n   (  ( \"t\".\"C1\" = 1 OR \r\n  \"t\".\"C2\" > 1 )  ) "},
        {"after a selection-list condition", {kStart, QUEX_OP_EQUAL, kEnd}, true,
         "\r\nWHERE \r\n  \"t\".\"W\" = 0 AND \r\n   (  ( \"t\".\"C1\" = 1 )  ) "},
        {"entries without operator are passed over",
         {kStart, QUEX_OP_NONE, QUEX_OP_EQUAL, QUEX_OP_NONE, kEnd}, false,
         "\r\nWHERE \r\n   (  ( \"t\".\"C2\" = 1 )  ) "},
        {"without markers", {QUEX_OP_EQUAL, QUEX_OP_NOT_EQUAL}, false,
         "\r\nWHERE \r\n   ( \"t\".\"C0\" = 1 OR \r\n  \"t\".\"C1\" <> 1 ) "},
    };
    for (const GroupedCase& c : cases) {
        QueryFixture f;
        f.Table("T", "t");
        if (c.whereCondition) f.Where("t", f.Field("W"), QUEX_OP_EQUAL, {"0"});
        for (std::size_t i = 0; i < c.ops.size(); ++i) {
            const std::uint16_t op = c.ops[i];
            // The range test relies on no other operator lying between the AND marker, the lowest,
            // and the start marker, the highest. QUEX_OP_NONE falls outside it and goes in as an
            // ordinary entry with a field and a value.
            if (op >= QUEX_OP_GROUP_AND && op <= QUEX_OP_GROUP_START) {
                f.GroupedMarker(op);
            } else {
                f.Grouped("t", f.Field("C" + std::to_string(i)), op, {"1"});
            }
        }
        f.Description().groupedSelectionFlag = 1;
        EXPECT_EQ(AfterFrom(f), c.text) << c.name;
    }
}

TEST(GroupedSelectionList, SummaryFieldIsPassedOver) {
    QueryFixture f;
    f.Table("T", "t");
    // Stands first, so a separator written for it would show up before C. Unlike in the selection
    // list, it does not move to HAVING either: the expected text is the whole remainder.
    f.Grouped("t", f.Field("S", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM), QUEX_OP_EQUAL, {"1"});
    f.Grouped("t", f.Field("C"), QUEX_OP_EQUAL, {"2"});
    f.Description().groupedSelectionFlag = 1;
    EXPECT_EQ(AfterFrom(f), "\r\nWHERE \r\n   ( \"t\".\"C\" = 2 ) ");
}

TEST(GroupedSelectionList, AfterLinks) {
    QueryFixture f;
    TableEntry* t = f.Table("T", "t");
    TableEntry* u = f.Table("U", "u");
    f.Link(t, u, {"K"}, {"K"});
    f.Grouped("u", f.Field("C"), QUEX_OP_EQUAL, {"2"});
    // A flag of -1 turns the list on just as 1 does in the other tests.
    f.Description().groupedSelectionFlag = -1;
    // AfterFrom would leave the second table in front of the clause, so the text is cut at WHERE
    // instead.
    const std::string text = BuildText(f.Description());
    EXPECT_EQ(text.substr(text.find("\r\nWHERE")),
              "\r\nWHERE \r\n  \"t\".\"K\" = \"u\".\"K\" AND \r\n   ( \"u\".\"C\" = 2 ) ");
}

TEST(GroupedSelectionList, WrittenOnlyWithFlagAndEntries) {
    QueryFixture empty;
    empty.Table("T", "t");
    // A set flag with no entries must not open a WHERE or leave empty parentheses.
    empty.Description().groupedSelectionFlag = 1;
    EXPECT_EQ(AfterFrom(empty), "");

    QueryFixture off;
    off.Table("T", "t");
    off.Grouped("t", off.Field("C"), QUEX_OP_EQUAL, {"2"});
    // The entry is there, so the zero flag alone keeps it out of the text.
    off.Description().groupedSelectionFlag = 0;
    EXPECT_EQ(AfterFrom(off), "");
}

}  // namespace
}  // namespace quex::test
