// select_describer.h: the describe of a query's select items, from the typed expression tree.
//
// Every select item of the statement's SELECT blocks is parsed and typed as the translation
// does it (expression_parser.h, expression_typer.h, against the block's FROM list) and given
// its Oracle shape (item_shape.h). The branches of a UNION, INTERSECT or MINUS are folded
// together, inline views are described the same way to give their columns' shapes, and a
// scalar subquery takes the shape of its item. * and alias.* stand for the columns of the
// FROM items. Names are Oracle's headings: the alias, the column's name, or the expression's
// text upper-cased without blanks (quoted names keep their case).
//
// An item the tree cannot read keeps only its heading, with oracleType 0: the cursor measures
// it on the rows (client_cursor.h).
#ifndef OCIW32_SELECT_DESCRIBER_H
#define OCIW32_SELECT_DESCRIBER_H

#include <vector>

#include "column_shape.h"
#include "format/date_format.h"
#include "sql/expression.h"
#include "sql/schema_lookup.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

// One shape per result column of the statement in nodes (as tokenized), or empty when its
// select list cannot be matched with the `resultColumns` columns the statement gives (a * over
// a table not known, a set operation of unknown form).
std::vector<ColumnShape> DescribeSelectItems(const Nodes& nodes, SchemaLookup* schema,
                                             const DateFormat& dateFormat, int resultColumns);

// The Oracle types of the result columns of a query whose nodes have had the lexical rewrites
// (lexical_rewriter.h), in the tree's terms (kUnknown for what it cannot tell); empty as above.
std::vector<ValueType> SelectItemTypes(const Nodes& lexed, SchemaLookup* schema, int resultColumns);

}  // namespace ociw32

#endif  // OCIW32_SELECT_DESCRIBER_H
