// saved_set.h: a saved-data set as a whole: created from a query, opened, deleted, tested,
// dropped and rebuilt (for CreateSavedData, OpenSavedData, CloseSavedData, HasSavedData,
// InvalidSavedData and RefreshSavedData of quex.h, whose entries check the handles first).
//
// A driver failure ends a function through the Xbase message path, with what was done before
// it left done.
#ifndef QUEX_SAVED_SAVED_SET_H
#define QUEX_SAVED_SAVED_SET_H

#include <cstdint>

#include "oracle/query_handle.h"
#include "quex/quex.h"
#include "saved/saved_data_handle.h"

namespace quex {

// A new handle in *slot whose table, laid out from query's columns, is created at the
// descriptor's path, opened and ready for the row transfer from the query's first row.
QuexStatus CreateSavedSet(QueryHandle* query, const SavedDataDescriptor* descriptor,
                          SavedDataHandle** slot, char* message);
// A new handle in *slot on the table at the descriptor's path, its field map read from it.
QuexStatus OpenSavedSet(const SavedDataDescriptor* descriptor, SavedDataHandle** slot,
                        char* message);
// Closes the handle in *slot (when there is one), deletes the data and memo files and
// destroys the handle.
QuexStatus DeleteSavedSet(const SavedDataDescriptor* descriptor, SavedDataHandle** slot,
                          char* message);
// *hasData: without a query slot, whether the data file exists; with one, whether the query
// gives a further row (which moves its cursor on).
QuexStatus TestSavedSet(const SavedDataDescriptor* descriptor, QueryHandle** querySlot,
                        std::int16_t* hasData);
// Drops the table through the driver, deletes its files and destroys the handle.
QuexStatus DropSavedSet(const SavedDataDescriptor* descriptor, SavedDataHandle* handle,
                        char* message);
// Closes and deletes the table of handle, then creates it again from query as CreateSavedSet
// does, keeping the handle.
QuexStatus RebuildSavedSet(QueryHandle* query, const SavedDataDescriptor* descriptor,
                           SavedDataHandle* handle, char* message);

}  // namespace quex

#endif  // QUEX_SAVED_SAVED_SET_H
