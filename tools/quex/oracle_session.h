// oracle_session.h: the host's Oracle login and cursor, and the connection record around them.
//
// OracleSession logs on to a SQLite database file through the Oracle client's host API, opens
// a cursor into the cursor area of its own HostCursorRecord and fills the ConnectionRecord,
// ServerRecord and OptionBlock that the library's executing entries take. It owns all of them;
// connection() stays valid, and the login area outlives every query handle made from it, until
// the session is destroyed, which closes the cursor and logs off.
#ifndef QUEX_TOOL_ORACLE_SESSION_H
#define QUEX_TOOL_ORACLE_SESSION_H

#include <string>

#include "ociw32/ociw32.h"
#include "quex/quex.h"

namespace quex::tool {

// Refuses (exit status 2) a database path that names no readable SQLite database file: the
// client would otherwise create an empty database there. A server's URI passes.
void CheckDatabaseFile(const std::string& path);

class OracleSession {
public:
    explicit OracleSession(const std::string& databasePath);  // throws ToolFailure
    ~OracleSession();
    OracleSession(const OracleSession&) = delete;
    OracleSession& operator=(const OracleSession&) = delete;

    ConnectionRecord* connection() { return &connection_; }

private:
    OciLoginArea login_{};
    OptionBlock options_{};
    ServerRecord server_{};
    ConnectionRecord connection_{};
    bool loggedOn_ = false;
    bool cursorOpen_ = false;
};

}  // namespace quex::tool

#endif
