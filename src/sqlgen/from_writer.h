// from_writer.h: the FROM clause.
#ifndef QUEX_SQLGEN_FROM_WRITER_H
#define QUEX_SQLGEN_FROM_WRITER_H

#include "quex/quex.h"
#include "sqlgen/build_context.h"

namespace quex::sqlgen {

// Puts "\r\nFROM \r\n  " and every table whose omit flag is 0, in order, separated by
// ", \r\n  ": its table reference, a blank and its quoted, cleaned alias.
void WriteFromList(BuildContext& context, const QueryDescription& description);

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_FROM_WRITER_H
