// Whole statements for three realistic reports. In the raw strings every line break stands for
// the statement's "\r\n" and every other character, trailing blanks included, for itself.
#include <string>

#include <gtest/gtest.h>

#include "sqlgen/build_text.h"
#include "sqlgen/golden_descriptions.h"
#include "sqlgen/query_fixture.h"

namespace quex::test {
namespace {

// Sales by customer and region: owners and database links, a chain of links given out of
// order (one of them an outer join on two columns), date conditions, GROUP BY, HAVING, sorts.
TEST(GoldenStatement, SalesByCustomerAndRegion) {
    QueryFixture f;
    EXPECT_EQ(BuildText(SalesByCustomerAndRegion(f)), Crlf(R"sql(SELECT 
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
    EXPECT_EQ(BuildText(OpenInvoices(f)), Crlf(R"sql(SELECT 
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
    EXPECT_EQ(BuildText(MonthlyProductSummary(f)), Crlf(R"sql(SELECT 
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
