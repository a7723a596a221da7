// ddl_expressions.h: the CHECK conditions and DEFAULT values of table DDL through the typed
// tree.
//
// In CREATE TABLE t (...) and ALTER TABLE t ADD [COLUMN] ... (as the DDL rewrite leaves them,
// every DEFAULT expression in parentheses), each CHECK condition and DEFAULT value is parsed,
// typed against the columns the statement declares (and, for ALTER TABLE, those the table
// has), and written by the emitter like any other expression: || at the precedence of + and -,
// / in decimals, DATE arithmetic and CHAR comparisons blank-padded. A condition or value the
// tree cannot read is ORA-03001 rather than text SQLite would read another way.
#ifndef OCIW32_DDL_EXPRESSIONS_H
#define OCIW32_DDL_EXPRESSIONS_H

#include "oracle_errors.h"
#include "sql/clause_translator.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

// Translates the expressions of *nodes, one DDL statement, in place. 0 or an Oracle code.
OraCode TranslateDdlExpressions(Nodes* nodes, const TranslationContext& context);

}  // namespace ociw32

#endif  // OCIW32_DDL_EXPRESSIONS_H
