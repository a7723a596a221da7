// session.cpp: opening and configuring the connection, and the transaction rules.
#include "session.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <new>

#include "sqlite_errors.h"

namespace ociw32 {
namespace {

// The operating system's account name in capitals; PUBLIC when the environment names none.
std::string AccountName() {
    // The variables are tried in this order and the first that is set and not empty wins, so an
    // empty USERNAME falls through to USER.
    for (const char* variable : {"USERNAME", "USER", "LOGNAME"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        std::string name(value);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }
    return "PUBLIC";
}

}  // namespace

Session::Session(sqlite3* db) : db_(db), schema_(db) {
    // This is a pointer to the member, so a format assigned later by SetDateFormat is seen through
    // functions_ with no further step.
    functions_.sessionDateFormat = &dateFormat_;
    functions_.userName = AccountName();
}

Session::~Session() {
    if (db_ == nullptr) return;
    // Autocommit is off just while a transaction is open. SQLite would roll that transaction back
    // on close, so the commit has to come first.
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

OraCode Session::Open(const char* connect, std::unique_ptr<Session>* out, std::string* detail) {
    if (IsServerConnectString(connect)) {
        std::unique_ptr<ServerSession> server;
        OraCode code = OpenServerSession(connect, &server, detail);
        if (code != ora::kSuccess) return code;
        // A server session has no SQLite connection: db_ stays null, and the destructor then
        // leaves the closing to server_.
        std::unique_ptr<Session> session(new (std::nothrow) Session(nullptr));
        if (!session) return ora::kOutOfProcessMemory;
        session->server_ = std::move(server);
        *out = std::move(session);
        return ora::kSuccess;
    }
    sqlite3* db = nullptr;
    // One thread at a time uses a login (the host's promise), so the connection needs no mutex
    // of its own around every call.
    int rc = sqlite3_open_v2(
        connect, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open may still hand back a connection, which carries the message and must be
    // closed. The message is copied first because closing frees it.
    if (rc != SQLITE_OK) {
        *detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return ora::kCannotResolveServiceName;
    }
    // From here the session owns the connection, so the later failure returns close it through the
    // destructor.
    std::unique_ptr<Session> session(new (std::nothrow) Session(db));
    if (!session) {
        sqlite3_close_v2(db);
        return ora::kOutOfProcessMemory;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // A statement that meets another connection's lock retries for up to 5000 ms before it fails
    // as busy.
    sqlite3_busy_timeout(db, 5000);
    if (RegisterOracleFunctions(db, &session->functions_) != SQLITE_OK) {
        *detail = sqlite3_errmsg(db);
        return ora::kOutOfProcessMemory;
    }
    // Reading the schema proves that the file is a database; DUAL is Oracle's one-row table.
    const char* setup =
        "PRAGMA foreign_keys = ON;"
        "SELECT count(*) FROM sqlite_master;"
        "CREATE TEMP VIEW DUAL(DUMMY) AS SELECT 'X';";
    // sqlite3_exec stops at the first statement that fails. The view is temporary, so it lives
    // with the connection and is not written to the user's file.
    if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
        *detail = sqlite3_errmsg(db);
        return ora::kCannotResolveServiceName;
    }
    *out = std::move(session);
    return ora::kSuccess;
}

void Session::NoteSqliteFailure() { detail_ = sqlite3_errmsg(db_); }

OraCode Session::Exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return ora::kSuccess;
    // The message is taken before anything else can use the connection and replace it.
    NoteSqliteFailure();
    return MapSqliteFailure(db_, rc, {});
}

// Calling it again inside a transaction does nothing, which matters because SQLite refuses a
// nested BEGIN.
OraCode Session::BeginWork() {
    if (sqlite3_get_autocommit(db_) == 0) return ora::kSuccess;
    return Exec("BEGIN");
}

OraCode Session::Commit() {
    if (sqlite3_get_autocommit(db_) != 0) return ora::kSuccess;
    return Exec("COMMIT");
}

OraCode Session::Rollback() {
    // SQLite ends a transaction by itself after some errors, and a ROLLBACK would then fail for
    // want of one.
    if (sqlite3_get_autocommit(db_) != 0) return ora::kSuccess;
    return Exec("ROLLBACK");
}

}  // namespace ociw32
