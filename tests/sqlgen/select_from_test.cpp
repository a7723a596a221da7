// The statement frame, the select list and the FROM list.
#include <string>

#include <gtest/gtest.h>

#include "sqlgen/build_text.h"
#include "sqlgen/query_fixture.h"

namespace quex::test {
namespace {

// Checks whole statements character by character, line breaks and trailing blanks included. A case
// pairs a function that fills an empty fixture with the exact text expected, and
// ExpectStatements() gives every case a fixture of its own, so nothing carries over between cases.
// Two tests run such tables, for the select list and for the FROM list; a third builds one very
// long statement and checks its length by arithmetic.
struct StatementCase {
    const char* name;
    // A plain function pointer, so the lambdas in the tables cannot capture anything; whatever a
    // case needs has to be made inside it.
    void (*make)(QueryFixture&);
    const char* expected;
};

void ExpectStatements(const StatementCase* begin, const StatementCase* end) {
    for (const StatementCase* c = begin; c != end; ++c) {
        QueryFixture f;
        c->make(f);
        // Description() is called after make() so that it covers all the entries added. A distinct
        // flag that make() set on the record is kept by this second call.
        EXPECT_EQ(BuildText(f.Description()), c->expected) << c->name;
    }
}

TEST(SelectAndFrom, FrameAndSelectList) {
    const StatementCase cases[] = {
        {"no select fields", [](QueryFixture& f) { f.Table("T", "t"); },
         "SELECT \r\n  \r\nFROM \r\n  \"T\" \"t\""},
        {"nothing at all", [](QueryFixture&) {}, "SELECT \r\n  \r\nFROM \r\n  "},
        {"distinct 1",
         [](QueryFixture& f) {
             f.Table("T", "t");
             f.Select("t", "A");
             f.Description().distinct = 1;
         },
         "SELECT \r\n  DISTINCT  \"t\".\"A\"\r\nFROM \r\n  \"T\" \"t\""},
        {"distinct 2 is not distinct",
         [](QueryFixture& f) {
             f.Table("T", "t");
             f.Select("t", "A");
             // DISTINCT depends on the value being exactly 1, not merely non-zero, unlike the omit
             // flag of a table.
             f.Description().distinct = 2;
         },
         "SELECT \r\n  \"t\".\"A\"\r\nFROM \r\n  \"T\" \"t\""},
        {"separators, expression written from its text alone",
         [](QueryFixture& f) {
             f.Table("T", "t");
             f.Select("t", "A");
             // The aggregate is 0 here, so the COUNT inside the text does not count as a summary,
             // and A and B bring no GROUP BY.
             f.SelectExpression("COUNT(*)");
             f.Select("t", "B");
         },
         "SELECT \r\n  \"t\".\"A\", \r\n  COUNT(*), \r\n  \"t\".\"B\"\r\nFROM \r\n  \"T\" \"t\""},
        {"summary words, all summaries: no GROUP BY",
         [](QueryFixture& f) {
             f.Table("T", "t");
             // Aggregates 1 to 5 give SUM, AVG, MAX, MIN and COUNT in that order. With no plain
             // column among them there is nothing to group by.
             for (std::uint16_t a = 1; a <= 5; ++a) f.Select("t", "A", a);
         },
         "SELECT \r\n  SUM (\"t\".\"A\"), \r\n  AVG (\"t\".\"A\"), \r\n  MAX (\"t\".\"A\"), \r\n  "
         "MIN (\"t\".\"A\"), \r\n  COUNT (\"t\".\"A\")\r\nFROM \r\n  \"T\" \"t\""},
        {"summary distinct; distinct ignored without summary",
         [](QueryFixture& f) {
             f.Table("T", "t");
             f.Select("t", "A", QUEX_AGGREGATE_COUNT, 1);
             // B has no aggregate, so its distinct flag writes nothing. Next to the summary of A
             // it is a plain column and therefore appears in GROUP BY.
             f.Select("t", "B", 0, 1);
         },
         "SELECT \r\n  COUNT (DISTINCT \"t\".\"A\"), \r\n  \"t\".\"B\"\r\nFROM \r\n  \"T\" \"t\""
         "\r\nGROUP BY \r\n  \"t\".\"B\""},
        {"summary distinct 2 is not distinct",
         [](QueryFixture& f) {
             f.Table("T", "t");
             f.Select("t", "A", QUEX_AGGREGATE_SUM, 2);
         },
         "SELECT \r\n  SUM (\"t\".\"A\")\r\nFROM \r\n  \"T\" \"t\""},
        {"aggregate above 5: no word, still a summary",
         [](QueryFixture& f) {
             f.Table("T", "t");
             // Aggregate 6 has no word, yet the column keeps its parentheses and still forces B
             // into GROUP BY.
             f.Select("t", "A", 6);
             f.Select("t", "B");
         },
         "SELECT \r\n  (\"t\".\"A\"), \r\n  \"t\".\"B\"\r\nFROM \r\n  \"T\" \"t\""
         "\r\nGROUP BY \r\n  \"t\".\"B\""},
        {"summary of an expression",
         [](QueryFixture& f) {
             f.Table("T", "t");
             f.SelectExpression("QTY*PRICE", QUEX_AGGREGATE_SUM);
         },
         "SELECT \r\n  SUM (QTY*PRICE)\r\nFROM \r\n  \"T\" \"t\""},
    };
    ExpectStatements(std::begin(cases), std::end(cases));
}

TEST(SelectAndFrom, FromList) {
    const StatementCase cases[] = {
        {"first of three omitted leaves no separator",
         [](QueryFixture& f) {
             // The separator depends on whether a table has already been written, not on the
             // index: B is second in the list but first in the text, so no comma precedes it.
             f.Table("A", "a", 1);
             f.Table("B", "b");
             f.Table("C", "c");
         },
         "SELECT \r\n  \r\nFROM \r\n  \"B\" \"b\", \r\n  \"C\" \"c\""},
        {"any non-zero omit flag omits",
         [](QueryFixture& f) {
             f.Table("A", "a");
             f.Table("B", "b", -1);
             f.Table("C", "c", 2);
         },
         "SELECT \r\n  \r\nFROM \r\n  \"A\" \"a\""},
        {"every table omitted: the next clause follows FROM directly",
         [](QueryFixture& f) {
             // Omitting the table affects the FROM list alone; the select field and the sort on
             // alias a are still written.
             f.Table("A", "a", 1);
             f.Select("a", "X");
             f.Sort("a", f.Field("X"), QUEX_SORT_ASCENDING);
         },
         "SELECT \r\n  \"a\".\"X\"\r\nFROM \r\n  \r\nORDER BY \r\n  \"a\".\"X\" ASC "},
        {"owner, link and cleaned alias",
         [](QueryFixture& f) { f.Table("SALES.ORDERS@hq", "my orders"); },
         "SELECT \r\n  \r\nFROM \r\n  \"SALES\".\"ORDERS\"@\"hq\" \"my_orders\""},
        {"no links, no WHERE conditions: no WHERE keyword",
         [](QueryFixture& f) {
             f.Table("T", "t");
             // An entry with QUEX_OP_NONE writes no condition even though it carries a value, so
             // the selection list is not empty and WHERE must still be left out.
             f.Where("t", f.Field("N"), QUEX_OP_NONE, {"1"});
         },
         "SELECT \r\n  \r\nFROM \r\n  \"T\" \"t\""},
    };
    ExpectStatements(std::begin(cases), std::end(cases));
}

TEST(SelectAndFrom, LongerThanSixteenBitsBuilds) {
    QueryFixture f;
    f.Table("T", "t");
    const std::string column(40, 'C');
    // 2000 fields still fit the 16-bit select count; it is the text length that has to pass 65535.
    for (int i = 0; i < 2000; ++i) f.Select("t", column);
    const std::string text = BuildText(f.Description());
    EXPECT_GT(text.size(), 65535u);
    const std::string item = "\"t\".\"" + column + "\"";
    // An item is 46 characters and a separator 6, so the sum is 11 + 2000 * 46 + 1999 * 6 + 18 =
    // 104023. A length cut to 16 bits would come out as 38487.
    EXPECT_EQ(text.size(), std::string("SELECT \r\n  ").size() + 2000 * item.size() +
                               1999 * std::string(", \r\n  ").size() +
                               std::string("\r\nFROM \r\n  \"T\" \"t\"").size());
}

}  // namespace
}  // namespace quex::test
