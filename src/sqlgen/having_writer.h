// having_writer.h: the HAVING clause, the selection-list conditions on summary fields.
#ifndef QUEX_SQLGEN_HAVING_WRITER_H
#define QUEX_SQLGEN_HAVING_WRITER_H

#include "quex/quex.h"
#include "sqlgen/build_context.h"

namespace quex::sqlgen {

// Puts "\r\nHAVING \r\n  " and every HAVING condition of the selection list, joined by
// " AND \r\n  ": the field's summary reference, the operator text and the values listed as in
// a comparison. HAVING has no pattern form: the values of a LIKE are listed with ",".
void WriteHaving(BuildContext& context, const QueryDescription& description);

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_HAVING_WRITER_H
