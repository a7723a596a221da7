// saved_data_handle.h: the library's record of one saved-data set, which the host holds between
// calls (the opaque SavedDataHandle of quex.h).
//
// A handle owns its file-handle block and its field map. The query handle it names belongs to
// the host's query (CloseSQLQuery releases it) and is only borrowed between CreateSavedData or
// RefreshSavedData and the end of the row transfer. Releasing a handle closes and deletes no
// file: the functions of saved_set.h and saved_table.h do that first.
#ifndef QUEX_SAVED_SAVED_DATA_HANDLE_H
#define QUEX_SAVED_SAVED_DATA_HANDLE_H

#include <cstdint>
#include <memory>

#include "quex/quex.h"
#include "saved/row_layout.h"
#include "xbase/xdb.h"

namespace quex {

// Room for the data path kept in a handle, terminator included.
constexpr std::size_t kHandleDataPathSize = 510;

}  // namespace quex

// In the global namespace: the public header declares it there for hosts.
struct SavedDataHandle {
    // The query whose rows fill the table; null after OpenSavedData. Not owned.
    QueryHandle* queryHandle = nullptr;
    // The file-handle block: a zero-filled connection record whose four 32-bit fields between
    // the server and options pointers hold the data-file, memo-file, index-file and tag
    // handles of the open table (-1 when closed). Its server and options pointers stay null.
    ConnectionRecord* fileHandles = nullptr;
    // The layout of one record, or null. Owned; the host may borrow it (FetchSavedDataInfo).
    FieldMap* fieldMap = nullptr;
    // The data-file path given at creation or open; ReconnectDataSource reopens it.
    char dataPath[quex::kHandleDataPathSize] = {};
    // 1 + the records appended since the handle was made or last refreshed.
    std::int32_t appendedRecords = 1;
    // The field map as the row transfer reads it, with the record area it converts each row
    // into: made at the first row after the map was set and kept for the next ones. Owned.
    std::unique_ptr<quex::RowLayout> rowLayout;

    SavedDataHandle() = default;
    ~SavedDataHandle();
    SavedDataHandle(const SavedDataHandle&) = delete;
    SavedDataHandle& operator=(const SavedDataHandle&) = delete;

    std::int32_t& DataFile() { return fileHandles->reserved2[0]; }
    std::int32_t& MemoFile() { return fileHandles->reserved2[1]; }
    std::int32_t& IndexFile() { return fileHandles->reserved2[2]; }
    std::int32_t& Tag() { return fileHandles->reserved2[3]; }

    // Replaces the field map, releasing the old one and the row layout made from it.
    void SetFieldMap(FieldMap* map);
    // Copies path (cut to the room there is) as the handle's data path.
    void SetDataPath(const char* path);
    // The row layout of the field map (which must be set); null when it cannot be made.
    const quex::RowLayout* RowLayoutOfMap() {
        if (rowLayout == nullptr) rowLayout = quex::RowLayout::Make(*fieldMap);
        return rowLayout.get();
    }
};

namespace quex {

// Makes a handle (no query handle, block or map yet, counter 1) with a zero-filled block and
// stores it in *slot. QUEX_OK, or QUEX_STATUS_NO_MEMORY with null in *slot: a handle whose
// block cannot be made is released again.
QuexStatus MakeSavedDataHandle(SavedDataHandle** slot);

// Releases the handle with its block and field map (null does nothing).
void DestroySavedDataHandle(SavedDataHandle* handle);

}  // namespace quex

#endif  // QUEX_SAVED_SAVED_DATA_HANDLE_H
