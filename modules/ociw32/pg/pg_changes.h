// pg_changes.h: running DML, DDL and anonymous blocks on a PostgreSQL server.
//
// DML runs in the session's transaction, under a savepoint, so that a failed statement is
// undone alone and the changes before it stay, as on Oracle. DDL commits the transaction first
// and then runs on its own, committed at once, as Oracle's does. A block of plain statements
// (plsql_block.h) runs statement by statement as one unit: when one fails, what the block did
// is undone and the block fails with that statement's code.
#ifndef OCIW32_PG_PG_CHANGES_H
#define OCIW32_PG_PG_CHANGES_H

#include <cstdint>
#include <string>
#include <vector>

#include "oracle_errors.h"
#include "pg/pg_ddl.h"
#include "pg/pg_dml.h"
#include "pg/pg_session.h"

namespace ociw32 {

class Session;

// The kind of the one column that the query `sql` gives on the server, for ResultKind
// (pg_dml.h); kUnknown when the server cannot describe it.
StoreKind ServerResultKind(PgSession* server, const std::string& sql);

// The columns of a table on the server, for TableColumns (pg_dml.h).
std::vector<TargetColumn> ServerTableColumns(PGconn* connection, const std::string& table);

// 0 or the code; *rows the rows the statement changed; *detail the server's words.
OraCode RunServerDml(PgSession* server, const std::string& sql, std::uint32_t* rows,
                     std::string* detail);
OraCode RunServerDdl(PgSession* server, const ServerDdl& ddl, std::string* detail);
// Runs the block `nodes` on new cursors of session; the failure's detail is set on session.
OraCode RunServerBlock(Session* session, PgSession* server, const Nodes& nodes);

}  // namespace ociw32

#endif  // OCIW32_PG_PG_CHANGES_H
