// The three ways a build changes the host's description: link order and depth (link_test.cpp),
// alias cleaning and date values.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "sqlgen/build_text.h"
#include "sqlgen/query_fixture.h"
#include "sqlgen/stored_literals.h"

namespace quex::test {
namespace {

// Builds small descriptions and then looks at the host's own records to see which of them the
// build rewrote. Aliases that reach the statement are cleaned in place, links receive a depth, and
// date values that reach the statement have their text pointer replaced by a stored literal. The
// tests therefore keep pointers to records, and where needed to texts, from before the build. A
// string comparison shows what a rewritten text became, while a pointer comparison shows that a
// text was not replaced at all.
TEST(AliasCleaning, InTheHostsOwnRecordsWhereverWritten) {
    QueryFixture f;
    TableEntry* table = f.Table("ORDER ITEMS", "order items.x");
    SelectField* field = f.Select("order items.x", "QTY");
    SelectField* expression = f.SelectExpression("1 + 1");
    // An expression is written without its table alias, so this one must come through unchanged.
    expression->tableAlias = f.Text("not. read");
    SortEntry* sort = f.Sort("order items.x", f.Field("QTY"), QUEX_SORT_ASCENDING);
    SelectionEntry* where = f.Where("order items.x", f.Field("QTY"), QUEX_OP_GREATER, {"0"});
    TableEntry* omitted = f.Table("OTHER", "other table", 1);

    // A substitute other than BuildText's default shows that the character passed in is the one
    // used.
    const std::string text = BuildText(f.Description(), '#');
    EXPECT_STREQ(table->alias, "order#items#x");
    EXPECT_STREQ(field->tableAlias, "order#items#x");
    EXPECT_STREQ(sort->tableAlias, "order#items#x");
    EXPECT_STREQ(where->tableAlias, "order#items#x");
    // Names that are not written as aliases keep their blanks and dots.
    EXPECT_STREQ(table->name, "ORDER ITEMS");
    EXPECT_STREQ(expression->tableAlias, "not. read");
    EXPECT_STREQ(omitted->alias, "other table");
    // In the FROM list the table name keeps its blank and only the alias beside it is cleaned.
    EXPECT_NE(text.find("\"ORDER ITEMS\" \"order#items#x\""), std::string::npos) << text;
}

TEST(AliasCleaning, LinkAliasesAreCleanedButMatchedAsGiven) {
    QueryFixture f;
    TableEntry* a = f.Table("A", "a.1");
    TableEntry* b = f.Table("B", "B 2");
    TableEntry* c = f.Table("C", "c");
    // The chain runs from A to B to C, but its second link is added first. The build has to
    // reorder them: A to B gets depth 1 and is written first, B to C gets depth 2.
    LinkEntry* bc = f.Link(b, c, {"X"}, {"Y"});
    LinkEntry* ab = f.Link(a, b, {"X"}, {"Y"});
    const std::string text = BuildText(f.Description());
    EXPECT_STREQ(a->alias, "a_1");
    EXPECT_STREQ(b->alias, "B_2");
    EXPECT_EQ(bc->depth, 2);
    EXPECT_EQ(ab->depth, 1);
    EXPECT_NE(text.find("\"a_1\".\"X\" = \"B_2\".\"Y\" AND \r\n  \"B_2\".\"X\" = \"c\".\"Y\""),
              std::string::npos)
        << text;
}

TEST(DateValues, WrittenConditionsHoldTheirLiteralAfterTheBuild) {
    QueryFixture f;
    f.Table("T", "t");
    // Month and day lose their leading zeros in the literal, so 07 and 04 become 7 and 4.
    SelectionEntry* date = f.Where("t", f.Field("D", QUEX_DATA_DATE), QUEX_OP_EQUAL,
                                   {"Date (1900, 07, 04)"});
    // The host's text ends in a dot, and the literal adds one 0 after it. Both values of the
    // BETWEEN are converted.
    SelectionEntry* stamp = f.Where("t", f.Field("S", QUEX_DATA_DATETIME), QUEX_OP_BETWEEN,
                                    {"2024-01-01 00:00:00.", "2024-12-31 23:59:59."});
    SelectionEntry* summary = f.Where("t", f.Field("M", QUEX_DATA_DATE, QUEX_AGGREGATE_MAX),
                                      QUEX_OP_LESS, {"Date (2000, 01, 01)"});
    SelectionEntry* skipped = f.Where("t", f.Field("K", QUEX_DATA_DATE), QUEX_OP_NONE,
                                      {"Date (1999, 01, 01)"});
    // The text looks like a date but the field is a string. The field's data type decides on the
    // conversion, not the form of the text.
    SelectionEntry* text = f.Where("t", f.Field("X", QUEX_DATA_STRING), QUEX_OP_EQUAL,
                                   {"Date (1999, 01, 01)"});
    // Both pointers are taken before the build, because an equal string could also be a copy.
    char* skippedText = skipped->condition->values[0]->text;
    char* stringText = text->condition->values[0]->text;

    const std::string statement = BuildText(f.Description());
    EXPECT_STREQ(date->condition->values[0]->text, "TO_DATE ('1900/7/4', 'YYYY/MM/DD')");
    EXPECT_STREQ(stamp->condition->values[0]->text, "{ts '2024-01-01 00:00:00.0'}");
    EXPECT_STREQ(stamp->condition->values[1]->text, "{ts '2024-12-31 23:59:59.0'}");
    EXPECT_STREQ(summary->condition->values[0]->text, "TO_DATE ('2000/1/1', 'YYYY/MM/DD')");
    // Values that are not written, or not dates, keep the host's own text.
    EXPECT_EQ(skipped->condition->values[0]->text, skippedText);
    EXPECT_EQ(text->condition->values[0]->text, stringText);
    EXPECT_NE(statement.find("\"t\".\"D\" = TO_DATE ('1900/7/4', 'YYYY/MM/DD')"), std::string::npos);
}

TEST(DateValues, GroupedListValuesOnlyWhenItIsWritten) {
    for (std::int16_t flag : {0, 1}) {
        QueryFixture f;
        f.Table("T", "t");
        SelectionEntry* entry = f.Grouped("t", f.Field("D", QUEX_DATA_DATE), QUEX_OP_EQUAL,
                                          {"Date (1900, 07, 04)"});
        char* hostText = entry->condition->values[0]->text;
        f.Description().groupedSelectionFlag = flag;
        // The statement itself is not needed here, only what the build does to the value.
        BuildText(f.Description());
        if (flag == 0) {
            // With the flag at 0 the grouped list is not written, so its date value must still be
            // the host's own text.
            EXPECT_EQ(entry->condition->values[0]->text, hostText);
        } else {
            EXPECT_STREQ(entry->condition->values[0]->text, "TO_DATE ('1900/7/4', 'YYYY/MM/DD')");
        }
    }
}

TEST(DateValues, SharedValuesAndConditionsAreConvertedOnce) {
    QueryFixture f;
    f.Table("T", "t");
    ConditionValue* shared = f.Value("2024-05-06 07:08:09.");
    FieldRef* stamp = f.Field("S", QUEX_DATA_DATETIME);
    // The same value in two conditions, twice in one of them, and a condition in two entries
    // of both lists.
    f.Where("t", f.MakeCondition(stamp, QUEX_OP_GREATER, {shared}));
    // This condition writes the shared value twice and is used by three entries, two here and one
    // in the grouped list.
    Condition* twice = f.MakeCondition(stamp, QUEX_OP_IN, {shared, shared});
    f.Where("t", twice);
    f.Where("t", twice);
    f.AddGrouped(SelectionEntry{f.Text("t"), twice});
    // Met first as a string, the value is still converted before anything is counted.
    QueryFixture g;
    g.Table("T", "t");
    ConditionValue* first = g.Value("Date (2001, 02, 03)");
    g.Where("t", g.MakeCondition(g.Field("X", QUEX_DATA_STRING), QUEX_OP_EQUAL, {first}));
    g.Where("t", g.MakeCondition(g.Field("D", QUEX_DATA_DATE), QUEX_OP_EQUAL, {first}));

    // Without the flag the grouped entry would not be written, and the count below would be 5.
    f.Description().groupedSelectionFlag = 1;
    const std::string text = BuildText(f.Description());
    EXPECT_STREQ(shared->text, "{ts '2024-05-06 07:08:09.0'}");
    const std::string literal = "{ts '2024-05-06 07:08:09.0'}";
    std::size_t count = 0;
    for (auto at = text.find(literal); at != std::string::npos; at = text.find(literal, at + 1)) ++count;
    // One literal comes from the first condition and 2 * 3 from the condition used by three
    // entries, which makes 7.
    EXPECT_EQ(count, 7u) << text;
    // Converting a value a second time would wrap the first literal in another one, and this is
    // the text that would show it.
    EXPECT_EQ(text.find("{ts '{ts"), std::string::npos) << text;

    // The prefix cut off is the SELECT with its empty list and the FROM. The string condition
    // comes first yet already shows the converted text, with its quotes doubled because it is
    // written as a string literal.
    EXPECT_EQ(BuildText(g.Description()).substr(std::strlen("SELECT \r\n  \r\nFROM \r\n  \"T\" \"t\"")),
              "\r\nWHERE \r\n  \"t\".\"X\" = 'TO_DATE (''2001/2/3'', ''YYYY/MM/DD'')' AND \r\n  "
              "\"t\".\"D\" = TO_DATE ('2001/2/3', 'YYYY/MM/DD')");
}

TEST(DateValues, ASecondBuildReadsTheFirstBuildsLiteral) {
    // Documented: a description is built once. The second build takes the stored literal as
    // the host's date-time text.
    QueryFixture f;
    f.Table("T", "t");
    ConditionValue* value =
        f.Where("t", f.Field("S", QUEX_DATA_DATETIME), QUEX_OP_EQUAL, {"x"})->condition->values[0];
    BuildText(f.Description());
    // Kept because the second build overwrites value->text, after which nothing else would lead to
    // this literal.
    char* firstLiteral = value->text;
    const std::string second = BuildText(f.Description());
    // The first build turns x into {ts 'x0'}. The second doubles the quotes in that, adds another
    // 0 and wraps it again.
    EXPECT_NE(second.find("\"t\".\"S\" = {ts '{ts ''x0''}0'}"), std::string::npos) << second;
    // The first literal is no longer referenced by anything; the fixture releases the second.
    sqlgen::ReleaseStoredLiteral(firstLiteral);
}

}  // namespace
}  // namespace quex::test
