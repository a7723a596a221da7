// pg_session.h: one logon to a PostgreSQL server through libpq.
//
// The connection reads dates in ISO order, and a session keeps one transaction open while
// its cursors read: the first query opens it, COMMIT or ROLLBACK (or the logoff, which
// commits) ends it. A failed statement aborts a PostgreSQL transaction, so after a failure
// the transaction is rolled back and the session stays usable. Each cursor converts the
// server's values through a statement of an in-memory SQLite connection kept here, so that
// the conversions to the host's buffers are the same code as over SQLite.
#ifndef OCIW32_PG_PG_SESSION_H
#define OCIW32_PG_PG_SESSION_H

#include "pg/libpq_module.h"

#include <memory>
#include <string>

#include "pg/server_backend.h"

struct sqlite3;

namespace ociw32 {

struct ResultDeleter {
    void operator()(PGresult* result) const { Libpq().PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, ResultDeleter>;

class PgSession : public ServerSession {
public:
    PgSession(PGconn* connection, sqlite3* values);
    ~PgSession() override;

    std::unique_ptr<ServerCursor> NewCursor(Session* session) override;

    PGconn* connection() const { return connection_; }
    sqlite3* values() const { return values_; }
    // The byte-wise (C) collation orders text as Oracle does.
    bool bytewiseCollation() const { return bytewiseCollation_; }
    void SetBytewiseCollation(bool bytewise) { bytewiseCollation_ = bytewise; }
    // A name no other cursor of this session has.
    std::string NewPortalName();

    // Runs a statement that returns no rows. 0 or the mapped code, with the server's words
    // in *detail.
    OraCode Exec(const char* sql, std::string* detail);
    OraCode BeginWork(std::string* detail);
    OraCode Commit(std::string* detail);
    OraCode Rollback(std::string* detail);
    // After a failed statement: ends an aborted transaction.
    void RecoverFromFailure();
    // The open transaction holds changes (DML) not yet committed or rolled back.
    void MarkChanged() { changed_ = true; }
    // Runs one statement of a cursor under a StatementGuard.
    PgResult Run(const std::string& sql);
    // Counts the transactions the session has ended: a server-side cursor lives until the
    // end of the transaction it was declared in.
    unsigned transaction() const { return transactions_; }

private:
    friend class StatementGuard;
    void EndedTransaction();

    PGconn* connection_;
    sqlite3* values_;
    bool bytewiseCollation_ = false;
    unsigned portals_ = 0;
    unsigned transactions_ = 0;
    bool changed_ = false;
    int guards_ = 0;  // StatementGuards holding a savepoint
};

// While the session's transaction holds changes, a savepoint around what runs in the guard's
// scope: a failure there undoes that work alone, as Oracle undoes only a failed statement,
// where the server would abort the whole transaction and RecoverFromFailure roll back the
// changes before it. Without changes to keep there is no savepoint and no extra round trip.
class StatementGuard {
public:
    explicit StatementGuard(PgSession* session);
    ~StatementGuard();
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;

private:
    PgSession* session_;
    bool active_ = false;
};

// The Oracle code for a failed result (by its SQLSTATE), or for the connection's failure when
// result is null; *detail gets the server's message.
OraCode MapServerFailure(PGconn* connection, const PGresult* result, std::string* detail);

}  // namespace ociw32

#endif  // OCIW32_PG_PG_SESSION_H
