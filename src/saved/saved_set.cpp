// saved_set.cpp: creating, opening, deleting, testing, dropping and rebuilding a saved-data
// set.
//
// Each works on the handle and the files of saved_data_handle.h and saved_files.h; a driver
// failure ends an entry through the Xbase message path with what was done before it left
// done. Companion file names are made before anything is changed, so a failed allocation
// leaves everything as it was.
#include "saved/saved_set.h"

#include "frame/library_state.h"
#include "frame/message_paths.h"
#include "frame/xbase_driver.h"
#include "oracle/query_handle.h"
#include "platform/platform.h"
#include "quex/quex.h"
#include "saved/saved_data_handle.h"
#include "saved/saved_files.h"
#include "saved/saved_reading.h"
#include "saved/saved_table.h"
#include "saved/table_creation.h"

namespace quex {
namespace {

// Runs the query again so that its cursor builds the column buffers from the specs that
// BuildFieldMap queued and starts over from the first row. An execute error is left to the
// row transfer, which delivers the rows fetched before it and then reports it; but when the
// cursor could not even build its buffers (or is not connected) nothing was executed, and
// the transfer would read the earlier batch without buffers, as rows of empty values.
QuexStatus PrepareTransfer(QueryHandle* query, char* message) {
    std::uint16_t code = query->cursor.Reexecute();
    if (code == oci::kCannotBuildBuffers || code == OCI7_NOT_CONNECTED) {
        return OracleMessagePath(query->cursor, message);
    }
    return QUEX_OK;
}

// Lays the table out from the query, creates it at path, opens it and prepares the transfer.
QuexStatus CreateFromQuery(QueryHandle* query, const SavedDataDescriptor* descriptor,
                           SavedDataHandle* handle, bool refresh, char* message) {
    // Another query handle on the same host cursor may have parsed since: the describes must
    // answer for this statement.
    if (query->cursor.ParseAgain() != 0) return OracleMessagePath(query->cursor, message);
    QuexStatus status = BuildFieldMap(handle, message);
    if (status != QUEX_OK) return status;
    status = CreateSavedTable(query, descriptor, handle, message);
    if (status != QUEX_OK) return status;
    // The first record of every table is number 1, also after a transfer that stopped early.
    Library().runningRecordNumber = 0;
    if (refresh) {
        handle->appendedRecords = 1;
    } else {
        handle->SetDataPath(descriptor->dataPath);
    }
    status = OpenSavedTable(handle, descriptor->dataPath, message);
    if (status != QUEX_OK) return status;
    return PrepareTransfer(query, message);
}

void DeleteIfExists(const char* path, bool makeWritable) {
    if (!FileExists(path)) return;
    if (makeWritable) platform::MakeReadWrite(path);
    platform::DeleteFileAt(path);
}

}  // namespace

QuexStatus CreateSavedSet(QueryHandle* query, const SavedDataDescriptor* descriptor,
                           SavedDataHandle** slot, char* message) {
    QuexStatus status = MakeSavedDataHandle(slot);
    if (status != QUEX_OK) return status;
    SavedDataHandle* handle = *slot;
    handle->queryHandle = query;
    return CreateFromQuery(query, descriptor, handle, false, message);
}

QuexStatus OpenSavedSet(const SavedDataDescriptor* descriptor, SavedDataHandle** slot,
                         char* message) {
    QuexStatus status = MakeSavedDataHandle(slot);
    if (status != QUEX_OK) return status;
    SavedDataHandle* handle = *slot;
    status = OpenSavedTable(handle, descriptor->dataPath, message);
    if (status != QUEX_OK) return status;
    handle->SetDataPath(descriptor->dataPath);
    // Not examined: FetchSavedDataInfo builds the map again while the handle has none.
    ReadFieldMapFromTable(handle, message);
    return QUEX_OK;
}

QuexStatus DeleteSavedSet(const SavedDataDescriptor* descriptor, SavedDataHandle** slot,
                          char* message) {
    const char* path = descriptor->dataPath;
    OwnedText memoPath = MemoPathOf(path);
    if (memoPath == nullptr) return QUEX_STATUS_NO_MEMORY;
    SavedDataHandle* handle = slot != nullptr ? *slot : nullptr;
    if (handle != nullptr) {
        QuexStatus status = CloseSavedTable(handle, message);
        if (status != QUEX_OK) return status;
    }
    // Permissions stay as they are: a read-only data file survives.
    DeleteIfExists(path, false);
    DeleteIfExists(memoPath.get(), false);
    if (handle != nullptr) {
        DestroySavedDataHandle(handle);
        *slot = nullptr;
    }
    return QUEX_OK;
}

QuexStatus TestSavedSet(const SavedDataDescriptor* descriptor, QueryHandle** querySlot,
                        std::int16_t* hasData) {
    *hasData = 0;
    if (querySlot == nullptr) {
        *hasData = FileExists(descriptor->dataPath) ? 1 : 0;
    } else if (*querySlot != nullptr && (*querySlot)->cursor.GetLoginArea() != nullptr) {
        // Moves the cursor on by one row; CreateSavedData starts over from the first.
        *hasData = (*querySlot)->cursor.NextRow() == 0 ? 1 : 0;
    }
    return QUEX_OK;
}

QuexStatus DropSavedSet(const SavedDataDescriptor* descriptor, SavedDataHandle* handle,
                            char* message) {
    const char* path = descriptor->dataPath;
    OwnedText indexPath = IndexPathOf(path);
    if (indexPath == nullptr) return QUEX_STATUS_NO_MEMORY;
    std::int32_t result = xdb::DropTable(&handle->DataFile(), message);
    if (result < 0) return XbaseMessagePath(result, message);
    QuexStatus status = CloseSavedTable(handle, message);
    if (status != QUEX_OK) return status;
    platform::MakeReadWrite(path);
    platform::DeleteFileAt(path);
    DeleteIfExists(indexPath.get(), true);
    DestroySavedDataHandle(handle);
    return QUEX_OK;
}

QuexStatus RebuildSavedSet(QueryHandle* query, const SavedDataDescriptor* descriptor,
                            SavedDataHandle* handle, char* message) {
    const char* path = descriptor->dataPath;
    OwnedText indexPath = IndexPathOf(path);
    OwnedText memoPath = MemoPathOf(path);
    if (indexPath == nullptr || memoPath == nullptr) return QUEX_STATUS_NO_MEMORY;
    handle->queryHandle = query;
    QuexStatus status = CloseSavedTable(handle, message);
    if (status != QUEX_OK) return status;
    DeleteIfExists(indexPath.get(), false);
    DeleteIfExists(memoPath.get(), false);
    platform::DeleteFileAt(path);
    handle->SetFieldMap(nullptr);
    return CreateFromQuery(query, descriptor, handle, true, message);
}

}  // namespace quex

