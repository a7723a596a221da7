// table_creation.h: laying a saved-data table out from the result columns of an executed
// query, and creating it.
//
// BuildFieldMap runs first: it builds the field map and queues one ColumnSpec per
// column on the query's cursor. CreateSavedTable then creates the Xbase table with one field
// per field-map entry and the "RecordNum" index tag, and sets the cursor's fetch batch: 150
// rows, or 1 when a memo or binary field needs the long-column reads.
#ifndef QUEX_SAVED_TABLE_CREATION_H
#define QUEX_SAVED_TABLE_CREATION_H

#include "quex/quex.h"
#include "saved/saved_data_handle.h"

namespace quex {

// The most result columns a table can have: column positions are 16-bit signed, "RecordNum"
// takes one field.
constexpr std::uint16_t kMaxResultColumns = 32766;

// Builds the field map from the columns of handle->queryHandle's cursor, which has executed
// the statement and holds its column count, and stores it in the handle (replacing none: the
// caller has released any earlier map). The entries are named after the lines of the
// process-wide field-name list when there is one, else after the described names. On failure
// the handle holds no map. QUEX_OK; QUEX_STATUS_NO_MEMORY; QUEX_STATUS_FAILED with the Oracle
// message when a column cannot be described or its ColumnSpec cannot be queued, or with the
// library's text when the columns are too many or make too long a record.
QuexStatus BuildFieldMap(SavedDataHandle* handle, char* message);

// Creates the table at descriptor->dataPath with the fields of handle's field map (short
// driver names from the described names), then sets query's fetch batch size whatever the
// driver returned. UsedFieldNames is empty again afterwards on every path. QUEX_OK;
// QUEX_STATUS_NO_MEMORY; the Oracle message path's status when a column cannot be described;
// the Xbase message path's when the driver fails.
QuexStatus CreateSavedTable(QueryHandle* query, const SavedDataDescriptor* descriptor,
                            SavedDataHandle* handle, char* message);

}  // namespace quex

#endif  // QUEX_SAVED_TABLE_CREATION_H
