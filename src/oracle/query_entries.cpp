// query_entries.cpp: the entry points that execute a statement (given, or built from a query
// description) and close its query handle.
#include "frame/message_paths.h"
#include "oracle/query_handle.h"
#include "quex/quex.h"

extern "C" {

QUEX_API QuexStatus QUEX_CALL QueryExecuteSQL(ConnectionRecord* connection, QueryHandle** slot,
                                              const char* statement, char* messageBuffer) {
    if (slot == nullptr) return quex::NoResultPlace(messageBuffer);
    return quex::ExecuteQuery(*connection, slot, statement, messageBuffer);
}

QUEX_API QuexStatus QUEX_CALL BuildAndExecuteSQLQuery(ConnectionRecord* connection,
                                                      QueryDescription* description,
                                                      QueryHandle** slot, char* messageBuffer) {
    if (slot == nullptr) return quex::NoResultPlace(messageBuffer);
    return quex::BuildAndExecuteQuery(*connection, *description, slot, messageBuffer);
}

QUEX_API QuexStatus QUEX_CALL CloseSQLQuery(QueryHandle** slot, char* messageBuffer) {
    if (slot == nullptr) return quex::NoResultPlace(messageBuffer);
    quex::CloseQuery(slot);
    return QUEX_OK;
}

}  // extern "C"
