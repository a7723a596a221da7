// date_functions.cpp: TO_DATE, TO_CHAR, SYSDATE, TRUNC and ROUND.
//
// A date is a text in the stored form; TRUNC, ROUND and TO_CHAR treat such a text as a date
// and any other value as a number, as Oracle's overloads do. A compiled format argument is kept
// with the statement (SQLite's auxiliary data) so that a constant format compiles once.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <iterator>
#include <string>

#include "format/date_format.h"
#include "format/date_units.h"
#include "functions/function_support.h"
#include "format/number_format.h"
#include "format/oracle_number.h"
#include "functions/sql_functions.h"

namespace ociw32 {
namespace {

void DeleteFormat(void* format) { delete static_cast<DateFormat*>(format); }

// The date format of one argument, or the session's when the function has no such argument.
// A format compiled here is handed to SQLite by Keep once the row is done (SQLite may drop it
// at once, so nothing uses it after that).
class FormatArgument {
public:
    FormatArgument(sqlite3_context* context, int argc, sqlite3_value** argv, int index)
        : context_(context), index_(index) {
        if (argc <= index) {
            format_ = ContextOf(context).sessionDateFormat;
            return;
        }
        if (sqlite3_value_type(argv[index]) == SQLITE_NULL) {
            isNull_ = true;
            return;
        }
        format_ = static_cast<const DateFormat*>(sqlite3_get_auxdata(context, index));
        if (format_ != nullptr) return;
        OraCode code = DateFormat::Compile(ValueBytes(argv[index]), &local_);
        if (code != ora::kSuccess) {
            RaiseOracle(context, code);
            return;
        }
        compiled_ = true;
        format_ = &local_;
    }

    // Null when the argument is NULL (isNull) or the format is wrong (the error is set).
    const DateFormat* get() const { return format_; }
    bool isNull() const { return isNull_; }

    void Keep() {
        if (!compiled_) return;
        compiled_ = false;
        format_ = nullptr;
        auto* kept = new (std::nothrow) DateFormat(std::move(local_));
        if (kept != nullptr) sqlite3_set_auxdata(context_, index_, kept, DeleteFormat);
    }

private:
    sqlite3_context* context_;
    int index_;
    const DateFormat* format_ = nullptr;
    DateFormat local_;
    bool compiled_ = false;
    bool isNull_ = false;
};

void ToDate(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto text = ValueText(argv[0]);
    if (!text) return sqlite3_result_null(context);
    FormatArgument format(context, argc, argv, 1);
    if (format.isNull()) return sqlite3_result_null(context);
    if (format.get() == nullptr) return;
    DateTime value;
    OraCode code = format.get()->Parse(*text, &value);
    if (code != ora::kSuccess) return RaiseOracle(context, code);
    ResultDate(context, value);
    format.Keep();
}

void ToChar(sqlite3_context* context, int argc, sqlite3_value** argv) {
    int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) return sqlite3_result_null(context);
    DateTime date;
    if (ValueDate(argv[0], &date)) {
        FormatArgument format(context, argc, argv, 1);
        if (format.isNull()) return sqlite3_result_null(context);
        if (format.get() == nullptr) return;
        ResultText(context, format.get()->Format(date));
        return format.Keep();
    }
    if (argc == 1) return ResultText(context, *ValueText(argv[0]));
    auto model = ValueText(argv[1]);
    if (!model) return sqlite3_result_null(context);
    double number;
    bool invalid;
    if (!ValueNumber(argv[0], &number, &invalid)) return RaiseOracle(context, ora::kInvalidNumber);
    std::string out;
    OraCode code = FormatNumberByModel(number, *model, &out);
    if (code != ora::kSuccess) return RaiseOracle(context, code);
    ResultText(context, out);
}

void Sysdate(sqlite3_context* context, int, sqlite3_value**) {
    ResultDate(context, CurrentDateTime());
}

void DateTruncOrRound(sqlite3_context* context, int argc, sqlite3_value** argv,
                      const DateTime& value, bool round) {
    Unit unit = Unit::kDay;
    if (argc == 2) {
        auto model = ValueText(argv[1]);
        if (!model) return sqlite3_result_null(context);
        unit = UnitOf(*model);
        if (unit == Unit::kInvalid) return RaiseOracle(context, ora::kDateFormatNotRecognized);
    }
    DateTime result = round ? RoundDate(value, unit) : TruncateDate(value, unit);
    if (!ValidDate(result)) return RaiseOracle(context, ora::kYearOutOfRange);
    ResultDate(context, result);
}

double DecimalDigits(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return std::strtod(text, nullptr);
}

void NumberTruncOrRound(sqlite3_context* context, int argc, sqlite3_value** argv, bool round) {
    double number;
    bool invalid;
    if (!ValueNumber(argv[0], &number, &invalid)) {
        if (invalid) return RaiseOracle(context, ora::kInvalidNumber);
        return sqlite3_result_null(context);
    }
    double places = 0;
    if (argc == 2 && !ValueNumber(argv[1], &places, &invalid)) {
        if (invalid) return RaiseOracle(context, ora::kInvalidNumber);
        return sqlite3_result_null(context);
    }
    if (argc == 1 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        return sqlite3_result_value(context, argv[0]);
    }
    double scale = std::pow(10.0, std::trunc(places));
    // Half away from zero on the decimal value: the scaled double is first taken to the 15
    // digits the client keeps, so that 2.675 scales to 267.5 and not to 267.4999...
    double scaled = DecimalDigits(number * scale);
    double result = (round ? std::round(scaled) : std::trunc(scaled)) / scale;
    ResultNumber(context, result);
}

void Trunc(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
    DateTime value;
    if (ValueDate(argv[0], &value)) return DateTruncOrRound(context, argc, argv, value, false);
    NumberTruncOrRound(context, argc, argv, false);
}

void Round(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
    DateTime value;
    if (ValueDate(argv[0], &value)) return DateTruncOrRound(context, argc, argv, value, true);
    NumberTruncOrRound(context, argc, argv, true);
}

}  // namespace

int RegisterDateFunctions(sqlite3* db, FunctionContext* context) {
    static constexpr FunctionEntry kEntries[] = {
        {"TO_DATE", 1, false, ToDate},  {"TO_DATE", 2, false, ToDate},
        {"TO_CHAR", 1, false, ToChar},  {"TO_CHAR", 2, false, ToChar},
        {"SYSDATE", 0, false, Sysdate}, {"TRUNC", 1, true, Trunc},
        {"TRUNC", 2, true, Trunc},      {"ROUND", 1, true, Round},
        {"ROUND", 2, true, Round},
    };
    return AddFunctions(db, context, std::begin(kEntries), std::end(kEntries));
}

}  // namespace ociw32
