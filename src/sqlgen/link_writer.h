// link_writer.h: the link comparisons at the start of the WHERE clause.
#ifndef QUEX_SQLGEN_LINK_WRITER_H
#define QUEX_SQLGEN_LINK_WRITER_H

#include <cstdint>
#include <string_view>

#include "quex/quex.h"
#include "sqlgen/build_context.h"

namespace quex::sqlgen {

// The text between the two columns of a link comparison: " = " for 3 and 4, " (+)= " for 5,
// " > ", " < ", " >= ", " <= ", " <> " for 7 to 11; nothing for any other code.
std::string_view LinkOperatorText(std::uint16_t op);

// Puts, for each link in array order and each of its from columns i, one comparison: the from
// table's alias and column i, the operator, the to table's alias and to column i (the last to
// column when there are fewer), and " (+) " for a left outer join. Comparisons are joined by
// " AND \r\n  "; the first follows the WHERE keyword directly.
void WriteLinkConditions(BuildContext& context, const QueryDescription& description);

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_LINK_WRITER_H
