// condition_writer.cpp: the comparison form and the pattern form of a condition.
#include "sqlgen/condition_writer.h"

#include "sqlgen/clause_rules.h"
#include "sqlgen/column_reference.h"
#include "sqlgen/literal_formatter.h"

namespace quex::sqlgen {

// Writes a condition in one of two forms, which WriteCondition picks by operator. The comparison
// form names the column once and lists the values through PutConditionValues; the pattern form
// repeats column and operator for each value. Both hand each value to PutValue, which picks its
// literal form.
std::string_view ConditionOperatorText(std::uint16_t op) {
    switch (op) {
        case QUEX_OP_EQUAL:
        case QUEX_OP_EQUAL_TOO: return " = ";
        case QUEX_OP_NOT_EQUAL: return " <> ";
        case QUEX_OP_LESS: return " < ";
        case QUEX_OP_NOT_LESS: return " >= ";
        case QUEX_OP_GREATER: return " > ";
        case QUEX_OP_NOT_GREATER: return " <= ";
        case QUEX_OP_BETWEEN: return " BETWEEN ";
        case QUEX_OP_NOT_BETWEEN: return " NOT BETWEEN ";
        case QUEX_OP_IN: return " IN ";
        case QUEX_OP_NOT_IN: return " NOT IN ";
        case QUEX_OP_STARTS_WITH:
        case QUEX_OP_LIKE: return " LIKE ";
        case QUEX_OP_NOT_STARTS_WITH:
        case QUEX_OP_NOT_LIKE: return " NOT LIKE ";
        default: return {};
    }
}

namespace {

bool IsList(std::uint16_t op) { return op == QUEX_OP_IN || op == QUEX_OP_NOT_IN; }
bool IsRange(std::uint16_t op) { return op == QUEX_OP_BETWEEN || op == QUEX_OP_NOT_BETWEEN; }

// The choice rests on the operator, not on the calling form, because PutConditionValues can also
// get here with a pattern operator when the HAVING writer lists its values.
void PutValue(BuildContext& context, std::uint16_t op, std::uint16_t dataType, const char* text) {
    if (IsPatternOperator(op)) {
        PutPatternValue(context.writer, dataType, text, AddsPercent(op));
    } else {
        PutValueLiteral(context.writer, dataType, text);
    }
}

void WritePatternForm(BuildContext& context, const SelectionEntry& entry) {
    const Condition& condition = *entry.condition;
    const ColumnOf column = Column(*condition.field, entry.tableAlias);
    // To exclude several patterns a row must fail each one, hence AND: NOT LIKE 'A%' AND NOT LIKE
    // 'B%'. With OR, a text starting with A would still pass by failing the second test.
    const bool negated = condition.op == QUEX_OP_NOT_STARTS_WITH || condition.op == QUEX_OP_NOT_LIKE;
    const bool several = condition.valueCount > 1;
    // OR binds more loosely than AND in SQL, so without the parentheses an AND next to this
    // condition would attach to just one of the alternatives.
    if (several) context.Put("(");
    for (std::uint16_t j = 0; j < condition.valueCount; ++j) {
        if (j != 0) context.Put(negated ? " AND " : " OR ");
        PutColumnReference(context, column);
        context.Put(ConditionOperatorText(condition.op));
        PutValue(context, condition.op, condition.field->dataType, condition.values[j]->text);
    }
    if (several) context.Put(")");
}

}  // namespace

void PutConditionValues(BuildContext& context, const Condition& condition) {
    for (std::uint16_t j = 0; j < condition.valueCount; ++j) {
        if (j == 0) {
            // The first value can also be the last, so opening and closing are tested separately:
            // numeric values 1 and 2 give ( 1,2 ) and a single 1 gives ( 1 ).
            if (IsList(condition.op)) context.Put("( ");
        } else {
            context.Put(IsRange(condition.op) ? " AND " : ",");
        }
        PutValue(context, condition.op, condition.field->dataType, condition.values[j]->text);
        if (j + 1 == condition.valueCount && IsList(condition.op)) context.Put(" )");
    }
}

void WriteCondition(BuildContext& context, const SelectionEntry& entry) {
    const Condition& condition = *entry.condition;
    if (IsPatternOperator(condition.op)) {
        WritePatternForm(context, entry);
        return;
    }
    PutColumnReference(context, Column(*condition.field, entry.tableAlias));
    context.Put(ConditionOperatorText(condition.op));
    PutConditionValues(context, condition);
}

}  // namespace quex::sqlgen
