// lexical_rewriter.h: the rewrites of an Oracle statement that need no clause structure.
//
//   - {ts '1995-07-04 10:20:30.0'} and {d '1995-07-04'} become the stored date text (the node
//     stays an escape node, so that the expression tree still reads it as a DATE);
//   - SYSDATE becomes the call SYSDATE();
//   - '' becomes NULL (Oracle has no empty text);
//   - ^= and ~= become <>;
//   - a name holding '#' (legal in Oracle) is quoted.
// RewriteOperators is the token form of the two operator rewrites, for the text the typed
// expression tree does not read (DML, DDL, clauses it does not model):
//   - a / b computes in decimals as Oracle's does (SQLite divides integers as integers);
//   - a || b || c becomes OCIW32_CONCAT(a, b, c), which treats NULL as the empty text.
#ifndef OCIW32_LEXICAL_REWRITER_H
#define OCIW32_LEXICAL_REWRITER_H

#include "oracle_errors.h"
#include "sql/expression_parser.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

// Rewrites the nodes in place, groups included. 0, or 1861 for an escape whose text is no date.
OraCode RewriteLexical(Nodes* nodes);

// Rewrites / and || by tokens in nodes and their groups; subqueries go to `subqueries`.
OraCode RewriteOperators(Nodes* nodes, const SubqueryTranslator* subqueries);
// Appends nodes[begin, end) to *out with / and || rewritten as RewriteOperators does.
OraCode AppendRewrittenOperators(const Nodes& nodes, size_t begin, size_t end,
                                 const SubqueryTranslator* subqueries, Nodes* out);

// The stored date text of an ODBC escape node, or false when its text is no date.
bool EscapeDate(const Node& escape, std::string* stored);

}  // namespace ociw32

#endif  // OCIW32_LEXICAL_REWRITER_H
