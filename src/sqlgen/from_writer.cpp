// from_writer.cpp: the FROM list.
#include "sqlgen/from_writer.h"

#include "sqlgen/name_formatter.h"

namespace quex::sqlgen {

// Writes the FROM clause in one walk over the table array. The separator depends on what was
// written, not on the index, so when the first table is omitted the second follows FROM without a
// comma.
void WriteFromList(BuildContext& context, const QueryDescription& description) {
    context.Put("\r\nFROM \r\n  ");
    bool written = false;
    for (std::uint16_t i = 0; i < description.tableCount; ++i) {
        TableEntry& table = *description.tables[i];
        if (table.omit != 0) continue;
        if (written) context.Put(", \r\n  ");
        written = true;
        PutTableReference(context.writer, table.name);
        context.Put(" ");
        PutCleanedAlias(context.writer, table.alias, context.substitute);
    }
}

}  // namespace quex::sqlgen
