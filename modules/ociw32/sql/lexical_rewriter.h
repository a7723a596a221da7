// lexical_rewriter.h: the rewrites of an Oracle statement that need no clause structure.
//
//   - {ts '1995-07-04 10:20:30.0'} and {d '1995-07-04'} become the stored date text;
//   - SYSDATE becomes the call SYSDATE();
//   - '' becomes NULL (Oracle has no empty text);
//   - ^= and ~= become <>;
//   - a name holding '#' (legal in Oracle) is quoted;
//   - a / b computes in decimals as Oracle's does (SQLite divides integers as integers);
//   - a || b || c becomes OCIW32_CONCAT(a, b, c), which treats NULL as the empty text.
#ifndef OCIW32_LEXICAL_REWRITER_H
#define OCIW32_LEXICAL_REWRITER_H

#include "oracle_errors.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

// Rewrites the nodes in place, groups included. 0, or 1861 for an escape whose text is no date.
OraCode RewriteLexical(Nodes* nodes);

// The stored date text of an ODBC escape node, or false when its text is no date.
bool EscapeDate(const Node& escape, std::string* stored);

}  // namespace ociw32

#endif  // OCIW32_LEXICAL_REWRITER_H
