// expression_emitter.h: a typed expression written in a target's SQL, with Oracle's implicit
// conversions made explicit.
//
// The walk is the same for every target; what differs is in the hooks a target implements
// (sqlite_emitter.h is the one the client runs on). The conversions Oracle makes silently:
//   - in a comparison, IN or BETWEEN of a DATE with a text, the text is read as a DATE in the
//     session's date format; of a NUMBER with a text, the text is read as a number; two CHAR
//     values (CHAR columns, text literals) compare blank-padded;
//   - DATE + NUMBER and DATE - NUMBER add days (with fractions), DATE - DATE counts them;
//   - a DATE in ||, in LIKE and in a text function is written in the session's date format, a
//     NUMBER in LIKE as Oracle writes it;
//   - a text in arithmetic is read as a number;
//   - a / b divides in decimals and fails with ORA-01476 when b is zero.
// Operands of unknown type are written as they are.
//
// A hook that cannot write its form exactly for its target refuses it (Refuse): Emit then
// returns that code, and Reason() says why, for the error's detail text.
#ifndef OCIW32_EXPRESSION_EMITTER_H
#define OCIW32_EXPRESSION_EMITTER_H

#include <string>
#include <utility>
#include <vector>

#include "format/date_format.h"
#include "oracle_errors.h"
#include "sql/expression.h"

namespace ociw32 {

class ExpressionEmitter {
public:
    // sessionFormat reads text literals met as dates; it must outlive the emitter.
    explicit ExpressionEmitter(const DateFormat& sessionFormat) : sessionFormat_(sessionFormat) {}
    virtual ~ExpressionEmitter() = default;
    ExpressionEmitter(const ExpressionEmitter&) = delete;
    ExpressionEmitter& operator=(const ExpressionEmitter&) = delete;

    // Writes a typed expression. 0, or the Oracle code of a form Oracle rejects (a LONG value
    // used inside it is ORA-00997: long_use.h).
    OraCode Emit(const Expr& expr, std::string* out);
    // Writes a typed value that is stored into a column of type `target`, converted as
    // Oracle converts it on store (a text into a DATE column through the session's format;
    // into a CHAR column of charSize bytes, padded with blanks to that length).
    OraCode EmitAs(const Expr& expr, ValueType target, std::int32_t charSize, std::string* out);
    // Why the last Emit or EmitAs refused (empty when it did not, or gave no reason).
    const std::string& Reason() const { return reason_; }
    // A form refused outside any one expression (a LONG item of a set operation), kept as
    // Reason() gives it. Returns code.
    OraCode RefuseStatement(OraCode code, std::string reason) {
        error_ = code;
        reason_ = std::move(reason);
        return code;
    }

protected:
    // The hooks; every argument is an already written operand.
    virtual std::string DateAsText(const std::string& date) = 0;
    virtual std::string NumberAsText(const std::string& number) = 0;
    virtual std::string TextAsDate(const std::string& text) = 0;
    virtual std::string TextAsNumber(const std::string& text) = 0;
    // A text stored into RAW is read as hexadecimal digits (ORA-01465 when it is not).
    virtual std::string TextAsRaw(const std::string& text) = 0;
    // A date in the stored form ('YYYY-MM-DD HH:MM:SS').
    virtual std::string DateLiteral(const DateTime& value) = 0;
    virtual std::string AddDays(const std::string& date, const std::string& days) = 0;
    virtual std::string DaysBetween(const std::string& later, const std::string& earlier) = 0;
    // types: the operands' types (a NUMBER is written as Oracle writes it, a CHAR with its
    // blanks).
    virtual std::string Concatenate(const std::vector<std::string>& operands,
                                    const std::vector<ValueType>& types) = 0;
    // divisorNonzero: the divisor is a literal other than zero, so no check is needed.
    virtual std::string Divide(const std::string& dividend, const std::string& divisor,
                               bool divisorNonzero) = 0;
    // left op ANY (subquery), or op ALL: true, false or NULL as the comparisons with the
    // subquery's rows are (ALL: false if one is false, else NULL if one is NULL, else true).
    virtual std::string Quantified(const std::string& left, const std::string& op, bool all,
                                   const std::string& subquery) = 0;
    // A text padded with blanks to at least `length` bytes (a longer one is kept whole, so
    // that the column's size check still sees it).
    virtual std::string PadToLength(const std::string& text, std::int32_t length) = 0;
    // ROWNUM outside a WHERE clause: the row's number in the order rows are found, before
    // ORDER BY sorts them.
    virtual std::string RowNumber() = 0;
    // ROWNUM where the rows are found in the order of `key` (the rows of a hierarchical
    // query): standard SQL's numbering, which both targets share.
    virtual std::string RowNumberInOrder(const std::string& key) {
        return "ROW_NUMBER() OVER (ORDER BY " + key + ")";
    }
    // The left operand of a comparison that compares blank-padded.
    virtual std::string BlankPadded(const std::string& operand, bool plainColumn) = 0;
    // A column's value, written as `written` (with its "(+)" when it has one). whole: the
    // column is the whole expression being emitted (a select item, a sort or group key). The
    // default writes it as it is.
    virtual std::string ColumnValue(const Expr& column, std::string written, bool whole) {
        (void)column;
        (void)whole;
        return written;
    }
    // What follows a LIKE written without ESCAPE: Oracle's LIKE has no escape character then,
    // as SQLite's has none; a target whose LIKE escapes with a backslash by default says so.
    virtual std::string WithoutEscape() { return ""; }
    // A CHAR value where Oracle keeps its trailing blanks: compared with a VARCHAR2 (which
    // is not blank-padded). The default writes it as it is, for a target that keeps them.
    virtual std::string KeepBlanks(const std::string& operand) { return operand; }
    // A call of the Oracle function call.text (DISTINCT when call.distinct); args are its
    // operands, written and converted as the function reads them, typed in call.args. The
    // default writes the call as it stands, for a target that defines the function itself.
    virtual std::string FunctionCall(const Expr& call, const std::vector<std::string>& args);

    // For a hook: the form cannot be written exactly. The first refusal of a walk is kept.
    void Refuse(OraCode code, std::string reason);

private:
    std::string Write(const Expr& e);
    std::string WriteCall(const Expr& e);
    std::string WriteArithmetic(const Expr& e);
    std::string WriteComparison(const Expr& e);
    std::string WriteIn(const Expr& e);
    std::string WriteBetween(const Expr& e);
    std::string WriteLike(const Expr& e);
    std::string WriteCase(const Expr& e);
    // e written as the type `wanted` asks, converted when Oracle would convert it.
    std::string As(const Expr& e, ValueType wanted);
    std::string AsText(const Expr& e);
    std::string LiteralDate(const Expr& literal);
    std::string LiteralNumber(const Expr& literal);

    const DateFormat& sessionFormat_;
    OraCode error_ = ora::kSuccess;
    std::string reason_;
    const Expr* root_ = nullptr;  // the expression Emit or EmitAs writes
};

}  // namespace ociw32

#endif  // OCIW32_EXPRESSION_EMITTER_H
