// golden_descriptions.cpp: the three report descriptions of golden_descriptions.h.
#include "sqlgen/golden_descriptions.h"

namespace quex::test {

// Describes three reports by filling a caller's fixture: tables first, then selected fields,
// links, conditions and sorts. The expected statements list tables and selected fields in the
// order of these calls, while links are reordered by depth and conditions on a summary move to
// HAVING. Callers keep the fixture alive while they use the returned description. In this first
// report the links come in at depths 3, 2 and 1, so the statement starts with the order lines and
// ends with the regions.
QueryDescription& SalesByCustomerAndRegion(QueryFixture& f) {
    TableEntry* orders = f.Table("SALES.ORDERS", "Orders");
    TableEntry* customers = f.Table("SALES.CUSTOMERS@hq", "Customers");
    TableEntry* lines = f.Table("SALES.ORDER_LINES", "Order Lines");
    TableEntry* regions = f.Table("REF.REGIONS@hq.world", "Regions");
    f.Select("Customers", "NAME");
    f.Select("Regions", "REGION_NAME");
    f.Select("Order Lines", "AMOUNT", QUEX_AGGREGATE_SUM);
    f.Select("Orders", "ORDER_ID", QUEX_AGGREGATE_COUNT, 1);
    f.Link(customers, regions, {"REGION_ID"}, {"ID"}, QUEX_LINK_LEFT_OUTER);
    f.Link(orders, customers, {"CUSTOMER_ID"}, {"ID"});
    f.Link(lines, orders, {"ORDER_ID", "COMPANY"}, {"ID", "COMPANY"});
    f.Where("Orders", f.Field("ORDER_DATE", QUEX_DATA_DATE), QUEX_OP_BETWEEN,
            {"Date (2024, 01, 01)", "Date (2024, 06, 30)"});
    f.Where("Orders", f.Field("STATUS", QUEX_DATA_STRING), QUEX_OP_IN, {"open", "paid"});
    f.Where("Order Lines", f.Field("AMOUNT", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM),
            QUEX_OP_GREATER, {"1000"});
    f.Sort("Regions", f.Field("REGION_NAME"), QUEX_SORT_ASCENDING);
    f.Sort("Order Lines", f.Field("AMOUNT", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM),
           QUEX_SORT_DESCENDING);
    return f.Description();
}

QueryDescription& OpenInvoices(QueryFixture& f) {
    TableEntry* invoices = f.Table("AR.INVOICES", "inv");
    TableEntry* customers = f.Table("AR.CUSTOMERS", "cust");
    TableEntry* contacts = f.Table("CRM.CONTACTS@crm", "primary contact");
    TableEntry* terms = f.Table("AR.PAYMENT_TERMS", "terms");
    // The 1 marks the table as omitted, so it gets no entry in FROM.
    f.Table("AR.DUMMY", "unused", 1);
    f.Select("inv", "INVOICE_NO");
    f.Select("cust", "NAME");
    f.Select("primary contact", "EMAIL");
    // The expression goes into the statement unquoted, so it must use aliases that cleaning leaves
    // unchanged, such as inv.
    f.SelectExpression("inv.AMOUNT - inv.PAID");
    f.Select("terms", "DESCRIPTION");
    f.Link(customers, contacts, {"CONTACT_ID"}, {"ID"}, QUEX_LINK_LEFT_OUTER);
    f.Link(invoices, customers, {"CUSTOMER_ID"}, {"ID"}, QUEX_LINK_LEFT_OUTER);
    // The right outer link writes (+) on the terms side, which keeps invoices that have no
    // matching terms.
    f.Link(terms, invoices, {"CODE"}, {"TERMS_CODE"}, QUEX_LINK_RIGHT_OUTER);
    // The value stops at the dot because the literal adds a 0, giving {ts '2024-07-01
    // 00:00:00.0'}.
    f.Where("inv", f.Field("DUE_AT", QUEX_DATA_DATETIME), QUEX_OP_LESS, {"2024-07-01 00:00:00."});
    f.Where("inv", f.Field("STATUS", QUEX_DATA_STRING), QUEX_OP_NOT_IN, {"void", "draft"});
    // Two prefixes become two LIKE tests joined by OR, in parentheses so that the surrounding ANDs
    // don't split them.
    f.Where("cust", f.Field("NAME", QUEX_DATA_STRING), QUEX_OP_STARTS_WITH, {"A", "B"});
    // No marker stands between the two groups: the statement gets its OR where one group ends and
    // the next starts.
    f.GroupedMarker(QUEX_OP_GROUP_START);
    f.Grouped("inv", f.Field("CURRENCY", QUEX_DATA_STRING), QUEX_OP_EQUAL, {"EUR"});
    f.GroupedMarker(QUEX_OP_GROUP_AND);
    // The last three characters are cut from a date held as text, so 000 goes and the dot stays.
    f.Grouped("inv", f.Field("BOOKED", QUEX_DATA_DATE_TEXT), QUEX_OP_NOT_LESS,
              {"2024-01-15 00:00:00.000"});
    f.GroupedMarker(QUEX_OP_GROUP_END);
    f.GroupedMarker(QUEX_OP_GROUP_START);
    f.Grouped("inv", f.Field("CURRENCY", QUEX_DATA_STRING), QUEX_OP_EQUAL, {"CHF"});
    f.GroupedMarker(QUEX_OP_GROUP_AND);
    f.Grouped("inv", f.Field("AMOUNT"), QUEX_OP_GREATER, {"500"});
    f.GroupedMarker(QUEX_OP_GROUP_END);
    f.Sort("cust", f.Field("NAME"), QUEX_SORT_ASCENDING);
    // A direction other than the named ones still sorts, but writes neither ASC nor DESC.
    f.Sort("inv", f.Field("INVOICE_NO"), 7);
    QueryDescription& d = f.Description();
    d.distinct = 1;
    d.groupedSelectionFlag = 1;
    return d;
}

QueryDescription& MonthlyProductSummary(QueryFixture& f) {
    // The name splits at the last dot before the @, giving owner DW.SALES, table FACTS and link
    // dw.
    TableEntry* facts = f.Table("DW.SALES.FACTS@dw", "f");
    TableEntry* products = f.Table("DW.PRODUCTS", "p.cat");
    TableEntry* calendar = f.Table("DW.CALENDAR", "cal");
    f.SelectExpression("TO_CHAR(cal.DAY, 'YYYY-MM')");
    f.Select("p.cat", "CATEGORY");
    f.Select("p.cat", "Size \"EU\"");
    f.Select("f", "QUANTITY", QUEX_AGGREGATE_SUM);
    f.Select("f", "PRICE", QUEX_AGGREGATE_AVG);
    f.Select("f", "SOLD_AT", QUEX_AGGREGATE_MAX);
    // No link leads into f, so both links have depth 1 and keep this order.
    f.Link(facts, products, {"PRODUCT_ID"}, {"ID"});
    f.Link(facts, calendar, {"DAY_ID"}, {"ID"});
    f.Where("cal", f.Field("YEAR"), QUEX_OP_EQUAL, {"2024"});
    f.Where("p.cat", f.Field("CATEGORY", QUEX_DATA_STRING), QUEX_OP_NOT_EQUAL, {"Discontinued"});
    f.Where("f", f.Field("QUANTITY", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM), QUEX_OP_NOT_LESS, {"10"});
    f.Where("f", f.Field("SOLD_AT", QUEX_DATA_DATE, QUEX_AGGREGATE_MAX), QUEX_OP_GREATER,
            {"Date (2024, 03, 01)"});
    f.Where("f", f.Field("PRICE", QUEX_DATA_NUMBER, QUEX_AGGREGATE_AVG), QUEX_OP_BETWEEN, {"5", "50"});
    // The sort matches the selected expression by its text, so GROUP BY holds it once. The empty
    // alias doesn't appear in the statement.
    f.Sort("", f.Expression("TO_CHAR(cal.DAY, 'YYYY-MM')"), QUEX_SORT_ASCENDING);
    // Puts CATEGORY second in GROUP BY, ahead of the unsorted Size column, and leaves it out of
    // ORDER BY.
    f.Sort("p.cat", f.Field("CATEGORY"), QUEX_SORT_GROUP_ONLY);
    f.Sort("f", f.Field("QUANTITY", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM), QUEX_SORT_DESCENDING);
    return f.Description();
}

}  // namespace quex::test
