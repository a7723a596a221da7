// query_handle.cpp: making, running and releasing query handles.
#include "oracle/query_handle.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "frame/allocation.h"
#include "frame/message_paths.h"
#include "oracle/field_name_list.h"
#include "sqlgen/statement_builder.h"

QueryHandle::~QueryHandle() {
    if (connectionCopy != nullptr) delete connectionCopy->options;
    delete connectionCopy;
    // The cursor goes last, as a member.
}

namespace quex {
namespace {

constexpr int kDeferredParse = 1;
constexpr std::uint32_t kOracle7Language = 2;

// Releases a handle with everything it owns, its cursor's statement text included.
void ReleaseHandle(QueryHandle* handle) {
    handle->cursor.ReleaseStatementText();
    delete handle;
}

// Writes text into the host's message buffer, when there is one. QUEX_STATUS_FAILED.
QuexStatus Refuse(char* message, const char* format, unsigned first = 0, unsigned second = 0) {
    if (message != nullptr) std::snprintf(message, QUEX_MESSAGE_BUFFER_SIZE, format, first, second);
    return QUEX_STATUS_FAILED;
}

}  // namespace

QuexStatus ExecuteQuery(const ConnectionRecord& connection, QueryHandle** slot,
                        const char* statement, char* message) {
    *slot = nullptr;
    QueryHandle* handle = NewObject<QueryHandle>();
    if (handle == nullptr) return QUEX_STATUS_NO_MEMORY;
    handle->connectionCopy = NewObject<ConnectionRecord>();
    if (handle->connectionCopy == nullptr) {
        delete handle;
        return QUEX_STATUS_NO_MEMORY;
    }
    std::memcpy(handle->connectionCopy, &connection, sizeof connection);
    if (connection.options == nullptr) {
        delete handle;
        return QUEX_STATUS_NO_OPTIONS;
    }
    // Until the copy exists the copied record still names the host's block, which the
    // handle must not release.
    handle->connectionCopy->options = nullptr;
    OptionBlock* options = NewObject<OptionBlock>();
    if (options == nullptr) {
        delete handle;
        return QUEX_STATUS_NO_MEMORY;
    }
    std::memcpy(options, connection.options, sizeof *options);
    handle->connectionCopy->options = options;

    Cursor& cursor = handle->cursor;
    // Without a server record the cursor stays unattached, that is not connected, and the
    // failure is reported like any other on an unusable cursor.
    if (connection.server != nullptr) cursor.Attach(connection.server->cursor);
    cursor.Parse(statement, kDeferredParse, kOracle7Language);
    if (cursor.Execute() != 0) {
        QuexStatus status = OracleMessagePath(cursor, message);
        ReleaseHandle(handle);
        return status;
    }
    *slot = handle;
    std::uint16_t count = 0;
    if (cursor.CountSelectItems(&count) != 0) return QUEX_STATUS_CANNOT_COUNT;
    if (count == 0) {
        // Run once already; the saved-data creation would run it again and save its
        // affected-row count as a record.
        ReleaseHandle(handle);
        *slot = nullptr;
        return Refuse(message, "The statement is not a query: it has no result columns.");
    }
    cursor.SetColumnCount(count);
    return QUEX_OK;
}

QuexStatus BuildAndExecuteQuery(const ConnectionRecord& connection,
                                QueryDescription& description, QueryHandle** slot,
                                char* message) {
    if (connection.options == nullptr) return QUEX_STATUS_NO_OPTIONS;
    char* statement = nullptr;
    QuexStatus status = sqlgen::BuildStatement(description, &statement);
    if (status != QUEX_OK) {
        *slot = nullptr;
        return status;
    }
    status = ExecuteQuery(connection, slot, statement, message);
    sqlgen::ReleaseStatement(statement);
    if (status != QUEX_OK) return status;
    std::uint16_t counted = (*slot)->cursor.GetColumnCount();
    if (counted != description.selectCount) {
        // An expression field holding a list ("NAME, CITY") gives more columns than fields:
        // the saved data would lose some of them.
        ReleaseHandle(*slot);
        *slot = nullptr;
        return Refuse(message,
                      "The statement has %u result columns where the description selects %u "
                      "fields.",
                      counted, description.selectCount);
    }
    if (!BuildFieldNameList(description, *slot)) {
        // A handle without its names would make saved data with the wrong field names.
        ReleaseHandle(*slot);
        *slot = nullptr;
        return QUEX_STATUS_NO_MEMORY;
    }
    return QUEX_OK;
}

void CloseQuery(QueryHandle** slot) {
    if (*slot != nullptr) {
        ReleaseHandle(*slot);
        *slot = nullptr;
    }
    ReleaseFieldNameList();
}

}  // namespace quex
