// The statement builder's golden statements, built from their descriptions by the builder and
// run on the client against a small database with the tables (and database links) they name,
// each giving the rows Oracle would.
#include "client_fixture.h"
#include "sqlgen/build_text.h"
#include "sqlgen/golden_descriptions.h"

namespace ociw32_test {
namespace {

using quex::test::BuildText;
using quex::test::QueryFixture;

// Each test first creates the tables and links that one golden statement names, then compares the
// complete rows. The data is chosen so that single rows fail single conditions or joins, which
// makes a lost or misplaced condition visible in the result.
class GoldenStatementTest : public ClientTest {
protected:
    // Runs the statements strictly in the order listed, and the lists depend on it: a link comes
    // before the tables created through its name, a table before its rows, and a date format
    // before the inserts that read dates with it.
    void Schema(std::initializer_list<const char*> statements) {
        for (const char* sql : statements) MustRun(sql);
    }

    // The rows of the statement that the builder makes of a golden description.
    std::vector<std::string> Rows(QueryDescription& (*describe)(QueryFixture&)) {
        // The description is returned by reference after being made from this fixture, so the
        // fixture is a named local that lives until the text has been built.
        QueryFixture f;
        // Each fetched row becomes one text with its columns joined by "|" and NULL shown as "~",
        // so a whole result can be compared as a list of strings, order included.
        return Flatten(Query(BuildText(describe(f))));
    }
};

TEST_F(GoldenStatementTest, SalesByCustomerAndRegion) {
    // The name of a link serves as the owner of its tables here. The link hq.world has a dot in
    // its name, so its tables need the quoted "HQ.WORLD"; without quotes the dot would separate
    // two names. HQ and HQ.WORLD are different links, and customers and regions are split between
    // them, so the statement has to join across both and the local tables.
    Schema({
        "CREATE DATABASE LINK hq USING ':memory:'",
        "CREATE PUBLIC DATABASE LINK hq.world CONNECT TO ref IDENTIFIED BY ref USING ':memory:'",
        "CREATE TABLE \"HQ.WORLD\".REGIONS (ID NUMBER, REGION_NAME VARCHAR2(20))",
        "INSERT INTO \"HQ.WORLD\".REGIONS VALUES (1, 'North')",
        "INSERT INTO \"HQ.WORLD\".REGIONS VALUES (2, 'South')",
        "CREATE TABLE HQ.CUSTOMERS (ID NUMBER, NAME VARCHAR2(20), REGION_ID NUMBER)",
        "INSERT INTO HQ.CUSTOMERS VALUES (10, 'Acme', 1)",
        "INSERT INTO HQ.CUSTOMERS VALUES (11, 'Bolt', 2)",
        "INSERT INTO HQ.CUSTOMERS VALUES (12, 'Cogs', 99)",  // a region that does not exist
        "INSERT INTO HQ.CUSTOMERS VALUES (13, 'Dyne', 1)",
        "CREATE TABLE ORDERS (ID NUMBER, ORDER_ID NUMBER, CUSTOMER_ID NUMBER, COMPANY VARCHAR2(4), "
        "ORDER_DATE DATE, STATUS VARCHAR2(8))",
        "INSERT INTO ORDERS VALUES (100, 100, 10, 'C1', TO_DATE('2024-02-10', 'YYYY-MM-DD'), 'open')",
        "INSERT INTO ORDERS VALUES (101, 101, 10, 'C1', TO_DATE('2024-03-05', 'YYYY-MM-DD'), 'paid')",
        "INSERT INTO ORDERS VALUES (102, 102, 11, 'C1', TO_DATE('2024-05-20', 'YYYY-MM-DD'), 'open')",
        "INSERT INTO ORDERS VALUES (103, 103, 12, 'C1', TO_DATE('2024-04-01', 'YYYY-MM-DD'), 'paid')",
        "INSERT INTO ORDERS VALUES (104, 104, 13, 'C1', TO_DATE('2023-12-31', 'YYYY-MM-DD'), 'open')",
        "INSERT INTO ORDERS VALUES (105, 105, 13, 'C1', TO_DATE('2024-06-30', 'YYYY-MM-DD'), 'void')",
        "INSERT INTO ORDERS VALUES (106, 106, 11, 'C2', TO_DATE('2024-06-30', 'YYYY-MM-DD'), 'open')",
        "CREATE TABLE ORDER_LINES (ORDER_ID NUMBER, COMPANY VARCHAR2(4), AMOUNT NUMBER(10,2))",
        "INSERT INTO ORDER_LINES VALUES (100, 'C1', 800)",
        "INSERT INTO ORDER_LINES VALUES (100, 'C1', 300)",
        "INSERT INTO ORDER_LINES VALUES (101, 'C1', 500)",
        "INSERT INTO ORDER_LINES VALUES (102, 'C1', 700)",
        "INSERT INTO ORDER_LINES VALUES (103, 'C1', 2000)",
        "INSERT INTO ORDER_LINES VALUES (104, 'C1', 5000)",
        "INSERT INTO ORDER_LINES VALUES (105, 'C1', 9000)",
        "INSERT INTO ORDER_LINES VALUES (106, 'C2', 400.5)",
        "INSERT INTO ORDER_LINES VALUES (106, 'C1', 999)",  // another company's line
    });
    // Acme has orders 100 (800 + 300) and 101 (500), which makes 1600 over three lines but a count
    // of 2, so orders are counted and not lines. Bolt has 700 + 400.5 = 1100.5; joining lines by
    // order number alone would add the 999 of the other company and give 2099.5. Cogs stays in
    // with a NULL region, because its region 99 has no match. Dyne has no row: one of its orders
    // is dated 2023-12-31 and the other is void.
    EXPECT_EQ(Rows(quex::test::SalesByCustomerAndRegion),
              (std::vector<std::string>{"Acme|North|1600|2", "Bolt|South|1100.5|2", "Cogs|~|2000|1"}));
}

TEST_F(GoldenStatementTest, OpenInvoices) {
    // The one-argument TO_DATE calls below read their text through the session format, so the
    // ALTER SESSION has to come before the inserts. Beta has no contact, Anchor points to contact
    // 99 and invoice I2 has the terms code XX; these are the rows that reach the missing side of a
    // join. I8 belongs to customer 9, who is not in the table.
    Schema({
        // The host's date texts are in this format, as its date-as-text conditions are.
        "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'",
        "CREATE DATABASE LINK crm USING ':memory:'",
        "CREATE TABLE CRM.CONTACTS (ID NUMBER, EMAIL VARCHAR2(30))",
        "INSERT INTO CRM.CONTACTS VALUES (50, 'a@x')",
        "INSERT INTO CRM.CONTACTS VALUES (51, 'g@x')",
        "CREATE TABLE CUSTOMERS (ID NUMBER, NAME VARCHAR2(20), CONTACT_ID NUMBER)",
        "INSERT INTO CUSTOMERS VALUES (1, 'Alpha', 50)",
        "INSERT INTO CUSTOMERS VALUES (2, 'Beta', NULL)",
        "INSERT INTO CUSTOMERS VALUES (3, 'Gamma', 51)",
        "INSERT INTO CUSTOMERS VALUES (4, 'Anchor', 99)",
        "CREATE TABLE PAYMENT_TERMS (CODE VARCHAR2(4), DESCRIPTION VARCHAR2(20))",
        "INSERT INTO PAYMENT_TERMS VALUES ('N30', 'Net 30')",
        "INSERT INTO PAYMENT_TERMS VALUES ('N60', 'Net 60')",
        "CREATE TABLE INVOICES (INVOICE_NO VARCHAR2(4), CUSTOMER_ID NUMBER, TERMS_CODE VARCHAR2(4), "
        "AMOUNT NUMBER, PAID NUMBER, DUE_AT DATE, STATUS VARCHAR2(6), CURRENCY CHAR(3), BOOKED DATE)",
        "INSERT INTO INVOICES VALUES ('I1', 1, 'N30', 1000, 200, TO_DATE('2024-06-01 00:00:00'), 'open', 'EUR', TO_DATE('2024-02-01 00:00:00'))",
        "INSERT INTO INVOICES VALUES ('I2', 2, 'XX', 700, 0, TO_DATE('2024-05-01 00:00:00'), 'open', 'CHF', TO_DATE('2023-11-01 00:00:00'))",
        "INSERT INTO INVOICES VALUES ('I3', 3, 'N30', 900, 0, TO_DATE('2024-05-01 00:00:00'), 'open', 'EUR', TO_DATE('2024-03-01 00:00:00'))",
        "INSERT INTO INVOICES VALUES ('I4', 4, 'N60', 300, 100, TO_DATE('2024-06-30 00:00:00'), 'paid', 'CHF', TO_DATE('2024-01-01 00:00:00'))",
        "INSERT INTO INVOICES VALUES ('I5', 4, 'N60', 600, 50, TO_DATE('2024-06-30 23:00:00'), 'paid', 'CHF', TO_DATE('2024-01-01 00:00:00'))",
        "INSERT INTO INVOICES VALUES ('I6', 1, 'N30', 100, 0, TO_DATE('2024-07-01 00:00:00'), 'open', 'EUR', TO_DATE('2024-05-01 00:00:00'))",
        "INSERT INTO INVOICES VALUES ('I7', 1, 'N30', 100, 0, TO_DATE('2024-01-10 00:00:00'), 'void', 'EUR', TO_DATE('2024-02-01 00:00:00'))",
        "INSERT INTO INVOICES VALUES ('I8', 9, 'N30', 100, 0, TO_DATE('2024-01-10 00:00:00'), 'open', 'EUR', TO_DATE('2024-02-01 00:00:00'))",
        "INSERT INTO INVOICES VALUES ('I9', 1, 'N60', 5000, 1000, TO_DATE('2024-04-04 00:00:00'), 'open', 'EUR', TO_DATE('2024-01-15 00:00:00'))",
        "INSERT INTO INVOICES VALUES ('I10', 2, 'N30', 50, 0, TO_DATE('2024-03-03 00:00:00'), 'open', 'EUR', TO_DATE('2024-01-14 00:00:00'))",
    });
    // The amount is what is still owed: 1000 - 200 = 800 for I1, 5000 - 1000 = 4000 for I9, 600 -
    // 50 = 550 for I5. Missing contacts and terms give "~" and keep the invoice, as I2 shows with
    // both. I4 and I5 share customer, terms, status, currency and booking date and differ in their
    // amounts and in the hour they fall due; only I5, with 550 open against 200, is expected. The
    // void I7 and the customerless I8 are absent.
    EXPECT_EQ(Rows(quex::test::OpenInvoices),
              (std::vector<std::string>{"I1|Alpha|a@x|800|Net 30", "I9|Alpha|a@x|4000|Net 60",
                                        "I5|Anchor|~|550|Net 60", "I2|Beta|~|700|~"}));
}

TEST_F(GoldenStatementTest, MonthlyProductSummary) {
    // The doubled quotes in the PRODUCTS table put quote characters into a column name: once C++
    // has removed its backslashes, the SQL says "Size ""EU""", which names the column Size "EU".
    // The statement has to quote it the same way to find it. Each fact points to a calendar day
    // and also has its own time of sale.
    Schema({
        "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'",
        "CREATE DATABASE LINK dw USING ':memory:'",
        "CREATE TABLE DW.FACTS (PRODUCT_ID NUMBER, DAY_ID NUMBER, QUANTITY NUMBER, PRICE NUMBER, SOLD_AT DATE)",
        "INSERT INTO DW.FACTS VALUES (1, 1, 6, 10, TO_DATE('2024-03-15 10:00:00'))",
        "INSERT INTO DW.FACTS VALUES (1, 2, 5, 20, TO_DATE('2024-03-20 11:00:00'))",
        "INSERT INTO DW.FACTS VALUES (2, 1, 20, 100, TO_DATE('2024-03-15 10:00:00'))",  // AVG too high
        "INSERT INTO DW.FACTS VALUES (3, 1, 50, 10, TO_DATE('2024-03-15 10:00:00'))",   // discontinued
        "INSERT INTO DW.FACTS VALUES (4, 3, 12, 8, TO_DATE('2024-04-02 09:00:00'))",
        "INSERT INTO DW.FACTS VALUES (4, 4, 30, 8, TO_DATE('2023-03-15 09:00:00'))",    // 2023
        "INSERT INTO DW.FACTS VALUES (1, 3, 9, 10, TO_DATE('2024-04-02 09:00:00'))",    // SUM too low
        "CREATE TABLE PRODUCTS (ID NUMBER, CATEGORY VARCHAR2(20), \"Size \"\"EU\"\"\" VARCHAR2(3))",
        "INSERT INTO PRODUCTS VALUES (1, 'Toys', 'M')",
        "INSERT INTO PRODUCTS VALUES (2, 'Toys', 'L')",
        "INSERT INTO PRODUCTS VALUES (3, 'Discontinued', 'S')",
        "INSERT INTO PRODUCTS VALUES (4, 'Books', 'M')",
        "CREATE TABLE CALENDAR (ID NUMBER, DAY DATE, YEAR NUMBER(4))",
        "INSERT INTO CALENDAR VALUES (1, TO_DATE('2024-03-15 00:00:00'), 2024)",
        "INSERT INTO CALENDAR VALUES (2, TO_DATE('2024-03-20 00:00:00'), 2024)",
        "INSERT INTO CALENDAR VALUES (3, TO_DATE('2024-04-02 00:00:00'), 2024)",
        "INSERT INTO CALENDAR VALUES (4, TO_DATE('2023-03-15 00:00:00'), 2023)",
    });
    // In March product 1 sold 6 + 5 = 11, and its prices 10 and 20 average 15; weighting them by
    // quantity would give about 14.5, so the plain average is meant. The last column is the later
    // of the two sale times. In April the same product sold only 9 and its group is dropped, while
    // Books with 12 stays, so groups are filtered by month and not over the whole year.
    EXPECT_EQ(Rows(quex::test::MonthlyProductSummary),
              (std::vector<std::string>{"2024-03|Toys|M|11|15|2024-03-20 11:00:00",
                                        "2024-04|Books|M|12|8|2024-04-02 09:00:00"}));
}

}  // namespace
}  // namespace ociw32_test
