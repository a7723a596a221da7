// pg_session.cpp: logon, transactions and the codes of the server's failures.
#include "pg/pg_session.h"

#include <sqlite3.h>

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "pg/client_encoding.h"
#include "pg/pg_cursor.h"
#include "pg/pg_functions.h"

namespace ociw32 {
namespace {

struct SqlstateCode {
    const char* prefix;  // a whole SQLSTATE or its class
    OraCode code;
};

// The nearest Oracle code of each SQLSTATE the server gives to a report's statements; the
// first entry whose prefix matches wins, so whole codes come before their classes.
constexpr SqlstateCode kSqlstateCodes[] = {
    {"23505", ora::kUniqueViolated},
    {"23502", ora::kNotNullViolated},
    {"23514", ora::kCheckViolated},
    {"22012", ora::kDivisorIsZero},
    {"2201E", ora::kArgumentOutOfRange},
    {"2201F", ora::kArgumentOutOfRange},
    {"22003", ora::kNumericOverflow},
    {"22P02", ora::kInvalidNumber},
    {"22007", ora::kLiteralDoesNotMatchFormat},
    {"22008", ora::kYearOutOfRange},
    {"22001", ora::kValueTooLarge},
    {"42P01", ora::kTableNotFound},
    {"42703", ora::kInvalidColumnName},
    {"42883", ora::kInvalidColumnName},
    {"42702", ora::kColumnAmbiguous},
    {"42803", ora::kNotSingleGroupFunction},
    {"42804", ora::kInconsistentTypes},
    {"42P18", ora::kInconsistentTypes},
    {"42601", ora::kInvalidStatement},
    {"42501", ora::kInsufficientPrivileges},
    {"42P07", ora::kNameInUse},
    {"34000", ora::kFetchOutOfSequence},
    {"25P02", ora::kFetchOutOfSequence},
    {"57014", ora::kCancelled},
    {"55P03", ora::kResourceBusy},
    {"53", ora::kOutOfProcessMemory},
    {"28", ora::kInvalidUsernamePassword},
    {"3D", ora::kCannotResolveServiceName},
    {"08", ora::kNotConnected},
    {"57P", ora::kNotConnected},
    {"22", ora::kInvalidNumber},
    {"42", ora::kInvalidStatement},
};

OraCode CodeOfSqlstate(const char* state) {
    if (state == nullptr) return ora::kNotConnected;
    for (const SqlstateCode& entry : kSqlstateCodes) {
        if (std::strncmp(state, entry.prefix, std::strlen(entry.prefix)) == 0) return entry.code;
    }
    return ora::kInternalError;
}

std::string Trimmed(const char* text) {
    std::string out = text != nullptr ? text : "";
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

}  // namespace

OraCode MapServerFailure(PGconn* connection, const PGresult* result, std::string* detail) {
    if (result == nullptr || Libpq().PQresultStatus(result) == PGRES_FATAL_ERROR ||
        Libpq().PQresultStatus(result) == PGRES_NONFATAL_ERROR) {
        const char* state =
            result != nullptr ? Libpq().PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        *detail = Trimmed(result != nullptr ? Libpq().PQresultErrorMessage(result)
                                            : Libpq().PQerrorMessage(connection));
        if (detail->empty()) *detail = Trimmed(Libpq().PQerrorMessage(connection));
        if (state == nullptr && Libpq().PQstatus(connection) != CONNECTION_OK)
            return ora::kNotConnected;
        if (OraCode raised = PgRaisedCode(*detail); raised != ora::kSuccess) return raised;
        // A foreign key fails for a child row without its parent, or for a parent that still
        // has children; the server gives one SQLSTATE for both.
        if (state != nullptr && std::strcmp(state, "23503") == 0) {
            return detail->find("update or delete on") != std::string::npos
                       ? ora::kChildRecordFound
                       : ora::kParentKeyNotFound;
        }
        return CodeOfSqlstate(state);
    }
    *detail = "the server answered with an unexpected result: " +
              std::string(Libpq().PQresStatus(Libpq().PQresultStatus(result)));
    return ora::kInternalError;
}

OraCode OpenServerSession(std::string_view connect, std::unique_ptr<ServerSession>* out,
                          std::string* detail) {
    out->reset();
    // The library is loaded at the first logon to a server: a process that opens only SQLite
    // files never maps it.
    const LibpqModule* libpq = ProcessLibpq();
    if (libpq == nullptr) return ora::kOutOfProcessMemory;
    if (!libpq->loaded()) {
        *detail = "cannot log on to " + RedactConnectString(connect) + ": " + libpq->failure() +
                  " (a server needs the libpq runtime, Debian's libpq5; SQLite files do not)";
        return ora::kCannotResolveServiceName;
    }
    std::string text(connect);
    PGconn* connection = Libpq().PQconnectdb(text.c_str());
    if (connection == nullptr) return ora::kOutOfProcessMemory;
    if (Libpq().PQstatus(connection) != CONNECTION_OK) {
        std::string words = HidePasswords(Trimmed(Libpq().PQerrorMessage(connection)), connect);
        Libpq().PQfinish(connection);
        *detail = "cannot log on to " + RedactConnectString(connect) + ": " + words;
        bool refused = words.find("password") != std::string::npos ||
                       words.find("authentication") != std::string::npos;
        return refused ? ora::kInvalidUsernamePassword : ora::kCannotResolveServiceName;
    }
    sqlite3* values = nullptr;
    if (sqlite3_open_v2(":memory:", &values, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(values);
        Libpq().PQfinish(connection);
        return ora::kOutOfProcessMemory;
    }
    std::unique_ptr<PgSession> session(new (std::nothrow) PgSession(connection, values));
    if (!session) {
        sqlite3_close_v2(values);
        Libpq().PQfinish(connection);
        return ora::kOutOfProcessMemory;
    }
    // The server's notices would otherwise be printed on the host's standard error.
    Libpq().PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    const char* encoding = ServerEncodingOfCodePage(AnsiCodePage());
    if (encoding == nullptr) {
        *detail = "the code page " + std::to_string(AnsiCodePage()) +
                  " has no PostgreSQL encoding; texts could not be exchanged with the server";
        return ora::kCannotResolveServiceName;
    }
    // Dates come as YYYY-MM-DD HH:MM:SS; a statement reads the session's settings only. Texts
    // travel in the host's code page whatever the database keeps or the environment asks
    // (PGCLIENTENCODING), so that a column of n characters comes as n bytes. The statements
    // quote literals as Oracle does, with the backslash an ordinary character, which the
    // server does only with standard_conforming_strings on (PGOPTIONS or a role may set it
    // off).
    std::string settings = std::string(
                               "SET DateStyle = 'ISO, YMD'; SET IntervalStyle = "
                               "'postgres'; SET standard_conforming_strings = on; "
                               "SET client_encoding = '") +
                           encoding + "'";
    OraCode code = session->Exec(settings.c_str(), detail);
    if (code != ora::kSuccess) return code;
    PgResult collation(Libpq().PQexec(
        connection, "SELECT datcollate FROM pg_database WHERE datname = current_database()"));
    if (Libpq().PQresultStatus(collation.get()) != PGRES_TUPLES_OK ||
        Libpq().PQntuples(collation.get()) != 1) {
        return MapServerFailure(connection, collation.get(), detail);
    }
    std::string name = Libpq().PQgetvalue(collation.get(), 0, 0);
    session->SetBytewiseCollation(name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0);
    *out = std::move(session);
    return ora::kSuccess;
}

PgSession::PgSession(PGconn* connection, sqlite3* values)
    : connection_(connection), values_(values) {}

PgSession::~PgSession() {
    std::string ignored;
    Commit(&ignored);
    Libpq().PQfinish(connection_);
    sqlite3_close_v2(values_);
}

std::unique_ptr<ServerCursor> PgSession::NewCursor(Session* session) {
    return std::unique_ptr<ServerCursor>(new (std::nothrow) PgCursor(session, this));
}

std::string PgSession::NewPortalName() { return "ociw32_cursor_" + std::to_string(++portals_); }

OraCode PgSession::Exec(const char* sql, std::string* detail) {
    bool wasIdle = Libpq().PQtransactionStatus(connection_) == PQTRANS_IDLE;
    PgResult result(Libpq().PQexec(connection_, sql));
    if (!wasIdle && Libpq().PQtransactionStatus(connection_) == PQTRANS_IDLE) EndedTransaction();
    ExecStatusType status = Libpq().PQresultStatus(result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return ora::kSuccess;
    OraCode code = MapServerFailure(connection_, result.get(), detail);
    RecoverFromFailure();
    return code;
}

OraCode PgSession::BeginWork(std::string* detail) {
    if (Libpq().PQtransactionStatus(connection_) != PQTRANS_IDLE) return ora::kSuccess;
    return Exec("BEGIN", detail);
}

OraCode PgSession::Commit(std::string* detail) {
    if (Libpq().PQtransactionStatus(connection_) == PQTRANS_IDLE) return ora::kSuccess;
    return Exec("COMMIT", detail);
}

OraCode PgSession::Rollback(std::string* detail) {
    if (Libpq().PQtransactionStatus(connection_) == PQTRANS_IDLE) return ora::kSuccess;
    return Exec("ROLLBACK", detail);
}

void PgSession::RecoverFromFailure() {
    // A guard's savepoint undoes the failure when the guard ends, keeping the changes.
    if (guards_ > 0) return;
    if (Libpq().PQtransactionStatus(connection_) == PQTRANS_INERROR) {
        PgResult ignored(Libpq().PQexec(connection_, "ROLLBACK"));
        EndedTransaction();
    }
}

PgResult PgSession::Run(const std::string& sql) {
    StatementGuard guard(this);
    return PgResult(Libpq().PQexec(connection_, sql.c_str()));
}

StatementGuard::StatementGuard(PgSession* session) : session_(session) {
    PGconn* connection = session->connection_;
    if (!session->changed_ || Libpq().PQtransactionStatus(connection) != PQTRANS_INTRANS) return;
    PgResult saved(Libpq().PQexec(connection, "SAVEPOINT ociw32_statement"));
    active_ = Libpq().PQresultStatus(saved.get()) == PGRES_COMMAND_OK;
    if (active_) ++session->guards_;
}

StatementGuard::~StatementGuard() {
    if (!active_) return;
    --session_->guards_;
    PGconn* connection = session_->connection_;
    PGTransactionStatusType status = Libpq().PQtransactionStatus(connection);
    if (status == PQTRANS_INERROR) {
        Libpq().PQclear(Libpq().PQexec(
            connection,
            "ROLLBACK TO SAVEPOINT ociw32_statement; RELEASE SAVEPOINT ociw32_statement"));
    } else if (status == PQTRANS_INTRANS) {
        Libpq().PQclear(Libpq().PQexec(connection, "RELEASE SAVEPOINT ociw32_statement"));
    }
}

void PgSession::EndedTransaction() {
    ++transactions_;
    changed_ = false;
}

}  // namespace ociw32
