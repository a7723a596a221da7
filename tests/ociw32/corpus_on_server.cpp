// The query corpus on a PostgreSQL server: the SQLite file's tables are copied into a schema of
// the test's own (server_schema.h) and the client logs on to it.
//
// kListed holds the cases that fail on the server today, each with its code and the reason:
// ORA-03001 where the client refuses a form it does not yet write for the server. The forms
// are translated for the server step by step, and a case that gives its result is taken off
// the list.
#include <sqlite3.h>

#include <cstdio>
#include <map>

#include "corpus_back_end.h"
#include "support/server_schema.h"

namespace ociw32_test {
namespace {

const std::map<std::string_view, CorpusOutcome> kListed = {
    {"!= and ^=", {904, "the operator ^= goes to the server as written"}},
    {"ORDER BY an expression not selected", {3001, "refused: the function NVL"}},
    {"UNIQUE is DISTINCT", {900, "SELECT UNIQUE goes to the server as written"}},
    {"owner-qualified table and columns",
     {942, "an owner names the server's schema, and SCOTT is none"}},
    {"DUAL", {3001, "refused: DUAL"}},
    {"a double minus is no comment", {3001, "refused: DUAL"}},
    {"outer join keeps the department without employees", {3001, "refused: the (+) outer join"}},
    {"outer join with the mark on the left side", {3001, "refused: the (+) outer join"}},
    {"outer join with a condition on the optional table", {3001, "refused: the (+) outer join"}},
    {"outer join then a filter on the optional table", {3001, "refused: the (+) outer join"}},
    {"outer self join: the president has no manager", {3001, "refused: the (+) outer join"}},
    {"outer join on a date comparison with text", {3001, "refused: the (+) outer join"}},
    {"two outer-joined tables in a chain", {3001, "refused: the (+) outer join"}},
    {"outer join in the builder's quoted form", {3001, "refused: the (+) outer join"}},
    {"a subquery's || and arithmetic", {3001, "refused: the operator ||"}},
    {"a DATE column of an inline view compared with a text",
     {3001, "refused: a text literal with digits, '01-JAN-87',"}},
    {"date arithmetic on an inline view's column", {3001, "refused: the function TO_CHAR"}},
    {"an inline view's column unqualified",
     {3001, "refused: a text literal with digits, '19-APR-87',"}},
    {"an aggregate of an inline view in ||", {3001, "refused: the operator ||"}},
    {"a date literal inside a correlated subquery",
     {3001, "refused: a text literal with digits, '01-JAN-87',"}},
    {"ALL of a list",
     {900, "a comparison with ANY or ALL of a list goes to the server as written"}},
    {"ANY of a list of texts",
     {900, "a comparison with ANY or ALL of a list goes to the server as written"}},
    {"MAX of SUM per group", {937, "nested aggregates go to the server as written"}},
    {"MIN and MAX of COUNT", {937, "nested aggregates go to the server as written"}},
    {"AVG of SUM", {3001, "refused: the function ROUND"}},
    {"SUM of MAX per job", {937, "nested aggregates go to the server as written"}},
    {"nested aggregates after WHERE", {937, "nested aggregates go to the server as written"}},
    {"nested aggregates after HAVING", {937, "nested aggregates go to the server as written"}},
    {"a nested aggregate in arithmetic with an alias",
     {937, "nested aggregates go to the server as written"}},
    {"nested aggregates over a join", {3001, "refused: the (+) outer join"}},
    {"ROWNUM <= n keeps n rows", {3001, "refused: ROWNUM"}},
    {"ROWNUM in the select list", {3001, "refused: ROWNUM"}},
    {"ROWNUM is given before ORDER BY", {3001, "refused: ROWNUM"}},
    {"ROWNUM < n with another condition", {3001, "refused: ROWNUM"}},
    {"ROWNUM = 1", {3001, "refused: ROWNUM"}},
    {"ROWNUM = 2 finds nothing", {3001, "refused: ROWNUM"}},
    {"ROWNUM > 1 finds nothing", {3001, "refused: ROWNUM"}},
    {"ROWNUM >= 1 keeps every row", {3001, "refused: ROWNUM"}},
    {"the first rows found, then sorted", {3001, "refused: ROWNUM"}},
    {"the number on the left, a qualified sort key", {3001, "refused: ROWNUM"}},
    {"ROWNUM selected with a limit", {3001, "refused: ROWNUM"}},
    {"a limited subquery", {3001, "refused: ROWNUM"}},
    {"a limit in one branch of a UNION", {3001, "refused: ROWNUM"}},
    {"groups of the first rows", {3001, "refused: ROWNUM"}},
    {"aggregates of the first rows", {3001, "refused: ROWNUM"}},
    {"DISTINCT of the first rows", {3001, "refused: ROWNUM"}},
    {"a limit after another condition, with HAVING", {3001, "refused: ROWNUM"}},
    {"an alias, qualified columns, ORDER BY a position", {3001, "refused: ROWNUM"}},
    {"COUNT(DISTINCT) over an owner's table", {3001, "refused: ROWNUM"}},
    {"an aggregate over a limited inline view", {3001, "refused: ROWNUM"}},
    {"sorted by a key outside the select list", {3001, "refused: ROWNUM"}},
    {"sorted by an expression outside the select list", {3001, "refused: ROWNUM"}},
    {"ROWNUM selected, sorted by a key outside the list", {3001, "refused: ROWNUM"}},
    {"ROWNUM selected with DISTINCT is numbered before it", {3001, "refused: ROWNUM"}},
    {"a limit in a correlated subquery", {3001, "refused: ROWNUM"}},
    {"the first rows, or any that meet a condition", {3001, "refused: ROWNUM"}},
    {"a condition, then the first rows or another", {3001, "refused: ROWNUM"}},
    {"every column, ROWNUM = 1 or another", {3001, "refused: ROWNUM"}},
    {"ROWNUM selected numbers the rows let through", {3001, "refused: ROWNUM"}},
    {"MINUS", {900, "MINUS goes to the server as written"}},
    {"MINUS of joined rows", {900, "MINUS goes to the server as written"}},
    {"UNION of texts with ||", {3001, "refused: the operator ||"}},
    {"a set in parentheses",
     {900, "an inline view without an alias goes to the server as written"}},
    {"count, sum and average per department", {3001, "refused: the function ROUND"}},
    {"AVG over NVL counts every row", {3001, "refused: the function ROUND"}},
    {"MIN and MAX of text and dates", {3001, "refused: the function TO_CHAR"}},
    {"grouping by an expression", {3001, "refused: the function TO_CHAR"}},
    {"aggregate of an expression", {3001, "refused: the function NVL"}},
    {"DECODE with a default", {3001, "refused: the function DECODE"}},
    {"DECODE without a default gives NULL", {3001, "refused: the function DECODE"}},
    {"DECODE matches NULL", {3001, "refused: the function DECODE"}},
    {"DECODE for a bonus in arithmetic", {3001, "refused: the function DECODE"}},
    {"NVL in arithmetic", {3001, "refused: the function NVL"}},
    {"the empty text is NULL", {3001, "refused: an empty text literal (NULL in Oracle)"}},
    {"NVL of a text", {3001, "refused: the function NVL"}},
    {"NVL with a date default", {3001, "refused: the function TO_CHAR"}},
    {"GREATEST and LEAST of numbers", {3001, "refused: the function GREATEST"}},
    {"DATE + days", {3001, "refused: the function TO_CHAR"}},
    {"days + DATE", {3001, "refused: the function TO_CHAR"}},
    {"DATE - days", {3001, "refused: the function TO_CHAR"}},
    {"DATE + a fraction of a day", {3001, "refused: the function TO_CHAR"}},
    {"DATE + a third of a day rounds to the second", {3001, "refused: the function TO_CHAR"}},
    {"DATE - DATE in whole days", {3001, "refused: the function TO_DATE"}},
    {"DATE - DATE with a fraction",
     {932, "date arithmetic goes to the server as written, where timestamps take intervals"}},
    {"days between in a condition",
     {904, "date arithmetic goes to the server as written, where timestamps take intervals"}},
    {"the value of a date expression in the session format",
     {904, "date arithmetic goes to the server as written, where timestamps take intervals"}},
    {"a text compared with a DATE is read in the session format",
     {3001, "refused: a text literal with digits, '01-JAN-82',"}},
    {"a text before the DATE", {3001, "refused: a text literal with digits, '31-DEC-80',"}},
    {"BETWEEN two texts on a DATE", {3001, "refused: a text literal with digits, '01-JAN-81',"}},
    {"IN a list of texts on a DATE", {3001, "refused: a text literal with digits, '03-DEC-81',"}},
    {"a date in the stored form still compares",
     {3001, "refused: a text literal with digits, '1987-01-01',"}},
    {"TO_DATE compared with a DATE", {3001, "refused: the function TO_DATE"}},
    {"SYSDATE minus days is a date", {3001, "refused: SYSDATE"}},
    {"SYSDATE is after every hire", {3001, "refused: SYSDATE"}},
    {"years of service", {3001, "refused: the function TRUNC"}},
    {"TO_CHAR of DATE + 1", {3001, "refused: the function TO_CHAR"}},
    {"ADD_MONTHS and a text date", {3001, "refused: the function TO_CHAR"}},
    {"a date escape compared with a DATE", {3001, "refused: an ODBC escape"}},
    {"a date escape plus days", {3001, "refused: the function TO_CHAR"}},
    {"ordering by a date expression",
     {904, "date arithmetic goes to the server as written, where timestamps take intervals"}},
    {"TRUNC of a DATE compared", {3001, "refused: the function TRUNC"}},
    {"a DATE in the session format YYYY-MM-DD",
     {3001, "refused: a text literal with digits, '1981-01-01',"}},
    {"|| with a number", {3001, "refused: the operator ||"}},
    {"|| binds as + and -, left to right", {3001, "refused: the operator ||"}},
    {"+ then ||", {3001, "refused: the operator ||"}},
    {"|| with a DATE uses the session format", {3001, "refused: the operator ||"}},
    {"|| with NULL", {3001, "refused: the operator ||"}},
    {"|| in a condition", {3001, "refused: the operator ||"}},
    {"CONCAT", {3001, "refused: the function CONCAT"}},
    {"UPPER, LOWER and LENGTH", {3001, "refused: the function LOWER"}},
    {"SUBSTR and INSTR", {3001, "refused: the function SUBSTR"}},
    {"SUBSTR of a DATE reads its text", {3001, "refused: the function SUBSTR"}},
    {"LENGTH of a DATE", {3001, "refused: the function LENGTH"}},
    {"a heading for a report line", {3001, "refused: the function RPAD"}},
    {"TO_CHAR of a number with a mask", {3001, "refused: the function TO_CHAR"}},
    {"TO_NUMBER of a text in arithmetic", {3001, "refused: the function TO_NUMBER"}},
    {"a numeric text in arithmetic", {3001, "refused: a text literal with digits, '10',"}},
    {"a numeric text compared with a NUMBER",
     {3001, "refused: a text literal with digits, '800',"}},
    {"two literals compare blank-padded", {3001, "refused: DUAL"}},
    {"a CHAR value is stored blank-padded", {3001, "refused: the function LENGTH"}},
    {"LIKE respects case", {3001, "refused: LIKE"}},
    {"LIKE with _", {3001, "refused: LIKE"}},
    {"NOT LIKE", {3001, "refused: LIKE"}},
    {"LIKE on a DATE reads its text", {3001, "refused: LIKE"}},
    {"LIKE on a NUMBER reads its text", {3001, "refused: LIKE"}},
    {"LIKE with ESCAPE", {3001, "refused: DUAL"}},
    {"division in decimals", {3001, "refused: the operator /"}},
    {"division of columns", {3001, "refused: the operator /"}},
    {"division by a NULL is NULL", {3001, "refused: the operator /"}},
    {"precedence of * over +", {3001, "refused: DUAL"}},
    {"parentheses", {3001, "refused: DUAL"}},
    {"left to right subtraction", {3001, "refused: DUAL"}},
    {"annual pay", {3001, "refused: the function NVL"}},
    {"MOD and ROUND", {3001, "refused: the function MOD"}},
    {"a division kept away from zero by DECODE", {3001, "refused: the operator /"}},
    {"a text stored into a DATE column is read in the session format",
     {3001, "refused: DML is refused on the server"}},
    {"a DELETE compares a DATE with a text as a date",
     {3001, "refused: DML is refused on the server"}},
    {"INSERT converts each value to its column's type",
     {3001, "refused: DML is refused on the server"}},
    {"INSERT without a column list follows the table's columns",
     {3001, "refused: DML is refused on the server"}},
    {"UPDATE with arithmetic, NVL and a date condition",
     {3001, "refused: DML is refused on the server"}},
    {"|| in the values", {3001, "refused: DML is refused on the server"}},
    {"a DATE stored into a text column is written in the session format",
     {3001, "refused: DML is refused on the server"}},
    {"a DELETE with a quantified subquery and an alias",
     {3001, "refused: DML is refused on the server"}},
    {"qualified columns set through an alias", {3001, "refused: DML is refused on the server"}},
    {"a CHAR column set is padded to its length", {3001, "refused: DML is refused on the server"}},
    {"an owner before the table", {3001, "refused: DML is refused on the server"}},
    {"SELECT SAL / 0 FROM EMP", {3001, "refused: the operator /"}},
    {"SELECT PRICE / QTY FROM ORDERS WHERE ORDNO = 605 OR QTY = 0",
     {3001, "refused: the operator /"}},
    {"SELECT QTY / PRICE FROM ORDERS WHERE ORDNO = 605", {3001, "refused: the operator /"}},
    {"SELECT HIREDATE + HIREDATE FROM EMP",
     {904, "date arithmetic goes to the server as written, where timestamps take intervals"}},
    {"SELECT 1 - HIREDATE FROM EMP",
     {904, "date arithmetic goes to the server as written, where timestamps take intervals"}},
    {"SELECT ENAME FROM EMP WHERE HIREDATE > '1-2-3-4'",
     {3001, "refused: a text literal with digits, '1-2-3-4',"}},
    {"SELECT ENAME FROM EMP WHERE HIREDATE > 'soon'",
     {1861, "the server reads the text as a timestamp, not in the session's format"}},
    {"SELECT 'abc' + 1 FROM DUAL", {3001, "refused: DUAL"}},
    {"SELECT 'N' || 1 + 1 FROM DUAL", {3001, "refused: the operator ||"}},
    {"SELECT MAX(AVG(SAL)) FROM EMP", {937, "nested aggregates go to the server as written"}},
    {"SELECT ROWNUM, DEPTNO, COUNT(*) FROM EMP GROUP BY DEPTNO", {3001, "refused: ROWNUM"}},
    {"SELECT DEPTNO FROM EMP GROUP BY DEPTNO HAVING COUNT(*) > ROWNUM", {3001, "refused: ROWNUM"}},
    {"SELECT ROWNUM, COUNT(*) FROM EMP", {3001, "refused: ROWNUM"}},
    {"INSERT INTO EMP (EMPNO, SAL) VALUES (9000, 'lots')",
     {3001, "refused: DML is refused on the server"}},
    {"INSERT INTO ORDERS (ORDNO, STATUS) VALUES (700, 'LONG')",
     {3001, "refused: DML is refused on the server"}},
    {"UPDATE EMP SET HIREDATE = 'soon' WHERE EMPNO = 7369",
     {3001, "refused: DML is refused on the server"}},
};

class ServerCorpus : public CorpusBackEnd {
public:
    std::string Open(const std::string& path, std::string* why, bool* fatal) override {
        if (!quex_test::ServerGiven(why, fatal)) return "";
        *fatal = true;
        schema_ = std::make_unique<quex_test::ServerSchema>();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            *why = "cannot read " + path;
            sqlite3_close(db);
            return "";
        }
        bool copied = schema_->error().empty() && schema_->CopyTables(db);
        sqlite3_close(db);
        if (!copied) {
            *why = "cannot copy the tables to the server: " + schema_->error();
            return "";
        }
        return schema_->ConnectString();
    }

    const CorpusOutcome* Listed(std::string_view what) const override {
        auto found = kListed.find(what);
        return found != kListed.end() ? &found->second : nullptr;
    }

private:
    std::unique_ptr<quex_test::ServerSchema> schema_;
};

}  // namespace

std::unique_ptr<CorpusBackEnd> MakeCorpusBackEnd() { return std::make_unique<ServerCorpus>(); }

}  // namespace ociw32_test
