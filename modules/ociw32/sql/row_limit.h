// row_limit.h: ROWNUM in a WHERE clause, as the number of rows it lets through.
//
// Oracle numbers the rows of a query as they pass its WHERE clause, before ORDER BY sorts
// them, so ROWNUM <= n keeps the first n rows found and ROWNUM = 2 keeps none (the first row
// fails, and the next one is numbered 1 again). The conjuncts of a WHERE clause that compare
// ROWNUM with a number become one row limit; P AND (ROWNUM <= n OR Q) is read as the first
// n rows through P or those through Q too; ROWNUM anywhere else in it cannot be read that
// way.
#ifndef OCIW32_ROW_LIMIT_H
#define OCIW32_ROW_LIMIT_H

#include <cstdint>

#include "oracle_errors.h"
#include "sql/expression.h"

namespace ociw32 {

constexpr std::int64_t kNoRowLimit = -1;

// Takes the ROWNUM comparisons out of the condition (a condition left empty becomes 1 = 1)
// and sets *limit to the rows they let through, or kNoRowLimit. 0, or 3001 when ROWNUM is
// used in the condition in another way.
OraCode TakeRowLimit(Expr* condition, std::int64_t* limit);

// Whether ROWNUM appears in e.
bool UsesRowNumber(const Expr& e);

// A condition P AND (ROWNUM <= n OR Q), with ROWNUM < n or ROWNUM = 1 alike and P and Q free
// of ROWNUM: a row's number is the count of rows let through before it plus one, so the first
// n rows that pass P pass, and after them only those for which Q holds too. Moves P into
// *before (1 = 1 when there is none) and leaves in *condition the OR with the comparison on
// `position`, a row's place among the rows that pass P. False (and *condition as it was) for
// any other use of ROWNUM, where the count depends on which rows came through before.
bool SplitFirstRowsOr(Expr* condition, const std::string& position, Expr* before);

// ROWNUM in a select item or HAVING condition of a grouped block (GROUP BY, or aggregates):
// a row's number is no value of its group, so outside an aggregate it is ORA-00979 (with
// GROUP BY) or ORA-00937; inside one (MAX(ROWNUM)) it is not given (ORA-03001). 0 otherwise.
OraCode CheckRowNumberInGroups(const Expr& e, bool groupBy);

}  // namespace ociw32

#endif  // OCIW32_ROW_LIMIT_H
