// GROUP BY, HAVING and ORDER BY.
#include <string>

#include <gtest/gtest.h>

#include "sqlgen/build_text.h"
#include "sqlgen/query_fixture.h"

namespace quex::test {
namespace {

// The text from the first of GROUP BY, HAVING and ORDER BY on.
std::string Tail(QueryFixture& f) {
    const std::string text = BuildText(f.Description());
    // The keywords are tried in the order the clauses have in a statement, so the first hit is the
    // earliest clause and the result also holds those after it. The leading line break ties a hit
    // to the start of a line.
    for (const char* keyword : {"\r\nGROUP BY", "\r\nHAVING", "\r\nORDER BY"}) {
        const auto at = text.find(keyword);
        if (at != std::string::npos) return text.substr(at);
    }
    // Cases that expect none of the three clauses compare with this empty text.
    return {};
}

// One row of a table-driven test: make fills a fresh fixture and tail is the exact text expected
// from Tail. The lambdas capture nothing, which lets them convert to the plain function pointer.
struct TailCase {
    const char* name;
    void (*make)(QueryFixture&);
    const char* tail;
};

// GROUP BY appears once the select list mixes plain fields with a summary. Sort fields come first,
// then the selected fields that no sort has matched, and summaries stay out. These cases add no
// tables, since Tail drops everything before the first of its clauses.
TEST(GroupBy, Items) {
    const TailCase cases[] = {
        {"only plain fields: none",
         [](QueryFixture& f) {
             f.Select("t", "A");
             f.Select("t", "B");
         },
         ""},
        {"plain fields in select-list order",
         [](QueryFixture& f) {
             f.Select("t", "A");
             // The summary is what calls for grouping: A and B alone, as in the case above, give
             // no GROUP BY.
             f.Select("t", "S", QUEX_AGGREGATE_SUM);
             f.Select("t", "B");
         },
         "\r\nGROUP BY \r\n  \"t\".\"A\", \r\n  \"t\".\"B\""},
        {"a sort field first and once; group-only sort still grouped",
         [](QueryFixture& f) {
             f.Select("t", "A");
             f.Select("t", "S", QUEX_AGGREGATE_SUM);
             f.Select("t", "B");
             // B moves ahead of A because it is sorted on, and it isn't repeated when the select
             // list is gone through.
             f.Sort("t", f.Field("B"), QUEX_SORT_GROUP_ONLY);
         },
         "\r\nGROUP BY \r\n  \"t\".\"B\", \r\n  \"t\".\"A\""},
        {"a sort on a summary is ordered, not grouped",
         [](QueryFixture& f) {
             f.Select("t", "A");
             f.Select("t", "S", QUEX_AGGREGATE_SUM);
             f.Sort("t", f.Field("S", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM), QUEX_SORT_DESCENDING);
         },
         "\r\nGROUP BY \r\n  \"t\".\"A\"\r\nORDER BY \r\n  SUM (\"t\".\"S\") DESC "},
        {"matching respects case",
         [](QueryFixture& f) {
             f.Select("t", "name");
             f.Select("t", "S", QUEX_AGGREGATE_SUM);
             // NAME and name count as different columns, so both are grouped. Link aliases, by
             // contrast, match without regard to case.
             f.Sort("t", f.Field("NAME"), QUEX_SORT_GROUP_ONLY);
         },
         "\r\nGROUP BY \r\n  \"t\".\"NAME\", \r\n  \"t\".\"name\""},
        {"same column of another table does not match",
         [](QueryFixture& f) {
             f.Select("t", "A");
             f.Select("t", "S", QUEX_AGGREGATE_SUM);
             // The alias is part of the match for plain fields, so u.A doesn't stand in for t.A
             // and both are written.
             f.Sort("u", f.Field("A"), QUEX_SORT_GROUP_ONLY);
         },
         "\r\nGROUP BY \r\n  \"u\".\"A\", \r\n  \"t\".\"A\""},
        {"an expression on either side matches by text alone",
         [](QueryFixture& f) {
             f.Select("t", "A");
             f.SelectExpression("UPPER(B)");
             f.Select("t", "S", QUEX_AGGREGATE_SUM);
             // The expression A matches the selected column t.A although the aliases differ, so
             // only the bare A from the sort is written.
             f.Sort("x", f.Expression("A"), QUEX_SORT_GROUP_ONLY);
             // The reverse case: a sort column named UPPER(B) matches the selected expression. The
             // sort's form wins, so the text appears as a quoted identifier under y.
             f.Sort("y", f.Field("UPPER(B)"), QUEX_SORT_GROUP_ONLY);
         },
         "\r\nGROUP BY \r\n  A, \r\n  \"y\".\"UPPER(B)\""},
        {"a matching summary sort removes the field from GROUP BY",
         [](QueryFixture& f) {
             f.Select("t", "A");
             f.Select("t", "B");
             f.Select("t", "S", QUEX_AGGREGATE_SUM);
             // MAX of A matches the selected A and so takes it out of the list, but being a
             // summary it isn't grouped itself. As a group-only sort it adds no ORDER BY either,
             // which leaves B alone.
             f.Sort("t", f.Field("A", QUEX_DATA_NUMBER, QUEX_AGGREGATE_MAX), QUEX_SORT_GROUP_ONLY);
         },
         "\r\nGROUP BY \r\n  \"t\".\"B\""},
        {"aliases are matched in cleaned form",
         [](QueryFixture& f) {
             f.Select("my t", "A");
             f.Select("my t", "S", QUEX_AGGREGATE_SUM);
             // Blank and dot both become an underscore, so "my t" and "my.t" meet as my_t and the
             // column is grouped once.
             f.Sort("my.t", f.Field("A"), QUEX_SORT_GROUP_ONLY);
         },
         "\r\nGROUP BY \r\n  \"my_t\".\"A\""},
    };
    for (const TailCase& c : cases) {
        // A fresh fixture for each case keeps fields and sorts from one case out of the next.
        QueryFixture f;
        c.make(f);
        EXPECT_EQ(Tail(f), c.tail) << c.name;
    }
}

// A condition whose field has a summary is written to HAVING. No fields are selected here, so no
// GROUP BY comes before it and Tail starts at HAVING.
TEST(Having, Conditions) {
    const TailCase cases[] = {
        {"two conditions",
         [](QueryFixture& f) {
             f.Where("t", f.Field("A", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM), QUEX_OP_GREATER, {"100"});
             // The last argument asks for DISTINCT inside the COUNT.
             f.Where("t", f.Field("B", QUEX_DATA_NUMBER, QUEX_AGGREGATE_COUNT, 0, 1), QUEX_OP_NOT_LESS,
                     {"2"});
         },
         "\r\nHAVING \r\n  SUM (\"t\".\"A\") > 100 AND \r\n  COUNT (DISTINCT \"t\".\"B\") >= 2"},
        {"in with three values",
         [](QueryFixture& f) {
             f.Where("t", f.Field("A", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM), QUEX_OP_IN, {"1", "2", "3"});
         },
         "\r\nHAVING \r\n  SUM (\"t\".\"A\") IN ( 1,2,3 )"},
        {"between",
         [](QueryFixture& f) {
             f.Where("t", f.Field("A", QUEX_DATA_NUMBER, QUEX_AGGREGATE_AVG), QUEX_OP_BETWEEN, {"1", "9"});
         },
         "\r\nHAVING \r\n  AVG (\"t\".\"A\") BETWEEN 1 AND 9"},
        {"starts with: the percent inside the quotes",
         [](QueryFixture& f) {
             f.Where("t", f.Field("N", QUEX_DATA_STRING, QUEX_AGGREGATE_MAX), QUEX_OP_STARTS_WITH,
                     {"ab"});
         },
         "\r\nHAVING \r\n  MAX (\"t\".\"N\") LIKE 'ab%'"},
        {"no pattern form: values listed",
         [](QueryFixture& f) {
             f.Where("t", f.Field("N", QUEX_DATA_STRING, QUEX_AGGREGATE_MAX), QUEX_OP_NOT_STARTS_WITH,
                     {"a", "b"});
         },
         "\r\nHAVING \r\n  MAX (\"t\".\"N\") NOT LIKE 'a%','b%'"},
        {"pattern without percent",
         [](QueryFixture& f) {
             // Unlike the starts-with operators, this one adds no percent: the value is already a
             // whole pattern.
             f.Where("t", f.Field("N", QUEX_DATA_STRING, QUEX_AGGREGATE_MIN), QUEX_OP_NOT_LIKE, {"a_"});
         },
         "\r\nHAVING \r\n  MIN (\"t\".\"N\") NOT LIKE 'a_'"},
        {"a number in a pattern is a quoted pattern",
         [](QueryFixture& f) {
             f.Where("t", f.Field("N", QUEX_DATA_NUMBER, QUEX_AGGREGATE_COUNT), QUEX_OP_STARTS_WITH,
                     {"1"});
         },
         "\r\nHAVING \r\n  COUNT (\"t\".\"N\") LIKE '1%'"},
        {"a number that is not one is a string",
         [](QueryFixture& f) {
             // The text fails the numeric test, so it is quoted as one string instead of being
             // written bare.
             f.Where("t", f.Field("N", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM), QUEX_OP_EQUAL,
                     {"1 OR 1=1"});
         },
         "\r\nHAVING \r\n  SUM (\"t\".\"N\") = '1 OR 1=1'"},
        {"a date summary",
         [](QueryFixture& f) {
             f.Where("t", f.Field("D", QUEX_DATA_DATE, QUEX_AGGREGATE_MAX), QUEX_OP_LESS,
                     {"Date (2020, 02, 29)"});
         },
         "\r\nHAVING \r\n  MAX (\"t\".\"D\") < TO_DATE ('2020/2/29', 'YYYY/MM/DD')"},
        {"an expression summary",
         [](QueryFixture& f) {
             f.Where("t", f.Expression("QTY*PRICE", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM),
                     QUEX_OP_GREATER, {"0"});
         },
         "\r\nHAVING \r\n  SUM (QTY*PRICE) > 0"},
        {"no operator: no HAVING at all",
         [](QueryFixture& f) {
             // A condition without an operator is dropped before the heading is written, so no
             // empty HAVING is left behind.
             f.Where("t", f.Field("A", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM), QUEX_OP_NONE, {"1"});
         },
         ""},
    };
    for (const TailCase& c : cases) {
        QueryFixture f;
        f.Table("T", "t");
        c.make(f);
        EXPECT_EQ(Tail(f), c.tail) << c.name;
    }
}

// Sorts keep their given order. B is skipped without leaving a stray comma, and the blank after
// ASC or DESC belongs to the expected text.
TEST(OrderBy, Directions) {
    QueryFixture f;
    f.Table("T", "t");
    f.Sort("t", f.Field("A"), QUEX_SORT_ASCENDING);
    f.Sort("t", f.Field("B"), QUEX_SORT_GROUP_ONLY);
    f.Sort("t", f.Field("C"), QUEX_SORT_DESCENDING);
    f.Sort("t", f.Field("D"), 7);
    // For an expression the alias isn't used, so a name that belongs to no table does no harm.
    f.Sort("not read", f.Expression("LOWER(E)"), QUEX_SORT_ASCENDING);
    EXPECT_EQ(Tail(f),
              "\r\nORDER BY \r\n  \"t\".\"A\" ASC , \r\n  \"t\".\"C\" DESC , \r\n  \"t\".\"D\", \r\n  "
              "LOWER(E) ASC ");
}

// The heading depends on there being a sort to write, not on the list of sorts being non-empty.
TEST(OrderBy, OnlyGroupOnlySortsWriteNoOrderBy) {
    QueryFixture f;
    f.Table("T", "t");
    f.Sort("t", f.Field("A"), QUEX_SORT_GROUP_ONLY);
    EXPECT_EQ(Tail(f), "");
}

}  // namespace
}  // namespace quex::test
