// having_writer.cpp: HAVING.
#include "sqlgen/having_writer.h"

#include "sqlgen/clause_rules.h"
#include "sqlgen/column_reference.h"
#include "sqlgen/condition_writer.h"

namespace quex::sqlgen {

// Writes HAVING from the selection entries that IsHavingCondition accepts, each as a summary
// reference, an operator and its values. The first-condition flag lives in the shared context, so
// it has to be set again before the loop.
void WriteHaving(BuildContext& context, const QueryDescription& description) {
    context.Put("\r\nHAVING \r\n  ");
    context.firstConditionPending = true;
    for (std::uint16_t i = 0; i < description.selectionCount; ++i) {
        const SelectionEntry& entry = *description.selections[i];
        if (!IsHavingCondition(entry)) continue;
        // Skipped entries leave the flag alone, so the first accepted one follows HAVING without
        // AND, wherever it stands in the list.
        if (context.firstConditionPending) {
            context.firstConditionPending = false;
        } else {
            context.Put(" AND \r\n  ");
        }
        const Condition& condition = *entry.condition;
        PutSummaryReference(context, Column(*condition.field, entry.tableAlias));
        context.Put(ConditionOperatorText(condition.op));
        PutConditionValues(context, condition);
    }
}

}  // namespace quex::sqlgen
