// saved_reading.h: reading a saved-data set back: its field map rebuilt from the table on
// disk, its records and memos, and the search for the bitmap inside a binary memo.
//
// The reading entries (FetchSavedDataInfo, FreeSavedDataInfo, GetNRecordsInSavedData,
// ReadSavedData, FetchSDPersistentMemoField, FreeSDPersistentMemoField; quex.h and
// saved_entries.cpp) call the functions below with a handle they have checked.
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

// FetchSavedDataInfo: the handle's field map, rebuilt from the table when it has none.
QuexStatus DescribeSavedFields(SavedDataHandle* handle, FieldMap** mapSlot, char* message);
// FreeSavedDataInfo: releases the handle's field map and empties *mapSlot; nothing when there
// is no handle or no map.
void ReleaseSavedFields(SavedDataHandle* handle, FieldMap** mapSlot);
// GetNRecordsInSavedData: the records appended through the handle, or when it appended none,
// the table's record count from the driver.
QuexStatus CountSavedRecords(SavedDataHandle* handle, std::int32_t* count, char* message);
// ReadSavedData: record recordNumber (from 1) into the host's area, laid out by the field map
// (rebuilt first when the host freed it). *moreRecords is 0 past the last record.
QuexStatus ReadSavedRecord(SavedDataHandle* handle, std::int32_t recordNumber, void* area,
                           std::int32_t areaSize, std::int16_t* moreRecords, char* message);
// FetchSDPersistentMemoField: a copy of the memo that reference names (> 0 text, < 0 binary,
// 0 none: *dataSlot null).
QuexStatus FetchSavedMemo(SavedDataHandle* handle, std::int32_t reference, void** dataSlot,
                          char* message);
// FreeSDPersistentMemoField: releases a text memo's copy and empties *dataSlot.
void ReleaseSavedMemo(void** dataSlot);

// The first position p from 0 to 99 where data holds 'B' followed by 'M', both within the
// length bytes given; -1 when there is none.
std::int32_t FindBitmapHeader(const unsigned char* data, std::int32_t length);

}  // namespace quex

#endif  // QUEX_SAVED_SAVED_READING_H
