// session.h: one logon: a SQLite connection with the session's settings and transaction.
//
// The connection carries the Oracle functions (sql_functions.h), a DUAL view, double-quoted
// names that never turn into strings, foreign keys and a busy timeout. Transactions follow
// Oracle: the first DML opens one, COMMIT or ROLLBACK ends it, DDL commits it before it runs,
// and closing the session commits it.
//
// A connect string that names a PostgreSQL server (pg/server_backend.h) opens a session on
// that server instead: db() is then null and server() does the work.
#ifndef OCIW32_SESSION_H
#define OCIW32_SESSION_H

#include <memory>
#include <string>

#include "format/date_format.h"
#include "oracle_errors.h"
#include "sql/schema_lookup.h"
#include "functions/sql_functions.h"
#include "pg/server_backend.h"

struct sqlite3;

namespace ociw32 {

class Session {
public:
    // Opens the database at connect (a file path, created when missing, or ":memory:"), or
    // logs on to the server a connection URI names.
    // On failure *out stays empty, the result is the code and *detail SQLite's words.
    static OraCode Open(const char* connect, std::unique_ptr<Session>* out, std::string* detail);

    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    sqlite3* db() const { return db_; }
    ServerSession* server() const { return server_.get(); }
    SchemaLookup& schema() { return schema_; }

    const DateFormat& dateFormat() const { return dateFormat_; }
    FunctionContext& functions() { return functions_; }
    void SetDateFormat(DateFormat format) { dateFormat_ = std::move(format); }

    // Before DML: opens a transaction when none is open.
    OraCode BeginWork();
    // Ends the open transaction, if any.
    OraCode Commit();
    OraCode Rollback();

    // The SQLite words of the last failure, for OciErrorDetail.
    const std::string& detail() const { return detail_; }
    void SetDetail(std::string detail) { detail_ = std::move(detail); }
    // Records SQLite's message of the connection as the detail.
    void NoteSqliteFailure();

private:
    explicit Session(sqlite3* db);
    OraCode Exec(const char* sql);

    sqlite3* db_;
    DateFormat dateFormat_ = DateFormat::SessionDefault();
    FunctionContext functions_;
    SchemaLookup schema_;
    std::string detail_;
    std::unique_ptr<ServerSession> server_;
};

}  // namespace ociw32

#endif  // OCIW32_SESSION_H
