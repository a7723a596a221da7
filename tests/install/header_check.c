/* The public headers as a C host compiles them, with every warning an error (strict C99).
 * Each entry is assigned to its pointer type: a type that drifts from the declaration is a
 * constraint violation, so the build fails rather than a host's call through the pointer. */
#include <ociw32/ociw32.h>
#include <quex/quex.h>

struct EntryPointers {
    InitQuexLibProc initQuexLib;
    TermQuexLibProc termQuexLib;
    QuexLibVersionNumberProc quexLibVersionNumber;
    CanReadDetailAndTotalProc canReadDetailAndTotal;
    BuildSQLQueryProc buildSQLQuery;
    FreeSQLQueryProc freeSQLQuery;
    QueryExecuteSQLProc queryExecuteSQL;
    BuildAndExecuteSQLQueryProc buildAndExecuteSQLQuery;
    CloseSQLQueryProc closeSQLQuery;
    ReadNextDynaSetRecordProc readNextDynaSetRecord;
    CreateSavedDataProc createSavedData;
    OpenSavedDataProc openSavedData;
    CloseSavedDataProc closeSavedData;
    HasSavedDataProc hasSavedData;
    InvalidSavedDataProc invalidSavedData;
    RefreshSavedDataProc refreshSavedData;
    DisconnectDataSourceProc disconnectDataSource;
    ReconnectDataSourceProc reconnectDataSource;
    FetchSavedDataInfoProc fetchSavedDataInfo;
    FreeSavedDataInfoProc freeSavedDataInfo;
    GetNRecordsInSavedDataProc getNRecordsInSavedData;
    ReadSavedDataProc readSavedData;
    FetchSDPersistentMemoFieldProc fetchSDPersistentMemoField;
    FreeSDPersistentMemoFieldProc freeSDPersistentMemoField;
};

const struct EntryPointers kQuexHeaderCheckEntries = {
    &InitQuexLib,
    &TermQuexLib,
    &QuexLibVersionNumber,
    &CanReadDetailAndTotal,
    &BuildSQLQuery,
    &FreeSQLQuery,
    &QueryExecuteSQL,
    &BuildAndExecuteSQLQuery,
    &CloseSQLQuery,
    &ReadNextDynaSetRecord,
    &CreateSavedData,
    &OpenSavedData,
    &CloseSavedData,
    &HasSavedData,
    &InvalidSavedData,
    &RefreshSavedData,
    &DisconnectDataSource,
    &ReconnectDataSource,
    &FetchSavedDataInfo,
    &FreeSavedDataInfo,
    &GetNRecordsInSavedData,
    &ReadSavedData,
    &FetchSDPersistentMemoField,
    &FreeSDPersistentMemoField,
};

#if !defined(_WIN32)
/* The global-memory functions a POSIX host calls, with the Windows signatures. */
void *(*const kQuexHeaderCheckAlloc)(unsigned, size_t) = &GlobalAlloc;
void *(*const kQuexHeaderCheckLock)(void *) = &GlobalLock;
int (*const kQuexHeaderCheckUnlock)(void *) = &GlobalUnlock;
void *(*const kQuexHeaderCheckFree)(void *) = &GlobalFree;
size_t (*const kQuexHeaderCheckSize)(void *) = &GlobalSize;
const unsigned kQuexHeaderCheckFlags = GHND;
#endif
