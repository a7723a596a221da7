// general_functions.cpp: NVL, DECODE, TO_NUMBER, MOD, GREATEST, LEAST, USER, UID and
// OCIW32_RAISE.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "functions/function_support.h"
#include "format/number_format.h"
#include "format/oracle_number.h"
#include "functions/sql_functions.h"

namespace ociw32 {
namespace {

void Nvl(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_value(context, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

bool IsNumeric(sqlite3_value* value) {
    int type = sqlite3_value_type(value);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// Oracle compares in the type of the first operand that decides: numbers when it is a number,
// texts otherwise. -2 when a text cannot be read as the number it is compared with.
int Compare(sqlite3_value* a, sqlite3_value* b, bool numeric) {
    if (numeric) {
        double x, y;
        bool invalid;
        if (!ValueNumber(a, &x, &invalid) || !ValueNumber(b, &y, &invalid)) return -2;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    auto x = ValueText(a);
    auto y = ValueText(b);
    int c = x->compare(*y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// DECODE(expr, search1, result1, ..., [default]): NULL matches NULL.
void Decode(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc < 3) return RaiseOracle(context, ora::kInvalidArgumentCount);
    bool numeric = IsNumeric(argv[1]);
    bool exprNull = sqlite3_value_type(argv[0]) == SQLITE_NULL;
    int pairs = (argc - 1) / 2;
    for (int i = 0; i < pairs; ++i) {
        sqlite3_value* search = argv[1 + 2 * i];
        bool searchNull = sqlite3_value_type(search) == SQLITE_NULL;
        bool match;
        if (exprNull || searchNull) {
            match = exprNull && searchNull;
        } else {
            int c = Compare(argv[0], search, numeric);
            if (c == -2) return RaiseOracle(context, ora::kInvalidNumber);
            match = c == 0;
        }
        if (match) return sqlite3_result_value(context, argv[2 + 2 * i]);
    }
    if (argc % 2 == 0) return sqlite3_result_value(context, argv[argc - 1]);
    sqlite3_result_null(context);
}

void ToNumber(sqlite3_context* context, int argc, sqlite3_value** argv) {
    int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) return sqlite3_result_null(context);
    if (argc == 1 && (type == SQLITE_INTEGER || type == SQLITE_FLOAT)) {
        return sqlite3_result_value(context, argv[0]);
    }
    std::string text = *ValueText(argv[0]);
    if (text.empty()) return sqlite3_result_null(context);
    if (argc == 2) {
        auto model = ValueText(argv[1]);
        if (!model) return sqlite3_result_null(context);
        double value;
        OraCode code = ParseNumberByModel(text, *model, &value);
        if (code != ora::kSuccess) return RaiseOracle(context, code);
        return ResultNumber(context, value);
    }
    double value;
    std::int64_t integer;
    bool isInteger;
    if (!ParseNumber(text, &value, &integer, &isInteger)) {
        return RaiseOracle(context, ora::kInvalidNumber);
    }
    if (isInteger) return sqlite3_result_int64(context, integer);
    ResultNumber(context, value);
}

// MOD(m, n): m when n is 0; the sign follows m.
void Mod(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER &&
        sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        std::int64_t m = sqlite3_value_int64(argv[0]);
        std::int64_t n = sqlite3_value_int64(argv[1]);
        if (n == 0) return sqlite3_result_int64(context, m);
        if (n == -1) return sqlite3_result_int64(context, 0);
        return sqlite3_result_int64(context, m % n);
    }
    double m, n;
    bool invalid;
    if (!ValueNumber(argv[0], &m, &invalid) || !ValueNumber(argv[1], &n, &invalid)) {
        if (invalid) return RaiseOracle(context, ora::kInvalidNumber);
        return sqlite3_result_null(context);
    }
    ResultNumber(context, n == 0 ? m : m - n * std::trunc(m / n));
}

// GREATEST and LEAST compare in the type of their first argument: a DATE turns the others into
// dates (a text through the session's date format) and gives a DATE; a number turns them into
// numbers; a text compares the others as texts. Any NULL gives NULL.
void ExtremeDate(sqlite3_context* context, int argc, sqlite3_value** argv, int wanted) {
    DateTime best;
    ValueDate(argv[0], &best);
    for (int i = 1; i < argc; ++i) {
        DateTime other;
        if (!DateArgument(context, argv[i], &other)) return;
        std::int64_t difference = SecondNumber(other) - SecondNumber(best);
        if ((difference > 0 ? 1 : (difference < 0 ? -1 : 0)) == wanted) best = other;
    }
    ResultDate(context, best);
}

void Extreme(sqlite3_context* context, int argc, sqlite3_value** argv, int wanted) {
    if (argc < 1) return RaiseOracle(context, ora::kInvalidArgumentCount);
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(context);
    }
    DateTime first;
    if (ValueDate(argv[0], &first)) return ExtremeDate(context, argc, argv, wanted);
    bool numeric = IsNumeric(argv[0]);
    int best = 0;
    for (int i = 1; i < argc; ++i) {
        int c = Compare(argv[i], argv[best], numeric);
        if (c == -2) return RaiseOracle(context, ora::kInvalidNumber);
        if (c == wanted) best = i;
    }
    sqlite3_result_value(context, argv[best]);
}

void Greatest(sqlite3_context* context, int argc, sqlite3_value** argv) {
    Extreme(context, argc, argv, 1);
}
void Least(sqlite3_context* context, int argc, sqlite3_value** argv) {
    Extreme(context, argc, argv, -1);
}

// USER and UID: the account the session is logged on as (see FunctionContext).
void User(sqlite3_context* context, int, sqlite3_value**) {
    ResultText(context, ContextOf(context).userName);
}

void Uid(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_int(context, ContextOf(context).userId);
}

// OCIW32_RAISE(condition, code): 0 while condition is false or NULL; when it is true the
// statement fails with Oracle code `code`. Tests use it to make a fetch fail at a chosen row.
void Raise(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_int64(argv[0]) == 0) {
        return sqlite3_result_int(context, 0);
    }
    sqlite3_int64 code = sqlite3_value_int64(argv[1]);
    if (code <= 0 || code > 65535) code = ora::kInternalError;
    RaiseOracle(context, static_cast<OraCode>(code));
}

}  // namespace

int RegisterGeneralFunctions(sqlite3* db, FunctionContext* context) {
    static constexpr FunctionEntry kEntries[] = {
        {"NVL", 2, true, Nvl},
        {"DECODE", -1, true, Decode},
        {"TO_NUMBER", 1, true, ToNumber},
        {"TO_NUMBER", 2, true, ToNumber},
        {"MOD", 2, true, Mod},
        {"GREATEST", -1, false, Greatest},
        {"LEAST", -1, false, Least},
        {"USER", 0, true, User},
        {"UID", 0, true, Uid},
        {"OCIW32_RAISE", 2, false, Raise},
    };
    return AddFunctions(db, context, std::begin(kEntries), std::end(kEntries));
}

}  // namespace ociw32
