// group_by_writer.cpp: GROUP BY.
#include "sqlgen/group_by_writer.h"

#include <cstring>

#include "sqlgen/column_reference.h"
#include "sqlgen/name_formatter.h"

namespace quex::sqlgen {

namespace {

// Builds GROUP BY in two loops, first over the sort entries and then over the select fields that
// match none of them, so a selected column already written as a sort key is not repeated. The
// second loop asks MatchesAnySort, which tries Matches on each sort entry. One written flag runs
// through both loops and keeps the separators right.
bool Matches(const SelectField& field, const SortEntry& sort, char substitute) {
    const FieldRef& key = *sort.key->field;
    if (std::strcmp(field.text, key.text) != 0) return false;
    if (field.expression == 1 || key.expression == 1) return true;
    // With '_' as substitute, the aliases "A B" and "A_B" count as equal here, as both are written
    // "A_B".
    return CleanedAliasesEqual(field.tableAlias, sort.tableAlias, substitute);
}

bool MatchesAnySort(const SelectField& field, const QueryDescription& description,
                    char substitute) {
    for (std::uint16_t s = 0; s < description.sortCount; ++s) {
        if (Matches(field, *description.sorts[s], substitute)) return true;
    }
    return false;
}

}  // namespace

void WriteGroupBy(BuildContext& context, const QueryDescription& description) {
    context.Put("\r\nGROUP BY \r\n  ");
    bool written = false;
    for (std::uint16_t s = 0; s < description.sortCount; ++s) {
        const SortEntry& sort = *description.sorts[s];
        const FieldRef& key = *sort.key->field;
        // SQL allows no aggregate function in GROUP BY, so a sort on a summary is passed over.
        if (key.aggregate != 0) continue;
        if (written) context.Put(", \r\n  ");
        written = true;
        PutColumnReference(context, Column(key, sort.tableAlias));
    }
    for (std::uint16_t i = 0; i < description.selectCount; ++i) {
        const SelectField& field = *description.selectFields[i];
        if (field.aggregate != 0 || MatchesAnySort(field, description, context.substitute)) continue;
        if (written) context.Put(", \r\n  ");
        written = true;
        PutColumnReference(context, Column(field, field.tableAlias));
    }
}

}  // namespace quex::sqlgen
