// row_transfer.cpp: one result row becomes one saved-data record.
#include "transfer/row_transfer.h"

#include "frame/library_state.h"
#include "frame/message_paths.h"
#include "frame/xbase_driver.h"
#include "saved/saved_messages.h"
#include "transfer/value_conversion.h"

namespace quex {

QuexStatus TransferNextRow(QueryHandle* query, SavedDataHandle* handle,
                           std::int16_t* recordAppended, char* message) {
    *recordAppended = 0;
    const FieldMap* map = handle->fieldMap;
    if (map == nullptr) return LibraryMessagePath(kNoFieldMapText, message);
    // The layout, with its record area, is read from the map once and serves every row of
    // the handle: a row costs no allocation.
    const RowLayout* layout = handle->RowLayoutOfMap();
    if (layout == nullptr) return QUEX_STATUS_NO_MEMORY;

    // The number is put before the fetch, so the call that finds no more rows leaves a
    // pending number that is never appended.
    double& number = Library().runningRecordNumber;
    number += 1;
    const xdb::FieldPutter put(handle->DataFile(), handle->MemoFile());
    std::int32_t result = put.Put(&number, 'N', 0, message);
    if (result < 0) return XbaseMessagePath(result, message);

    Cursor& cursor = query->cursor;
    std::uint16_t code = cursor.NextRow();
    if (code == OCI7_NO_DATA_FOUND) {
        number = 0;
        return QUEX_OK;
    }
    if (code != 0) {
        return OracleMessagePath(cursor, message);
    }

    QuexStatus status = ConvertRow(*layout, put, cursor, message);
    if (status != QUEX_OK) return status;
    result = put.Insert(handle->Tag(), message);
    if (result < 0) return XbaseMessagePath(result, message);
    *recordAppended = 1;
    ++handle->appendedRecords;
    return QUEX_OK;
}

}  // namespace quex
