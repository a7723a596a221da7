// statement_builder.cpp: the build frame, its two passes and the order of the clauses.
#include "sqlgen/statement_builder.h"

#include <cassert>
#include <limits>

#include "frame/strings.h"
#include "sqlgen/clause_rules.h"
#include "sqlgen/from_writer.h"
#include "sqlgen/group_by_writer.h"
#include "sqlgen/having_writer.h"
#include "sqlgen/link_order.h"
#include "sqlgen/link_writer.h"
#include "sqlgen/order_by_writer.h"
#include "sqlgen/select_list_writer.h"
#include "sqlgen/stored_literals.h"
#include "sqlgen/text_memory.h"
#include "sqlgen/where_writer.h"

namespace quex::sqlgen {

// Builds a statement by running the same clause writers twice, first over a counting TextWriter,
// then over a block of the measured size. Each pass gets a fresh BuildContext, because counts and
// flags gathered there by earlier steps decide what later clauses put. Links are ordered and date
// values converted before the first pass, so that both passes meet the same ones.
// BuildStatementWith holds the block and the literals until the lengths agree, and only then hands
// them over.
void RunPass(BuildContext& context, QueryDescription& description) {
    context.Put("SELECT \r\n  ");
    if (description.distinct == 1) context.Put("DISTINCT  ");
    WriteSelectList(context, description);
    WriteFromList(context, description);

    for (std::uint16_t i = 0; i < description.selectionCount; ++i) {
        const SelectionEntry& entry = *description.selections[i];
        if (IsWhereCondition(entry)) ++context.whereConditionCount;
        if (IsHavingCondition(entry)) ++context.havingConditionCount;
    }
    // A grouped list does not count here: with no links and no plain WHERE condition,
    // WriteGroupedSelectionList puts the keyword itself.
    if (description.linkCount > 0 || context.whereConditionCount > 0) {
        context.Put("\r\nWHERE \r\n  ");
    }
    WriteLinkConditions(context, description);
    // WriteSelectionList clears this at its first condition when there are no links, which is how
    // that condition goes without a leading AND.
    context.firstConditionPending = true;
    WriteSelectionList(context, description);
    if (description.groupedSelectionFlag != 0) WriteGroupedSelectionList(context, description);

    // Counted before any ORDER BY text, so that a list of group-only entries does not leave a bare
    // keyword.
    for (std::uint16_t s = 0; s < description.sortCount; ++s) {
        if (description.sorts[s]->key->direction != QUEX_SORT_GROUP_ONLY) ++context.orderByItemCount;
    }
    // Grouping is needed only for a mix: 1 summary field out of 3 gives GROUP BY, while 0 or 3 out
    // of 3 gives none.
    if (context.summaryFieldCount > 0 && context.summaryFieldCount < description.selectCount) {
        WriteGroupBy(context, description);
    }
    if (context.havingConditionCount > 0) WriteHaving(context, description);
    if (context.orderByItemCount > 0) WriteOrderBy(context, description);
}

QuexStatus BuildStatementWith(QueryDescription& description, char substitute, char** text,
                              std::size_t* length) noexcept {
    if (substitute == '\0') substitute = '_';
    if (description.linkCount >= 2) OrderLinks(description);

    // The measure pass: date values first, so that every value is counted as it is written.
    StoredLiterals literals;
    if (!literals.ConvertDateValues(description)) return QUEX_STATUS_NO_MEMORY;
    TextWriter measure;
    BuildContext measuring(measure, substitute);
    RunPass(measuring, description);
    const std::size_t measured = measure.length();
    // The largest size_t is refused even without overflow, because measured + 1 would wrap to 0.
    if (measure.overflowed() || measured == std::numeric_limits<std::size_t>::max()) {
        return QUEX_STATUS_NO_MEMORY;
    }

    char* block = AllocateText(measured + 1);
    if (block == nullptr) return QUEX_STATUS_NO_MEMORY;
    TextWriter emit(block, measured);
    BuildContext emitting(emit, substitute);
    RunPass(emitting, description);
    // The passes put the same pieces, so this holds for every description; should it ever not,
    // no text shorter or longer than measured is handed out.
    assert(!emit.overflowed() && emit.length() == measured);
    if (emit.overflowed() || emit.length() != measured) {
        ReleaseText(block);
        return QUEX_STATUS_NO_MEMORY;
    }

    // Each earlier return lets the destructor of literals put the host's texts back, so this must
    // come after the last check that can fail.
    literals.Keep();
    *text = block;
    if (length != nullptr) *length = measured;
    return QUEX_OK;
}

QuexStatus BuildStatement(QueryDescription& description, char** text,
                          std::size_t* length) noexcept {
    return BuildStatementWith(description, SubstituteCharacter(), text, length);
}

void ReleaseStatement(char* text) noexcept { ReleaseText(text); }

}  // namespace quex::sqlgen
