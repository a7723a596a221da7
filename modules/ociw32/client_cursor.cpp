// client_cursor.cpp: parse, describe, define, execute and fetch over SQLite.
#include "client_cursor.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "sql/declared_type.h"
#include "plsql_block.h"
#include "sql/ddl_statement.h"
#include "sql/dialect_rewriter.h"
#include "sql/select_describer.h"
#include "sql/sequence_references.h"
#include "session.h"
#include "sqlite_errors.h"

namespace ociw32 {

// The kept row holds raw pointers to duplicated values, which the vector would not release by
// itself. stmt_ needs no such care, as its deleter finalizes it.
ClientCursor::~ClientCursor() { DropKeptRow(); }

// Creates the server cursor on first use and keeps it for the life of this object. Callers have
// already seen that a server is in play, so they turn a null result into kNoMemory.
ServerCursor* ClientCursor::Server() {
    ServerSession* server = session_->server();
    if (server == nullptr) return nullptr;
    if (!server_) server_ = server->NewCursor(session_);
    return server_.get();
}

// Brings back the state of a new cursor, so that no define, shape, error or flag of the old
// statement reaches the next one. Defines therefore have to be made again after each parse.
// server_ is left as it is.
void ClientCursor::Reset() {
    DropKeptRow();
    stmt_.reset();
    text_.clear();
    nodes_.clear();
    kind_ = StatementKind::kInvalid;
    parsed_ = prepared_ = executedAtParse_ = measured_ = hasLongs_ = onRow_ = false;
    parseError_ = ora::kSuccess;
    sql_.clear();
    settings_ = SessionSettings{};
    shapes_.clear();
    itemTypes_.clear();
    conversions_.clear();
    defines_.clear();
    phase_ = Phase::kNotExecuted;
    rowsProcessed_ = 0;
}

// A deferred parse succeeds even for text that cannot be tokenized or classified: the error waits
// in parseError_ and comes out of Prepare at the next describe or execute. Without deferral,
// Prepare reports it here.
OraCode ClientCursor::Parse(std::string_view text, bool deferred) {
    if (server_ || session_->server() != nullptr) {
        ServerCursor* server = Server();
        return server != nullptr ? server->Parse(text, deferred) : ora::kNoMemory;
    }
    Reset();
    text_.assign(text);
    // Set before the text is checked, so that later calls answer with the error in parseError_ and
    // not with kNoStatementParsed.
    parsed_ = true;
    parseError_ = Tokenize(text_, &nodes_);
    if (parseError_ == ora::kSuccess) {
        kind_ = ClassifyStatement(nodes_);
        if (kind_ == StatementKind::kInvalid) parseError_ = ora::kInvalidStatement;
    }
    if (deferred) return ora::kSuccess;
    OraCode code = Prepare();
    if (code != ora::kSuccess) return code;
    // Oracle runs DDL and session statements at a parse that is not deferred.
    if (kind_ == StatementKind::kDdl || kind_ == StatementKind::kSession) {
        // On success the flag makes the next Execute a no-op, so that the usual parse and execute
        // pair does not run the statement twice. After a failure the flag stays false and Execute
        // runs the statement again.
        code = Run();
        executedAtParse_ = code == ora::kSuccess;
    }
    return code;
}

// May be called any number of times: the work is done once per parse, and a failure is stored in
// parseError_, so later calls return the same code without another try.
OraCode ClientCursor::Prepare() {
    if (!parsed_) return ora::kNoStatementParsed;
    if (parseError_ != ora::kSuccess) return parseError_;
    if (prepared_) return ora::kSuccess;
    OraCode code = ora::kSuccess;
    switch (kind_) {
        case StatementKind::kQuery:
        case StatementKind::kDml:
            code = PrepareSql();
            break;
        case StatementKind::kSession:
            code = ReadSessionSettings(nodes_, &settings_);
            break;
        // DDL, blocks, commit and rollback have nothing to prepare; Run works from nodes_ or the
        // kind alone.
        default:
            break;
    }
    if (code != ora::kSuccess) {
        parseError_ = code;
        return code;
    }
    prepared_ = true;
    return ora::kSuccess;
}

OraCode ClientCursor::PrepareSql() {
    Session& session = *session_;
    session.schema().Forget();
    Nodes work = nodes_;
    RewriteSequenceReferences(&work);
    std::string reason;
    OraCode code = RewriteDialect(&work, kind_, &session.schema(), session.dateFormat(), &sql_,
                                  &itemTypes_, &reason);
    if (code != ora::kSuccess) {
        session.SetDetail(reason.empty() ? "the statement could not be rewritten for SQLite"
                                         : reason);
        return code;
    }
    while (!sql_.empty() &&
           (sql_.back() == ';' || std::isspace(static_cast<unsigned char>(sql_.back())))) {
        sql_.pop_back();
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(session.db(), sql_.c_str(), static_cast<int>(sql_.size() + 1), &raw,
                                &tail);
    Statement stmt(raw);
    if (rc != SQLITE_OK) {
        session.NoteSqliteFailure();
        return MapSqliteFailure(session.db(), rc, sql_);
    }
    if (!stmt) return ora::kInvalidStatement;
    for (const char* p = tail; p != nullptr && *p != '\0'; ++p) {
        if (!std::isspace(static_cast<unsigned char>(*p))) {
            session.SetDetail("more than one statement in the text");
            return ora::kInvalidCharacter;
        }
    }
    if (sqlite3_bind_parameter_count(stmt.get()) > 0) {
        session.SetDetail("the statement has placeholders; this client binds no variables");
        return ora::kNotAllVariablesBound;
    }
    stmt_ = std::move(stmt);
    if (kind_ == StatementKind::kQuery) TypeColumns();
    return ora::kSuccess;
}

void ClientCursor::TypeColumns() {
    int count = sqlite3_column_count(stmt_.get());
    shapes_ = DescribeSelectItems(nodes_, &session_->schema(), session_->dateFormat(), count);
    if (shapes_.empty()) shapes_.resize(static_cast<size_t>(count));
    conversions_.resize(shapes_.size());
    for (int i = 0; i < count; ++i) {
        ColumnShape& shape = shapes_[static_cast<size_t>(i)];
        if (shape.oracleType == 0) {
            if (const char* declared = sqlite3_column_decltype(stmt_.get(), i)) {
                ShapeFromDeclaredType(declared, &shape);
            }
        }
        // What the typed translation knows of an item the describe could not type: a date
        // computed from an inline view's column, which the describe takes for a number.
        ValueType typed = static_cast<size_t>(i) < itemTypes_.size()
                              ? itemTypes_[static_cast<size_t>(i)]
                              : ValueType::kUnknown;
        if (typed == ValueType::kDate && shape.oracleType != oratype::kDate) {
            shape.oracleType = oratype::kDate;
            shape.size = kDateSize;
            shape.sizeKnown = true;
            shape.precision = shape.scale = 0;
        } else if (shape.oracleType == 0 && typed == ValueType::kNumber) {
            shape.oracleType = oratype::kNumber;
            shape.size = kNumberSize;
            shape.sizeKnown = true;
        }
        if (shape.name.empty()) {
            if (const char* name = sqlite3_column_name(stmt_.get(), i)) shape.name = name;
        }
        ColumnConversion& conversion = conversions_[static_cast<size_t>(i)];
        conversion.oracleType = shape.oracleType;
        // Oracle stores CHAR columns blank-padded; a CHAR expression keeps its own length.
        bool storedChar = shape.oracleType == oratype::kChar && shape.sizeKnown &&
                          sqlite3_column_decltype(stmt_.get(), i) != nullptr;
        conversion.charSize = storedChar ? shape.size : 0;
        hasLongs_ |= shape.oracleType == oratype::kLong || shape.oracleType == oratype::kLongRaw;
    }
}

// Measures the items whose size or type the statement does not tell, on the rows themselves.
OraCode ClientCursor::Measure() {
    measured_ = true;
    std::vector<int> unknown;
    for (int i = 0; i < ColumnCount(); ++i) {
        const ColumnShape& s = shapes_[static_cast<size_t>(i)];
        if (s.oracleType == 0 || !s.sizeKnown) unknown.push_back(i);
    }
    if (unknown.empty()) return ora::kSuccess;
    // The items are renamed c0, c1 and so on, because expressions have no usable name and two
    // items may share one. If only the second of two items is unknown, the scan reads WITH
    // q(c0,c1) AS (...) SELECT max(length(CAST(c1 AS BLOB))), ... FROM q.
    std::string names;
    for (int i = 0; i < ColumnCount(); ++i) names += (i ? ",c" : "c") + std::to_string(i);
    // The line break before the parenthesis ends a trailing -- comment in sql_, which would
    // otherwise swallow it.
    std::string sql = "WITH q(" + names + ") AS (" + sql_ + "\n) SELECT ";
    for (size_t k = 0; k < unknown.size(); ++k) {
        std::string c = "c" + std::to_string(unknown[k]);
        // The cast makes length count bytes; on text it would count characters. Each unknown item
        // adds four result columns: longest value, numbers, texts and blobs.
        sql += (k ? ", " : "") + std::string("max(length(CAST(") + c + " AS BLOB))), sum(typeof(" +
               c + ") IN ('integer','real')), sum(typeof(" + c + ")='text'), sum(typeof(" + c +
               ")='blob')";
    }
    sql += " FROM q";
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(session_->db(), sql.c_str(), -1, &raw, nullptr);
    Statement scan(raw);
    // Measuring must not move a sequence on (NEXTVAL in the select list).
    session_->functions().measuring = true;
    // One step is enough: aggregates without GROUP BY give exactly one row, even over an empty
    // query. Anything but SQLITE_ROW below is thus a failure, be it of the prepare or of the step.
    if (rc == SQLITE_OK) rc = sqlite3_step(scan.get());
    session_->functions().measuring = false;
    if (rc != SQLITE_ROW) {
        session_->NoteSqliteFailure();
        return MapSqliteFailure(session_->db(), rc, sql);
    }
    for (size_t k = 0; k < unknown.size(); ++k) {
        ColumnShape& s = shapes_[static_cast<size_t>(unknown[k])];
        int base = static_cast<int>(k) * 4;
        // With no rows, or only nulls, the aggregates are null and read as 0, so an untyped item
        // ends up as VARCHAR2 of size 0.
        auto longest = static_cast<std::int32_t>(sqlite3_column_int64(scan.get(), base));
        sqlite3_int64 numbers = sqlite3_column_int64(scan.get(), base + 1);
        sqlite3_int64 texts = sqlite3_column_int64(scan.get(), base + 2);
        sqlite3_int64 blobs = sqlite3_column_int64(scan.get(), base + 3);
        if (s.oracleType == 0) {
            // One blob is enough for RAW. NUMBER needs at least one number and no text, nulls
            // aside; a mix of numbers and texts becomes VARCHAR2.
            if (blobs > 0) {
                s.oracleType = oratype::kRaw;
            } else if (numbers > 0 && texts == 0) {
                s.oracleType = oratype::kNumber;
                s.size = kNumberSize;
                s.sizeKnown = true;
                continue;
            } else {
                s.oracleType = oratype::kVarchar2;
            }
        }
        // A RAW item without blobs is measured as hex text, two digits to the byte, rounded up: 7
        // characters give 4 bytes.
        if (s.oracleType == oratype::kRaw && blobs == 0) longest = (longest + 1) / 2;
        s.size = longest;
        s.sizeKnown = true;
    }
    return ora::kSuccess;
}

// Positions count from 1. The first valid describe may run the whole query once through Measure;
// later ones answer from shapes_.
OraCode ClientCursor::Describe(int position, ColumnShape* out) {
    if (server_ || session_->server() != nullptr) {
        ServerCursor* server = Server();
        return server != nullptr ? server->Describe(position, out) : ora::kNoMemory;
    }
    OraCode code = Prepare();
    if (code != ora::kSuccess) return code;
    if (kind_ != StatementKind::kQuery || position < 1 || position > ColumnCount()) {
        return ora::kVariableNotInList;
    }
    if (!measured_) {
        code = Measure();
        if (code != ora::kSuccess) return code;
    }
    *out = shapes_[static_cast<size_t>(position - 1)];
    return ora::kSuccess;
}

OraCode ClientCursor::Define(int position, const ociw32::Define& define) {
    if (server_ || session_->server() != nullptr) {
        ServerCursor* server = Server();
        return server != nullptr ? server->Define(position, define) : ora::kNoMemory;
    }
    OraCode code = StoreDefine({parsed_, prepared_, kind_ == StatementKind::kQuery, ColumnCount()},
                               position, define, &defines_);
    if (code == ora::kSuccess) hasLongs_ |= define.externalType == 8 || define.externalType == 24;
    return code;
}

// Call it right after the failing step and before any reset, while the connection still holds the
// error of that step.
OraCode ClientCursor::StepFailure(int rc) {
    session_->NoteSqliteFailure();
    return MapSqliteFailure(session_->db(), rc, sql_);
}

// Runs a statement that is no query.
OraCode ClientCursor::Run() {
    Session& session = *session_;
    OraCode code = ora::kSuccess;
    switch (kind_) {
        case StatementKind::kDdl:
            // A DDL statement may take several SQLite statements (ddl_statement.h).
            code = session.Commit();
            if (code == ora::kSuccess) code = RunDdl(&session, nodes_);
            // Done after a failure too, since some of the SQLite statements may have taken effect
            // before one failed.
            session.schema().Forget();
            return code;
        case StatementKind::kBlock:
            return RunBlock(&session, nodes_);
        case StatementKind::kDml: {
            code = session.BeginWork();
            if (code != ora::kSuccess) return code;
            // Rewinds the prepared statement, so that a repeated execute runs it again without
            // preparing it.
            sqlite3_reset(stmt_.get());
            int rc;
            // A statement with a RETURNING clause yields rows; they are discarded, and the loop
            // goes on until SQLite reports the end.
            while ((rc = sqlite3_step(stmt_.get())) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) {
                code = StepFailure(rc);
                sqlite3_reset(stmt_.get());
                return code;
            }
            // sqlite3_changes tells of the latest completed change on the connection, so it is
            // read before any other statement can run there.
            rowsProcessed_ = static_cast<std::uint32_t>(sqlite3_changes(session.db()));
            sqlite3_reset(stmt_.get());
            return ora::kSuccess;
        }
        case StatementKind::kSession:
            // The settings were read in Prepare and take effect only here. A session statement
            // without a date format succeeds and changes nothing.
            if (settings_.dateFormat) session.SetDateFormat(*settings_.dateFormat);
            return ora::kSuccess;
        case StatementKind::kCommit:
            return session.Commit();
        case StatementKind::kRollback:
            return session.Rollback();
        default:
            return ora::kSuccess;
    }
}

// For a statement that is no query, rows, cancel and exact play no part. A query is rewound and
// its first batch fetched in the same call; with rows 0 and exact false it is opened without a
// step.
OraCode ClientCursor::Execute(std::uint32_t rows, bool cancel, bool exact) {
    if (server_ || session_->server() != nullptr) {
        ServerCursor* server = Server();
        return server != nullptr ? server->Execute(rows, cancel, exact) : ora::kNoMemory;
    }
    OraCode code = Prepare();
    if (code != ora::kSuccess) return code;
    if (kind_ != StatementKind::kQuery) {
        if (executedAtParse_) {
            // Only one execute is skipped; the one after it runs the statement again.
            executedAtParse_ = false;
            return ora::kSuccess;
        }
        rowsProcessed_ = 0;
        return Run();
    }
    if (defines_.size() > static_cast<size_t>(ColumnCount())) {
        // Catches defines made before the number of items was known. Gaps that were never defined
        // do no harm.
        for (size_t k = static_cast<size_t>(ColumnCount()); k < defines_.size(); ++k) {
            if (defines_[k].present) return ora::kVariableNotInList;
        }
    }
    DropKeptRow();
    sqlite3_reset(stmt_.get());
    phase_ = Phase::kOpen;
    rowsProcessed_ = 0;
    onRow_ = false;
    code = FetchRows(rows);
    // Steps once past a full batch to see whether more rows exist. With rows 2, a query of three
    // rows writes two and returns kExactFetchTooMany. A query that ran short has already returned
    // kNoDataFound and skips this.
    if (exact && code == ora::kSuccess) {
        // The step below invalidates the current row's values, so they are copied first for a
        // later ReadPiece.
        if (hasLongs_ && onRow_) KeepCurrentRow();
        int rc = sqlite3_step(stmt_.get());
        onRow_ = false;
        if (rc == SQLITE_ROW) {
            code = ora::kExactFetchTooMany;
            // The extra row has been stepped over and could no longer be delivered, so the query
            // is closed.
            cancel = true;
        } else if (rc == SQLITE_DONE) {
            phase_ = Phase::kDone;
        } else {
            code = StepFailure(rc);
            phase_ = Phase::kFailed;
        }
    }
    // Closes the query but keeps the prepared statement, the defines and the row count. Until the
    // next execute, Fetch and ReadPiece report kFetchOutOfSequence.
    if (cancel) {
        DropKeptRow();
        sqlite3_reset(stmt_.get());
        onRow_ = false;
        phase_ = Phase::kNotExecuted;
    }
    return code;
}

OraCode ClientCursor::Fetch(std::uint32_t rows) {
    if (server_ || session_->server() != nullptr) {
        ServerCursor* server = Server();
        return server != nullptr ? server->Fetch(rows) : ora::kNoMemory;
    }
    if (!parsed_ || kind_ != StatementKind::kQuery || phase_ != Phase::kOpen) {
        return ora::kFetchOutOfSequence;
    }
    return FetchRows(rows);
}

OraCode ClientCursor::FetchRows(std::uint32_t rows) {
    sqlite3_stmt* stmt = stmt_.get();
    const DateFormat& dateFormat = session_->dateFormat();
    std::uint32_t delivered = 0;
    OraCode result = ora::kSuccess;
    rowWriter_.Plan(defines_, conversions_, dateFormat, rows);
    while (delivered < rows) {
        if (hasLongs_ && onRow_ && delivered > 0) KeepCurrentRow();
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            DropKeptRow();
            onRow_ = true;
            bool whole;
            OraCode rowCode = rowWriter_.Write(stmt, delivered, &whole);
            if (whole) ++delivered;
            if (rowCode != ora::kSuccess) {
                result = rowCode;
                break;
            }
            continue;
        }
        onRow_ = false;
        if (rc == SQLITE_DONE) {
            phase_ = Phase::kDone;
            result = ora::kNoDataFound;
        } else {
            result = StepFailure(rc);
            phase_ = Phase::kFailed;
            DropKeptRow();
        }
        break;
    }
    rowsProcessed_ += delivered;
    return result;
}

void ClientCursor::KeepCurrentRow() {
    DropKeptRow();
    int count = ColumnCount();
    keptRow_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // A column value is valid only until the statement is stepped or reset; the duplicate
        // belongs to this cursor and must be freed by DropKeptRow.
        keptRow_.push_back(sqlite3_value_dup(sqlite3_column_value(stmt_.get(), i)));
    }
}

// sqlite3_value_free accepts the null that a failed duplication leaves. Clearing the vector also
// tells ReadPiece that no row is kept.
void ClientCursor::DropKeptRow() {
    for (sqlite3_value* value : keptRow_) sqlite3_value_free(value);
    keptRow_.clear();
}

// Reads part of one value from the row the statement stands on or, once SQLite has stepped past
// it, from the kept copy. The offset lets a caller collect a long value in several calls.
OraCode ClientCursor::ReadPiece(int position, void* buffer, std::int32_t length, int dataType,
                                std::uint32_t* returned, std::int32_t offset) {
    if (server_ || session_->server() != nullptr) {
        ServerCursor* server = Server();
        return server != nullptr
                   ? server->ReadPiece(position, buffer, length, dataType, returned, offset)
                   : ora::kNoMemory;
    }
    // Cleared before the checks below, so that their error returns leave a length of 0.
    if (returned != nullptr) *returned = 0;
    if (!parsed_ || kind_ != StatementKind::kQuery || !prepared_) return ora::kFetchOutOfSequence;
    if (position < 1 || position > ColumnCount()) return ora::kVariableNotInList;
    if (length < 0 || offset < 0) return ora::kUnreasonableConversion;
    sqlite3_value* value = nullptr;
    if (onRow_) {
        value = sqlite3_column_value(stmt_.get(), position - 1);
    } else if (!keptRow_.empty()) {
        value = keptRow_[static_cast<size_t>(position - 1)];
    } else {
        return ora::kFetchOutOfSequence;
    }
    return CopyPiece(value, conversions_[static_cast<size_t>(position - 1)], dataType,
                     session_->dateFormat(), buffer, length, offset, returned);
}

}  // namespace ociw32
