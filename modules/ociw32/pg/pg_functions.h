// pg_functions.h: Oracle's single-row functions and silent conversions written in
// PostgreSQL's SQL, so that the server computes what the client computes over SQLite.
//
// Values on the server: a NUMBER is numeric, a DATE timestamp (whole seconds), a text text.
// Oracle's empty text is NULL: every text result is NULLIF(…, '') and a text operand that
// may hold '' on the server (a column, a subquery) is read through NULLIF as well. A CHAR(n)
// column keeps its blanks (the server's char(n) drops them in text functions): it is padded
// back to its declared size. A NUMBER met where a text is wanted is written as Oracle writes
// it, a text met where a NUMBER is wanted is read as Oracle reads it.
//
// The writer promises one of two things for every call: SQL that gives on the server the value
// the client gives over SQLite, or a refusal (ORA-03001 with the reason) when it cannot give
// exactly that. It never writes a form that succeeds with a different value. An Oracle error
// (ORA-01722, ORA-01476, ORA-01428 …) comes from the server's nearest failure.
//
// Operands reach the writer as the expression emitter converted them (expression_emitter.h):
// a DATE in a text position of SUBSTR, INSTR, LPAD … is already text, a text in the date
// positions of ADD_MONTHS, LAST_DAY, NEXT_DAY and MONTHS_BETWEEN already a date, and the later
// operands of NVL, GREATEST and LEAST already of the first one's type when that is a NUMBER
// or a DATE. The writer follows the same table.
#ifndef OCIW32_PG_PG_FUNCTIONS_H
#define OCIW32_PG_PG_FUNCTIONS_H

#include <string>
#include <string_view>
#include <vector>

#include "format/date_format.h"
#include "oracle_errors.h"
#include "sql/expression.h"

namespace ociw32 {

// What a server-side form of an Oracle expression came to: code 0 and the SQL, or a code
// (ORA-03001 when the server cannot compute it exactly as Oracle does) and the reason.
struct PgWritten {
    OraCode code = ora::kSuccess;
    std::string sql;
    std::string reason;
};

// A call of the Oracle function call.text whose operands are already written for the server
// (args) and typed by the typer (call.args[i].type, .size). session: NLS_DATE_FORMAT, for
// the functions that write or read a date without a model.
PgWritten WritePgCall(const Expr& call, const std::vector<std::string>& args,
                      const DateFormat& session);

// The conversions Oracle makes silently, for the emitter's hooks.
// A NUMBER as Oracle writes it without a model: .5, -1.25, 100, 1.5E+40.
PgWritten PgNumberAsText(const std::string& operand);
// A DATE written through model (the session's format).
PgWritten PgDateAsText(const std::string& operand, const DateFormat& model);
// A text read as a DATE through model.
PgWritten PgTextAsDate(const std::string& operand, const DateFormat& model);
// A text read as a NUMBER: blanks around, a sign, digits, one point, an exponent.
PgWritten PgTextAsNumber(const std::string& operand);

// The Oracle code a written form raised on purpose, read from the server's message of the
// failure (its failing cast names it); 0 when the message holds none.
OraCode PgRaisedCode(std::string_view message);

}  // namespace ociw32

#endif  // OCIW32_PG_PG_FUNCTIONS_H
