// query_handle.h: what the host holds between executing a statement and closing it.
//
// A QueryHandle owns its copy of the host's connection record (whose options pointer names the
// handle's own copy of the option block) and the Cursor on which the statement runs. The host
// holds only the pointer and gives it back through CloseSQLQuery.
#ifndef QUEX_ORACLE_QUERY_HANDLE_H
#define QUEX_ORACLE_QUERY_HANDLE_H

#include "oracle/cursor.h"
#include "quex/quex.h"

// In the global namespace: the public header declares it there for hosts.
struct QueryHandle {
    ConnectionRecord* connectionCopy = nullptr;  // owned, with its own OptionBlock copy
    quex::Cursor cursor;

    QueryHandle() = default;
    ~QueryHandle();
    QueryHandle(const QueryHandle&) = delete;
    QueryHandle& operator=(const QueryHandle&) = delete;
};

namespace quex {

// QueryExecuteSQL: makes a handle with copies of *connection and its option block, attaches
// its cursor to the host's cursor record, parses and executes statement once without column
// buffers and counts the result columns. The host's records are only read, during this call.
// Statuses: QUEX_OK (the handle in *slot); QUEX_STATUS_FAILED (the client's text in message);
// QUEX_STATUS_NO_MEMORY; QUEX_STATUS_CANNOT_COUNT (the handle in *slot, nothing in message);
// QUEX_STATUS_NO_OPTIONS. *slot is null on every status but QUEX_OK and
// QUEX_STATUS_CANNOT_COUNT.
QuexStatus ExecuteQuery(const ConnectionRecord& connection, QueryHandle** slot,
                        const char* statement, char* message);

// BuildAndExecuteSQLQuery: builds the statement of description (which the build changes as
// BuildSQLQuery documents), runs it as ExecuteQuery does and releases its text. On QUEX_OK the
// cursor's column count is the description's select count and the field-name list holds the
// names of its select fields. QUEX_STATUS_NO_OPTIONS without an option block, before anything
// is built, with *slot untouched. On every other status but QUEX_STATUS_CANNOT_COUNT *slot is
// null, and on every status but QUEX_OK the field-name list stays as it was.
QuexStatus BuildAndExecuteQuery(const ConnectionRecord& connection,
                                QueryDescription& description, QueryHandle** slot,
                                char* message);

// CloseSQLQuery: releases the handle in *slot (when there is one) with everything it owns,
// empties the slot, and releases the field-name list. Sends nothing to the client.
void CloseQuery(QueryHandle** slot);

}  // namespace quex

#endif  // QUEX_ORACLE_QUERY_HANDLE_H
