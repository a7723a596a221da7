// column_reference.cpp: plain and summary column references.
#include "sqlgen/column_reference.h"

#include "sqlgen/name_formatter.h"

namespace quex::sqlgen {

// Turns a ColumnOf into clause text. PutSummaryReference wraps PutColumnReference, so a column or
// expression reads the same inside a summary as outside it: aggregate 1 with distinct 1 on column
// QTY of alias T gives SUM (DISTINCT "T"."QTY").
std::string_view AggregateWord(std::uint16_t aggregate) {
    switch (aggregate) {
        case 1: return "SUM ";
        case 2: return "AVG ";
        case 3: return "MAX ";
        case 4: return "MIN ";
        case 5: return "COUNT ";
        default: return {};
    }
}

void PutColumnReference(BuildContext& context, const ColumnOf& column) {
    // Returning here leaves the alias untouched, so an expression has to carry its own table
    // qualifiers.
    if (column.expression == 1) {
        context.Put(column.text);
        return;
    }
    PutCleanedAlias(context.writer, column.tableAlias, context.substitute);
    context.Put(".");
    PutQuotedIdentifier(context.writer, column.text);
}

void PutSummaryReference(BuildContext& context, const ColumnOf& column) {
    context.Put(AggregateWord(column.aggregate));
    context.Put("(");
    if (column.distinct == 1) context.Put("DISTINCT ");
    PutColumnReference(context, column);
    context.Put(")");
}

}  // namespace quex::sqlgen
