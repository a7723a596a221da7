// item_shape.h: what describe tells of one typed expression (expression_typer.h).
//
// The Oracle type comes from the typer; the size is worked out the way Oracle sizes a value:
//   - a column: its declaration, or the item of the inline view it comes from;
//   - NUMBER 22 bytes, DATE 7, a text literal CHAR of its length, NULL VARCHAR2(0);
//   - || and CONCAT: the sum of the operands' text lengths (a NUMBER as 40 characters, a DATE
//     as the longer of the session format and the stored text);
//   - SUBSTR, LPAD, RPAD with a literal length; UPPER, LTRIM, TRANSLATE, ...: their text;
//   - TO_CHAR: as wide as its format model's output;
//   - NVL, DECODE, CASE, GREATEST, LEAST: the widest of the values they give;
//   - a scalar subquery: its first item; USER is measured (the account name may be long).
// What cannot be told (an unknown function, a REPLACE that may grow, an operand of unknown
// type) has oracleType 0 or sizeKnown false: the cursor then measures it on the rows, so a
// described size is never shorter than a value.
#ifndef OCIW32_ITEM_SHAPE_H
#define OCIW32_ITEM_SHAPE_H

#include <map>
#include <string>

#include "column_shape.h"
#include "format/date_format.h"
#include "sql/expression.h"

namespace ociw32 {

// Scalar subqueries by their text as the parser keeps it, with their first item's shape.
using SubqueryShapes = std::map<std::string, ColumnShape>;

// The shape of a typed expression; its name is left empty.
ColumnShape ShapeOfExpression(const Expr& expr, const DateFormat& dateFormat,
                              const SubqueryShapes* subqueries);

// A later branch's item folded into the shape of a set operation's column: the first branch
// names it, a NULL takes the other branch's type, texts are as long as the longest of them.
void FoldBranch(const ColumnShape& other, ColumnShape* into);

}  // namespace ociw32

#endif  // OCIW32_ITEM_SHAPE_H
