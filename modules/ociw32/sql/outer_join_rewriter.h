// outer_join_rewriter.h: Oracle's "(+)" outer joins as SQLite LEFT JOINs.
//
// In Oracle 7 a WHERE condition marks the optional side of an outer join with "(+)" after its
// columns: A.ID = B.AID (+) keeps every row of A and pairs it with the rows of B that match, or
// with a row of nulls. The rewrite gives the same rows:
//   - the WHERE clause is split into its AND-ed conditions (not at the AND of a BETWEEN, and
//     through parentheses that hold only ANDs);
//   - every condition with marks belongs to the table its marks name; together they are that
//     table's ON condition, and the other tables they mention must come before it;
//   - the FROM list becomes the tables without marks, in their order, followed by
//     "LEFT JOIN table ON (...)" for each marked table, each after the tables it depends on;
//   - the conditions without marks stay in WHERE, applied after the joins as in Oracle.
// Oracle's own errors apply: marks on two tables in one condition (1468), a mark inside OR
// (1719), two tables outer-joined to each other, directly or around a cycle (1416).
#ifndef OCIW32_OUTER_JOIN_REWRITER_H
#define OCIW32_OUTER_JOIN_REWRITER_H

#include "oracle_errors.h"
#include "sql/schema_lookup.h"
#include "sql/select_block.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

// Rewrites the block (its nodes alone, from SELECT to the block's end; positions in `block`
// are indices into them). Leaves a block without marks unchanged.
OraCode RewriteOuterJoins(Nodes* block, const SelectBlock& positions, SchemaLookup* schema);

// Whether nodes hold a "(+)" outside subqueries.
bool HasOuterJoinMark(const Nodes& nodes, size_t begin, size_t end);

}  // namespace ociw32

#endif  // OCIW32_OUTER_JOIN_REWRITER_H
