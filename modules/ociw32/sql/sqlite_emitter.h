// sqlite_emitter.h: typed expressions in SQLite's SQL over the client's stored values.
//
// Dates are stored as 'YYYY-MM-DD HH:MM:SS' texts: day arithmetic goes through seconds since
// the epoch (rounded to the second, as a DATE keeps no fractions), conversions through the
// client's TO_CHAR, TO_DATE and TO_NUMBER in their one-argument forms, which use the session's
// date format. Blank-padded comparison is SQLite's RTRIM collation; a quantified
// comparison reads the subquery's rows as a common table expression of one column. A
// hierarchical query's path is the row numbers of a row's ancestors and its own, each as
// twelve digits between slashes, so that it sorts depth first and a number is found on it
// only whole.
#ifndef OCIW32_SQLITE_EMITTER_H
#define OCIW32_SQLITE_EMITTER_H

#include "sql/expression_emitter.h"
#include "sql/hierarchical_query.h"

namespace ociw32 {

class SqliteEmitter : public ExpressionEmitter, public HierarchyTarget {
public:
    using ExpressionEmitter::ExpressionEmitter;

    std::string RootPath(const std::string& row) override;
    std::string ChildPath(const std::string& parentPath, const std::string& row) override;

protected:
    std::string DateAsText(const std::string& date) override;
    std::string NumberAsText(const std::string& number) override;
    std::string TextAsDate(const std::string& text) override;
    std::string TextAsNumber(const std::string& text) override;
    std::string TextAsRaw(const std::string& text) override;
    std::string DateLiteral(const DateTime& value) override;
    std::string AddDays(const std::string& date, const std::string& days) override;
    std::string DaysBetween(const std::string& later, const std::string& earlier) override;
    std::string Concatenate(const std::vector<std::string>& operands,
                            const std::vector<ValueType>& types) override;
    std::string Divide(const std::string& dividend, const std::string& divisor,
                       bool divisorNonzero) override;
    std::string Quantified(const std::string& left, const std::string& op, bool all,
                           const std::string& subquery) override;
    std::string RowNumber() override;
    std::string PadToLength(const std::string& text, std::int32_t length) override;
    std::string BlankPadded(const std::string& operand, bool plainColumn) override;
};

}  // namespace ociw32

#endif  // OCIW32_SQLITE_EMITTER_H
