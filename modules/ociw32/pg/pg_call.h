// pg_call.h: one Oracle function call being written for the server, and the pieces the
// function writers share (pg_functions.h says what the written forms promise).
//
// Each group of functions has its writer (pg_number_functions.cpp, pg_text_functions.cpp,
// pg_date_functions.cpp, pg_masks.cpp); a writer answers for the names it knows and leaves the
// others alone.
#ifndef OCIW32_PG_PG_CALL_H
#define OCIW32_PG_PG_CALL_H

#include <string>
#include <string_view>
#include <vector>

#include "pg/pg_functions.h"

namespace ociw32 {

class PgCall {
public:
    PgCall(const Expr& call, const std::vector<std::string>& args, const DateFormat& session)
        : call_(call), args_(args), session_(session) {}

    const std::string& name() const { return call_.text; }
    size_t count() const { return args_.size(); }
    const DateFormat& session() const { return session_; }
    const Expr& expr(size_t i) const { return call_.args[i]; }
    const std::string& raw(size_t i) const { return args_[i]; }

    // The Oracle type operand i has as it reaches the writer: the typer's type, or the one the
    // emitter converted it to.
    ValueType Type(size_t i) const;
    // Operand i as a server numeric (a text read as Oracle reads a number).
    std::string Number(size_t i) const;
    // Operand i as a server text in Oracle's sense: NULL for '', a NUMBER or DATE as Oracle
    // writes it, a CHAR(n) column with its blanks.
    std::string Text(size_t i) const;
    // Operand i as a server timestamp; empty when it is no DATE (the caller refuses).
    std::string Date(size_t i) const;
    // Operand i as a whole number for a count or position (truncated toward zero, as Oracle
    // takes one), a server integer.
    std::string Integer(size_t i) const;

    // The first refusal met while writing an operand (a date model the server cannot write).
    const PgWritten& refusal() const { return refusal_; }

private:
    const Expr& call_;
    const std::vector<std::string>& args_;
    const DateFormat& session_;
    mutable PgWritten refusal_;
};

// The call could not be written exactly: ORA-03001 and why.
PgWritten PgRefused(const std::string& reason);
PgWritten PgSql(std::string sql);
// A text result as Oracle gives it: the empty text is NULL.
std::string PgTextResult(const std::string& sql);
// A text literal for the server (quotes doubled, standard strings).
std::string PgQuote(std::string_view text);
// SQL that fails on the server with ORA-<code> where it is evaluated (PgRaisedCode reads the
// code back from the server's message), as a value of the server type `type`. Put in
// a CASE branch, it fails only for the rows that reach that branch.
// `why` goes into the server's message, for the detail of the failure.
std::string PgRaise(OraCode code, std::string_view type, std::string_view why = {});
// A numeric result held within NUMBER's range: beyond 1E126 it fails with ORA-01426.
std::string PgNumberInRange(const std::string& numeric);

// A numeric kept to the 15 significant digits the client's numbers carry.
std::string PgFifteenDigits(const std::string& numeric);

// The writers of each group: true when name() is theirs (the result then in *out).
bool WritePgNumberCall(const PgCall& call, PgWritten* out);
bool WritePgTextCall(const PgCall& call, PgWritten* out);
bool WritePgDateCall(const PgCall& call, PgWritten* out);
bool WritePgFormatCall(const PgCall& call, PgWritten* out);

}  // namespace ociw32

#endif  // OCIW32_PG_PG_CALL_H
