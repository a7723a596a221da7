// number_functions.cpp: Oracle's single-row number functions (ABS, CEIL, FLOOR, SIGN, SQRT,
// POWER, EXP, LN, LOG and the trigonometric and hyperbolic ones).
//
// They replace SQLite's functions of the same names, which read 'abc' as 0 and give NULL or
// NaN where Oracle fails: a text argument is converted to a number (ORA-01722 when it holds
// none), an argument outside the function's domain is ORA-01428, and a result beyond the range
// of Oracle's NUMBER (magnitude 1E126) is ORA-01426. A NULL argument gives NULL.
#include <cmath>
#include <cstdint>
#include <iterator>

#include "functions/function_support.h"

namespace ociw32 {
namespace {

// The largest magnitude a NUMBER holds is just under 1E126.
constexpr double kNumberLimit = 1e126;

// Reads argument `index` as a number; false when the function is done (NULL result or error).
bool Argument(sqlite3_context* context, sqlite3_value** argv, int index, double* out) {
    bool invalid;
    if (ValueNumber(argv[index], out, &invalid)) return true;
    if (invalid) {
        RaiseOracle(context, ora::kInvalidNumber);
    } else {
        sqlite3_result_null(context);
    }
    return false;
}

void Result(sqlite3_context* context, double value) {
    if (std::isnan(value)) return RaiseOracle(context, ora::kArgumentOutOfRange);
    if (!(std::fabs(value) < kNumberLimit)) return RaiseOracle(context, ora::kNumericOverflow);
    ResultNumber(context, value);
}

// Integers stay integers where the function keeps them so (ABS, CEIL, FLOOR of an integer).
bool IntegerArgument(sqlite3_value* value, std::int64_t* out) {
    if (sqlite3_value_type(value) != SQLITE_INTEGER) return false;
    *out = sqlite3_value_int64(value);
    return true;
}

void Abs(sqlite3_context* context, int, sqlite3_value** argv) {
    std::int64_t integer;
    if (IntegerArgument(argv[0], &integer) && integer != INT64_MIN) {
        return sqlite3_result_int64(context, integer < 0 ? -integer : integer);
    }
    double n;
    if (Argument(context, argv, 0, &n)) Result(context, std::fabs(n));
}

void Ceil(sqlite3_context* context, int, sqlite3_value** argv) {
    std::int64_t integer;
    if (IntegerArgument(argv[0], &integer)) return sqlite3_result_int64(context, integer);
    double n;
    if (Argument(context, argv, 0, &n)) Result(context, std::ceil(n));
}

void Floor(sqlite3_context* context, int, sqlite3_value** argv) {
    std::int64_t integer;
    if (IntegerArgument(argv[0], &integer)) return sqlite3_result_int64(context, integer);
    double n;
    if (Argument(context, argv, 0, &n)) Result(context, std::floor(n));
}

void Sign(sqlite3_context* context, int, sqlite3_value** argv) {
    double n;
    if (Argument(context, argv, 0, &n)) sqlite3_result_int(context, n > 0 ? 1 : (n < 0 ? -1 : 0));
}

void Sqrt(sqlite3_context* context, int, sqlite3_value** argv) {
    double n;
    if (!Argument(context, argv, 0, &n)) return;
    if (n < 0) return RaiseOracle(context, ora::kArgumentOutOfRange);
    Result(context, std::sqrt(n));
}

// POWER(m, n): a negative m takes only an integer n; 0 to a negative power divides by zero.
void Power(sqlite3_context* context, int, sqlite3_value** argv) {
    double m, n;
    if (!Argument(context, argv, 0, &m) || !Argument(context, argv, 1, &n)) return;
    if (m < 0 && n != std::trunc(n)) return RaiseOracle(context, ora::kArgumentOutOfRange);
    if (m == 0 && n < 0) return RaiseOracle(context, ora::kDivisorIsZero);
    Result(context, std::pow(m, n));
}

void Exp(sqlite3_context* context, int, sqlite3_value** argv) {
    double n;
    if (Argument(context, argv, 0, &n)) Result(context, std::exp(n));
}

void Ln(sqlite3_context* context, int, sqlite3_value** argv) {
    double n;
    if (!Argument(context, argv, 0, &n)) return;
    if (n <= 0) return RaiseOracle(context, ora::kArgumentOutOfRange);
    Result(context, std::log(n));
}

// LOG(m, n): the logarithm of n in base m; m must be positive and not 1, n positive.
void Log(sqlite3_context* context, int, sqlite3_value** argv) {
    double m, n;
    if (!Argument(context, argv, 0, &m) || !Argument(context, argv, 1, &n)) return;
    if (m <= 0 || m == 1 || n <= 0) return RaiseOracle(context, ora::kArgumentOutOfRange);
    Result(context, std::log(n) / std::log(m));
}

// The functions of one number whose domain the C library reports by NaN.
template <double (*F)(double)>
void Unary(sqlite3_context* context, int, sqlite3_value** argv) {
    double n;
    if (Argument(context, argv, 0, &n)) Result(context, F(n));
}

double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Sinh(double x) { return std::sinh(x); }
double Cosh(double x) { return std::cosh(x); }
double Tanh(double x) { return std::tanh(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Atan(double x) { return std::atan(x); }

void Atan2(sqlite3_context* context, int, sqlite3_value** argv) {
    double y, x;
    if (Argument(context, argv, 0, &y) && Argument(context, argv, 1, &x)) {
        Result(context, std::atan2(y, x));
    }
}

}  // namespace

int RegisterNumberFunctions(sqlite3* db, FunctionContext* context) {
    static constexpr FunctionEntry kEntries[] = {
        {"ABS", 1, true, Abs},          {"CEIL", 1, true, Ceil},
        {"FLOOR", 1, true, Floor},      {"SIGN", 1, true, Sign},
        {"SQRT", 1, true, Sqrt},        {"POWER", 2, true, Power},
        {"EXP", 1, true, Exp},          {"LN", 1, true, Ln},
        {"LOG", 2, true, Log},          {"SIN", 1, true, Unary<Sin>},
        {"COS", 1, true, Unary<Cos>},   {"TAN", 1, true, Unary<Tan>},
        {"SINH", 1, true, Unary<Sinh>}, {"COSH", 1, true, Unary<Cosh>},
        {"TANH", 1, true, Unary<Tanh>}, {"ASIN", 1, true, Unary<Asin>},
        {"ACOS", 1, true, Unary<Acos>}, {"ATAN", 1, true, Unary<Atan>},
        {"ATAN2", 2, true, Atan2},
    };
    return AddFunctions(db, context, std::begin(kEntries), std::end(kEntries));
}

}  // namespace ociw32
