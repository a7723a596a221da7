// row_transfer.h: appending the query's result rows to the saved data, one record per call
// of ReadNextDynaSetRecord (quex.h and transfer_entries.cpp).
//
// Each call numbers its record with the process-wide running record number (1 for the first
// record of every table: a call that finds no more rows sets it back to 0) and counts the
// appended record in the saved-data handle.
#ifndef QUEX_TRANSFER_ROW_TRANSFER_H
#define QUEX_TRANSFER_ROW_TRANSFER_H

#include <cstdint>

#include "oracle/query_handle.h"
#include "quex/quex.h"
#include "saved/saved_data_handle.h"

namespace quex {

// The work of ReadNextDynaSetRecord on handles the host got from the library.
QuexStatus TransferNextRow(QueryHandle* query, SavedDataHandle* handle,
                           std::int16_t* recordAppended, char* message);

}  // namespace quex

#endif  // QUEX_TRANSFER_ROW_TRANSFER_H
