// pg_cursor.h: the client's state of one cursor on a PostgreSQL server.
//
// Parse keeps the text (deferred) or checks (statement_check.h), translates (pg_translation.h)
// and prepares it at once; the describe comes from the prepared statement's result columns
// (pg_column_types.h). A query is
// read through a server-side cursor, FETCH by FETCH in batches of kBatchRows, so the client
// holds one batch at most however large the result. Each row's values are bound to a
// "SELECT ?1, ?2, ..." statement of the session's in-memory SQLite connection and written to
// the host's buffers by the same conversions as over SQLite; that statement keeps standing
// on the last row delivered, for the long-piece fetch.
//
// DML, DDL and blocks are written for the server at parse (pg_dml.h, pg_ddl.h) and run at
// execute (pg_changes.h).
#ifndef OCIW32_PG_PG_CURSOR_H
#define OCIW32_PG_PG_CURSOR_H

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "pg/pg_column_types.h"
#include "pg/pg_ddl.h"
#include "pg/pg_session.h"
#include "pg/server_backend.h"
#include "session_settings.h"
#include "sql/sql_tokens.h"
#include "sql/statement_kind.h"

namespace ociw32 {

class PgCursor : public ServerCursor {
public:
    static constexpr int kBatchRows = 1000;

    PgCursor(Session* session, PgSession* server) : session_(session), server_(server) {}
    ~PgCursor() override;

    std::uint32_t rowsProcessed() const override { return rowsProcessed_; }
    OraCode Parse(std::string_view text, bool deferred) override;
    OraCode Describe(int position, ColumnShape* out) override;
    OraCode Define(int position, const ociw32::Define& define) override;
    OraCode Execute(std::uint32_t rows, bool cancel, bool exact) override;
    OraCode Fetch(std::uint32_t rows) override;
    OraCode ReadPiece(int position, void* buffer, std::int32_t length, int dataType,
                      std::uint32_t* returned, std::int32_t offset) override;

private:
    enum class Phase { kNotExecuted, kOpen, kDone, kFailed };
    struct StatementDeleter {
        void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
    };

    void Reset();
    OraCode Prepare();
    OraCode PrepareQuery();
    OraCode PrepareChange();
    // The query check and translation (pg_translation.h) of a query.
    OraCode WriteQuery(const Nodes& query, std::string* sql, std::string* detail);
    OraCode Measure();
    OraCode Run();
    OraCode Failure(const PGresult* result);
    OraCode Open();
    void ClosePortal();
    OraCode NextBatch();
    OraCode FetchRows(std::uint32_t rows);
    OraCode BindRow();
    int ColumnCount() const { return static_cast<int>(columns_.size()); }

    Session* session_;
    PgSession* server_;
    std::string text_;
    std::string sql_;  // a query's or a DML statement's text for the server
    ServerDdl ddl_;
    Nodes nodes_;
    StatementKind kind_ = StatementKind::kInvalid;
    bool parsed_ = false;
    bool prepared_ = false;
    OraCode parseError_ = ora::kSuccess;
    bool executedAtParse_ = false;
    SessionSettings settings_;

    std::vector<ServerColumnType> columns_;
    std::vector<ColumnConversion> conversions_;
    bool measured_ = false;
    std::vector<ociw32::Define> defines_;
    std::unique_ptr<sqlite3_stmt, StatementDeleter> row_;

    std::string portal_;              // empty: none declared
    unsigned portalTransaction_ = 0;  // the session's transaction it lives in
    PgResult batch_;
    int batchRow_ = 0;
    bool serverDone_ = false;
    Phase phase_ = Phase::kNotExecuted;
    std::uint32_t rowsProcessed_ = 0;
    bool onRow_ = false;
};

}  // namespace ociw32

#endif  // OCIW32_PG_PG_CURSOR_H
