// where_writer.h: the record-selection conditions of the WHERE clause.
#ifndef QUEX_SQLGEN_WHERE_WRITER_H
#define QUEX_SQLGEN_WHERE_WRITER_H

#include "quex/quex.h"
#include "sqlgen/build_context.h"

namespace quex::sqlgen {

// Puts the WHERE conditions of the selection list after the link comparisons, each preceded by
// " AND \r\n  " except the first when there are no links (it follows the WHERE keyword, which
// the frame wrote). Entries that are not WHERE conditions leave nothing, not even a separator.
void WriteSelectionList(BuildContext& context, const QueryDescription& description);

// Puts the grouped selection list, when it has entries: the WHERE keyword if nothing opened the
// clause yet, else " AND \r\n  "; then " ( ", the groups, " ) ". QUEX_OP_GROUP_START opens a
// group (" ( "), QUEX_OP_GROUP_END closes it (" ) ", or " ) OR \r\n " before further entries),
// QUEX_OP_GROUP_AND joins with " AND \r\n  "; conditions inside a group are joined by
// " OR \r\n  ".
void WriteGroupedSelectionList(BuildContext& context, const QueryDescription& description);

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_WHERE_WRITER_H
