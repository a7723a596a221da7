// pg_emitter.h: typed expressions in a PostgreSQL server's SQL, meaning what Oracle's mean.
//
// Dates are timestamps: day arithmetic adds whole seconds (rounded, as a DATE keeps no
// fractions) and DATE - DATE is the epoch difference in days. Division is in numeric, so
// integers never divide as integers and a zero divisor fails on the server (ORA-01476).
// Concatenation skips NULLs and gives NULL for an all-empty result. Blank-padded comparison
// casts to bpchar, which the server compares without trailing blanks; a CHAR compared with a
// VARCHAR2 keeps its blanks (concat writes them). SYSDATE is the statement's start in the
// client's local time to the second, USER the server's session user as Oracle shows names.
//
// Oracle has no empty text: a VARCHAR2 or LONG column that holds '' on the server (written by
// another program) is NULL to the client. Rows are fetched so, and inside an expression or
// condition such a column is read as NULLIF(column, ''), so that IS NULL, NVL, COUNT, ||
// and comparisons see NULL; a VARCHAR2 column that is a whole select item, sort key or group key
// is read so as well and cast back to its declared varchar(n), so that grouping, DISTINCT and
// sorting see one NULL and the describe keeps its size.
//
// A CONNECT BY loop (ORA-01436) fails on the server through PgRaise (pg_call.h), whose
// code the session reads back from the server's message.
//
// Function calls: SYSDATE and USER are written here, TO_DATE of literals is read by the
// client at translation time with its own date reader; every other function, and the
// conversions Oracle makes silently between dates or numbers and text, are written by the
// server's function writer (pg_functions.h), which refuses with ORA-03001 and a reason what
// it cannot write exactly.
#ifndef OCIW32_PG_PG_EMITTER_H
#define OCIW32_PG_PG_EMITTER_H

#include "pg/pg_functions.h"
#include "sql/expression_emitter.h"
#include "sql/hierarchical_query.h"

namespace ociw32 {

class PgEmitter : public ExpressionEmitter, public HierarchyTarget {
public:
    // sessionFormat must outlive the emitter.
    explicit PgEmitter(const DateFormat& sessionFormat)
        : ExpressionEmitter(sessionFormat), session_(sessionFormat) {}

    // A hierarchical query's path: '/' and each row number in 12 digits with a '/' after it,
    // so that text order is hierarchical order.
    std::string RootPath(const std::string& row) override;
    std::string ChildPath(const std::string& parentPath, const std::string& row) override;

protected:
    std::string DateAsText(const std::string& date) override;
    std::string NumberAsText(const std::string& number) override;
    std::string TextAsDate(const std::string& text) override;
    std::string TextAsNumber(const std::string& text) override;
    std::string DateLiteral(const DateTime& value) override;
    std::string AddDays(const std::string& date, const std::string& days) override;
    std::string DaysBetween(const std::string& later, const std::string& earlier) override;
    std::string Concatenate(const std::vector<std::string>& operands,
                            const std::vector<ValueType>& types) override;
    std::string Divide(const std::string& dividend, const std::string& divisor,
                       bool divisorNonzero) override;
    std::string Quantified(const std::string& left, const std::string& op, bool all,
                           const std::string& subquery) override;
    std::string PadToLength(const std::string& text, std::int32_t length) override;
    std::string RowNumber() override;
    std::string BlankPadded(const std::string& operand, bool plainColumn) override;
    std::string KeepBlanks(const std::string& operand) override;
    // The server's LIKE takes a backslash as its escape unless told there is none.
    std::string WithoutEscape() override { return " ESCAPE ''"; }
    std::string ColumnValue(const Expr& column, std::string written, bool whole) override;
    std::string FunctionCall(const Expr& call, const std::vector<std::string>& args) override;

private:
    // A writer's form, or its refusal.
    std::string Written(const PgWritten& written);
    std::string LiteralToDate(const Expr& call);
    std::string Sysdate();

    const DateFormat& session_;
};

}  // namespace ociw32

#endif  // OCIW32_PG_PG_EMITTER_H
