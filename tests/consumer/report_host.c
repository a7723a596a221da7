/* report_host.c: the smallest report host, built against an installed library.
 *
 *   report_host DATABASE OUT.dbf
 *
 * Finds one entry by name through its pointer type, starts the library, logs on to DATABASE
 * through the Oracle client, runs a one-table report (customers by name) into the saved data
 * OUT.dbf and reads its first record back. Prints the statement, "records: N" and
 * "first: NAME|COUNTRY"; exits 0 on success, 1 with the failing call on stderr otherwise. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <ociw32/ociw32.h>
#include <quex/quex.h>

/* Takes the library through one whole life in a fixed order: start, build, execute, transfer rows,
   read back, stop. The library calls that report text share this one buffer, and Fail prints
   whatever it holds. Static storage starts it as an empty text, so a failure before the first
   message still prints cleanly. An early return releases nothing and leaves that to the end of the
   process. */
static char g_message[QUEX_MESSAGE_BUFFER_SIZE + 1];

/* Returns 1 so that main can return its result directly; the status is only printed and never
   becomes the exit code. Calls that take no buffer, such as OciLogOn, print an empty text here. */
static int Fail(const char *call, int status) {
    fprintf(stderr, "%s: status %d: %s\n", call, status, g_message);
    return 1;
}

/* The version entry looked up by its plain name, as a host loading at run time does. */
static QuexLibVersionNumberProc VersionEntry(void) {
    QuexLibVersionNumberProc entry = NULL;
#if defined(_WIN32)
    /* GetModuleHandleA finds only a module already in the process and adds no reference, so
       nothing has to be freed afterwards. */
    FARPROC found = GetProcAddress(GetModuleHandleA("quex.dll"), "QuexLibVersionNumber");
    memcpy(&entry, &found, sizeof entry);
#else
    void *found = dlsym(RTLD_DEFAULT, "QuexLibVersionNumber");
    /* Copying the pointer's bytes avoids a cast from an object pointer to a function pointer,
       which ISO C does not define. */
    memcpy(&entry, &found, sizeof entry);
#endif
    return entry;
}

/* Prints a field of the record area by its map entry. */
static void PrintField(const FieldMapEntry *entry, const unsigned char *area) {
    if (entry->valueType == QUEX_VALUE_INTEGER) {
        int32_t value;
        /* The offset need not be aligned for a 4-byte integer, so the value is copied out and not
           read through a cast pointer. */
        memcpy(&value, area + entry->offset, sizeof value);
        printf("%ld", (long)value);
    } else if (entry->valueType == QUEX_VALUE_TEXT) {
        /* The precision limits the read to the slot even if no terminator is found in it; a
           terminator ends the text earlier. */
        printf("%.*s", entry->slotSize, (const char *)area + entry->offset);
    }
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: report_host DATABASE OUT.dbf\n");
        return 2;
    }
    QuexLibVersionNumberProc version = VersionEntry();
    uint16_t major = 0, minor = 0;
    if (version == NULL || version(&major, &minor, NULL) != QUEX_OK) {
        fprintf(stderr, "QuexLibVersionNumber not found by name\n");
        return 1;
    }
    printf("version: %u.%u\n", major, minor);

    QuexStatus status = InitQuexLib(0);
    if (status != QUEX_OK) return Fail("InitQuexLib", status);

    /* Static storage zeroes these three, while the structures on the stack below need their memset
       before single fields are set. */
    static ServerRecord server;
    static OptionBlock options;
    static OciLoginArea login;
    if (OciLogOn(&login, argv[1]) != 0) return Fail("OciLogOn", 1);
    if (OciOpenCursor(server.cursor.cursorArea, &login) != 0) return Fail("OciOpenCursor", 1);
    /* The host links the open cursor to its login and marks it connected itself, before the
       connection record is handed to the library. */
    server.cursor.loginArea = &login;
    server.cursor.connected = 1;
    ConnectionRecord connection;
    memset(&connection, 0, sizeof connection);
    connection.server = &server;
    connection.options = &options;

    /* CUSTOMERS c: NAME and COUNTRY, sorted by NAME. */
    char tableName[] = "CUSTOMERS", alias[] = "c";
    char nameColumn[] = "NAME", countryColumn[] = "COUNTRY";
    char nameHeading[] = "Customer", countryHeading[] = "Country";
    TableEntry table;
    memset(&table, 0, sizeof table);
    table.name = tableName;
    table.alias = alias;
    /* The description holds pointers into main's locals, which live until main returns and so
       outlast both calls that read them. */
    TableEntry *tables[] = {&table};
    SelectField name, country;
    memset(&name, 0, sizeof name);
    memset(&country, 0, sizeof country);
    name.text = nameColumn;
    name.tableAlias = alias;
    name.heading = nameHeading;
    country.text = countryColumn;
    country.tableAlias = alias;
    country.heading = countryHeading;
    SelectField *fields[] = {&name, &country};
    FieldRef sortField;
    memset(&sortField, 0, sizeof sortField);
    sortField.text = nameColumn;
    sortField.dataType = QUEX_DATA_STRING;
    SortKey sortKey = {&sortField, QUEX_SORT_ASCENDING};
    SortEntry sort = {alias, &sortKey};
    SortEntry *sorts[] = {&sort};
    QueryDescription description;
    memset(&description, 0, sizeof description);
    description.tableCount = 1;
    description.tables = tables;
    description.selectCount = 2;
    description.selectFields = fields;
    description.sortCount = 1;
    description.sorts = sorts;

    char *statement = NULL;
    /* This text is only printed and freed; BuildAndExecuteSQLQuery gets the description again, not
       this statement. */
    status = BuildSQLQuery(&connection, &description, &statement, g_message);
    if (status != QUEX_OK) return Fail("BuildSQLQuery", status);
    printf("statement:\n%s\n", statement);
    FreeSQLQuery(&statement, g_message);

    QueryHandle *query = NULL;
    status = BuildAndExecuteSQLQuery(&connection, &description, &query, g_message);
    if (status != QUEX_OK) return Fail("BuildAndExecuteSQLQuery", status);

    SavedDataDescriptor descriptor;
    memset(&descriptor, 0, sizeof descriptor);
    /* A path as long as the array is refused too, because strcpy also writes the terminator. */
    if (strlen(argv[2]) >= sizeof descriptor.dataPath) return Fail("output path too long", 2);
    strcpy(descriptor.dataPath, argv[2]);
    SavedDataHandle *saved = NULL;
    status = CreateSavedData(query, &descriptor, &saved, g_message);
    if (status != QUEX_OK) return Fail("CreateSavedData", status);
    long appended = 0;
    /* The end of the rows is not an error: the status is QUEX_OK with recordAppended still 0.
       Three customers take four calls and leave appended at 3. */
    for (;;) {
        int16_t recordAppended = 0;
        status = ReadNextDynaSetRecord(query, saved, &recordAppended, g_message);
        if (status != QUEX_OK) return Fail("ReadNextDynaSetRecord", status);
        if (!recordAppended) break;
        ++appended;
    }
    CloseSQLQuery(&query, g_message);

    FieldMap *map = NULL;
    status = FetchSavedDataInfo(&descriptor, saved, &map, g_message);
    if (status != QUEX_OK) return Fail("FetchSavedDataInfo", status);
    int32_t records = 0;
    status = GetNRecordsInSavedData(NULL, saved, &records, g_message);
    if (status != QUEX_OK) return Fail("GetNRecordsInSavedData", status);
    /* Compares the host's own count with the library's, so a lost or doubled record ends the run
       with 1. */
    if (records != appended) {
        fprintf(stderr, "appended %ld records, the saved data holds %ld\n", appended,
                (long)records);
        return 1;
    }
    printf("records: %ld\n", (long)records);

    unsigned char *area = calloc(1, map->recordSize);
    if (area == NULL) return Fail("calloc", 2);
    int16_t more = 0;
    status = ReadSavedData(NULL, saved, 1, area, map->recordSize, &more, g_message);
    /* A zero in more fails the run even when the status is QUEX_OK, since a first record is
       expected. */
    if (status != QUEX_OK || !more) return Fail("ReadSavedData", status);
    printf("first: ");
    int printed = 0;
    for (uint16_t i = 0; i < map->count; ++i) {
        const FieldMapEntry *entry = map->entries[i];
        if (entry->columnPosition == 0) continue; /* RecordNum */
        /* The old value of printed is tested, so the bar comes before the second field and later
           ones, never before the first. */
        if (printed++) printf("|");
        PrintField(entry, area);
    }
    printf("\n");
    free(area);

    /* The map is given back through the saved-data handle, so this has to come before that handle
       is disconnected. */
    FreeSavedDataInfo(saved, &map, g_message);
    status = DisconnectDataSource(saved, g_message);
    if (status != QUEX_OK) return Fail("DisconnectDataSource", status);
    /* The cursor was opened on this login, so it is closed before the logoff. */
    OciCloseCursor(server.cursor.cursorArea);
    OciLogOff(&login);
    status = TermQuexLib(g_message);
    if (status != QUEX_OK) return Fail("TermQuexLib", status);
    return 0;
}
