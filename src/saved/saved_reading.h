// saved_reading.h: reading a saved-data set back: its field map rebuilt from the table on
// disk, and the search for the bitmap inside a binary memo.
//
// The reading entries themselves (FetchSavedDataInfo, FreeSavedDataInfo,
// GetNRecordsInSavedData, ReadSavedData, FetchSDPersistentMemoField,
// FreeSDPersistentMemoField) are declared in quex.h.
#ifndef QUEX_SAVED_SAVED_READING_H
#define QUEX_SAVED_SAVED_READING_H

#include <cstdint>

#include "quex/quex.h"
#include "saved/saved_data_handle.h"

namespace quex {

// Bytes of a bitmap file header, which a binary memo's block leaves out.
constexpr std::int32_t kBitmapFileHeaderSize = 14;
// Positions searched for the bitmap signature "BM".
constexpr std::int32_t kBitmapSearchPositions = 100;

// Rebuilds the handle's field map from the driver's description of the open table and stores
// it in the handle. The driver's descriptors are given back to it on every path. On failure
// the handle holds no map, except when only the give-back failed: then it holds the complete
// new map. QUEX_OK, QUEX_STATUS_NO_MEMORY, QUEX_STATUS_FAILED with the library's text for a
// table without any field, or the Xbase message path's status.
QuexStatus ReadFieldMapFromTable(SavedDataHandle* handle, char* message);

// The first position p from 0 to 99 where data holds 'B' followed by 'M', both within the
// length bytes given; -1 when there is none.
std::int32_t FindBitmapHeader(const unsigned char* data, std::int32_t length);

}  // namespace quex

#endif  // QUEX_SAVED_SAVED_READING_H
