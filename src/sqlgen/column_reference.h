// column_reference.h: a field as the clauses write it, plain or inside its summary operation.
//
// Select fields and the FieldRefs of sorts and conditions share these forms; the table alias
// comes from the record that names the field (select field, sort entry, selection entry).
#ifndef QUEX_SQLGEN_COLUMN_REFERENCE_H
#define QUEX_SQLGEN_COLUMN_REFERENCE_H

#include <cstdint>
#include <string_view>

#include "sqlgen/build_context.h"

namespace quex::sqlgen {

// The fields of a column that the forms read.
struct ColumnOf {
    std::uint16_t aggregate;
    std::int16_t distinct;
    std::int16_t expression;
    const char* text;
    char* tableAlias;  // cleaned in place by the emit pass; not read for an expression
};

template <typename Field>
ColumnOf Column(const Field& field, char* tableAlias) {
    return {field.aggregate, field.distinct, field.expression, field.text, tableAlias};
}

// "SUM ", "AVG ", "MAX ", "MIN ", "COUNT " for 1 to 5; nothing for any other code.
std::string_view AggregateWord(std::uint16_t aggregate);

// An expression (flag 1): its text unchanged. Otherwise "alias"."column", the alias cleaned.
void PutColumnReference(BuildContext& context, const ColumnOf& column);

// The aggregate word, "(", "DISTINCT " when distinct is 1, the column reference, ")".
void PutSummaryReference(BuildContext& context, const ColumnOf& column);

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_COLUMN_REFERENCE_H
