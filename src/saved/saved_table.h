// saved_table.h: opening and closing a saved-data table through the driver, keeping its four
// handles in the saved-data handle's file-handle block.
#ifndef QUEX_SAVED_SAVED_TABLE_H
#define QUEX_SAVED_SAVED_TABLE_H

#include "quex/quex.h"
#include "saved/saved_data_handle.h"

namespace quex {

// Opens the table at dataPath for writing and reading, with its memo file when one exists
// beside it and its "RecordNum" tag. On success the block holds the four new handles; on a
// driver failure it is unchanged. QUEX_OK, the Xbase message path's status, or
// QUEX_STATUS_NO_MEMORY when the memo path cannot be made.
QuexStatus OpenSavedTable(SavedDataHandle* handle, const char* dataPath, char* message);

// Closes the table; on success the four handles become -1, on a driver failure they stay so
// that the close may be tried again. QUEX_OK or the Xbase message path's status.
QuexStatus CloseSavedTable(SavedDataHandle* handle, char* message);

}  // namespace quex

#endif  // QUEX_SAVED_SAVED_TABLE_H
