// pg_nullability.h: whether a query's result columns may be NULL, as describe reports it.
//
// A result column that is a table's column is nullable as that column is declared (the
// catalog's attnotnull), as over SQLite; an expression is always nullable.
#ifndef OCIW32_PG_PG_NULLABILITY_H
#define OCIW32_PG_PG_NULLABILITY_H

#include <libpq-fe.h>

#include <string>
#include <vector>

#include "oracle_errors.h"
#include "pg/pg_column_types.h"

namespace ociw32 {

// Clears shape.nullable of each column of *columns (one per column of the described result
// `shape`) whose table column is NOT NULL, in one catalog query. 0, or the code of the
// query's failure with the server's words in *detail.
OraCode ReadNullability(PGconn* connection, const PGresult* shape,
                        std::vector<ServerColumnType>* columns, std::string* detail);

}  // namespace ociw32

#endif  // OCIW32_PG_PG_NULLABILITY_H
