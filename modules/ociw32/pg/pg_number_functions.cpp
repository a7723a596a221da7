// pg_number_functions.cpp: Oracle's number functions on the server.
//
// The exact ones (ABS, CEIL, FLOOR, SIGN, MOD, ROUND, TRUNC) work on the server's decimals;
// the others in double precision, as the client computes them over SQLite, so that both give
// the host the same 15 significant digits. Where the server's own
// function differs from Oracle's, the form says so: MOD(m, 0) is m, the server's LOG(1, n)
// divides by zero where Oracle's is out of range, 0 to a negative power divides by zero, and
// a result beyond NUMBER's range (1E126), which the server's numeric holds, is ORA-01426.
#include <string>

#include "pg/pg_call.h"

namespace ociw32 {
namespace {

// The functions of one operand that the server has under the same name and meaning.
struct Unary {
    const char* name;
    const char* server;
    bool inFloat;  // the server has it for double precision only
};

constexpr Unary kUnary[] = {
    {"ABS", "abs", false},   {"CEIL", "ceil", false}, {"FLOOR", "floor", false},
    {"SIGN", "sign", false}, {"SQRT", "sqrt", true},  {"LN", "ln", true},
    {"EXP", "exp", true},    {"SIN", "sin", true},    {"COS", "cos", true},
    {"TAN", "tan", true},    {"SINH", "sinh", true},  {"COSH", "cosh", true},
    {"TANH", "tanh", true},  {"ASIN", "asin", true},  {"ACOS", "acos", true},
    {"ATAN", "atan", true},
};

PgWritten WriteUnary(const PgCall& call, const Unary& f) {
    if (call.count() != 1) return PgRefused(call.name() + " takes one operand");
    std::string n = call.Number(0);
    if (f.inFloat) {
        // Out of the domain the server fails with "out of range", Oracle with ORA-01428.
        std::string guard;
        if (call.name() == "ASIN" || call.name() == "ACOS") guard = "abs(ociw32_x) > 1";
        if (call.name() == "SQRT") guard = "ociw32_x < 0";
        if (call.name() == "LN") guard = "ociw32_x <= 0";
        std::string value = std::string(f.server) + "(CAST(ociw32_x AS double precision))";
        if (!guard.empty()) {
            value = "CASE WHEN " + guard + " THEN " +
                    PgRaise(ora::kArgumentOutOfRange, "double precision") + " ELSE " + value +
                    " END";
        }
        std::string sql =
            "(SELECT " + value + " FROM (SELECT " + n + " AS ociw32_x OFFSET 0) AS ociw32_f)";
        return PgSql(call.name() == "EXP" ? PgNumberInRange(sql) : sql);
    }
    return PgSql(std::string(f.server) + "(" + n + ")");
}

// Two numeric operands named ociw32_m and ociw32_n for `body`.
std::string OverTwo(const PgCall& call, const std::string& body) {
    return "(SELECT " + body + " FROM (SELECT " + call.Number(0) + " AS ociw32_m, " +
           call.Number(1) + " AS ociw32_n OFFSET 0) AS ociw32_f)";
}

PgWritten WriteBinary(const PgCall& call) {
    const std::string& name = call.name();
    if (call.count() != 2) return PgRefused(name + " takes two operands");
    const std::string outOfRange = PgRaise(ora::kArgumentOutOfRange, "double precision");
    if (name == "MOD") {
        // Oracle's MOD keeps the sign of m, as the server's does, and MOD(m, 0) is m.
        return PgSql(
            OverTwo(call, "CASE WHEN ociw32_n = 0 THEN ociw32_m ELSE mod(ociw32_m, ociw32_n) END"));
    }
    if (name == "POWER") {
        return PgSql(PgNumberInRange(OverTwo(
            call, "CASE WHEN ociw32_m < 0 AND ociw32_n <> trunc(ociw32_n) THEN " + outOfRange +
                      " WHEN ociw32_m = 0 AND ociw32_n < 0 THEN " +
                      PgRaise(ora::kDivisorIsZero, "double precision") +
                      " ELSE power(CAST(ociw32_m AS double precision), CAST(ociw32_n AS double "
                      "precision)) END")));
    }
    if (name == "LOG") {
        return PgSql(OverTwo(
            call, "CASE WHEN ociw32_m <= 0 OR ociw32_m = 1 OR ociw32_n <= 0 THEN " + outOfRange +
                      " ELSE ln(CAST(ociw32_n AS double precision)) / "
                      "ln(CAST(ociw32_m AS double precision)) END"));
    }
    if (name == "ATAN2") {
        return PgSql(OverTwo(call,
                             "atan2(CAST(ociw32_m AS double precision), CAST(ociw32_n AS double "
                             "precision))"));
    }
    return PgRefused(name + " has no form on the server");
}

// ROUND and TRUNC of a number: half away from zero, to a whole number of places (truncated
// toward zero); the server's round and trunc do the same on decimals.
PgWritten WriteRoundOrTrunc(const PgCall& call) {
    const char* server = call.name() == "ROUND" ? "round" : "trunc";
    if (call.count() == 1) return PgSql(std::string(server) + "(" + call.Number(0) + ")");
    if (call.count() != 2) return PgRefused(call.name() + " takes one or two operands");
    return PgSql(std::string(server) + "(" + call.Number(0) + ", " + call.Integer(1) + ")");
}

}  // namespace

bool WritePgNumberCall(const PgCall& call, PgWritten* out) {
    const std::string& name = call.name();
    for (const Unary& f : kUnary) {
        if (name == f.name) {
            *out = WriteUnary(call, f);
            return true;
        }
    }
    if (NameIn(name, {"MOD", "POWER", "LOG", "ATAN2"})) {
        *out = WriteBinary(call);
        return true;
    }
    if ((name == "ROUND" || name == "TRUNC") && call.count() > 0 &&
        call.Type(0) != ValueType::kDate) {
        if (call.Type(0) == ValueType::kUnknown) {
            *out = PgRefused(name + " of an operand whose type is not known (a date or a number)");
        } else {
            *out = WriteRoundOrTrunc(call);
        }
        return true;
    }
    return false;
}

}  // namespace ociw32
