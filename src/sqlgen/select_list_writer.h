// select_list_writer.h: the fields between SELECT and FROM.
#ifndef QUEX_SQLGEN_SELECT_LIST_WRITER_H
#define QUEX_SQLGEN_SELECT_LIST_WRITER_H

#include "quex/quex.h"
#include "sqlgen/build_context.h"

namespace quex::sqlgen {

// Puts every select field in order, separated by ", \r\n  ": a field without summary as its
// column reference, a summary field as its summary reference. Counts the summary fields into
// the context.
void WriteSelectList(BuildContext& context, const QueryDescription& description);

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_SELECT_LIST_WRITER_H
