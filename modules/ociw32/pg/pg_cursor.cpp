// pg_cursor.cpp: parse, describe, define, execute and fetch on a PostgreSQL server.
#include "pg/pg_cursor.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "pg/pg_changes.h"
#include "pg/pg_nullability.h"
#include "pg/pg_translation.h"
#include "pg/statement_check.h"
#include "plsql_block.h"
#include "sql/schema_lookup.h"
#include "sql/select_describer.h"
#include "session.h"

namespace ociw32 {
namespace {

// The server folds unquoted names to lower case, Oracle to upper case: a name without an
// upper-case letter is shown as Oracle shows it.
std::string OracleName(const char* name) {
    std::string out = name != nullptr ? name : "";
    bool upper = std::any_of(out.begin(), out.end(),
                             [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
    if (!upper) {
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

PgCursor::~PgCursor() { ClosePortal(); }

void PgCursor::Reset() {
    ClosePortal();
    text_.clear();
    sql_.clear();
    nodes_.clear();
    ddl_ = ServerDdl{};
    kind_ = StatementKind::kInvalid;
    parsed_ = prepared_ = executedAtParse_ = measured_ = onRow_ = serverDone_ = false;
    parseError_ = ora::kSuccess;
    settings_ = SessionSettings{};
    columns_.clear();
    conversions_.clear();
    defines_.clear();
    row_.reset();
    batch_.reset();
    batchRow_ = 0;
    phase_ = Phase::kNotExecuted;
    rowsProcessed_ = 0;
}

OraCode PgCursor::Failure(const PGresult* result) {
    std::string detail;
    OraCode code = MapServerFailure(server_->connection(), result, &detail);
    session_->SetDetail(std::move(detail));
    server_->RecoverFromFailure();
    return code;
}

OraCode PgCursor::Parse(std::string_view text, bool deferred) {
    Reset();
    text_.assign(text);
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
        code = Run();
        executedAtParse_ = code == ora::kSuccess;
    }
    return code;
}

OraCode PgCursor::Prepare() {
    if (!parsed_) return ora::kNoStatementParsed;
    if (parseError_ != ora::kSuccess) return parseError_;
    if (prepared_) return ora::kSuccess;
    OraCode code = ora::kSuccess;
    switch (kind_) {
        case StatementKind::kQuery:
            code = PrepareQuery();
            break;
        case StatementKind::kSession:
            code = ReadSessionSettings(nodes_, &settings_);
            break;
        case StatementKind::kDml:
        case StatementKind::kDdl:
            code = PrepareChange();
            break;
        case StatementKind::kBlock: {
            std::vector<std::string> statements;
            std::string detail;
            code = SplitBlock(nodes_, &statements, &detail);
            if (code != ora::kSuccess) session_->SetDetail(std::move(detail));
            break;
        }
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

// The statement written for the server; it runs at execute.
OraCode PgCursor::PrepareChange() {
    Nodes folded = nodes_;
    FoldQuotedNames(&folded);
    std::string detail;
    OraCode code = ora::kSuccess;
    QueryWriter query = [this](const Nodes& nodes, std::string* sql, std::string* why) {
        return WriteQuery(nodes, sql, why);
    };
    if (kind_ == StatementKind::kDdl) {
        code = TranslateDdlForServer(folded, server_->bytewiseCollation(), query, &ddl_, &detail);
    } else {
        PGconn* connection = server_->connection();
        DmlContext context;
        context.columns = [connection](const std::string& table) {
            return ServerTableColumns(connection, table);
        };
        context.query = query;
        PgSession* server = server_;
        context.kindOf = [server](const std::string& sql) { return ServerResultKind(server, sql); };
        context.sessionFormat = &session_->dateFormat();
        code = TranslateDmlForServer(folded, context, &sql_, &detail);
    }
    if (code != ora::kSuccess) session_->SetDetail(std::move(detail));
    return code;
}

OraCode PgCursor::WriteQuery(const Nodes& query, std::string* sql, std::string* detail) {
    OraCode code = CheckQueryForServer(query, server_->bytewiseCollation(), detail);
    if (code != ora::kSuccess) return code;
    return TranslateQueryForServer(query, server_->connection(), session_->dateFormat(), sql,
                                   detail);
}

OraCode PgCursor::PrepareQuery() {
    StatementGuard guard(server_);
    std::string detail;
    PGconn* connection = server_->connection();
    OraCode code = WriteQuery(nodes_, &sql_, &detail);
    if (code != ora::kSuccess) {
        session_->SetDetail(std::move(detail));
        return code;
    }
    PgResult prepared(Libpq().PQprepare(connection, "", sql_.c_str(), 0, nullptr));
    if (Libpq().PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) return Failure(prepared.get());
    PgResult described(Libpq().PQdescribePrepared(connection, ""));
    if (Libpq().PQresultStatus(described.get()) != PGRES_COMMAND_OK)
        return Failure(described.get());
    const PGresult* shape = described.get();
    int count = Libpq().PQnfields(shape);
    columns_.resize(static_cast<size_t>(count));
    conversions_.resize(static_cast<size_t>(count));
    // Oracle's heading of an expression is its text, which the server does not keep: the
    // statement's own headings name the items that are no table's column.
    SchemaLookup tables(
        [connection](std::string_view table) { return ReadServerColumns(connection, table); });
    std::vector<ColumnShape> headings =
        DescribeSelectItems(nodes_, &tables, session_->dateFormat(), count);
    std::string select = "SELECT ";
    for (int i = 0; i < count; ++i) {
        ServerColumnType& column = columns_[static_cast<size_t>(i)];
        if (!MapServerType(Libpq().PQftype(shape, i), Libpq().PQfmod(shape, i),
                           Libpq().PQftable(shape, i) != InvalidOid, &column)) {
            session_->SetDetail("select item " + std::to_string(i + 1) + " (" +
                                std::string(Libpq().PQfname(shape, i)) + ") has the server type " +
                                std::to_string(Libpq().PQftype(shape, i)) +
                                ", which has no Oracle 7 type");
            return ora::kInconsistentTypes;
        }
        bool heading = Libpq().PQftable(shape, i) == InvalidOid &&
                       headings.size() == columns_.size() &&
                       !headings[static_cast<size_t>(i)].name.empty();
        column.shape.name =
            heading ? headings[static_cast<size_t>(i)].name : OracleName(Libpq().PQfname(shape, i));
        ColumnConversion& conversion = conversions_[static_cast<size_t>(i)];
        conversion.oracleType = column.shape.oracleType;
        conversion.charSize =
            column.shape.oracleType == oratype::kChar && Libpq().PQfmod(shape, i) >= 4
                ? column.shape.size
                : 0;
        select += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    code = ReadNullability(connection, shape, &columns_, &detail);
    if (code != ora::kSuccess) {
        session_->SetDetail(std::move(detail));
        server_->RecoverFromFailure();
        return code;
    }
    // A table's VARCHAR2 column reaches the server as an expression (pg_emitter.h reads its ''
    // as NULL): its NOT NULL comes from the typed tree's describe of the item.
    if (headings.size() == columns_.size()) {
        for (int i = 0; i < count; ++i) {
            const ColumnShape& typed = headings[static_cast<size_t>(i)];
            ColumnShape& column = columns_[static_cast<size_t>(i)].shape;
            if (Libpq().PQftable(shape, i) == InvalidOid && !typed.nullable &&
                typed.oracleType == oratype::kVarchar2 && column.oracleType == typed.oracleType &&
                column.size == typed.size) {
                column.nullable = false;
            }
        }
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(server_->values(), select.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return ora::kOutOfProcessMemory;
    }
    row_.reset(raw);
    return ora::kSuccess;
}

// The size of the items whose type gives none: the longest value, read on the server.
OraCode PgCursor::Measure() {
    measured_ = true;
    std::string names, sizes;
    for (int i = 0; i < ColumnCount(); ++i) {
        names += (i ? ",c" : "c") + std::to_string(i);
        if (!columns_[static_cast<size_t>(i)].measure) continue;
        sizes += (sizes.empty() ? "" : ", ") + std::string("coalesce(max(octet_length(c") +
                 std::to_string(i) + ")), 0)";
    }
    if (sizes.empty()) return ora::kSuccess;
    std::string sql = "SELECT " + sizes + " FROM (" + sql_ + "\n) AS q(" + names + ")";
    PgResult result = server_->Run(sql);
    if (Libpq().PQresultStatus(result.get()) != PGRES_TUPLES_OK ||
        Libpq().PQntuples(result.get()) != 1) {
        return Failure(result.get());
    }
    int field = 0;
    for (ServerColumnType& column : columns_) {
        if (!column.measure) continue;
        column.shape.size = std::atoi(Libpq().PQgetvalue(result.get(), 0, field++));
        column.shape.sizeKnown = true;
    }
    return ora::kSuccess;
}

OraCode PgCursor::Describe(int position, ColumnShape* out) {
    OraCode code = Prepare();
    if (code != ora::kSuccess) return code;
    if (kind_ != StatementKind::kQuery || position < 1 || position > ColumnCount()) {
        return ora::kVariableNotInList;
    }
    if (!measured_) {
        code = Measure();
        if (code != ora::kSuccess) return code;
    }
    *out = columns_[static_cast<size_t>(position - 1)].shape;
    return ora::kSuccess;
}

OraCode PgCursor::Define(int position, const ociw32::Define& define) {
    return StoreDefine({parsed_, prepared_, kind_ == StatementKind::kQuery, ColumnCount()},
                       position, define, &defines_);
}

OraCode PgCursor::Run() {
    std::string detail;
    OraCode code = ora::kSuccess;
    switch (kind_) {
        case StatementKind::kSession:
            if (settings_.dateFormat) session_->SetDateFormat(*settings_.dateFormat);
            return ora::kSuccess;
        case StatementKind::kCommit:
            code = server_->Commit(&detail);
            break;
        case StatementKind::kRollback:
            code = server_->Rollback(&detail);
            break;
        case StatementKind::kDml:
            code = RunServerDml(server_, sql_, &rowsProcessed_, &detail);
            break;
        case StatementKind::kDdl:
            code = RunServerDdl(server_, ddl_, &detail);
            break;
        case StatementKind::kBlock:
            return RunServerBlock(session_, server_, nodes_);
        default:
            return ora::kSuccess;
    }
    if (code != ora::kSuccess) session_->SetDetail(std::move(detail));
    return code;
}

void PgCursor::ClosePortal() {
    if (portal_.empty()) return;
    // A cursor of a transaction that has ended is gone already; closing it would fail and
    // abort the transaction the other cursors read in.
    if (portalTransaction_ == server_->transaction() &&
        Libpq().PQtransactionStatus(server_->connection()) == PQTRANS_INTRANS) {
        std::string close = "CLOSE " + portal_;
        PgResult ignored(Libpq().PQexec(server_->connection(), close.c_str()));
    }
    portal_.clear();
    batch_.reset();
}

OraCode PgCursor::Open() {
    ClosePortal();
    std::string detail;
    OraCode code = server_->BeginWork(&detail);
    if (code != ora::kSuccess) {
        session_->SetDetail(std::move(detail));
        return code;
    }
    std::string name = server_->NewPortalName();
    std::string declare = "DECLARE " + name + " NO SCROLL CURSOR FOR " + sql_;
    PgResult result = server_->Run(declare);
    if (Libpq().PQresultStatus(result.get()) != PGRES_COMMAND_OK) return Failure(result.get());
    portal_ = std::move(name);
    portalTransaction_ = server_->transaction();
    batchRow_ = 0;
    serverDone_ = false;
    return ora::kSuccess;
}

OraCode PgCursor::NextBatch() {
    batch_.reset();
    batchRow_ = 0;
    if (portal_.empty() || portalTransaction_ != server_->transaction()) {
        session_->SetDetail("the transaction the cursor read in has ended");
        return ora::kFetchOutOfSequence;
    }
    std::string fetch = "FETCH FORWARD " + std::to_string(kBatchRows) + " FROM " + portal_;
    PgResult result = server_->Run(fetch);
    if (Libpq().PQresultStatus(result.get()) != PGRES_TUPLES_OK) return Failure(result.get());
    serverDone_ = Libpq().PQntuples(result.get()) < kBatchRows;
    batch_ = std::move(result);
    return ora::kSuccess;
}

OraCode PgCursor::Execute(std::uint32_t rows, bool cancel, bool exact) {
    OraCode code = Prepare();
    if (code != ora::kSuccess) return code;
    if (kind_ != StatementKind::kQuery) {
        if (executedAtParse_) {
            executedAtParse_ = false;
            return ora::kSuccess;
        }
        rowsProcessed_ = 0;
        return Run();
    }
    for (size_t k = static_cast<size_t>(ColumnCount()); k < defines_.size(); ++k) {
        if (defines_[k].present) return ora::kVariableNotInList;
    }
    rowsProcessed_ = 0;
    onRow_ = false;
    phase_ = Phase::kFailed;
    code = Open();
    if (code != ora::kSuccess) return code;
    phase_ = Phase::kOpen;
    code = FetchRows(rows);
    if (exact && code == ora::kSuccess) {
        bool more = batch_ && batchRow_ < Libpq().PQntuples(batch_.get());
        if (!more && !serverDone_) {
            code = NextBatch();
            more = code == ora::kSuccess && Libpq().PQntuples(batch_.get()) > 0;
        }
        if (code != ora::kSuccess) {
            phase_ = Phase::kFailed;
        } else if (more) {
            code = ora::kExactFetchTooMany;
            cancel = true;
        } else {
            phase_ = Phase::kDone;
        }
    }
    if (cancel) {
        ClosePortal();
        phase_ = Phase::kNotExecuted;
    }
    return code;
}

OraCode PgCursor::Fetch(std::uint32_t rows) {
    if (!parsed_ || kind_ != StatementKind::kQuery || phase_ != Phase::kOpen) {
        return ora::kFetchOutOfSequence;
    }
    return FetchRows(rows);
}

// Binds the batch's next row to the row statement and steps it onto that row.
OraCode PgCursor::BindRow() {
    const PGresult* batch = batch_.get();
    sqlite3_reset(row_.get());
    onRow_ = false;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (Libpq().PQgetisnull(batch, batchRow_, i)) {
            sqlite3_bind_null(row_.get(), i + 1);
            continue;
        }
        OraCode code = BindServerValue(row_.get(), i + 1, columns_[static_cast<size_t>(i)].form,
                                       Libpq().PQgetvalue(batch, batchRow_, i),
                                       Libpq().PQgetlength(batch, batchRow_, i));
        if (code != ora::kSuccess) {
            session_->SetDetail("select item " + std::to_string(i + 1) + " holds the value " +
                                std::string(Libpq().PQgetvalue(batch, batchRow_, i)) +
                                ", which the client cannot carry");
            return code;
        }
    }
    if (sqlite3_step(row_.get()) != SQLITE_ROW) return ora::kOutOfProcessMemory;
    onRow_ = true;
    return ora::kSuccess;
}

OraCode PgCursor::FetchRows(std::uint32_t rows) {
    const DateFormat& dateFormat = session_->dateFormat();
    std::uint32_t delivered = 0;
    OraCode result = ora::kSuccess;
    while (delivered < rows) {
        if (!batch_ || batchRow_ >= Libpq().PQntuples(batch_.get())) {
            if (batch_ && serverDone_) {
                phase_ = Phase::kDone;
                result = ora::kNoDataFound;
                break;
            }
            OraCode code = NextBatch();
            if (code != ora::kSuccess) {
                phase_ = Phase::kFailed;
                onRow_ = false;
                result = code;
                break;
            }
            continue;
        }
        OraCode rowCode = BindRow();
        ++batchRow_;
        bool whole = false;
        if (rowCode == ora::kSuccess) {
            rowCode = WriteRow(row_.get(), defines_, conversions_, delivered, dateFormat, &whole);
        }
        if (whole) ++delivered;
        if (rowCode != ora::kSuccess) {
            result = rowCode;
            break;
        }
    }
    rowsProcessed_ += delivered;
    return result;
}

OraCode PgCursor::ReadPiece(int position, void* buffer, std::int32_t length, int dataType,
                            std::uint32_t* returned, std::int32_t offset) {
    if (returned != nullptr) *returned = 0;
    if (!parsed_ || kind_ != StatementKind::kQuery || !prepared_) return ora::kFetchOutOfSequence;
    if (position < 1 || position > ColumnCount()) return ora::kVariableNotInList;
    if (length < 0 || offset < 0) return ora::kUnreasonableConversion;
    if (!onRow_) return ora::kFetchOutOfSequence;
    return CopyPiece(sqlite3_column_value(row_.get(), position - 1),
                     conversions_[static_cast<size_t>(position - 1)], dataType,
                     session_->dateFormat(), buffer, length, offset, returned);
}

}  // namespace ociw32
