// Statements built per second for a report of 30 select fields, 6 tables, 5 links,
// 12 conditions and 4 sorts.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "quex/quex.h"
#include "sqlgen/query_fixture.h"
#include "sqlgen/statement_builder.h"
#include "sqlgen/stored_literals.h"

namespace {

using quex::test::QueryFixture;

// Six tables with owners and database links, linked in a chain given out of order.
void MakeReport(QueryFixture& f) {
    TableEntry* orders = f.Table("SALES.ORDERS", "Orders");
    // The alias contains a blank, so each later record naming this table makes the builder
    // substitute a character for it. The "@crm" and "@hq.world" suffixes on other tables are
    // database links, not part of the table name.
    TableEntry* lines = f.Table("SALES.ORDER_LINES", "Order Lines");
    TableEntry* customers = f.Table("CRM.CUSTOMERS@crm", "Customers");
    TableEntry* products = f.Table("DW.PRODUCTS", "Products");
    TableEntry* regions = f.Table("REF.REGIONS@hq.world", "Regions");
    TableEntry* reps = f.Table("HR.SALES_REPS", "Reps");

    const char* const orderColumns[] = {"ORDER_ID", "ORDER_DATE", "STATUS", "CURRENCY", "CHANNEL",
                                        "SHIP_DATE"};
    for (const char* column : orderColumns) f.Select("Orders", column);
    const char* const customerColumns[] = {"NAME", "CITY", "COUNTRY", "SEGMENT", "EMAIL", "PHONE"};
    for (const char* column : customerColumns) f.Select("Customers", column);
    const char* const productColumns[] = {"SKU", "TITLE", "CATEGORY", "BRAND", "COLOR", "SIZE"};
    for (const char* column : productColumns) f.Select("Products", column);
    f.Select("Regions", "REGION_NAME");
    f.Select("Reps", "LAST_NAME");
    f.Select("Reps", "FIRST_NAME");
    // Expression text goes into the statement unchanged, so it may name only aliases without
    // blanks or dots; "Order Lines" would no longer match its substituted form.
    f.SelectExpression("TO_CHAR(Orders.ORDER_DATE, 'YYYY-MM')");
    f.SelectExpression("NVL(Products.DISCOUNT, 0)");
    // Fields with a summary operation stand beside plain ones here, and the plain ones then act as
    // grouping fields.
    f.Select("Order Lines", "QUANTITY", QUEX_AGGREGATE_SUM);
    f.Select("Order Lines", "AMOUNT", QUEX_AGGREGATE_SUM);
    f.Select("Order Lines", "PRICE", QUEX_AGGREGATE_AVG);
    f.Select("Order Lines", "LINE_NO", QUEX_AGGREGATE_COUNT, 1);
    f.Select("Orders", "ORDER_DATE", QUEX_AGGREGATE_MAX);
    f.Select("Orders", "ORDER_DATE", QUEX_AGGREGATE_MIN);

    // The path runs from lines through orders and customers to regions, yet its last link comes
    // first, so the builder has to work out depths and reorder the array.
    f.Link(customers, regions, {"REGION_ID"}, {"ID"}, QUEX_LINK_LEFT_OUTER);
    f.Link(orders, customers, {"CUSTOMER_ID"}, {"ID"});
    f.Link(lines, orders, {"ORDER_ID", "COMPANY"}, {"ID", "COMPANY"});
    f.Link(lines, products, {"PRODUCT_ID"}, {"ID"});
    f.Link(orders, reps, {"REP_ID"}, {"ID"}, QUEX_LINK_LEFT_OUTER);

    // Date parts are taken by position, counting from 1: in "Date (2024, 01, 01)" the year is
    // characters 7-10, the month 13-14 and the day 17-18. Changing the spacing would shift them.
    f.Where("Orders", f.Field("ORDER_DATE", QUEX_DATA_DATE), QUEX_OP_BETWEEN,
            {"Date (2024, 01, 01)", "Date (2024, 12, 31)"});
    f.Where("Orders", f.Field("SHIP_DATE", QUEX_DATA_DATETIME), QUEX_OP_LESS, {"2025-01-15 00:00:00."});
    f.Where("Orders", f.Field("STATUS", QUEX_DATA_STRING), QUEX_OP_IN, {"open", "paid", "shipped"});
    f.Where("Orders", f.Field("CURRENCY", QUEX_DATA_STRING), QUEX_OP_NOT_EQUAL, {"XXX"});
    f.Where("Customers", f.Field("NAME", QUEX_DATA_STRING), QUEX_OP_STARTS_WITH, {"A", "B", "C"});
    f.Where("Customers", f.Field("COUNTRY", QUEX_DATA_STRING), QUEX_OP_NOT_IN, {"AQ", "BV"});
    f.Where("Products", f.Field("CATEGORY", QUEX_DATA_STRING), QUEX_OP_LIKE, {"%Outdoor%"});
    f.Where("Products", f.Field("WEIGHT"), QUEX_OP_GREATER, {"0.5"});
    f.Where("Order Lines", f.Field("QUANTITY"), QUEX_OP_NOT_LESS, {"1"});
    // This type drops the last three characters before TO_DATE, so "2020-01-01 00:00:00.000"
    // becomes "2020-01-01 00:00:00." with its point kept.
    f.Where("Regions", f.Field("CREATED", QUEX_DATA_DATE_TEXT), QUEX_OP_LESS,
            {"2020-01-01 00:00:00.000"});
    // SQL allows conditions on summaries in HAVING but not in WHERE, so these two exercise a
    // different clause from the ten before them.
    f.Where("Order Lines", f.Field("AMOUNT", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM),
            QUEX_OP_GREATER, {"1000"});
    f.Where("Order Lines", f.Field("PRICE", QUEX_DATA_NUMBER, QUEX_AGGREGATE_AVG),
            QUEX_OP_BETWEEN, {"5", "500"});

    f.Sort("Regions", f.Field("REGION_NAME"), QUEX_SORT_ASCENDING);
    f.Sort("Customers", f.Field("NAME"), QUEX_SORT_ASCENDING);
    // A group-only key is left out of ORDER BY, so these four sorts yield three ordering keys.
    f.Sort("Orders", f.Field("ORDER_DATE"), QUEX_SORT_GROUP_ONLY);
    f.Sort("Order Lines", f.Field("AMOUNT", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM),
           QUEX_SORT_DESCENDING);
}

void BM_BuildStatement(benchmark::State& state) {
    QueryFixture f;
    MakeReport(f);
    QueryDescription& description = f.Description();

    // Each build stores date literals into the values; they are put back after every build so
    // that each one starts from the host's texts, as a fresh description would.
    std::vector<std::pair<ConditionValue*, char*>> hostTexts;
    // Records the pointer of every condition value, whatever its type; of the report's 19 values,
    // four are dates.
    for (SelectionEntry* entry : f.selections()) {
        for (std::uint16_t j = 0; j < entry->condition->valueCount; ++j) {
            ConditionValue* value = entry->condition->values[j];
            hostTexts.emplace_back(value, value->text);
        }
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        char* text = nullptr;
        std::size_t length = 0;
        // A failed build must leave the loop explicitly, since SkipWithError only marks the run as
        // failed.
        if (quex::sqlgen::BuildStatement(description, &text, &length) != QUEX_OK) {
            state.SkipWithError("build failed");
            break;
        }
        benchmark::DoNotOptimize(text);
        bytes += length;
        quex::sqlgen::ReleaseStatement(text);
        for (auto& [value, host] : hostTexts) {
            // A changed pointer, not changed text, shows that the build stored a literal of its
            // own. That literal is released before the host's pointer returns; an unchanged
            // pointer is the host's and must not be released here. This pass runs inside the timed
            // loop.
            if (value->text != host) {
                quex::sqlgen::ReleaseStoredLiteral(value->text);
                value->text = host;
            }
        }
    }
    // One item is one build, so the reported item rate is statements per second; the byte rate
    // counts statement text.
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_BuildStatement);

}  // namespace

BENCHMARK_MAIN();
