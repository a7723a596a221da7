// Packing a report into the host's query description records.
#include "packed_query.h"

#include <cstring>

#include <gtest/gtest.h>

#include "report_reader.h"

namespace quex::tool {
namespace {

// A packed record's field as a value: comparisons bind references, which a packed field
// cannot give.
template <class T> T V(const T value) { return value; }

Report Read(const char *json) {
    Report report;
    std::string error;
    EXPECT_TRUE(ReadReport(json, &report, &error)) << error;
    return report;
}

TEST(PackedQuery, LaysOutEveryRecord) {
    PackedQuery packed(Read(R"json({
      "distinct": true,
      "tables": [{"name": "SALES.ORDERS", "alias": "o"}, {"name": "CUSTOMERS", "alias": "c x", "omit": 3}],
      "fields": [
        {"table": "c x", "column": "NAME", "heading": "Customer"},
        {"table": "o", "column": "AMOUNT", "aggregate": "sum", "distinct": true},
        {"expression": "COUNT(*)"}
      ],
      "links": [{"from": "o", "to": "c x", "from_columns": ["CUST_ID", "K"], "to_columns": ["ID"], "join": "left-outer"}],
      "selection": [{"table": "o", "column": "STATUS", "type": "string", "op": "in", "values": ["open", "paid"]}],
      "grouped_selection": {"enabled": 5, "entries": [
        {"marker": "start"},
        {"table": "o", "column": "DAY", "type": "date", "op": "equal", "values": [null]},
        {"marker": "end"}]},
      "sorts": [{"table": "c x", "column": "NAME", "aggregate": "max", "direction": "desc"}]
    })json"));
    const QueryDescription *d = packed.description();
    EXPECT_EQ(V(d->distinct), 1);

    ASSERT_EQ(V(d->tableCount), 2);
    EXPECT_STREQ(d->tables[0]->name, "SALES.ORDERS");
    EXPECT_STREQ(d->tables[0]->alias, "o");
    EXPECT_EQ(V(d->tables[0]->omit), 0);
    EXPECT_EQ(V(d->tables[1]->omit), 3);

    ASSERT_EQ(V(d->selectCount), 3);
    const SelectField *name = d->selectFields[0];
    EXPECT_EQ(V(name->aggregate), 0);
    EXPECT_EQ(V(name->expression), 0);
    EXPECT_STREQ(name->text, "NAME");
    EXPECT_STREQ(name->tableAlias, "c x");
    EXPECT_STREQ(name->heading, "Customer");
    // Each record holds its own copy: the library cleans aliases in place, record by record.
    EXPECT_NE(V(name->tableAlias), d->tables[1]->alias);
    EXPECT_EQ(V(d->selectFields[1]->aggregate), 1);
    EXPECT_EQ(V(d->selectFields[1]->distinct), 1);
    EXPECT_EQ(V(d->selectFields[1]->heading), nullptr);
    EXPECT_EQ(V(d->selectFields[2]->expression), 1);
    EXPECT_STREQ(d->selectFields[2]->text, "COUNT(*)");
    EXPECT_STREQ(d->selectFields[2]->tableAlias, "");

    ASSERT_EQ(V(d->linkCount), 1);
    const LinkEntry *link = d->links[0];
    EXPECT_EQ(V(link->fromTable), d->tables[0]);
    EXPECT_EQ(V(link->toTable), d->tables[1]);
    ASSERT_EQ(V(link->fromColumnCount), 2);
    EXPECT_STREQ(link->fromColumns[0]->text, "CUST_ID");
    EXPECT_STREQ(link->fromColumns[1]->text, "K");
    ASSERT_EQ(V(link->toColumnCount), 1);
    EXPECT_STREQ(link->toColumns[0]->text, "ID");
    EXPECT_EQ(V(link->op), 4);

    ASSERT_EQ(V(d->selectionCount), 1);
    const SelectionEntry *status = d->selections[0];
    EXPECT_STREQ(status->tableAlias, "o");
    EXPECT_EQ(V(status->condition->op), 9);
    EXPECT_EQ(V(status->condition->field->dataType), 11);
    EXPECT_STREQ(status->condition->field->text, "STATUS");
    ASSERT_EQ(V(status->condition->valueCount), 2);
    EXPECT_STREQ(status->condition->values[0]->text, "open");
    EXPECT_STREQ(status->condition->values[1]->text, "paid");

    EXPECT_EQ(V(d->groupedSelectionFlag), 5);
    ASSERT_EQ(V(d->groupedSelectionCount), 3);
    EXPECT_EQ(V(d->groupedSelections[0]->condition->op), 20);
    ASSERT_NE(V(d->groupedSelections[0]->condition->field), nullptr);
    EXPECT_EQ(V(d->groupedSelections[0]->condition->field->aggregate), 0);
    EXPECT_EQ(V(d->groupedSelections[0]->condition->valueCount), 0);
    const Condition *day = d->groupedSelections[1]->condition;
    EXPECT_EQ(V(day->field->dataType), 9);
    ASSERT_EQ(V(day->valueCount), 1);
    EXPECT_EQ(V(day->values[0]->text), nullptr);
    EXPECT_EQ(V(d->groupedSelections[2]->condition->op), 19);

    ASSERT_EQ(V(d->sortCount), 1);
    EXPECT_STREQ(d->sorts[0]->tableAlias, "c x");
    EXPECT_EQ(V(d->sorts[0]->key->direction), 1);
    EXPECT_EQ(V(d->sorts[0]->key->field->aggregate), 3);
    EXPECT_STREQ(d->sorts[0]->key->field->text, "NAME");
}

TEST(PackedQuery, EmptyListsStillHaveArrays) {
    PackedQuery packed(Read("{}"));
    const QueryDescription *d = packed.description();
    EXPECT_EQ(V(d->tableCount), 0);
    EXPECT_NE(V(d->tables), nullptr);
    EXPECT_NE(V(d->selectFields), nullptr);
    EXPECT_NE(V(d->selections), nullptr);
    EXPECT_NE(V(d->sorts), nullptr);
    EXPECT_NE(V(d->links), nullptr);
    EXPECT_NE(V(d->groupedSelections), nullptr);
    EXPECT_EQ(V(d->groupedSelectionFlag), 0);
}

TEST(PackedQuery, TextsAreWritable) {
    PackedQuery packed(Read(R"({"tables":[{"name":"T","alias":"a.b"}]})"));
    char *alias = packed.description()->tables[0]->alias;
    alias[1] = '_';  // as the library's alias cleaning does
    EXPECT_STREQ(packed.description()->tables[0]->alias, "a_b");
}

}  // namespace
}  // namespace quex::tool
