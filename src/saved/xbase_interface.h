// xbase_interface.h: the fifteen functions of the Xbase driver module (morvab.dll, morvab.so)
// and the records they exchange with the library.
//
// The library looks each function up by name right before each call (xbase_driver.h); the
// driver module implements these declarations. Every function is stdcall on Windows and
// returns a signed 32-bit result: negative is a failure code whose text
// XDBGetMsgFromResource gives, zero or positive is success. An open table is known by four
// 32-bit handles (data file, memo file, index file, "RecordNum" tag); -1 marks a closed one.
#ifndef QUEX_SAVED_XBASE_INTERFACE_H
#define QUEX_SAVED_XBASE_INTERFACE_H

#include <cstdint>

#include "platform/platform.h"
#include "quex/quex.h"

namespace quex::xbase {

constexpr std::int32_t kClosedHandle = -1;

// The name of the record-number field and of its index tag.
inline constexpr char kRecordNumName[] = "RecordNum";

#pragma pack(push, 1)
// One table field, as the library hands it to XDBCreateTableNIndex and as the driver
// describes a table's fields in XDBFetchDataFileInfo.
struct XbaseFieldDef {
    char* name;
    std::int32_t type;      // the type letter's character code: 'N', 'C', 'F', 'M', 'B', ...
    std::int32_t width;
    std::int32_t decimals;
};

// The index tag of a saved-data table.
struct XbaseTagDef {
    char* name;                 // "RecordNum"
    std::int32_t fixedValue;    // always 12
    std::int32_t keyFieldCount; // 1
    XbaseFieldDef** keyFields;  // one pointer to its own "RecordNum" definition
};
#pragma pack(pop)

// Signatures, in the order of the function table.
using InitXbaseFn = std::int32_t(QUEX_STDCALL*)(std::intptr_t startArgument);
using TermXbaseFn = std::int32_t(QUEX_STDCALL*)(char* message);
using GetMsgFromResourceFn = std::int32_t(QUEX_STDCALL*)(std::int32_t code, char* message);
using CreateTableNIndexFn = std::int32_t(QUEX_STDCALL*)(
    const char* dataPath, std::int32_t fieldCount, XbaseFieldDef** fields,
    std::int32_t reserved, std::int32_t tagCount, XbaseTagDef** tags, std::int16_t memoFlag);
using OpenForWriteAndReadFn = std::int32_t(QUEX_STDCALL*)(
    const char* dataPath, const char* memoPath, const char* indexPath, const char* tagName,
    std::int32_t* data, std::int32_t* memo, std::int32_t* index, std::int32_t* tag,
    std::int32_t mode, char* message);
using CloseDataFileFn = std::int32_t(QUEX_STDCALL*)(std::int32_t* data, std::int32_t* index,
                                                     std::int32_t* memo, std::int32_t* tag,
                                                     char* message);
using DropTableFn = std::int32_t(QUEX_STDCALL*)(std::int32_t* data, char* message);
// kind is 'N' (value: 8-byte double), 'C' and 'M' (terminated text) or 'B' (bytes, whose
// length comes as decimal text in the last argument instead of the message buffer).
using PutFieldDataFn = std::int32_t(QUEX_STDCALL*)(std::int32_t data, std::int32_t memo,
                                                    const void* value, std::int32_t kind,
                                                    std::uint16_t fieldIndex,
                                                    std::int32_t reserved, char* message);
using InsertRecordAndTagFn = std::int32_t(QUEX_STDCALL*)(std::int32_t data,
                                                          std::int32_t reserved,
                                                          std::int32_t* recordOut,
                                                          std::int16_t reserved2,
                                                          std::int32_t tag, char* message);
using FetchDataFileInfoFn = std::int32_t(QUEX_STDCALL*)(std::int32_t* data,
                                                         std::int32_t* fieldCount,
                                                         std::int32_t* reserved,
                                                         XbaseFieldDef*** descriptors,
                                                         char* message);
using FreeSavedDataInfoFn = std::int32_t(QUEX_STDCALL*)(std::int32_t fieldCount,
                                                         XbaseFieldDef** descriptors,
                                                         char* message);
using NRecurringRecordsToReadFn = std::int32_t(QUEX_STDCALL*)(std::int32_t data,
                                                               std::int32_t* count,
                                                               char* message);
// recordArea, entries and areaSize: the host's record area laid out by the field map, which
// the driver fills and never writes past; recordNumber counts from 1. flag is written 0 when
// the record number is past the last record.
using ReadRecordByRecnoOrKeyFn = std::int32_t(QUEX_STDCALL*)(
    std::int32_t* data, std::int32_t* tag, void* key1, void* key2, void* key3,
    std::int16_t* reserved, void* recordArea, FieldMapEntry** entries, std::int32_t areaSize,
    std::int32_t* recordNumber, std::int16_t* flag);
// reference > 0: a text memo, *data receives a terminated copy; < 0: a binary memo, *data
// receives the bytes and message their length as decimal text; 0: no data, length 0.
using FetchPersistentMemoFieldFn = std::int32_t(QUEX_STDCALL*)(std::int32_t memo,
                                                                std::int32_t reference,
                                                                void** data, char* message);
using FreePersistentMemoFieldFn = std::int32_t(QUEX_STDCALL*)(void** data, char* message,
                                                               std::int32_t binary);

}  // namespace quex::xbase

#endif  // QUEX_SAVED_XBASE_INTERFACE_H
