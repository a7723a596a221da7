// Whole statements for three realistic reports. In the raw strings every line break stands for
// the statement's "\r\n" and every other character, trailing blanks included, for itself.
#include <string>

#include <gtest/gtest.h>

#include "sqlgen/build_text.h"
#include "sqlgen/query_fixture.h"

namespace quex::test {
namespace {

// Sales by customer and region: owners and database links, a chain of links given out of
// order (one of them an outer join on two columns), date conditions, GROUP BY, HAVING, sorts.
TEST(GoldenStatement, SalesByCustomerAndRegion) {
    QueryFixture f;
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

    EXPECT_EQ(BuildText(f.Description()), Crlf(R"sql(SELECT 
  "Customers"."NAME", 
  "Regions"."REGION_NAME", 
  SUM ("Order_Lines"."AMOUNT"), 
  COUNT (DISTINCT "Orders"."ORDER_ID")
FROM 
  "SALES"."ORDERS" "Orders", 
  "SALES"."CUSTOMERS"@"hq" "Customers", 
  "SALES"."ORDER_LINES" "Order_Lines", 
  "REF"."REGIONS"@"hq.world" "Regions"
WHERE 
  "Order_Lines"."ORDER_ID" = "Orders"."ID" AND 
  "Order_Lines"."COMPANY" = "Orders"."COMPANY" AND 
  "Orders"."CUSTOMER_ID" = "Customers"."ID" AND 
  "Customers"."REGION_ID" = "Regions"."ID" (+)  AND 
  "Orders"."ORDER_DATE" BETWEEN TO_DATE ('2024/1/1', 'YYYY/MM/DD') AND TO_DATE ('2024/6/30', 'YYYY/MM/DD') AND 
  "Orders"."STATUS" IN ( 'open','paid' )
GROUP BY 
  "Regions"."REGION_NAME", 
  "Customers"."NAME"
HAVING 
  SUM ("Order_Lines"."AMOUNT") > 1000
ORDER BY 
  "Regions"."REGION_NAME" ASC , 
  SUM ("Order_Lines"."AMOUNT") DESC )sql"));
}

// Open invoices: a distinct detail list over an outer-join chain of depths 3, 2, 1 given in
// that order (the right outer join leads into the invoices), an omitted table, date-time and date-as-text values, a pattern on two values and a grouped
// selection of two groups.
TEST(GoldenStatement, OpenInvoices) {
    QueryFixture f;
    TableEntry* invoices = f.Table("AR.INVOICES", "inv");
    TableEntry* customers = f.Table("AR.CUSTOMERS", "cust");
    TableEntry* contacts = f.Table("CRM.CONTACTS@crm", "primary contact");
    TableEntry* terms = f.Table("AR.PAYMENT_TERMS", "terms");
    f.Table("AR.DUMMY", "unused", 1);
    f.Select("inv", "INVOICE_NO");
    f.Select("cust", "NAME");
    f.Select("primary contact", "EMAIL");
    f.SelectExpression("inv.AMOUNT - inv.PAID");
    f.Select("terms", "DESCRIPTION");
    f.Link(customers, contacts, {"CONTACT_ID"}, {"ID"}, QUEX_LINK_LEFT_OUTER);
    f.Link(invoices, customers, {"CUSTOMER_ID"}, {"ID"}, QUEX_LINK_LEFT_OUTER);
    f.Link(terms, invoices, {"CODE"}, {"TERMS_CODE"}, QUEX_LINK_RIGHT_OUTER);
    f.Where("inv", f.Field("DUE_AT", QUEX_DATA_DATETIME), QUEX_OP_LESS, {"2024-07-01 00:00:00."});
    f.Where("inv", f.Field("STATUS", QUEX_DATA_STRING), QUEX_OP_NOT_IN, {"void", "draft"});
    f.Where("cust", f.Field("NAME", QUEX_DATA_STRING), QUEX_OP_STARTS_WITH, {"A", "B"});
    f.GroupedMarker(QUEX_OP_GROUP_START);
    f.Grouped("inv", f.Field("CURRENCY", QUEX_DATA_STRING), QUEX_OP_EQUAL, {"EUR"});
    f.GroupedMarker(QUEX_OP_GROUP_AND);
    f.Grouped("inv", f.Field("BOOKED", QUEX_DATA_DATE_TEXT), QUEX_OP_NOT_LESS,
              {"2024-01-15 00:00:00.000"});
    f.GroupedMarker(QUEX_OP_GROUP_END);
    f.GroupedMarker(QUEX_OP_GROUP_START);
    f.Grouped("inv", f.Field("CURRENCY", QUEX_DATA_STRING), QUEX_OP_EQUAL, {"CHF"});
    f.GroupedMarker(QUEX_OP_GROUP_AND);
    f.Grouped("inv", f.Field("AMOUNT"), QUEX_OP_GREATER, {"500"});
    f.GroupedMarker(QUEX_OP_GROUP_END);
    f.Sort("cust", f.Field("NAME"), QUEX_SORT_ASCENDING);
    f.Sort("inv", f.Field("INVOICE_NO"), 7);
    QueryDescription& d = f.Description();
    d.distinct = 1;
    d.groupedSelectionFlag = 1;

    EXPECT_EQ(BuildText(d), Crlf(R"sql(SELECT 
  DISTINCT  "inv"."INVOICE_NO", 
  "cust"."NAME", 
  "primary_contact"."EMAIL", 
  inv.AMOUNT - inv.PAID, 
  "terms"."DESCRIPTION"
FROM 
  "AR"."INVOICES" "inv", 
  "AR"."CUSTOMERS" "cust", 
  "CRM"."CONTACTS"@"crm" "primary_contact", 
  "AR"."PAYMENT_TERMS" "terms"
WHERE 
  "terms"."CODE" (+)= "inv"."TERMS_CODE" AND 
  "inv"."CUSTOMER_ID" = "cust"."ID" (+)  AND 
  "cust"."CONTACT_ID" = "primary_contact"."ID" (+)  AND 
  "inv"."DUE_AT" < {ts '2024-07-01 00:00:00.0'} AND 
  "inv"."STATUS" NOT IN ( 'void','draft' ) AND 
  ("cust"."NAME" LIKE 'A%' OR "cust"."NAME" LIKE 'B%') AND 
   (  ( "inv"."CURRENCY" = 'EUR' AND 
  "inv"."BOOKED" >= TO_DATE('2024-01-15 00:00:00.') ) OR 
  ( "inv"."CURRENCY" = 'CHF' AND 
  "inv"."AMOUNT" > 500 )  ) 
ORDER BY 
  "cust"."NAME" ASC , 
  "inv"."INVOICE_NO")sql"));
}

// Monthly product summary: an owner with a dot, a dotted alias, a column name holding quotes,
// an expression that is both a select field and a sort, a group-only sort, three HAVING
// conditions (one on a date) and ORDER BY on a summary.
TEST(GoldenStatement, MonthlyProductSummary) {
    QueryFixture f;
    TableEntry* facts = f.Table("DW.SALES.FACTS@dw", "f");
    TableEntry* products = f.Table("DW.PRODUCTS", "p.cat");
    TableEntry* calendar = f.Table("DW.CALENDAR", "cal");
    f.SelectExpression("TO_CHAR(cal.DAY, 'YYYY-MM')");
    f.Select("p.cat", "CATEGORY");
    f.Select("p.cat", "Size \"EU\"");
    f.Select("f", "QUANTITY", QUEX_AGGREGATE_SUM);
    f.Select("f", "PRICE", QUEX_AGGREGATE_AVG);
    f.Select("f", "SOLD_AT", QUEX_AGGREGATE_MAX);
    f.Link(facts, products, {"PRODUCT_ID"}, {"ID"});
    f.Link(facts, calendar, {"DAY_ID"}, {"ID"});
    f.Where("cal", f.Field("YEAR"), QUEX_OP_EQUAL, {"2024"});
    f.Where("p.cat", f.Field("CATEGORY", QUEX_DATA_STRING), QUEX_OP_NOT_EQUAL, {"Discontinued"});
    f.Where("f", f.Field("QUANTITY", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM), QUEX_OP_NOT_LESS, {"10"});
    f.Where("f", f.Field("SOLD_AT", QUEX_DATA_DATE, QUEX_AGGREGATE_MAX), QUEX_OP_GREATER,
            {"Date (2024, 03, 01)"});
    f.Where("f", f.Field("PRICE", QUEX_DATA_NUMBER, QUEX_AGGREGATE_AVG), QUEX_OP_BETWEEN, {"5", "50"});
    f.Sort("", f.Expression("TO_CHAR(cal.DAY, 'YYYY-MM')"), QUEX_SORT_ASCENDING);
    f.Sort("p.cat", f.Field("CATEGORY"), QUEX_SORT_GROUP_ONLY);
    f.Sort("f", f.Field("QUANTITY", QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM), QUEX_SORT_DESCENDING);

    EXPECT_EQ(BuildText(f.Description()), Crlf(R"sql(SELECT 
  TO_CHAR(cal.DAY, 'YYYY-MM'), 
  "p_cat"."CATEGORY", 
  "p_cat"."Size ""EU""", 
  SUM ("f"."QUANTITY"), 
  AVG ("f"."PRICE"), 
  MAX ("f"."SOLD_AT")
FROM 
  "DW.SALES"."FACTS"@"dw" "f", 
  "DW"."PRODUCTS" "p_cat", 
  "DW"."CALENDAR" "cal"
WHERE 
  "f"."PRODUCT_ID" = "p_cat"."ID" AND 
  "f"."DAY_ID" = "cal"."ID" AND 
  "cal"."YEAR" = 2024 AND 
  "p_cat"."CATEGORY" <> 'Discontinued'
GROUP BY 
  TO_CHAR(cal.DAY, 'YYYY-MM'), 
  "p_cat"."CATEGORY", 
  "p_cat"."Size ""EU"""
HAVING 
  SUM ("f"."QUANTITY") >= 10 AND 
  MAX ("f"."SOLD_AT") > TO_DATE ('2024/3/1', 'YYYY/MM/DD') AND 
  AVG ("f"."PRICE") BETWEEN 5 AND 50
ORDER BY 
  TO_CHAR(cal.DAY, 'YYYY-MM') ASC , 
  SUM ("f"."QUANTITY") DESC )sql"));
}

}  // namespace
}  // namespace quex::test
