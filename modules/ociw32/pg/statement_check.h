// statement_check.h: whether an Oracle query means the same on a PostgreSQL server as written.
//
// Until the typed translation has a PostgreSQL target, a query goes to the server as it is,
// so every form whose meaning differs between the two is refused rather than run: ||
// (Oracle skips NULL operands), / (the server divides integers as integers), (+) joins,
// ROWNUM, CONNECT BY, DUAL, SYSDATE and USER, LIKE (CHAR values compare padded in Oracle),
// text literals that are empty (NULL in Oracle) or hold a digit (they may be read as dates
// or numbers in a different way), ODBC escapes, placeholders, and every function call but
// COUNT, SUM, MIN, MAX and AVG. Where the database does not sort text byte-wise, ORDER BY,
// MIN, MAX and the ordering comparisons of text are refused as well. A refusal is
// ORA-03001 with the reason in *detail.
#ifndef OCIW32_PG_STATEMENT_CHECK_H
#define OCIW32_PG_STATEMENT_CHECK_H

#include <string>

#include "oracle_errors.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

OraCode CheckQueryForServer(const Nodes& nodes, bool bytewiseCollation, std::string* detail);

}  // namespace ociw32

#endif  // OCIW32_PG_STATEMENT_CHECK_H
