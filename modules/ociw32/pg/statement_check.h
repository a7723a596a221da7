// statement_check.h: whether an Oracle query means the same on a PostgreSQL server as written.
//
// The typed translation (pg_translation.h) writes what it reads for the server; what it does
// not translate yet is refused here with a reason before it is tried: ROWID (the server's rows
// have none), UID, placeholders (this client binds no variables) and characters that are no
// Oracle SQL but would mean something to the server (;, ::, $). Where the database does not sort
// text byte-wise, ORDER BY, MIN, MAX, BETWEEN and the ordering comparisons are refused as well:
// Oracle compares text by its bytes. A refusal is ORA-03001 (or the code the form has in Oracle)
// with the reason in *detail.
#ifndef OCIW32_PG_STATEMENT_CHECK_H
#define OCIW32_PG_STATEMENT_CHECK_H

#include <string>

#include "oracle_errors.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

OraCode CheckQueryForServer(const Nodes& nodes, bool bytewiseCollation, std::string* detail);

}  // namespace ociw32

#endif  // OCIW32_PG_STATEMENT_CHECK_H
