// transfer_entries.cpp: the row-transfer entry declared in quex.h. It checks the handles it is
// given and calls TransferNextRow (row_transfer.h).
#include "frame/message_paths.h"
#include "quex/quex.h"
#include "saved/saved_messages.h"
#include "transfer/row_transfer.h"

// Guards the row transfer against null arguments before a handle is touched. The result place is
// checked first because it is written next. From then on the host reads 0 there, on both
// null-handle returns too, unless a record was really appended.
extern "C" QUEX_API QuexStatus QUEX_CALL ReadNextDynaSetRecord(QueryHandle* query,
                                                               SavedDataHandle* savedData,
                                                               int16_t* recordAppended,
                                                               char* messageBuffer) {
    if (recordAppended == nullptr) return quex::NoResultPlace(messageBuffer);
    *recordAppended = 0;
    if (query == nullptr) return quex::LibraryMessagePath(quex::kNoQueryHandleText, messageBuffer);
    if (savedData == nullptr) {
        return quex::LibraryMessagePath(quex::kNoSavedDataHandleText, messageBuffer);
    }
    return quex::TransferNextRow(query, savedData, recordAppended, messageBuffer);
}
