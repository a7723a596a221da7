// select_list_writer.cpp: the select list.
#include "sqlgen/select_list_writer.h"

#include "sqlgen/column_reference.h"

namespace quex::sqlgen {

// Writes the select fields and leaves in the context the number of summary fields, which RunPass
// later compares with selectCount to decide on GROUP BY.
void WriteSelectList(BuildContext& context, const QueryDescription& description) {
    for (std::uint16_t i = 0; i < description.selectCount; ++i) {
        const SelectField& field = *description.selectFields[i];
        // No field is skipped, so the index alone tells where a separator belongs.
        if (i != 0) context.Put(", \r\n  ");
        const ColumnOf column = Column(field, field.tableAlias);
        if (field.aggregate == 0) {
            PutColumnReference(context, column);
        } else {
            ++context.summaryFieldCount;
            PutSummaryReference(context, column);
        }
    }
}

}  // namespace quex::sqlgen
