// golden_descriptions.h: the query descriptions of three realistic reports, whose statements
// the statement builder's tests compare with their expected text and the Oracle client's tests
// run against a small database.
#ifndef QUEX_TESTS_SQLGEN_GOLDEN_DESCRIPTIONS_H
#define QUEX_TESTS_SQLGEN_GOLDEN_DESCRIPTIONS_H

#include "sqlgen/query_fixture.h"

namespace quex::test {

// Sales by customer and region: owners and database links, a chain of links given out of
// order (one of them an outer join on two columns), date conditions, GROUP BY, HAVING, sorts.
QueryDescription& SalesByCustomerAndRegion(QueryFixture& f);

// Open invoices: a distinct detail list over an outer-join chain of depths 3, 2, 1 given in
// that order (the right outer join leads into the invoices), an omitted table, date-time and date-as-text values, a pattern on two values and a grouped
// selection of two groups.
QueryDescription& OpenInvoices(QueryFixture& f);

// Monthly product summary: an owner with a dot, a dotted alias, a column name holding quotes,
// an expression that is both a select field and a sort, a group-only sort, three HAVING
// conditions (one on a date) and ORDER BY on a summary.
QueryDescription& MonthlyProductSummary(QueryFixture& f);

}  // namespace quex::test

#endif  // QUEX_TESTS_SQLGEN_GOLDEN_DESCRIPTIONS_H
