// pg_nullability.cpp: NOT NULL of a result's table columns from the server's catalog.
#include "pg/pg_nullability.h"

#include <cstdlib>

#include "pg/pg_session.h"

namespace ociw32 {

OraCode ReadNullability(PGconn* connection, const PGresult* shape,
                        std::vector<ServerColumnType>* columns, std::string* detail) {
    std::string pairs;
    for (int i = 0; i < Libpq().PQnfields(shape); ++i) {
        if (Libpq().PQftable(shape, i) == InvalidOid || Libpq().PQftablecol(shape, i) <= 0)
            continue;
        pairs += (pairs.empty() ? "(" : ", (") + std::to_string(Libpq().PQftable(shape, i)) + ", " +
                 std::to_string(Libpq().PQftablecol(shape, i)) + ")";
    }
    if (pairs.empty()) return ora::kSuccess;
    std::string sql =
        "SELECT attrelid, attnum FROM pg_catalog.pg_attribute WHERE attnotnull AND "
        "(attrelid::bigint, attnum::integer) IN (" +
        pairs + ")";
    PgResult result(Libpq().PQexec(connection, sql.c_str()));
    if (Libpq().PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        return MapServerFailure(connection, result.get(), detail);
    }
    for (int row = 0; row < Libpq().PQntuples(result.get()); ++row) {
        Oid table =
            static_cast<Oid>(std::strtoul(Libpq().PQgetvalue(result.get(), row, 0), nullptr, 10));
        int column = std::atoi(Libpq().PQgetvalue(result.get(), row, 1));
        for (int i = 0; i < Libpq().PQnfields(shape); ++i) {
            if (Libpq().PQftable(shape, i) == table && Libpq().PQftablecol(shape, i) == column) {
                (*columns)[static_cast<size_t>(i)].shape.nullable = false;
            }
        }
    }
    return ora::kSuccess;
}

}  // namespace ociw32
