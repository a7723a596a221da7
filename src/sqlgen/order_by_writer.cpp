// order_by_writer.cpp: ORDER BY.
#include "sqlgen/order_by_writer.h"

#include "sqlgen/column_reference.h"

namespace quex::sqlgen {

// Puts the sort entries in array order, and starts with the keyword before looking at any of them,
// so a caller must know beforehand that at least one will be written, as RunPass does by counting.
void WriteOrderBy(BuildContext& context, const QueryDescription& description) {
    context.Put("\r\nORDER BY \r\n  ");
    bool written = false;
    for (std::uint16_t s = 0; s < description.sortCount; ++s) {
        const SortEntry& sort = *description.sorts[s];
        const SortKey& key = *sort.key;
        if (key.direction == QUEX_SORT_GROUP_ONLY) continue;
        // Tests a flag and not s, because skipped entries may come first: with directions 2 and 0
        // the second entry gets no separator.
        if (written) context.Put(", \r\n  ");
        written = true;
        const ColumnOf column = Column(*key.field, sort.tableAlias);
        if (column.aggregate == 0) {
            PutColumnReference(context, column);
        } else {
            PutSummaryReference(context, column);
        }
        if (key.direction == QUEX_SORT_ASCENDING) context.Put(" ASC ");
        if (key.direction == QUEX_SORT_DESCENDING) context.Put(" DESC ");
    }
}

}  // namespace quex::sqlgen
