// long_use.h: where a LONG or LONG RAW value may stand in an expression.
//
// Oracle keeps LONG and LONG RAW values out of expressions: such a column can be a whole select
// item, the value stored by INSERT or UPDATE, or the operand of IS [NOT] NULL, and nothing
// else. An operand of a comparison, LIKE, IN, BETWEEN, arithmetic or ||, or an argument of a
// function or an aggregate, is ORA-00997, as it is in Oracle; the target never sees the
// expression, so no comparison of such a value can quietly match nothing.
#ifndef OCIW32_LONG_USE_H
#define OCIW32_LONG_USE_H

#include <string>

#include "oracle_errors.h"
#include "sql/expression.h"

namespace ociw32 {

// 0 when the typed expression `whole` uses no LONG or LONG RAW value where Oracle refuses one;
// else ORA-00997, and *reason names the value and what it stands in.
OraCode CheckLongUse(const Expr& whole, std::string* reason);

}  // namespace ociw32

#endif  // OCIW32_LONG_USE_H
