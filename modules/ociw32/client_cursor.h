// client_cursor.h: the client's state of one cursor: its statement, defines and fetch.
//
// Parse keeps the text (deferred) or prepares it at once; preparing rewrites it for SQLite
// (dialect_rewriter.h) and describes the select items (select_describer.h). A query's rows are
// stepped from SQLite as they are fetched: the client never holds more than the row it is on
// (and, for the long-piece fetch after the end of a batch, a copy of that last row when the
// statement has long columns).
//
// Fetch states: not executed -> open (after an execute of a query) -> done (SQLite reported
// the end, return code 1403) or failed (a row failed). A fetch in any state but open is 1002.
#ifndef OCIW32_CLIENT_CURSOR_H
#define OCIW32_CLIENT_CURSOR_H

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "column_shape.h"
#include "oracle_errors.h"
#include "pg/server_backend.h"
#include "row_writer.h"
#include "session_settings.h"
#include "sql/expression.h"
#include "sql/sql_tokens.h"
#include "sql/statement_kind.h"
#include "value_writer.h"

namespace ociw32 {

class Session;

class ClientCursor {
public:
    // session must outlive the cursor (the login closes its cursors before it closes).
    explicit ClientCursor(Session* session) : session_(session) {}
    ~ClientCursor();
    ClientCursor(const ClientCursor&) = delete;
    ClientCursor& operator=(const ClientCursor&) = delete;

    Session* session() const { return session_; }
    std::uint32_t rowsProcessed() const {
        return server_ ? server_->rowsProcessed() : rowsProcessed_;
    }

    OraCode Parse(std::string_view text, bool deferred);
    OraCode Describe(int position, ColumnShape* out);
    OraCode Define(int position, const ociw32::Define& define);
    OraCode Execute(std::uint32_t rows, bool cancel, bool exact);
    OraCode Fetch(std::uint32_t rows);
    OraCode ReadPiece(int position, void* buffer, std::int32_t length, int dataType,
                      std::uint32_t* returned, std::int32_t offset);

private:
    enum class Phase { kNotExecuted, kOpen, kDone, kFailed };
    struct StatementDeleter {
        void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    void Reset();
    OraCode Prepare();
    OraCode PrepareSql();
    void TypeColumns();
    OraCode Measure();
    OraCode Run();
    OraCode FetchRows(std::uint32_t rows);
    OraCode StepFailure(int rc);
    void KeepCurrentRow();
    void DropKeptRow();
    int ColumnCount() const { return static_cast<int>(shapes_.size()); }

    // The cursor on the login's server, when the login is on one: every call goes to it.
    ServerCursor* Server();

    Session* session_;
    std::unique_ptr<ServerCursor> server_;
    std::string text_;
    Nodes nodes_;
    StatementKind kind_ = StatementKind::kInvalid;
    bool parsed_ = false;
    bool prepared_ = false;
    OraCode parseError_ = ora::kSuccess;  // found while preparing; repeated at every use
    bool executedAtParse_ = false;
    std::string sql_;
    Statement stmt_;
    SessionSettings settings_;

    std::vector<ColumnShape> shapes_;
    std::vector<ValueType> itemTypes_;  // the typed translation's types of the select items
    std::vector<ColumnConversion> conversions_;
    bool measured_ = false;
    std::vector<ociw32::Define> defines_;
    bool hasLongs_ = false;  // a LONG or LONG RAW item, or a define of type 8 or 24
    RowWriter rowWriter_;    // planned afresh at each fetch call, for its defines and format

    Phase phase_ = Phase::kNotExecuted;
    std::uint32_t rowsProcessed_ = 0;
    bool onRow_ = false;                   // stmt_ stands on the last row delivered
    std::vector<sqlite3_value*> keptRow_;  // that row, once SQLite has stepped past it
};

}  // namespace ociw32

#endif  // OCIW32_CLIENT_CURSOR_H
