/*
 * quex.h: the public interface of the quex query library.
 *
 * A report engine (the host) describes the data of a report in the byte-packed records below,
 * asks the library for the Oracle SELECT statement, runs it on a cursor the host opened, and
 * copies the rows into a local Xbase table (the saved data) that it reads back later without
 * the server. This header is all a host needs: every entry point with the records it takes,
 * and the status codes.
 *
 * Conventions shared by every entry point:
 *   - stdcall on 32-bit Windows, exported under its undecorated name; the result is a status
 *     (QUEX_OK and the other QUEX_STATUS_* values) in the low 16 bits;
 *   - a "slot" is the address of the host's own pointer variable that receives a result;
 *   - a message buffer is the host's buffer of at least QUEX_MESSAGE_BUFFER_SIZE characters
 *     that receives a failure text when the status is QUEX_STATUS_FAILED;
 *   - the host owns every record it passes and keeps it valid for the whole call; the library
 *     keeps no pointer into them after the call, except the login area named by the host's
 *     cursor record, which must outlive the query handle made from it;
 *   - texts are single-byte ANSI strings ending in a zero byte;
 *   - the host calls from one thread, one call at a time.
 *
 * Records are byte-packed and little-endian. On 32-bit Windows every pointer is 32 bits wide
 * and the sizes given in the comments hold exactly; a 64-bit build keeps the packing with
 * 64-bit pointers.
 */
#ifndef QUEX_QUEX_H
#define QUEX_QUEX_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define QUEX_CALL __stdcall
#if defined(QUEX_BUILDING_LIBRARY)
#define QUEX_API
#else
#define QUEX_API __declspec(dllimport)
#endif
#else
#define QUEX_CALL
#define QUEX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status codes -------------------------------------------------------------------------- */

typedef uint16_t QuexStatus;

#define QUEX_OK 0                      /* success; also "no more rows" for row transfer */
#define QUEX_STATUS_FAILED 1           /* the message buffer holds the Oracle or Xbase text */
#define QUEX_STATUS_NO_MEMORY 2        /* a memory allocation failed */
#define QUEX_STATUS_CANNOT_COUNT 7     /* the result columns could not be counted; no message */
#define QUEX_STATUS_NO_OPTIONS 12      /* the connection record has no option block */
#define QUEX_STATUS_NO_XBASE_MODULE 13 /* the Xbase driver module could not be loaded */

#define QUEX_MESSAGE_BUFFER_SIZE 255

/* ---- Query description: what a report needs ------------------------------------------------ */

#pragma pack(push, 1)

/* A table of the FROM list. name: the full name, optionally "owner." before it and "@link"
 * after it. alias: the name every other record uses for this table; the library replaces its
 * blanks and dots in place while building. 20 bytes. */
typedef struct TableEntry {
    char *name;
    char *alias;
    uint8_t reserved[10];
    int16_t omit;           /* 0: listed in FROM; any other value: not listed */
} TableEntry;

/* Summary operations (aggregate fields). */
#define QUEX_AGGREGATE_NONE 0
#define QUEX_AGGREGATE_SUM 1
#define QUEX_AGGREGATE_AVG 2
#define QUEX_AGGREGATE_MAX 3
#define QUEX_AGGREGATE_MIN 4
#define QUEX_AGGREGATE_COUNT 5

/* A field of the select list. 18 bytes. */
typedef struct SelectField {
    uint16_t aggregate;     /* QUEX_AGGREGATE_*; 0 makes it a grouping field */
    int16_t distinct;       /* 1: DISTINCT inside the summary's parentheses */
    int16_t expression;     /* 1: text is an SQL expression written unchanged */
    char *text;             /* column name or expression */
    char *tableAlias;       /* alias of the owning table; not read for expressions */
    char *heading;          /* may be null: the name kept for the saved-data field */
} SelectField;

/* Data types of a FieldRef: how values compared with the field are written. */
#define QUEX_DATA_NUMBER 2        /* any code not listed below: the value text unchanged */
#define QUEX_DATA_DATE 9          /* year at characters 7-10, month 13-14, day 17-18 */
#define QUEX_DATA_DATETIME 10     /* written as an ODBC timestamp escape */
#define QUEX_DATA_STRING 11       /* a quoted string literal */
#define QUEX_DATA_DATE_TEXT 255   /* TO_DATE of the text less its last three characters */

/* The field that sort keys, conditions and links point to. 12 bytes. */
typedef struct FieldRef {
    uint16_t aggregate;
    int16_t distinct;
    int16_t expression;
    char *text;
    uint16_t dataType;      /* QUEX_DATA_* */
} FieldRef;

/* Link operators. */
#define QUEX_LINK_EQUAL 3
#define QUEX_LINK_LEFT_OUTER 4
#define QUEX_LINK_RIGHT_OUTER 5
#define QUEX_LINK_GREATER 7
#define QUEX_LINK_LESS 8
#define QUEX_LINK_GREATER_EQUAL 9
#define QUEX_LINK_LESS_EQUAL 10
#define QUEX_LINK_NOT_EQUAL 11

/* A join of columns of one table to columns of another. 26 bytes. */
typedef struct LinkEntry {
    TableEntry *fromTable;
    TableEntry *toTable;
    uint16_t fromColumnCount;
    FieldRef **fromColumns;
    uint16_t toColumnCount;
    FieldRef **toColumns;
    uint16_t op;            /* QUEX_LINK_* */
    uint8_t reserved[2];
    uint16_t depth;         /* written by the library when there are two or more links */
} LinkEntry;

/* Sort directions. */
#define QUEX_SORT_ASCENDING 0
#define QUEX_SORT_DESCENDING 1
#define QUEX_SORT_GROUP_ONLY 2  /* grouping only: not written in ORDER BY */

/* 6 bytes. */
typedef struct SortKey {
    FieldRef *field;
    uint16_t direction;     /* QUEX_SORT_* */
} SortKey;

/* 8 bytes. */
typedef struct SortEntry {
    char *tableAlias;       /* not read for expressions */
    SortKey *key;
} SortEntry;

/* 4 bytes. For date and date-time fields the library replaces text by its finished literal
 * while building, so a description is built once. */
typedef struct ConditionValue {
    char *text;
} ConditionValue;

/* Selection operators. */
#define QUEX_OP_NONE 0
#define QUEX_OP_EQUAL 1
#define QUEX_OP_NOT_EQUAL 2
#define QUEX_OP_LESS 3
#define QUEX_OP_NOT_LESS 4
#define QUEX_OP_GREATER 5
#define QUEX_OP_NOT_GREATER 6
#define QUEX_OP_BETWEEN 7
#define QUEX_OP_NOT_BETWEEN 8
#define QUEX_OP_IN 9
#define QUEX_OP_NOT_IN 10
#define QUEX_OP_STARTS_WITH 13
#define QUEX_OP_NOT_STARTS_WITH 14
#define QUEX_OP_LIKE 15
#define QUEX_OP_NOT_LIKE 16
#define QUEX_OP_EQUAL_TOO 17
#define QUEX_OP_GROUP_AND 18    /* grouped selection list only */
#define QUEX_OP_GROUP_END 19
#define QUEX_OP_GROUP_START 20

/* 12 bytes. */
typedef struct Condition {
    FieldRef *field;
    uint16_t op;            /* QUEX_OP_* */
    uint16_t valueCount;
    ConditionValue **values;
} Condition;

/* 8 bytes. */
typedef struct SelectionEntry {
    char *tableAlias;       /* not read for expressions */
    Condition *condition;
} SelectionEntry;

/* The top record of a query description. 48 bytes. Every list is a count and an array of
 * that many pointers to entry records. */
typedef struct QueryDescription {
    int16_t distinct;       /* 1: SELECT DISTINCT */
    uint16_t tableCount;
    TableEntry **tables;
    uint16_t selectCount;
    SelectField **selectFields;
    uint8_t reserved1[2];
    uint16_t selectionCount;
    SelectionEntry **selections;
    uint8_t reserved2[6];
    uint16_t sortCount;
    SortEntry **sorts;
    uint16_t linkCount;
    LinkEntry **links;      /* reordered by depth when there are two or more */
    uint16_t groupedSelectionCount;
    SelectionEntry **groupedSelections;
    int16_t groupedSelectionFlag;  /* not 0: the grouped selection list is written */
} QueryDescription;

/* ---- Connection: the host's open Oracle login and cursor ----------------------------------- */

/* The 11 bytes the library copies and otherwise leaves alone. */
typedef struct OptionBlock {
    uint8_t flag;
    uint16_t values[5];
} OptionBlock;

/* 184 bytes. cursorArea and loginArea are the OCI 7 cursor and login data areas that the host
 * opened; the library works on its own copy of the cursor area. */
typedef struct HostCursorRecord {
    uint8_t reserved1[20];
    uint8_t cursorArea[64];
    uint8_t reserved2[64];
    void *loginArea;
    uint8_t reserved3[30];
    uint16_t connected;     /* non-zero: the cursor area is open and usable */
} HostCursorRecord;

typedef struct ServerRecord {
    uint8_t reserved[260];
    HostCursorRecord cursor;
} ServerRecord;

/* 32 bytes. A null options pointer makes every entry that takes this record return
 * QUEX_STATUS_NO_OPTIONS. */
typedef struct ConnectionRecord {
    uint8_t reserved1[8];
    ServerRecord *server;
    int32_t reserved2[4];
    OptionBlock *options;
} ConnectionRecord;

/* ---- Saved data ---------------------------------------------------------------------------- */

/* Value types of field-map entries. */
#define QUEX_VALUE_LOGICAL 0
#define QUEX_VALUE_INTEGER 4      /* 32-bit signed; "RecordNum" */
#define QUEX_VALUE_DOUBLE 6       /* 8-byte floating point */
#define QUEX_VALUE_DATE 9
#define QUEX_VALUE_DATETIME 10
#define QUEX_VALUE_TEXT 11        /* terminated text */
#define QUEX_VALUE_MEMO 13        /* memo text reference */
#define QUEX_VALUE_BINARY 14      /* binary memo reference */

/* One field of a saved record. 16 bytes. */
typedef struct FieldMapEntry {
    char *name;
    int16_t valueType;      /* QUEX_VALUE_* */
    int16_t columnPosition; /* 0 for "RecordNum", else the select-list position from 1 */
    int16_t offset;         /* start of the field's slot in a record */
    int16_t slotSize;
    int16_t declaredWidth;
    int16_t sourceType;
} FieldMapEntry;

/* The layout of one saved record, owned by the saved-data handle. 8 bytes. */
typedef struct FieldMap {
    FieldMapEntry **entries;
    uint16_t count;
    uint16_t recordSize;
} FieldMap;

/* Names the saved data: dataPath is the full path of the data file with its extension; the
 * memo file (".dbt") and the index file (".mdx") sit beside it. Only the path is read. */
typedef struct SavedDataDescriptor {
    uint8_t reserved[256];
    char dataPath[260];
} SavedDataDescriptor;

#pragma pack(pop)

/* Handles the library owns; the host holds pointers to them between calls. */
typedef struct QueryHandle QueryHandle;
typedef struct SavedDataHandle SavedDataHandle;

/* ---- Library lifecycle --------------------------------------------------------------------- */

/* First call: chooses the language module, loads the Xbase driver module and starts it with
 * startArgument, passed through unchanged. QUEX_OK, or QUEX_STATUS_NO_XBASE_MODULE. */
QUEX_API QuexStatus QUEX_CALL InitQuexLib(intptr_t startArgument);

/* Last call: releases the language module and stops the driver. When the driver fails to stop,
 * its message is in messageBuffer and it stays loaded. */
QUEX_API QuexStatus QUEX_CALL TermQuexLib(char *messageBuffer);

/* Writes 1 and 0. reserved is not read. */
QUEX_API QuexStatus QUEX_CALL QuexLibVersionNumber(uint16_t *major, uint16_t *minor, void *reserved);

/* Reads nothing, writes nothing, returns QUEX_OK. */
QUEX_API QuexStatus QUEX_CALL CanReadDetailAndTotal(void *a, void *b, void *c);

/* ---- Statement text ------------------------------------------------------------------------ */

/* Builds the Oracle SELECT statement for description and stores it in *textSlot; the text is
 * the host's until it hands it to FreeSQLQuery. Of connection only the options pointer is read.
 * While building, the library writes into the description in exactly three ways: with two or
 * more links it sets each link's depth and sorts the link array by depth; it replaces blanks and
 * dots of every alias it writes by the substitute character, in place; and it points each value
 * of a written date or date-time condition at the finished literal (which it never releases).
 * A description is therefore built once. messageBuffer is not written.
 * QUEX_OK; QUEX_STATUS_NO_OPTIONS when connection has no option block (nothing is written);
 * QUEX_STATUS_NO_MEMORY when the text cannot be allocated (*textSlot is left as it was and the
 * date values keep the host's texts). */
QUEX_API QuexStatus QUEX_CALL BuildSQLQuery(ConnectionRecord *connection,
                                            QueryDescription *description, char **textSlot,
                                            char *messageBuffer);

/* Releases the text in *textSlot, if any, and sets *textSlot to null. messageBuffer is not
 * written. Always QUEX_OK. */
QUEX_API QuexStatus QUEX_CALL FreeSQLQuery(char **textSlot, char *messageBuffer);

/* ---- Query execution ----------------------------------------------------------------------- */

/* Runs statement once on the host's cursor (connection->server->cursor) to check it and to
 * count its result columns, and puts a new query handle into *slot; the rows are fetched later
 * by the saved-data entries. The library works on its own copies of the connection record,
 * the option block and the cursor area: the host's records are only read, during this call.
 * QUEX_OK; QUEX_STATUS_FAILED (the client's text in messageBuffer, *slot null; also for a
 * statement without result columns, which is no query: it has run once and is not kept);
 * QUEX_STATUS_NO_MEMORY (*slot null); QUEX_STATUS_CANNOT_COUNT (the handle in *slot, to be
 * closed with CloseSQLQuery; nothing in messageBuffer); QUEX_STATUS_NO_OPTIONS (*slot null). */
QUEX_API QuexStatus QUEX_CALL QueryExecuteSQL(ConnectionRecord *connection, QueryHandle **slot,
                                              const char *statement, char *messageBuffer);

/* Builds the SELECT statement of description (as BuildSQLQuery does) and runs it as
 * QueryExecuteSQL does. On QUEX_OK the handle's column count is the description's select count
 * and the library keeps the field names of the select list (headings, else texts) for the
 * saved data made from this handle. The statuses are those of QueryExecuteSQL, except that a
 * connection without an option block returns QUEX_STATUS_NO_OPTIONS before anything is built
 * and leaves *slot untouched, and that a statement whose result columns are not as many as the
 * select fields gives QUEX_STATUS_FAILED with a message (*slot null). */
QUEX_API QuexStatus QUEX_CALL BuildAndExecuteSQLQuery(ConnectionRecord *connection,
                                                      QueryDescription *description,
                                                      QueryHandle **slot, char *messageBuffer);

/* Releases the handle in *slot, if any, and sets *slot to null; also releases the field names
 * kept by BuildAndExecuteSQLQuery. Nothing reaches the server: the host's cursor and login stay
 * open. messageBuffer is not used. Always QUEX_OK. */
QUEX_API QuexStatus QUEX_CALL CloseSQLQuery(QueryHandle **slot, char *messageBuffer);

/* ---- Row transfer -------------------------------------------------------------------------- */

/* Appends the query's next result row to the saved data as one record, numbered by the running
 * record number (1 for the first record of each table). *recordAppended: 1 when a record was
 * appended, 0 otherwise. QUEX_OK with 0 in *recordAppended when no row is left; the host calls
 * until then. Otherwise QUEX_STATUS_FAILED (the Oracle or Xbase message), the Xbase message
 * path's status, or QUEX_STATUS_NO_MEMORY; no record was appended then. */
QUEX_API QuexStatus QUEX_CALL ReadNextDynaSetRecord(QueryHandle *query, SavedDataHandle *savedData,
                                                    int16_t *recordAppended, char *messageBuffer);

/* ---- Saved data: creating and managing ----------------------------------------------------- */

/* Makes a handle in *savedDataSlot, lays the table out from the executed query's columns,
 * creates the data file at descriptor->dataPath with its index (tag "RecordNum") and, when a
 * column becomes a memo or binary field, its memo file, opens it and executes the query again
 * for the row transfer (ReadNextDynaSetRecord). query comes from QueryExecuteSQL or
 * BuildAndExecuteSQLQuery. After a failure the handle made so far stays in the slot (release it
 * with CloseSavedData or InvalidSavedData), and the files made stay on disk. */
QUEX_API QuexStatus QUEX_CALL CreateSavedData(QueryHandle *query,
                                              const SavedDataDescriptor *descriptor,
                                              SavedDataHandle **savedDataSlot,
                                              char *messageBuffer);

/* Opens existing saved data into a new handle in *savedDataSlot and reads its field layout. */
QUEX_API QuexStatus QUEX_CALL OpenSavedData(const SavedDataDescriptor *descriptor,
                                            SavedDataHandle **savedDataSlot, char *messageBuffer);

/* Closes the table, deletes its data and memo files (the index file stays) and releases the
 * handle in *savedDataSlot, setting it to null. When the driver cannot close the table,
 * nothing is deleted or released. */
QUEX_API QuexStatus QUEX_CALL CloseSavedData(const SavedDataDescriptor *descriptor,
                                             SavedDataHandle **savedDataSlot, char *messageBuffer);

/* *hasData: with a null querySlot, 1 when the data file exists; otherwise 1 when the query in
 * *querySlot yields a further row (which moves its cursor on by one row). Always QUEX_OK. */
QUEX_API QuexStatus QUEX_CALL HasSavedData(const SavedDataDescriptor *descriptor,
                                           QueryHandle **querySlot, int16_t *hasData,
                                           char *messageBuffer);

/* Drops the table through the driver and deletes its data and index files (read-only ones
 * too), then releases savedData: the host's pointer must not be used again. The library does
 * not delete the memo file itself; the bundled driver's drop removes it with the table. */
QUEX_API QuexStatus QUEX_CALL InvalidSavedData(const SavedDataDescriptor *descriptor,
                                               SavedDataHandle *savedData, char *messageBuffer);

/* Rebuilds the saved data from query: closes the table, deletes its files, lays the table out
 * again and creates it at descriptor->dataPath, then prepares the row transfer. */
QUEX_API QuexStatus QUEX_CALL RefreshSavedData(QueryHandle *query,
                                               const SavedDataDescriptor *descriptor,
                                               SavedDataHandle *savedData, char *messageBuffer);

/* Closes the table, keeping the handle and the files; ReconnectDataSource opens it again from
 * the path given at creation or open. */
QUEX_API QuexStatus QUEX_CALL DisconnectDataSource(SavedDataHandle *savedData, char *messageBuffer);
QUEX_API QuexStatus QUEX_CALL ReconnectDataSource(SavedDataHandle *savedData, char *messageBuffer);

/* ---- Saved data: reading ------------------------------------------------------------------- */

/* *fieldMapSlot receives the handle's field map, read from the table when the handle has none.
 * The map stays the handle's: valid until FreeSavedDataInfo, RefreshSavedData or the release
 * of the handle. descriptor is not read. */
QUEX_API QuexStatus QUEX_CALL FetchSavedDataInfo(const SavedDataDescriptor *descriptor,
                                                 SavedDataHandle *savedData,
                                                 FieldMap **fieldMapSlot, char *messageBuffer);

/* Releases the handle's field map early and sets *fieldMapSlot to null. Always QUEX_OK. */
QUEX_API QuexStatus QUEX_CALL FreeSavedDataInfo(SavedDataHandle *savedData,
                                                FieldMap **fieldMapSlot, char *messageBuffer);

/* *recordCount: the records appended through the handle since it was made or refreshed, or,
 * when there are none, the records the table holds. reserved is not read. */
QUEX_API QuexStatus QUEX_CALL GetNRecordsInSavedData(void *reserved, SavedDataHandle *savedData,
                                                     int32_t *recordCount, char *messageBuffer);

/* Reads record recordNumber (from 1) into recordArea, laid out by the field map, writing no
 * more than areaSize bytes: values of types 4, 6 as numbers, 13 and 14 as memo references
 * (for FetchSDPersistentMemoField), every other type as text cut to its slot. *moreRecords is
 * set to 1 first and becomes 0 when recordNumber is past the last record. reserved is not
 * read. */
QUEX_API QuexStatus QUEX_CALL ReadSavedData(void *reserved, SavedDataHandle *savedData,
                                            int32_t recordNumber, void *recordArea,
                                            int32_t areaSize, int16_t *moreRecords,
                                            char *messageBuffer);

/* The content of a memo field, by its reference from ReadSavedData. *reference > 0, a text
 * memo: *dataSlot receives a terminated copy, released with FreeSDPersistentMemoField.
 * *reference < 0, a binary memo: *dataSlot receives the handle of an unlocked global memory
 * block (GlobalAlloc) holding the bitmap found in the memo without its 14-byte file header,
 * which the host releases with GlobalFree; null when the memo holds no bitmap. A reference of
 * 0 names no memo: *dataSlot becomes null. */
QUEX_API QuexStatus QUEX_CALL FetchSDPersistentMemoField(SavedDataHandle *savedData,
                                                         const int32_t *reference,
                                                         void **dataSlot, char *messageBuffer);

/* Releases a text memo copy in *dataSlot (null does nothing) and sets it to null. */
QUEX_API QuexStatus QUEX_CALL FreeSDPersistentMemoField(void *reserved, void **dataSlot,
                                                        void *reserved2);

/* ---- Entry points as pointer types --------------------------------------------------------- */

/* For hosts that load the library at run time (LoadLibrary and GetProcAddress, dlopen and dlsym)
 * and call each entry through a pointer: <Entry>Proc is the type of &<Entry>, and every entry is
 * exported under its plain name. */
typedef QuexStatus(QUEX_CALL *InitQuexLibProc)(intptr_t startArgument);
typedef QuexStatus(QUEX_CALL *TermQuexLibProc)(char *messageBuffer);
typedef QuexStatus(QUEX_CALL *QuexLibVersionNumberProc)(uint16_t *major, uint16_t *minor,
                                                        void *reserved);
typedef QuexStatus(QUEX_CALL *CanReadDetailAndTotalProc)(void *a, void *b, void *c);
typedef QuexStatus(QUEX_CALL *BuildSQLQueryProc)(ConnectionRecord *connection,
                                                 QueryDescription *description, char **textSlot,
                                                 char *messageBuffer);
typedef QuexStatus(QUEX_CALL *FreeSQLQueryProc)(char **textSlot, char *messageBuffer);
typedef QuexStatus(QUEX_CALL *QueryExecuteSQLProc)(ConnectionRecord *connection,
                                                   QueryHandle **slot, const char *statement,
                                                   char *messageBuffer);
typedef QuexStatus(QUEX_CALL *BuildAndExecuteSQLQueryProc)(ConnectionRecord *connection,
                                                           QueryDescription *description,
                                                           QueryHandle **slot,
                                                           char *messageBuffer);
typedef QuexStatus(QUEX_CALL *CloseSQLQueryProc)(QueryHandle **slot, char *messageBuffer);
typedef QuexStatus(QUEX_CALL *ReadNextDynaSetRecordProc)(QueryHandle *query,
                                                         SavedDataHandle *savedData,
                                                         int16_t *recordAppended,
                                                         char *messageBuffer);
typedef QuexStatus(QUEX_CALL *CreateSavedDataProc)(QueryHandle *query,
                                                   const SavedDataDescriptor *descriptor,
                                                   SavedDataHandle **savedDataSlot,
                                                   char *messageBuffer);
typedef QuexStatus(QUEX_CALL *OpenSavedDataProc)(const SavedDataDescriptor *descriptor,
                                                 SavedDataHandle **savedDataSlot,
                                                 char *messageBuffer);
typedef QuexStatus(QUEX_CALL *CloseSavedDataProc)(const SavedDataDescriptor *descriptor,
                                                  SavedDataHandle **savedDataSlot,
                                                  char *messageBuffer);
typedef QuexStatus(QUEX_CALL *HasSavedDataProc)(const SavedDataDescriptor *descriptor,
                                                QueryHandle **querySlot, int16_t *hasData,
                                                char *messageBuffer);
typedef QuexStatus(QUEX_CALL *InvalidSavedDataProc)(const SavedDataDescriptor *descriptor,
                                                    SavedDataHandle *savedData,
                                                    char *messageBuffer);
typedef QuexStatus(QUEX_CALL *RefreshSavedDataProc)(QueryHandle *query,
                                                    const SavedDataDescriptor *descriptor,
                                                    SavedDataHandle *savedData,
                                                    char *messageBuffer);
typedef QuexStatus(QUEX_CALL *DisconnectDataSourceProc)(SavedDataHandle *savedData,
                                                        char *messageBuffer);
typedef QuexStatus(QUEX_CALL *ReconnectDataSourceProc)(SavedDataHandle *savedData,
                                                       char *messageBuffer);
typedef QuexStatus(QUEX_CALL *FetchSavedDataInfoProc)(const SavedDataDescriptor *descriptor,
                                                      SavedDataHandle *savedData,
                                                      FieldMap **fieldMapSlot,
                                                      char *messageBuffer);
typedef QuexStatus(QUEX_CALL *FreeSavedDataInfoProc)(SavedDataHandle *savedData,
                                                     FieldMap **fieldMapSlot,
                                                     char *messageBuffer);
typedef QuexStatus(QUEX_CALL *GetNRecordsInSavedDataProc)(void *reserved,
                                                          SavedDataHandle *savedData,
                                                          int32_t *recordCount,
                                                          char *messageBuffer);
typedef QuexStatus(QUEX_CALL *ReadSavedDataProc)(void *reserved, SavedDataHandle *savedData,
                                                 int32_t recordNumber, void *recordArea,
                                                 int32_t areaSize, int16_t *moreRecords,
                                                 char *messageBuffer);
typedef QuexStatus(QUEX_CALL *FetchSDPersistentMemoFieldProc)(SavedDataHandle *savedData,
                                                              const int32_t *reference,
                                                              void **dataSlot,
                                                              char *messageBuffer);
typedef QuexStatus(QUEX_CALL *FreeSDPersistentMemoFieldProc)(void *reserved, void **dataSlot,
                                                             void *reserved2);

/* ---- Global memory on POSIX ---------------------------------------------------------------- */

/* A binary memo reaches the host as a global memory block, which the host releases with
 * GlobalFree. On Windows these are kernel32's (<windows.h>). On POSIX the library exports them
 * with the meaning of movable blocks: GlobalAlloc gives a handle (null on failure; GMEM_ZEROINIT
 * clears the bytes), GlobalLock its address, GlobalUnlock returns non-zero while it stays
 * locked, GlobalFree returns null on success and the handle itself for what is not a live
 * block, GlobalSize gives its size in bytes (0 for a bad handle). */
#if !defined(_WIN32)
#ifndef GMEM_MOVEABLE
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#endif
QUEX_API void *GlobalAlloc(unsigned flags, size_t bytes);
QUEX_API void *GlobalLock(void *handle);
QUEX_API int GlobalUnlock(void *handle);
QUEX_API void *GlobalFree(void *handle);
QUEX_API size_t GlobalSize(void *handle);
#endif

#ifdef __cplusplus
}
#endif

#endif /* QUEX_QUEX_H */
