// sqlite_emitter.cpp: the SQLite forms of the conversions and date arithmetic.
#include "sql/sqlite_emitter.h"

#include "oracle_errors.h"

namespace ociw32 {

std::string SqliteEmitter::DateAsText(const std::string& date) { return "TO_CHAR(" + date + ")"; }

std::string SqliteEmitter::NumberAsText(const std::string& number) {
    return "TO_CHAR(" + number + ")";
}

std::string SqliteEmitter::TextAsDate(const std::string& text) { return "TO_DATE(" + text + ")"; }

std::string SqliteEmitter::TextAsNumber(const std::string& text) {
    return "TO_NUMBER(" + text + ")";
}

std::string SqliteEmitter::TextAsRaw(const std::string& text) { return "HEXTORAW(" + text + ")"; }

std::string SqliteEmitter::DateLiteral(const DateTime& value) {
    return "'" + StoredDate(value) + "'";
}

std::string SqliteEmitter::AddDays(const std::string& date, const std::string& days) {
    return "datetime(strftime('%s', " + date + ") + round((" + days + ") * 86400), 'unixepoch')";
}

std::string SqliteEmitter::DaysBetween(const std::string& later, const std::string& earlier) {
    return "((strftime('%s', " + later + ") - strftime('%s', " + earlier + ")) / 86400.0)";
}

// OCIW32_CONCAT writes numbers as Oracle does itself.
std::string SqliteEmitter::Concatenate(const std::vector<std::string>& operands,
                                       const std::vector<ValueType>&) {
    std::string out = "OCIW32_CONCAT(";
    for (size_t i = 0; i < operands.size(); ++i) out += (i ? ", " : "") + operands[i];
    return out + ")";
}

std::string SqliteEmitter::Divide(const std::string& dividend, const std::string& divisor,
                                  bool divisorNonzero) {
    // SQLite divides integers as integers and gives NULL for a zero divisor.
    if (divisorNonzero) return dividend + " * 1.0 / " + divisor;
    return dividend + " * 1.0 / (CASE WHEN " + divisor + " = 0 THEN OCIW32_RAISE(1, " +
           std::to_string(ora::kDivisorIsZero) + ") ELSE " + divisor + " END)";
}

std::string SqliteEmitter::Quantified(const std::string& left, const std::string& op, bool all,
                                      const std::string& subquery) {
    // The column gets a name no statement of a host uses, so that `left` still sees its own.
    std::string rows = "EXISTS (WITH ociw32_rows(ociw32_value) AS " + subquery +
                       " SELECT 1 FROM ociw32_rows WHERE ";
    std::string test = "(" + left + " " + op + " ociw32_value)";
    std::string unknown = rows + test + " IS NULL)";
    if (all) {
        return "(CASE WHEN " + rows + "NOT " + test + ") THEN 0 WHEN " + unknown +
               " THEN NULL ELSE 1 END)";
    }
    return "(CASE WHEN " + rows + test + ") THEN 1 WHEN " + unknown + " THEN NULL ELSE 0 END)";
}

std::string SqliteEmitter::PadToLength(const std::string& text, std::int32_t length) {
    return "RPAD(" + text + ", max(" + std::to_string(length) + ", LENGTH(" + text + ")))";
}

// A window over all the rows in the order they come, numbered before the final ORDER BY.
std::string SqliteEmitter::RowNumber() { return "ROW_NUMBER() OVER ()"; }

std::string SqliteEmitter::BlankPadded(const std::string& operand, bool plainColumn) {
    return (plainColumn ? operand : "(" + operand + ")") + " COLLATE RTRIM";
}

namespace {

std::string PathStep(const std::string& row) { return "printf('%012d/', " + row + ")"; }

}  // namespace

std::string SqliteEmitter::RootPath(const std::string& row) { return "'/' || " + PathStep(row); }

std::string SqliteEmitter::ChildPath(const std::string& parentPath, const std::string& row) {
    return "(CASE WHEN instr(" + parentPath + ", '/' || " + PathStep(row) +
           ") > 0 THEN OCIW32_RAISE(1, " + std::to_string(ora::kConnectByLoop) + ") ELSE " +
           parentPath + " || " + PathStep(row) + " END)";
}

}  // namespace ociw32
