// Link comparisons and the order of links by depth.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sqlgen/build_text.h"
#include "sqlgen/query_fixture.h"

namespace quex::test {
namespace {

// The WHERE clause of a statement (everything from the keyword on), or "" without one.
std::string WhereOf(const std::string& text) {
    // The match includes the blank and the indent after the keyword, so a change in that layout
    // makes the result empty and the comparison fail.
    const auto at = text.find("\r\nWHERE \r\n  ");
    return at == std::string::npos ? std::string() : text.substr(at);
}

// With a single link there is nothing to order, so its depth is left alone. The arbitrary 77 would
// be overwritten if the builder measured it.
TEST(LinkOrder, OneLinkIsNeitherMeasuredNorMoved) {
    QueryFixture f;
    TableEntry* a = f.Table("A", "a");
    TableEntry* b = f.Table("B", "b");
    LinkEntry* link = f.Link(b, a, {"X"}, {"Y"});
    link->depth = 77;
    BuildText(f.Description());
    EXPECT_EQ(link->depth, 77);
    EXPECT_EQ(f.Description().links[0], link);
}

// A link's depth is 1 plus the depth of the link that leads into its from table, or 1 if there is
// none. T1 to T2 is 1, T2 to T3 is 2 and T3 to T4 is 3, whatever order they were added in.
TEST(LinkOrder, DepthsAndOrderOfAChain) {
    QueryFixture f;
    TableEntry* t1 = f.Table("TAB1", "T1");
    TableEntry* t2 = f.Table("TAB2", "T2");
    TableEntry* t3 = f.Table("TAB3", "T3");
    TableEntry* t4 = f.Table("TAB4", "T4");
    LinkEntry* first = f.Link(t2, t3, {"X"}, {"Y"});
    LinkEntry* second = f.Link(t1, t2, {"P"}, {"Q"});
    LinkEntry* third = f.Link(t3, t4, {"R"}, {"S"});
    QueryDescription& d = f.Description();
    // Building stores the depths in the links and reorders the description's own array, so the
    // checks below must come after it.
    const std::string text = BuildText(d);

    EXPECT_EQ(first->depth, 2);
    EXPECT_EQ(second->depth, 1);
    EXPECT_EQ(third->depth, 3);
    EXPECT_EQ(d.links[0], second);
    EXPECT_EQ(d.links[1], first);
    EXPECT_EQ(d.links[2], third);
    EXPECT_EQ(WhereOf(text),
              "\r\nWHERE \r\n  \"T1\".\"P\" = \"T2\".\"Q\" AND \r\n  \"T2\".\"X\" = \"T3\".\"Y\" AND "
              "\r\n  \"T3\".\"R\" = \"T4\".\"S\"");
}

// The depths and the resulting order of links given as (from alias, to alias) pairs.
struct OrderCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;
    std::vector<std::uint16_t> depths;  // in the host's order
    std::vector<int> order;             // host indexes in the sorted array
};

// With C-D, A-C, B-C and Q-A, the link into C is A-C because it comes before B-C, and Q-A leads
// into A. That gives C-D depth 3; through B-C it would be 2. A cycle ends at the number of links
// plus 1, so two links give 3 and three give 4.
TEST(LinkOrder, DepthRules) {
    const OrderCase cases[] = {
        {"equal depths keep their order", {{"A", "B"}, {"C", "D"}}, {1, 1}, {0, 1}},
        {"stable among mixed depths",
         {{"B", "C"}, {"X", "Y"}, {"A", "B"}, {"Y", "Z"}}, {2, 1, 1, 2}, {1, 2, 0, 3}},
        {"aliases match without regard to case", {{"t2", "t3"}, {"T1", "T2"}}, {2, 1}, {1, 0}},
        // The first link into a name is taken, in the host's order.
        {"first matching link wins", {{"C", "D"}, {"A", "C"}, {"B", "C"}, {"Q", "A"}},
         {3, 2, 1, 1}, {2, 3, 1, 0}},
        // A chain that comes back is cut after as many steps as there are links.
        {"cycle of two", {{"A", "B"}, {"B", "A"}}, {3, 3}, {0, 1}},
        {"self link", {{"A", "A"}, {"B", "C"}}, {3, 1}, {1, 0}},
        {"cycle reached from outside", {{"A", "B"}, {"B", "A"}, {"B", "E"}}, {4, 4, 4}, {0, 1, 2}},
    };
    for (const OrderCase& c : cases) {
        QueryFixture f;
        // Keeps the links in the order they were added, since the description's array is sorted by
        // the build.
        std::vector<LinkEntry*> links;
        for (const auto& [from, to] : c.links) {
            // Each end adds a table entry of its own, even for an alias used before, so links must
            // find each other by alias and not by table pointer.
            links.push_back(f.Link(f.Table(from, from), f.Table(to, to), {"K"}, {"K"}));
        }
        QueryDescription& d = f.Description();
        BuildText(d);
        for (std::size_t i = 0; i < links.size(); ++i) {
            EXPECT_EQ(links[i]->depth, c.depths[i]) << c.name << ", link " << i;
            // order[i] is the original index of the link now at place i: {1, 0} means the second
            // link has moved to the front.
            EXPECT_EQ(d.links[i], links[c.order[i]]) << c.name << ", place " << i;
        }
    }
}

// The from columns set the number of comparisons. A lone to column is reused for each of them, and
// to columns beyond the from columns are ignored.
TEST(LinkConditions, ColumnPairsAndOperators) {
    struct Case {
        const char* name;
        // Kept as a plain number so that codes without a named constant can be passed too.
        std::uint16_t op;
        std::vector<std::string_view> from, to;
        const char* where;
    };
    const Case cases[] = {
        {"two by two", QUEX_LINK_EQUAL, {"X1", "X2"}, {"Y1", "Y2"},
         "\"a\".\"X1\" = \"b\".\"Y1\" AND \r\n  \"a\".\"X2\" = \"b\".\"Y2\""},
        {"three against one", QUEX_LINK_EQUAL, {"X1", "X2", "X3"}, {"Y"},
         "\"a\".\"X1\" = \"b\".\"Y\" AND \r\n  \"a\".\"X2\" = \"b\".\"Y\" AND \r\n  "
         "\"a\".\"X3\" = \"b\".\"Y\""},
        {"extra to columns unused", QUEX_LINK_EQUAL, {"X"}, {"Y1", "Y2"}, "\"a\".\"X\" = \"b\".\"Y1\""},
        {"left outer", QUEX_LINK_LEFT_OUTER, {"X1", "X2"}, {"Y1", "Y2"},
         "\"a\".\"X1\" = \"b\".\"Y1\" (+)  AND \r\n  \"a\".\"X2\" = \"b\".\"Y2\" (+) "},
        {"right outer", QUEX_LINK_RIGHT_OUTER, {"X"}, {"Y"}, "\"a\".\"X\" (+)= \"b\".\"Y\""},
        {"greater", QUEX_LINK_GREATER, {"X"}, {"Y"}, "\"a\".\"X\" > \"b\".\"Y\""},
        {"less", QUEX_LINK_LESS, {"X"}, {"Y"}, "\"a\".\"X\" < \"b\".\"Y\""},
        {"greater or equal", QUEX_LINK_GREATER_EQUAL, {"X"}, {"Y"}, "\"a\".\"X\" >= \"b\".\"Y\""},
        {"less or equal", QUEX_LINK_LESS_EQUAL, {"X"}, {"Y"}, "\"a\".\"X\" <= \"b\".\"Y\""},
        {"not equal", QUEX_LINK_NOT_EQUAL, {"X"}, {"Y"}, "\"a\".\"X\" <> \"b\".\"Y\""},
        // Codes without text put the two columns side by side.
        {"code 0", 0, {"X"}, {"Y"}, "\"a\".\"X\"\"b\".\"Y\""},
        {"code 6", 6, {"X"}, {"Y"}, "\"a\".\"X\"\"b\".\"Y\""},
        {"code 12", 12, {"X"}, {"Y"}, "\"a\".\"X\"\"b\".\"Y\""},
    };
    for (const Case& c : cases) {
        QueryFixture f;
        TableEntry* a = f.Table("A", "a");
        TableEntry* b = f.Table("B", "b");
        // AddLink takes ready-made field references, so the two lists can differ in length.
        std::vector<FieldRef*> from, to;
        for (auto column : c.from) from.push_back(f.Field(column));
        for (auto column : c.to) to.push_back(f.Field(column));
        f.AddLink(a, b, from, to, c.op);
        EXPECT_EQ(WhereOf(BuildText(f.Description())), std::string("\r\nWHERE \r\n  ") + c.where)
            << c.name;
    }
}

// The two links form a cycle, so their depths are equal and the one without from columns stays
// first. It must not leave an AND in front of the comparison that follows.
TEST(LinkConditions, LinkWithoutFromColumnsWritesNothing) {
    QueryFixture f;
    TableEntry* a = f.Table("A", "a");
    TableEntry* b = f.Table("B", "b");
    f.AddLink(a, b, {}, {f.Field("Y")}, QUEX_LINK_EQUAL);
    f.Link(b, a, {"Y"}, {"X"});
    EXPECT_EQ(WhereOf(BuildText(f.Description())), "\r\nWHERE \r\n  \"b\".\"Y\" = \"a\".\"X\"");
}

// Links and ordinary conditions share one WHERE. The first condition needs an AND because a link
// has already been written, and the numbers stay bare under the field's default type.
TEST(LinkConditions, ConditionsAfterLinksAreJoinedByAnd) {
    QueryFixture f;
    TableEntry* a = f.Table("A", "a");
    TableEntry* b = f.Table("B", "b");
    f.Link(a, b, {"X"}, {"Y"});
    f.Where("a", f.Field("N"), QUEX_OP_EQUAL, {"1"});
    f.Where("b", f.Field("M"), QUEX_OP_LESS, {"2"});
    EXPECT_EQ(WhereOf(BuildText(f.Description())),
              "\r\nWHERE \r\n  \"a\".\"X\" = \"b\".\"Y\" AND \r\n  \"a\".\"N\" = 1 AND \r\n  "
              "\"b\".\"M\" < 2");
}

}  // namespace
}  // namespace quex::test
