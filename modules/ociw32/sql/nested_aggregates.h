// nested_aggregates.h: a select list of aggregates of aggregates, as in
// SELECT MAX(AVG(SAL)) FROM EMP GROUP BY DEPTNO.
//
// Oracle computes the inner aggregates per group and the outer ones over the groups, which
// gives one row. The translation is a query over the grouped query: the arguments of the outer
// aggregates become the inner query's items, and the outer items read them by name.
#ifndef OCIW32_NESTED_AGGREGATES_H
#define OCIW32_NESTED_AGGREGATES_H

#include <vector>

#include "oracle_errors.h"
#include "sql/expression.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

// Whether name (upper-case) is one of Oracle 7's aggregate functions.
bool IsAggregateName(std::string_view name);

// The name of the inner query's item `index` (from 0).
std::string GroupItemName(size_t index);

// Whether the select list level[begin, end) holds an aggregate whose argument holds one.
bool HasNestedAggregate(const Nodes& level, size_t begin, size_t end);

// Whether level[begin, end) calls an aggregate (outside subqueries).
bool HasAggregate(const Nodes& level, size_t begin, size_t end);

// Moves the arguments of item's aggregates that hold aggregates to *inner (appended) and
// makes the item read them. 0, or 937 when the item reads a column outside any aggregate.
OraCode SplitNestedAggregates(Expr* item, std::vector<Expr>* inner);

}  // namespace ociw32

#endif  // OCIW32_NESTED_AGGREGATES_H
