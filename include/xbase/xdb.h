/*
 * xdb.h: the fifteen functions of the Xbase driver module (morvab.dll, morvab.so) and the
 * records they exchange with the query library.
 *
 * The library looks each function up by name right before each call; a driver module exports
 * these functions under these names. Every function uses XDB_CALL and returns a signed 32-bit
 * result: negative is a failure code whose text XDBGetMsgFromResource gives, zero or positive is
 * success. An open table is known by four 32-bit handles (data file, memo file, index file,
 * "RecordNum" tag); XDB_CLOSED_HANDLE marks a closed one. Every message argument is a buffer of
 * at least 255 characters that receives a terminated text.
 *
 * Records are read through the host's field map (FieldMapEntry, quex/quex.h), which says where
 * each field lands in the host's record area.
 *
 * This header is C and C++ alike and needs nothing but <stdint.h> and quex/quex.h.
 */
#ifndef XBASE_XDB_H
#define XBASE_XDB_H

#include <stdint.h>

#include "../quex/quex.h"

#if defined(_WIN32)
#define XDB_CALL __stdcall
#else
#define XDB_CALL
#endif

/* ---- Results and handles -------------------------------------------------------------------- */

#define XDB_CLOSED_HANDLE (-1)   /* a handle of no open file or tag */
#define XDB_RECORD_NUM_NAME "RecordNum" /* the record-number field and its index tag */
#define XDB_TAG_FIXED_VALUE 12   /* XbaseTagDef.fixedValue */

/* ---- Records -------------------------------------------------------------------------------- */

#pragma pack(push, 1)
/* One table field, as the library hands it to XDBCreateTableNIndex and as the driver describes
 * a table's fields in XDBFetchDataFileInfo. */
typedef struct XbaseFieldDef {
    char *name;
    int32_t type; /* the type letter's character code: 'N', 'C', 'F', 'M', 'B', ... */
    int32_t width;
    int32_t decimals;
} XbaseFieldDef;

/* The index tag of a saved-data table. */
typedef struct XbaseTagDef {
    char *name;                /* XDB_RECORD_NUM_NAME */
    int32_t fixedValue;        /* always XDB_TAG_FIXED_VALUE */
    int32_t keyFieldCount;     /* 1 */
    XbaseFieldDef **keyFields; /* one pointer to its own "RecordNum" definition */
} XbaseTagDef;
#pragma pack(pop)

/* ---- The fifteen functions, in the order of the function table ------------------------------ */

/* XDBInitXbase: starts the driver with the host's start argument, passed through. */
typedef int32_t(XDB_CALL *XdbInitXbaseFn)(intptr_t startArgument);
/* XDBTermXbase: stops the driver; every table still open is closed. */
typedef int32_t(XDB_CALL *XdbTermXbaseFn)(char *message);
/* XDBGetMsgFromResource: the text of a failure code. */
typedef int32_t(XDB_CALL *XdbGetMsgFromResourceFn)(int32_t code, char *message);
/* XDBCreateTableNIndex: creates the data, memo (memoFlag non-zero) and index files. */
typedef int32_t(XDB_CALL *XdbCreateTableNIndexFn)(const char *dataPath, int32_t fieldCount,
                                                  XbaseFieldDef **fields, int32_t reserved,
                                                  int32_t tagCount, XbaseTagDef **tags,
                                                  int16_t memoFlag);
/* XDBOpenForWriteAndRead: opens a table and stores its four handles. */
typedef int32_t(XDB_CALL *XdbOpenForWriteAndReadFn)(const char *dataPath, const char *memoPath,
                                                    const char *indexPath, const char *tagName,
                                                    int32_t *data, int32_t *memo, int32_t *index,
                                                    int32_t *tag, int32_t mode, char *message);
/* XDBCloseDataFile: closes a table; its handles become XDB_CLOSED_HANDLE. */
typedef int32_t(XDB_CALL *XdbCloseDataFileFn)(int32_t *data, int32_t *index, int32_t *memo,
                                              int32_t *tag, char *message);
/* XDBDropTable: closes and deletes a table's files. */
typedef int32_t(XDB_CALL *XdbDropTableFn)(int32_t *data, char *message);
/* XDBPutFieldData: sets a field of the record being built. kind is 'N' (value: 8-byte double),
 * 'C' and 'M' (terminated text) or 'B' (bytes, whose length comes as decimal text in the last
 * argument instead of the message buffer). */
typedef int32_t(XDB_CALL *XdbPutFieldDataFn)(int32_t data, int32_t memo, const void *value,
                                             int32_t kind, uint16_t fieldIndex,
                                             int32_t reserved, char *message);
/* XDBInsertRecordAndTag: appends the record being built and its index key. */
typedef int32_t(XDB_CALL *XdbInsertRecordAndTagFn)(int32_t data, int32_t reserved,
                                                   int32_t *recordOut, int16_t reserved2,
                                                   int32_t tag, char *message);
/* XDBFetchDataFileInfo: the table's field descriptions, freed by XDBFreeSavedDataInfo. */
typedef int32_t(XDB_CALL *XdbFetchDataFileInfoFn)(int32_t *data, int32_t *fieldCount,
                                                  int32_t *reserved,
                                                  XbaseFieldDef ***descriptors, char *message);
typedef int32_t(XDB_CALL *XdbFreeSavedDataInfoFn)(int32_t fieldCount,
                                                  XbaseFieldDef **descriptors, char *message);
/* XDBNRecurringRecordsToRead: the number of records. */
typedef int32_t(XDB_CALL *XdbNRecurringRecordsToReadFn)(int32_t data, int32_t *count,
                                                        char *message);
/* XDBReadRecordByRecnoOrKey: recordArea, entries and areaSize are the host's record area laid
 * out by the field map, which the driver fills and never writes past; recordNumber counts from
 * 1. flag is written 0 when the record number is past the last record. */
typedef int32_t(XDB_CALL *XdbReadRecordByRecnoOrKeyFn)(int32_t *data, int32_t *tag, void *key1,
                                                       void *key2, void *key3, int16_t *reserved,
                                                       void *recordArea, FieldMapEntry **entries,
                                                       int32_t areaSize, int32_t *recordNumber,
                                                       int16_t *flag);
/* XDBFetchPersistentMemoField: reference > 0: a text memo, *data receives a terminated copy;
 * < 0: a binary memo, *data receives the bytes and message their length as decimal text; 0: no
 * data, length 0. The copy is freed by XDBFreePersistentMemoField. */
typedef int32_t(XDB_CALL *XdbFetchPersistentMemoFieldFn)(int32_t memo, int32_t reference,
                                                         void **data, char *message);
typedef int32_t(XDB_CALL *XdbFreePersistentMemoFieldFn)(void **data, char *message,
                                                        int32_t binary);

#ifdef __cplusplus
#include <type_traits>
/* For a module's own source, after its definitions of the fifteen functions: each has exactly
 * the type the library calls it through. */
#define XDB_CHECK_TYPE(name) static_assert(std::is_same_v<decltype(&XDB##name), Xdb##name##Fn>)
#define XDB_CHECK_FUNCTION_TYPES()            \
    XDB_CHECK_TYPE(InitXbase);                \
    XDB_CHECK_TYPE(TermXbase);                \
    XDB_CHECK_TYPE(GetMsgFromResource);       \
    XDB_CHECK_TYPE(CreateTableNIndex);        \
    XDB_CHECK_TYPE(OpenForWriteAndRead);      \
    XDB_CHECK_TYPE(CloseDataFile);            \
    XDB_CHECK_TYPE(DropTable);                \
    XDB_CHECK_TYPE(PutFieldData);             \
    XDB_CHECK_TYPE(InsertRecordAndTag);       \
    XDB_CHECK_TYPE(FetchDataFileInfo);        \
    XDB_CHECK_TYPE(FreeSavedDataInfo);        \
    XDB_CHECK_TYPE(NRecurringRecordsToRead);  \
    XDB_CHECK_TYPE(ReadRecordByRecnoOrKey);   \
    XDB_CHECK_TYPE(FetchPersistentMemoField); \
    XDB_CHECK_TYPE(FreePersistentMemoField);
#endif

#endif /* XBASE_XDB_H */
