// group_by_writer.h: the GROUP BY clause of a select list that mixes summaries and plain fields.
#ifndef QUEX_SQLGEN_GROUP_BY_WRITER_H
#define QUEX_SQLGEN_GROUP_BY_WRITER_H

#include "quex/quex.h"
#include "sqlgen/build_context.h"

namespace quex::sqlgen {

// Puts "\r\nGROUP BY \r\n  ", then every sort entry whose field has no summary (whatever its
// direction), then every plain select field that matches no sort entry, all separated by
// ", \r\n  ". A select field matches a sort entry when the texts are equal and either one of
// the two is an expression or both have the same table alias (compared in cleaned form, so
// both passes choose alike). Texts and aliases are compared respecting case.
void WriteGroupBy(BuildContext& context, const QueryDescription& description);

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_GROUP_BY_WRITER_H
