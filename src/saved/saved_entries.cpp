// saved_entries.cpp: the saved-data entries declared in quex.h. Each checks the handles it is
// given and calls the function of saved_set.h, saved_table.h or saved_reading.h that does its
// work.
#include <cstring>

#include "frame/message_paths.h"
#include "quex/quex.h"
#include "saved/saved_data_handle.h"
#include "saved/saved_messages.h"
#include "saved/saved_reading.h"
#include "saved/saved_set.h"
#include "saved/saved_table.h"

using quex::LibraryMessagePath;
using quex::kBadDescriptorText;
using quex::kNoQueryHandleText;
using quex::kNoSavedDataHandleText;

namespace {

// The descriptor's path is read as a terminated text everywhere: one without its terminator
// inside the array would be read past it.
bool UsableDescriptor(const SavedDataDescriptor* descriptor) {
    // The null test must come first, as sizeof needs no object but memchr reads one. The search
    // stops at the end of the array, so an unterminated path is detected without reading beyond
    // it.
    return descriptor != nullptr &&
           std::memchr(descriptor->dataPath, '\0', sizeof descriptor->dataPath) != nullptr;
}

}  // namespace

extern "C" {

// The checks run in a fixed order and the first that fails decides the status and message: result
// slot, descriptor, query. A call with all three null therefore reports the missing result place.
// Nothing is written to the slot by the checks themselves, so after such a refusal it still holds
// what the host put there.
QUEX_API QuexStatus QUEX_CALL CreateSavedData(QueryHandle* query,
                                              const SavedDataDescriptor* descriptor,
                                              SavedDataHandle** savedDataSlot,
                                              char* messageBuffer) {
    if (savedDataSlot == nullptr) return quex::NoResultPlace(messageBuffer);
    if (!UsableDescriptor(descriptor)) {
        return LibraryMessagePath(kBadDescriptorText, messageBuffer);
    }
    if (query == nullptr) return LibraryMessagePath(kNoQueryHandleText, messageBuffer);
    return quex::CreateSavedSet(query, descriptor, savedDataSlot, messageBuffer);
}

// No query is asked for, unlike in CreateSavedData: the set already exists and the handle made for
// it has no query.
QUEX_API QuexStatus QUEX_CALL OpenSavedData(const SavedDataDescriptor* descriptor,
                                            SavedDataHandle** savedDataSlot,
                                            char* messageBuffer) {
    if (savedDataSlot == nullptr) return quex::NoResultPlace(messageBuffer);
    if (!UsableDescriptor(descriptor)) {
        return LibraryMessagePath(kBadDescriptorText, messageBuffer);
    }
    return quex::OpenSavedSet(descriptor, savedDataSlot, messageBuffer);
}

QUEX_API QuexStatus QUEX_CALL CloseSavedData(const SavedDataDescriptor* descriptor,
                                             SavedDataHandle** savedDataSlot,
                                             char* messageBuffer) {
    if (!UsableDescriptor(descriptor)) {
        return LibraryMessagePath(kBadDescriptorText, messageBuffer);
    }
    // Only the descriptor is checked here. The slot goes on just as the host gave it, null
    // included, so DeleteSavedSet has to deal with that case.
    return quex::DeleteSavedSet(descriptor, savedDataSlot, messageBuffer);
}

QUEX_API QuexStatus QUEX_CALL HasSavedData(const SavedDataDescriptor* descriptor,
                                           QueryHandle** querySlot, int16_t* hasData,
                                           char* messageBuffer) {
    // The answer goes through hasData, while the returned status tells whether the test could be
    // made; a refusal here leaves *hasData untouched.
    if (hasData == nullptr) return quex::NoResultPlace(messageBuffer);
    if (!UsableDescriptor(descriptor)) {
        return LibraryMessagePath(kBadDescriptorText, messageBuffer);
    }
    // TestSavedSet takes no message buffer, so messageBuffer is used only by the two checks above.
    // querySlot is passed on unchecked.
    return quex::TestSavedSet(descriptor, querySlot, hasData);
}

QUEX_API QuexStatus QUEX_CALL InvalidSavedData(const SavedDataDescriptor* descriptor,
                                               SavedDataHandle* savedData,
                                               char* messageBuffer) {
    if (!UsableDescriptor(descriptor)) {
        return LibraryMessagePath(kBadDescriptorText, messageBuffer);
    }
    if (savedData == nullptr) return LibraryMessagePath(kNoSavedDataHandleText, messageBuffer);
    // The handle comes by value, not through a slot as in CloseSavedData, so this call cannot
    // clear the host's own variable.
    return quex::DropSavedSet(descriptor, savedData, messageBuffer);
}

QUEX_API QuexStatus QUEX_CALL RefreshSavedData(QueryHandle* query,
                                               const SavedDataDescriptor* descriptor,
                                               SavedDataHandle* savedData,
                                               char* messageBuffer) {
    if (!UsableDescriptor(descriptor)) {
        return LibraryMessagePath(kBadDescriptorText, messageBuffer);
    }
    // Both handles are required: the query supplies the new rows, and the existing saved-data
    // handle is passed by value, so the host keeps using the same pointer after the refresh.
    if (query == nullptr) return LibraryMessagePath(kNoQueryHandleText, messageBuffer);
    if (savedData == nullptr) return LibraryMessagePath(kNoSavedDataHandleText, messageBuffer);
    return quex::RebuildSavedSet(query, descriptor, savedData, messageBuffer);
}

QUEX_API QuexStatus QUEX_CALL DisconnectDataSource(SavedDataHandle* savedData,
                                                   char* messageBuffer) {
    if (savedData == nullptr) return LibraryMessagePath(kNoSavedDataHandleText, messageBuffer);
    // The handle itself must outlive this call, because ReconnectDataSource later needs the data
    // path stored in it.
    return quex::CloseSavedTable(savedData, messageBuffer);
}

QUEX_API QuexStatus QUEX_CALL ReconnectDataSource(SavedDataHandle* savedData,
                                                  char* messageBuffer) {
    if (savedData == nullptr) return LibraryMessagePath(kNoSavedDataHandleText, messageBuffer);
    // The path argument points into the handle's own array. It is valid only while the handle
    // lives, and a call of SetDataPath on that handle changes the text behind it.
    return quex::OpenSavedTable(savedData, savedData->dataPath, messageBuffer);
}

// The descriptor has no name because it is not used: any value, null included, is accepted, and
// the handle alone determines the result.
QUEX_API QuexStatus QUEX_CALL FetchSavedDataInfo(const SavedDataDescriptor*,
                                                 SavedDataHandle* savedData,
                                                 FieldMap** fieldMapSlot, char* messageBuffer) {
    if (fieldMapSlot == nullptr) return quex::NoResultPlace(messageBuffer);
    if (savedData == nullptr) return LibraryMessagePath(kNoSavedDataHandleText, messageBuffer);
    return quex::DescribeSavedFields(savedData, fieldMapSlot, messageBuffer);
}

QUEX_API QuexStatus QUEX_CALL FreeSavedDataInfo(SavedDataHandle* savedData,
                                                FieldMap** fieldMapSlot, char* messageBuffer) {
    if (fieldMapSlot == nullptr) return quex::NoResultPlace(messageBuffer);
    // savedData is not checked here but handed on as it is, null included. The release reports no
    // status, so once the slot has passed its check the host gets QUEX_OK.
    quex::ReleaseSavedFields(savedData, fieldMapSlot);
    return QUEX_OK;
}

// The unnamed first argument is ignored, so the count depends on savedData alone.
QUEX_API QuexStatus QUEX_CALL GetNRecordsInSavedData(void*, SavedDataHandle* savedData,
                                                     int32_t* recordCount,
                                                     char* messageBuffer) {
    if (recordCount == nullptr) return quex::NoResultPlace(messageBuffer);
    if (savedData == nullptr) return LibraryMessagePath(kNoSavedDataHandleText, messageBuffer);
    return quex::CountSavedRecords(savedData, recordCount, messageBuffer);
}

QUEX_API QuexStatus QUEX_CALL ReadSavedData(void*, SavedDataHandle* savedData,
                                            int32_t recordNumber, void* recordArea,
                                            int32_t areaSize, int16_t* moreRecords,
                                            char* messageBuffer) {
    // The record area counts as a result place just like moreRecords, so either one being null
    // gives the same refusal, ahead of the handle check. recordNumber and areaSize are not tested
    // here; ReadSavedRecord receives them as given, negative values included.
    if (moreRecords == nullptr || recordArea == nullptr) return quex::NoResultPlace(messageBuffer);
    if (savedData == nullptr) return LibraryMessagePath(kNoSavedDataHandleText, messageBuffer);
    return quex::ReadSavedRecord(savedData, recordNumber, recordArea, areaSize, moreRecords,
                                 messageBuffer);
}

QUEX_API QuexStatus QUEX_CALL FetchSDPersistentMemoField(SavedDataHandle* savedData,
                                                         const int32_t* reference,
                                                         void** dataSlot, char* messageBuffer) {
    if (reference == nullptr || dataSlot == nullptr) return quex::NoResultPlace(messageBuffer);
    if (savedData == nullptr) return LibraryMessagePath(kNoSavedDataHandleText, messageBuffer);
    // The reference is read here and passed as a plain number, which is why its null check must
    // come before this line. The host's variable is not needed after the call.
    return quex::FetchSavedMemo(savedData, *reference, dataSlot, messageBuffer);
}

// Only dataSlot matters; the other two arguments are ignored. There is no message buffer to fill
// and the release returns nothing, so the status is always QUEX_OK and tells the host nothing
// about the slot.
QUEX_API QuexStatus QUEX_CALL FreeSDPersistentMemoField(void*, void** dataSlot, void*) {
    quex::ReleaseSavedMemo(dataSlot);
    return QUEX_OK;
}

}  // extern "C"
