// saved_data_handle.cpp: making and releasing saved-data handles.
#include "saved/saved_data_handle.h"

#include <cstring>

#include "frame/allocation.h"
#include "saved/field_map.h"

SavedDataHandle::~SavedDataHandle() {
    // The block is null here when MakeSavedDataHandle could not allocate it and deletes the
    // half-made handle.
    if (fileHandles != nullptr) {
        delete fileHandles->options;
        delete fileHandles;
    }
    quex::ReleaseFieldMap(fieldMap);
}

void SavedDataHandle::SetFieldMap(FieldMap* map) {
    // Going on with the map already held would release it and then keep a dangling pointer to it.
    if (map == fieldMap) return;
    // With the old layout gone, RowLayoutOfMap builds the next one from the new map.
    rowLayout.reset();
    quex::ReleaseFieldMap(fieldMap);
    fieldMap = map;
}

void SavedDataHandle::SetDataPath(const char* path) {
    // Stopping at 509 bytes leaves room for the terminator: a 600-byte path keeps its first 509,
    // with the '\0' at dataPath[509].
    std::size_t length = strnlen(path, quex::kHandleDataPathSize - 1);
    std::memcpy(dataPath, path, length);
    dataPath[length] = '\0';
}

namespace quex {

QuexStatus MakeSavedDataHandle(SavedDataHandle** slot) {
    SavedDataHandle* handle = NewObject<SavedDataHandle>();
    *slot = handle;
    if (handle == nullptr) return QUEX_STATUS_NO_MEMORY;
    handle->fileHandles = NewObject<ConnectionRecord>();
    if (handle->fileHandles == nullptr) {
        delete handle;
        *slot = nullptr;
        return QUEX_STATUS_NO_MEMORY;
    }
    return QUEX_OK;
}

void DestroySavedDataHandle(SavedDataHandle* handle) { delete handle; }

}  // namespace quex
