// sql_query_entries.cpp: the entry points BuildSQLQuery and FreeSQLQuery.
#include "frame/message_paths.h"
#include "quex/quex.h"
#include "sqlgen/statement_builder.h"

extern "C" {

// Checks the arguments at the C boundary and passes the work to the statement builder, whose text
// the host holds in its slot until FreeSQLQuery.
QUEX_API QuexStatus QUEX_CALL BuildSQLQuery(ConnectionRecord* connection,
                                            QueryDescription* description, char** textSlot,
                                            char* messageBuffer) {
    if (textSlot == nullptr) return quex::NoResultPlace(messageBuffer);
    // The connection serves only this check, but it is dereferenced and so must not be null.
    if (connection->options == nullptr) return QUEX_STATUS_NO_OPTIONS;
    char* text = nullptr;
    const QuexStatus status = quex::sqlgen::BuildStatement(*description, &text);
    // A failed build leaves the slot as it was.
    if (status == QUEX_OK) *textSlot = text;
    return status;
}

QUEX_API QuexStatus QUEX_CALL FreeSQLQuery(char** textSlot, char* messageBuffer) {
    if (textSlot == nullptr) return quex::NoResultPlace(messageBuffer);
    // The slot is nulled after the release, so a second call finds null and still returns QUEX_OK.
    if (*textSlot != nullptr) {
        quex::sqlgen::ReleaseStatement(*textSlot);
        *textSlot = nullptr;
    }
    return QUEX_OK;
}

}  // extern "C"
