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

#endif  // QUEX_ORACLE_QUERY_HANDLE_H
