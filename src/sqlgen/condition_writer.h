// condition_writer.h: one record-selection condition, a column with an operator and values.
#ifndef QUEX_SQLGEN_CONDITION_WRITER_H
#define QUEX_SQLGEN_CONDITION_WRITER_H

#include <cstdint>
#include <string_view>

#include "quex/quex.h"
#include "sqlgen/build_context.h"

namespace quex::sqlgen {

// The operator text of a selection operator: " = " for 1 and 17, " <> ", " < ", " >= ", " > ",
// " <= ", " BETWEEN ", " NOT BETWEEN ", " IN ", " NOT IN " for 2 to 10, " LIKE " for 13 and 15,
// " NOT LIKE " for 14 and 16; nothing for any other code.
std::string_view ConditionOperatorText(std::uint16_t op);

// Puts the values of condition as a comparison lists them: "( " before the first and " )"
// after the last for IN and NOT IN, " AND " between them for BETWEEN and NOT BETWEEN, ","
// otherwise; each value as its literal (pattern operators: quoted, with "%" for 13 and 14).
void PutConditionValues(BuildContext& context, const Condition& condition);

// Puts a WHERE condition of entry. The pattern operators (13 to 16) repeat the column for each
// value, the comparisons joined by " OR " (" AND " for the negated 14 and 16) and put in
// parentheses when there are several; every other operator puts the column part, the operator
// text and the values.
void WriteCondition(BuildContext& context, const SelectionEntry& entry);

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_CONDITION_WRITER_H
