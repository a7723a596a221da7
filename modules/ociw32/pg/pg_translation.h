// pg_translation.h: an Oracle query as the SQL a PostgreSQL server runs with the same result.
//
// The query goes through the typed translation the SQLite back end uses (dialect_rewriter.h)
// with the server's emitter (pg_emitter.h), its tables' columns read from the server's
// catalog with their types as Oracle types (numeric(p,s) as NUMBER(p,s), varchar(n) as
// VARCHAR2(n), char(n) as CHAR(n), text as LONG, date and timestamp as DATE, bytea as LONG
// RAW). Before that, names quoted in Oracle's folded form ("ORDERS") take the server's
// (orders), an inline view without a name gets one (the server requires it), and DUAL in a
// FROM list becomes a one-row subquery with its column DUMMY, since the server has no such
// table. Whatever the translation cannot write exactly is refused: the
// code (ORA-03001 for a form not translated) and a reason in *detail.
#ifndef OCIW32_PG_PG_TRANSLATION_H
#define OCIW32_PG_PG_TRANSLATION_H

#include <libpq-fe.h>

#include <string>
#include <vector>

#include "format/date_format.h"
#include "oracle_errors.h"
#include "sql/schema_lookup.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

// Oracle folds unquoted names to upper case and the server to lower case: a quoted name in
// Oracle's folded form is made the server's folded form.
void FoldQuotedNames(Nodes* nodes);

// The columns of a table or view the session sees, named as the server names them.
std::vector<ColumnInfo> ReadServerColumns(PGconn* connection, std::string_view table);

// Translates the query `nodes` (tokenized, kind kQuery) into *sql. 0, or the code and *detail.
OraCode TranslateQueryForServer(const Nodes& nodes, PGconn* connection,
                                const DateFormat& sessionFormat, std::string* sql,
                                std::string* detail);

}  // namespace ociw32

#endif  // OCIW32_PG_PG_TRANSLATION_H
