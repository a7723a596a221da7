// saved_table.cpp: the open and close steps shared by the saved-data entries.
#include "saved/saved_table.h"

#include "frame/message_paths.h"
#include "frame/xbase_driver.h"
#include "saved/saved_files.h"

namespace quex {

// Opens and closes the Xbase table behind a saved-data handle. Both functions let the driver work
// on local handles and write the handle's block only after success, so a negative result leaves
// the block as it was.
QuexStatus OpenSavedTable(SavedDataHandle* handle, const char* dataPath, char* message) {
    OwnedText memoPath = MemoPathOf(dataPath);
    if (memoPath == nullptr) return QUEX_STATUS_NO_MEMORY;
    // A table with no memo file beside it is opened with a null memo path, not with the name of a
    // file that is absent.
    const char* memo = FileExists(memoPath.get()) ? memoPath.get() : nullptr;
    std::int32_t data = XDB_CLOSED_HANDLE;
    std::int32_t memoFile = XDB_CLOSED_HANDLE;
    std::int32_t index = XDB_CLOSED_HANDLE;
    std::int32_t tag = XDB_CLOSED_HANDLE;
    std::int32_t result = xdb::OpenForWriteAndRead(dataPath, memo, nullptr, XDB_RECORD_NUM_NAME,
                                                   &data, &memoFile, &index, &tag, 1, message);
    if (result < 0) return XbaseMessagePath(result, message);
    handle->DataFile() = data;
    handle->MemoFile() = memoFile;
    handle->IndexFile() = index;
    handle->Tag() = tag;
    return QUEX_OK;
}

QuexStatus CloseSavedTable(SavedDataHandle* handle, char* message) {
    // Working copies: the driver may write through the addresses even when it fails.
    std::int32_t data = handle->DataFile();
    std::int32_t index = handle->IndexFile();
    std::int32_t memo = handle->MemoFile();
    std::int32_t tag = handle->Tag();
    // The close takes index before memo, the reverse of the open. All four are pointers to 32-bit
    // integers, so a swap would still compile.
    std::int32_t result = xdb::CloseDataFile(&data, &index, &memo, &tag, message);
    if (result < 0) return XbaseMessagePath(result, message);
    handle->DataFile() = XDB_CLOSED_HANDLE;
    handle->MemoFile() = XDB_CLOSED_HANDLE;
    handle->IndexFile() = XDB_CLOSED_HANDLE;
    handle->Tag() = XDB_CLOSED_HANDLE;
    return QUEX_OK;
}

}  // namespace quex
