// clause_rules.h: which entries of a query description go into which clause.
//
// One place for the rules, so that the clause writers and the date conversion that precedes
// the measure pass agree on which conditions are written.
#ifndef QUEX_SQLGEN_CLAUSE_RULES_H
#define QUEX_SQLGEN_CLAUSE_RULES_H

#include "quex/quex.h"

namespace quex::sqlgen {

// A selection-list entry tested in WHERE: an operator, on a field without summary.
inline bool IsWhereCondition(const SelectionEntry& entry) {
    return entry.condition->op != QUEX_OP_NONE && entry.condition->field->aggregate == 0;
}

// A selection-list entry tested in HAVING: an operator, on a summary field.
inline bool IsHavingCondition(const SelectionEntry& entry) {
    return entry.condition->op != QUEX_OP_NONE && entry.condition->field->aggregate != 0;
}

// In the grouped selection list, the operators that mark its structure instead of testing.
inline bool IsGroupMarker(const SelectionEntry& entry) {
    const auto op = entry.condition->op;
    return op == QUEX_OP_GROUP_AND || op == QUEX_OP_GROUP_END || op == QUEX_OP_GROUP_START;
}

// A grouped-list entry written as a condition (markers are not conditions).
inline bool IsGroupedCondition(const SelectionEntry& entry) {
    return !IsGroupMarker(entry) && IsWhereCondition(entry);
}

// Operators written in the pattern form (LIKE with the column repeated for every value).
inline bool IsPatternOperator(unsigned op) {
    return op >= QUEX_OP_STARTS_WITH && op <= QUEX_OP_NOT_LIKE;
}

// Pattern operators that add "%" after each value.
inline bool AddsPercent(unsigned op) {
    return op == QUEX_OP_STARTS_WITH || op == QUEX_OP_NOT_STARTS_WITH;
}

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_CLAUSE_RULES_H
