// pg_changes.cpp: the transaction rules of DML, DDL and blocks on the server.
#include "pg/pg_changes.h"

#include <cstdlib>

#include "pg/pg_cursor.h"
#include "plsql_block.h"
#include "session.h"

namespace ociw32 {
namespace {

StoreKind StoreKindOf(Oid type) {
    switch (type) {
        case 20:    // bigint
        case 21:    // smallint
        case 23:    // integer
        case 700:   // real
        case 701:   // double precision
        case 1700:  // numeric
            return StoreKind::kNumber;
        case 1082:  // date
        case 1114:  // timestamp
        case 1184:  // timestamp with time zone
            return StoreKind::kDate;
        case 17:  // bytea
            return StoreKind::kBytes;
        case 25:    // text
        case 1042:  // char(n)
        case 1043:  // varchar(n)
            return StoreKind::kText;
        default:
            return StoreKind::kUnknown;
    }
}

}  // namespace

StoreKind ServerResultKind(PgSession* server, const std::string& sql) {
    StatementGuard guard(server);
    PGconn* connection = server->connection();
    PgResult prepared(Libpq().PQprepare(connection, "ociw32_value", sql.c_str(), 0, nullptr));
    StoreKind kind = StoreKind::kUnknown;
    if (Libpq().PQresultStatus(prepared.get()) == PGRES_COMMAND_OK) {
        PgResult described(Libpq().PQdescribePrepared(connection, "ociw32_value"));
        if (Libpq().PQresultStatus(described.get()) == PGRES_COMMAND_OK &&
            Libpq().PQnfields(described.get()) == 1) {
            kind = StoreKindOf(Libpq().PQftype(described.get(), 0));
        }
        Libpq().PQclear(Libpq().PQexec(connection, "DEALLOCATE ociw32_value"));
    }
    server->RecoverFromFailure();
    return kind;
}

std::vector<TargetColumn> ServerTableColumns(PGconn* connection, const std::string& table) {
    std::vector<TargetColumn> columns;
    const char* values[] = {table.c_str()};
    PgResult result(
        Libpq().PQexecParams(connection,
                             "SELECT attname, atttypid FROM pg_catalog.pg_attribute WHERE "
                             "attrelid = to_regclass($1) AND attnum > 0 AND NOT "
                             "attisdropped ORDER BY attnum",
                             1, nullptr, values, nullptr, nullptr, 0));
    if (Libpq().PQresultStatus(result.get()) != PGRES_TUPLES_OK) return columns;
    for (int row = 0; row < Libpq().PQntuples(result.get()); ++row) {
        TargetColumn column;
        column.name = Libpq().PQgetvalue(result.get(), row, 0);
        column.kind = StoreKindOf(
            static_cast<Oid>(std::strtoul(Libpq().PQgetvalue(result.get(), row, 1), nullptr, 10)));
        columns.push_back(std::move(column));
    }
    return columns;
}

OraCode RunServerDml(PgSession* server, const std::string& sql, std::uint32_t* rows,
                     std::string* detail) {
    *rows = 0;
    OraCode code = server->BeginWork(detail);
    if (code != ora::kSuccess) return code;
    server->MarkChanged();
    PgResult result = server->Run(sql);
    if (Libpq().PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        code = MapServerFailure(server->connection(), result.get(), detail);
        server->RecoverFromFailure();
        return code;
    }
    *rows =
        static_cast<std::uint32_t>(std::strtoul(Libpq().PQcmdTuples(result.get()), nullptr, 10));
    return ora::kSuccess;
}

OraCode RunServerDdl(PgSession* server, const ServerDdl& ddl, std::string* detail) {
    OraCode code = server->Commit(detail);
    if (code != ora::kSuccess || ddl.sql.empty()) return code;
    std::string sql = ddl.sql;
    for (const ServerDdl::KeyIndex& key : ddl.keyIndexes) {
        const char* values[] = {key.name.c_str(), ddl.table.c_str()};
        PgResult index(
            Libpq().PQexecParams(server->connection(),
                                 "SELECT 1 FROM pg_catalog.pg_index WHERE indisunique AND "
                                 "indexrelid = to_regclass($1) AND indrelid = to_regclass($2)",
                                 2, nullptr, values, nullptr, nullptr, 0));
        size_t at = sql.find(key.action);
        if (Libpq().PQresultStatus(index.get()) == PGRES_TUPLES_OK &&
            Libpq().PQntuples(index.get()) == 1 && at != std::string::npos) {
            sql.replace(at, key.action.size(), key.usingIndex);
        }
    }
    if (!ddl.dropReferencesTo.empty()) {
        // The foreign keys of other tables that point to the table, dropped with it in one
        // transaction (the statements of one string run as one).
        const char* values[] = {ddl.dropReferencesTo.c_str()};
        PgResult keys(
            Libpq().PQexecParams(server->connection(),
                                 "SELECT conrelid::regclass::text, quote_ident(conname) FROM "
                                 "pg_catalog.pg_constraint WHERE contype = 'f' AND confrelid "
                                 "= to_regclass($1) AND conrelid <> confrelid",
                                 1, nullptr, values, nullptr, nullptr, 0));
        if (Libpq().PQresultStatus(keys.get()) != PGRES_TUPLES_OK) {
            return MapServerFailure(server->connection(), keys.get(), detail);
        }
        std::string drops;
        for (int row = 0; row < Libpq().PQntuples(keys.get()); ++row) {
            drops += "ALTER TABLE " + std::string(Libpq().PQgetvalue(keys.get(), row, 0)) +
                     " DROP CONSTRAINT " + Libpq().PQgetvalue(keys.get(), row, 1) + "; ";
        }
        sql = drops + sql;
    }
    return server->Exec(sql.c_str(), detail);
}

OraCode RunServerBlock(Session* session, PgSession* server, const Nodes& nodes) {
    std::vector<std::string> statements;
    std::string detail;
    OraCode code = SplitBlock(nodes, &statements, &detail);
    if (code == ora::kSuccess) code = server->BeginWork(&detail);
    if (code != ora::kSuccess) {
        session->SetDetail(detail);
        return code;
    }
    server->MarkChanged();
    PGconn* connection = server->connection();
    Libpq().PQclear(Libpq().PQexec(connection, "SAVEPOINT ociw32_block"));
    for (const std::string& statement : statements) {
        PgCursor cursor(session, server);
        code = cursor.Parse(statement, true);
        if (code == ora::kSuccess) code = cursor.Execute(0, false, false);
        if (code != ora::kSuccess) {
            std::string failed = session->detail();
            // A COMMIT or ROLLBACK in the block ends the savepoint; then only the failed
            // statement itself is undone.
            if (Libpq().PQtransactionStatus(connection) == PQTRANS_INTRANS) {
                Libpq().PQclear(Libpq().PQexec(
                    connection,
                    "ROLLBACK TO SAVEPOINT ociw32_block; RELEASE SAVEPOINT ociw32_block"));
            }
            session->SetDetail(failed + " (in the block's statement: " + statement + ")");
            return code;
        }
    }
    if (Libpq().PQtransactionStatus(connection) == PQTRANS_INTRANS) {
        Libpq().PQclear(Libpq().PQexec(connection, "RELEASE SAVEPOINT ociw32_block"));
    }
    return ora::kSuccess;
}

}  // namespace ociw32
