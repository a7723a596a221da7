// where_writer.cpp: the selection list and the grouped selection list in WHERE.
#include "sqlgen/where_writer.h"

#include "sqlgen/clause_rules.h"
#include "sqlgen/condition_writer.h"

namespace quex::sqlgen {

// Writes the record-selection part of WHERE in two steps, the plain list and then the grouped
// list. Both must agree with RunPass on who puts the keyword and who puts the joining AND, using
// linkCount and the context's count and flag. The grouped list is one flat array in which marker
// entries open, close and join groups, so separators depend on what came before.
void WriteSelectionList(BuildContext& context, const QueryDescription& description) {
    for (std::uint16_t i = 0; i < description.selectionCount; ++i) {
        const SelectionEntry& entry = *description.selections[i];
        if (!IsWhereCondition(entry)) continue;
        if (description.linkCount == 0 && context.firstConditionPending) {
            context.firstConditionPending = false;
        } else {
            context.Put(" AND \r\n  ");
        }
        WriteCondition(context, entry);
    }
}

void WriteGroupedSelectionList(BuildContext& context, const QueryDescription& description) {
    const std::uint16_t count = description.groupedSelectionCount;
    if (count == 0) return;
    // The exact opposite of the test in RunPass, so the keyword is put once.
    if (description.linkCount == 0 && context.whereConditionCount == 0) {
        context.Put("\r\nWHERE \r\n  ");
    } else {
        context.Put(" AND \r\n  ");
    }
    context.Put(" ( ");
    bool first = true;
    bool afterClose = false;
    for (std::uint16_t i = 0; i < count; ++i) {
        const SelectionEntry& entry = *description.groupedSelections[i];
        switch (entry.condition->op) {
            case QUEX_OP_GROUP_START:
                context.Put(" ( ");
                break;
            case QUEX_OP_GROUP_END:
                if (i + 1 == count) {
                    context.Put(" ) ");
                } else {
                    // The OR is already written here, so afterClose keeps the next condition from
                    // adding another: START, A, END, START, B, END gives ( ( A ) OR ( B ) ).
                    context.Put(" ) OR \r\n ");
                    afterClose = true;
                }
                break;
            case QUEX_OP_GROUP_AND:
                context.Put(" AND \r\n  ");
                // The AND already joins, so the next condition counts as a first one and puts no
                // OR.
                first = true;
                break;
            default:
                if (!IsGroupedCondition(entry)) break;
                if (first) {
                    first = false;
                } else if (afterClose) {
                    afterClose = false;
                } else {
                    context.Put(" OR \r\n  ");
                }
                WriteCondition(context, entry);
                break;
        }
    }
    context.Put(" ) ");
}

}  // namespace quex::sqlgen
