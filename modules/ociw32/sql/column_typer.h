// column_typer.h: the Oracle type, size and name of each select item, from the statement.
//
// SQLite knows the declared type of a result column only when the column is a plain table
// column, and a DATE is text to it; Oracle describes every item. The typer reads the select
// list of the statement's SELECT blocks the way Oracle types expressions (the branches of a
// UNION, INTERSECT or MINUS folded together: a NULL takes another branch's type, a text is as
// long as the longest branch's):
//   - a column: its declared type (declared_type.h) and NOT NULL;
//   - literals: NUMBER, CHAR(length of the text), NULL as VARCHAR2(0), {ts} as DATE;
//   - arithmetic, COUNT, SUM, AVG, LENGTH, INSTR, TO_NUMBER, ...: NUMBER;
//   - ||, CONCAT: VARCHAR2 of the summed sizes; SUBSTR, UPPER, LTRIM, ...: from their text;
//   - TO_DATE, SYSDATE, ADD_MONTHS: DATE; TO_CHAR: VARCHAR2 as wide as its format's output;
//   - MIN, MAX, NVL, DECODE, TRUNC, ROUND, CASE: the type of the value they give.
// A text whose size cannot be known from the statement (a REPLACE, a column declared TEXT)
// and an item whose type cannot be known are marked so; the describe then measures them on the
// rows (client_cursor.h). Names are Oracle's headings: the alias, the column name, or the
// expression upper-cased without blanks.
#ifndef OCIW32_COLUMN_TYPER_H
#define OCIW32_COLUMN_TYPER_H

#include <vector>

#include "column_shape.h"
#include "format/date_format.h"
#include "sql/schema_lookup.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

// One shape per result column, or empty when the select list cannot be matched with the
// `resultColumns` columns SQLite gives (a star over a subquery, a compound of unknown form).
std::vector<ColumnShape> InferSelectShapes(const Nodes& nodes, SchemaLookup* schema,
                                           const DateFormat& dateFormat, int resultColumns);

}  // namespace ociw32

#endif  // OCIW32_COLUMN_TYPER_H
