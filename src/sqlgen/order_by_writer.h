// order_by_writer.h: the ORDER BY clause.
#ifndef QUEX_SQLGEN_ORDER_BY_WRITER_H
#define QUEX_SQLGEN_ORDER_BY_WRITER_H

#include "quex/quex.h"
#include "sqlgen/build_context.h"

namespace quex::sqlgen {

// Puts "\r\nORDER BY \r\n  " and every sort entry whose direction is not 2, separated by
// ", \r\n  ": its column reference (its summary reference for a summary field), then " ASC "
// for direction 0, " DESC " for 1, nothing for any other.
void WriteOrderBy(BuildContext& context, const QueryDescription& description);

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_ORDER_BY_WRITER_H
