// pg_functions.cpp: the operands of a call as the server reads them, the silent conversions
// between NUMBER and text, the general functions (NVL, DECODE, GREATEST, LEAST, the
// aggregates) and the choice of the writer for a call.
#include "pg/pg_functions.h"

#include <algorithm>
#include <utility>

#include "pg/pg_call.h"

namespace ociw32 {
namespace {

// The functions whose text positions the emitter writes as text, and which of them.
bool EmitterWritesText(const std::string& name, size_t i) {
    if (NameIn(name, {"SUBSTR", "UPPER", "LOWER", "INITCAP", "LTRIM", "RTRIM", "LENGTH", "SOUNDEX",
                      "ASCII"})) {
        return i == 0;
    }
    if (NameIn(name, {"INSTR", "REPLACE", "TRANSLATE", "CONCAT"})) return i < 3;
    if (NameIn(name, {"LPAD", "RPAD"})) return i != 1;
    return false;
}

bool EmitterWritesDate(const std::string& name, size_t i) {
    if (NameIn(name, {"ADD_MONTHS", "LAST_DAY", "NEXT_DAY"})) return i == 0;
    return name == "MONTHS_BETWEEN";
}

// A text operand whose value the server may hold as '' (a column, a subquery, an operand of
// unknown origin); a literal is known, and the writers' own results are NULL for ''.
bool MayHoldEmpty(const Expr& e) {
    return e.kind != Expr::Kind::kString && e.kind != Expr::Kind::kCall &&
           e.kind != Expr::Kind::kNull;
}

// The Oracle type the result of a call of the general functions takes from its operands.
ValueType ResultTypeOf(const PgCall& call, size_t first, size_t step) {
    for (size_t i = first; i < call.count(); i += step) {
        ValueType t = call.Type(i);
        if (t != ValueType::kNull) return t;
    }
    return ValueType::kNull;
}

// Operand i written in type t (the type the call's value takes); empty when it cannot be.
std::string InType(const PgCall& call, size_t i, ValueType t) {
    if (call.Type(i) == ValueType::kNull) {
        if (t == ValueType::kNumber) return "CAST(NULL AS numeric)";
        if (t == ValueType::kDate) return "CAST(NULL AS timestamp(0))";
        return "CAST(NULL AS text)";
    }
    if (IsText(t)) return call.Text(i);
    if (t == ValueType::kNumber) {
        return call.Type(i) == ValueType::kDate ? std::string() : call.Number(i);
    }
    if (t == ValueType::kDate) return call.Date(i);
    return {};
}

PgWritten Nvl(const PgCall& call) {
    if (call.count() != 2) return PgRefused("NVL takes two operands");
    ValueType t = ResultTypeOf(call, 0, 1);
    if (t == ValueType::kUnknown || t == ValueType::kRaw || t == ValueType::kLong) {
        return PgRefused(
            "the type of NVL's operands is not known, so an empty text on the "
            "server cannot be told from a value");
    }
    if (t == ValueType::kNull) return PgSql("NULL");
    std::string a = InType(call, 0, t), b = InType(call, 1, t);
    if (a.empty() || b.empty()) return PgRefused("NVL's operands are of different types");
    return PgSql("COALESCE(" + a + ", " + b + ")");
}

// DECODE(expr, search, result, ..., default): compared in the type of the first search (a
// number when it is one, texts otherwise, as the client compares); NULL matches NULL.
PgWritten Decode(const PgCall& call, ValueType resultType) {
    if (call.count() < 3) return PgRefused("DECODE takes three operands or more");
    ValueType compare =
        call.Type(1) == ValueType::kNumber ? ValueType::kNumber : ValueType::kVarchar2;
    if (call.Type(0) == ValueType::kUnknown || call.Type(1) == ValueType::kUnknown) {
        return PgRefused("the type of DECODE's compared operand is not known");
    }
    if (call.Type(0) == ValueType::kDate || call.Type(1) == ValueType::kDate) {
        return PgRefused("DECODE of a DATE compares texts in the client's stored form");
    }
    if (resultType == ValueType::kUnknown || resultType == ValueType::kRaw ||
        resultType == ValueType::kLong) {
        return PgRefused("the type of DECODE's results is not known");
    }
    std::string value = InType(call, 0, compare);
    if (value.empty()) return PgRefused("DECODE compares a DATE with a number");
    std::string out = "CASE";
    size_t pairsEnd = call.count() % 2 == 0 ? call.count() - 1 : call.count();
    for (size_t i = 1; i + 1 < pairsEnd + 1 && i + 1 < call.count(); i += 2) {
        std::string result =
            resultType == ValueType::kNull ? "NULL" : InType(call, i + 1, resultType);
        if (result.empty()) return PgRefused("DECODE's results are of different types");
        if (call.Type(i) == ValueType::kNull) {
            out += " WHEN " + value + " IS NULL THEN " + result;
            continue;
        }
        std::string search = InType(call, i, compare);
        if (search.empty()) return PgRefused("DECODE compares a DATE with a number");
        out += " WHEN " + value + " = " + search + " OR " + value + " IS NULL AND " + search +
               " IS NULL THEN " + result;
    }
    if (call.count() % 2 == 0) {
        std::string fallback =
            resultType == ValueType::kNull ? "NULL" : InType(call, call.count() - 1, resultType);
        if (fallback.empty()) return PgRefused("DECODE's results are of different types");
        out += " ELSE " + fallback;
    }
    return PgSql(out + " END");
}

// GREATEST and LEAST in the type of the first operand; any NULL gives NULL (the server's own
// skip NULLs), texts compare byte by byte.
PgWritten Extreme(const PgCall& call, bool greatest) {
    if (call.count() < 1) return PgRefused(call.name() + " takes one operand or more");
    ValueType t = call.Type(0);
    if (t == ValueType::kNull) return PgSql("NULL");
    if (t != ValueType::kNumber && t != ValueType::kDate && !IsText(t)) {
        return PgRefused("the type of " + call.name() + "'s first operand is not known");
    }
    std::string anyNull, list;
    for (size_t i = 0; i < call.count(); ++i) {
        std::string operand = InType(call, i, t);
        if (operand.empty()) return PgRefused(call.name() + "'s operands are of different types");
        if (IsText(t)) operand += " COLLATE \"C\"";
        anyNull += (i ? " OR " : "") + InType(call, i, t) + " IS NULL";
        list += (i ? ", " : "") + operand;
    }
    return PgSql("CASE WHEN " + anyNull + " THEN NULL ELSE " + (greatest ? "GREATEST(" : "LEAST(") +
                 list + ") END");
}

PgWritten Aggregate(const PgCall& call, bool distinct) {
    std::string out = call.name() + "(" + (distinct ? "DISTINCT " : "");
    for (size_t i = 0; i < call.count(); ++i) out += (i ? ", " : "") + call.raw(i);
    return PgSql(out + ")");
}

}  // namespace

ValueType PgCall::Type(size_t i) const {
    ValueType t = call_.args[i].type;
    // Only the literal is NULL for certain; an expression the typer found NULL (a DECODE whose
    // first result is NULL) may give any value.
    if (t == ValueType::kNull && call_.args[i].kind != Expr::Kind::kNull)
        return ValueType::kUnknown;
    if (EmitterWritesText(name(), i) && t == ValueType::kDate) return ValueType::kVarchar2;
    if (EmitterWritesDate(name(), i) && IsText(t)) return ValueType::kDate;
    if (i > 0 && NameIn(name(), {"NVL", "GREATEST", "LEAST"}) && IsText(t)) {
        ValueType first = call_.args[0].type;
        if (first == ValueType::kDate || first == ValueType::kNumber) return first;
    }
    return t;
}

std::string PgCall::Number(size_t i) const {
    ValueType t = Type(i);
    if (t == ValueType::kNull) return "CAST(NULL AS numeric)";
    if (IsText(t)) return PgTextAsNumber(Text(i)).sql;
    return "CAST(" + args_[i] + " AS numeric)";
}

std::string PgCall::Text(size_t i) const {
    const Expr& e = call_.args[i];
    ValueType t = Type(i);
    if (t == ValueType::kNull || (e.kind == Expr::Kind::kString && e.text == "''")) {
        return "CAST(NULL AS text)";
    }
    if (t == ValueType::kNumber) return PgNumberAsText(args_[i]).sql;
    bool raw = t == ValueType::kRaw || e.declared.oracleType == oratype::kRaw ||
               e.declared.oracleType == oratype::kLongRaw;
    if (raw) {
        // The server's text of bytea is its hexadecimal escape, not the bytes.
        if (refusal_.code == ora::kSuccess) {
            refusal_ = PgRefused(name() + " of a RAW value on the server");
        }
        return "CAST(NULL AS text)";
    }
    if (t == ValueType::kDate) {
        PgWritten written = PgDateAsText(args_[i], session_);
        if (written.code != ora::kSuccess) {
            if (refusal_.code == ora::kSuccess) refusal_ = written;
            return "CAST(NULL AS text)";
        }
        return written.sql;
    }
    std::string text = "CAST(" + args_[i] + " AS text)";
    // The server's char(n) drops its blanks on the way to text; Oracle's CHAR keeps them.
    if (t == ValueType::kChar && e.kind == Expr::Kind::kColumn && e.size > 0) {
        return "rpad(" + text + ", " + std::to_string(e.size) + ")";
    }
    return MayHoldEmpty(e) ? "NULLIF(" + text + ", '')" : text;
}

std::string PgCall::Date(size_t i) const {
    ValueType t = Type(i);
    if (t == ValueType::kNull) return "CAST(NULL AS timestamp(0))";
    if (t != ValueType::kDate) return {};
    return "CAST(" + args_[i] + " AS timestamp(0))";
}

std::string PgCall::Integer(size_t i) const { return "CAST(trunc(" + Number(i) + ") AS integer)"; }

PgWritten PgRefused(const std::string& reason) {
    return PgWritten{ora::kUnimplementedFeature, {}, reason};
}

PgWritten PgSql(std::string sql) { return PgWritten{ora::kSuccess, std::move(sql), {}}; }

std::string PgTextResult(const std::string& sql) { return "NULLIF(" + sql + ", '')"; }

std::string PgQuote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

std::string PgRaise(OraCode code, std::string_view type, std::string_view why) {
    // concat() is not folded by the planner (it is only stable), so the failure happens where
    // the expression is evaluated, never while a guard around it still holds. A text cannot
    // fail its own cast: it fails as a number first.
    std::string digits = std::to_string(code);
    digits.insert(0, 5 - std::min<size_t>(5, digits.size()), '0');
    std::string message =
        "concat(" +
        PgQuote("ociw32 raise ORA-" + digits + (why.empty() ? "" : ": " + std::string(why))) + ")";
    if (type == "text") return "CAST(CAST(" + message + " AS numeric) AS text)";
    return "CAST(" + message + " AS " + std::string(type) + ")";
}

OraCode PgRaisedCode(std::string_view message) {
    static constexpr std::string_view kMark = "ociw32 raise ORA-";
    size_t at = message.find(kMark);
    if (at == std::string_view::npos || message.size() < at + kMark.size() + 5) {
        return ora::kSuccess;
    }
    int code = 0;
    for (size_t i = at + kMark.size(); i < at + kMark.size() + 5; ++i) {
        if (message[i] < '0' || message[i] > '9') return ora::kSuccess;
        code = code * 10 + (message[i] - '0');
    }
    return static_cast<OraCode>(code);
}

std::string PgNumberInRange(const std::string& numeric) {
    return "(SELECT CASE WHEN abs(ociw32_v) >= 1e126 THEN " +
           PgRaise(ora::kNumericOverflow, "numeric") + " ELSE ociw32_v END FROM (SELECT " +
           numeric + " AS ociw32_v OFFSET 0) AS ociw32_range)";
}

PgWritten PgTextAsNumber(const std::string& operand) {
    // The forms Oracle reads; the server would also take NaN and Infinity.
    return PgSql(
        "(SELECT CASE WHEN ociw32_t IS NULL THEN NULL WHEN ociw32_t ~ "
        "'^[[:space:]]*[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?[[:space:]]*$' THEN "
        "CAST(ociw32_t AS numeric) ELSE " +
        PgRaise(ora::kInvalidNumber, "numeric") + " END FROM (SELECT NULLIF(CAST(" + operand +
        " AS text), '') AS ociw32_t OFFSET 0) AS ociw32_number)");
}

PgWritten PgNumberAsText(const std::string& operand) {
    // n: the value; r: n with 15 significant digits (whole numbers of 64 bits exactly, as
    // the client holds them); e: r's decimal exponent; d: r's significant digits. Oracle's
    // positional form while it stays within 40 characters and e is -30 or more, else d.ddEee.
    const std::string whole = "ociw32_n = trunc(ociw32_n) AND abs(ociw32_n) < 9223372036854775808";
    return PgSql(
        "(SELECT CASE WHEN ociw32_n IS NULL THEN NULL WHEN " + whole +
        " THEN CAST(trunc(ociw32_n) AS text) WHEN ociw32_e >= -30 AND CASE WHEN ociw32_e >= 0 "
        "THEN GREATEST(ociw32_e + 1, ociw32_d) + 1 ELSE ociw32_d - ociw32_e END + CASE WHEN "
        "ociw32_r < 0 THEN 1 ELSE 0 END <= 40 THEN regexp_replace(CAST(trim_scale(ociw32_r) "
        "AS text), '^(-?)0[.]', '\\1.') ELSE CAST(trim_scale(round(CASE WHEN ociw32_e >= 0 THEN "
        "ociw32_r / power(CAST(10 AS numeric), ociw32_e) ELSE ociw32_r * power(CAST(10 AS "
        "numeric), - ociw32_e) END, 14)) AS text) || CASE WHEN ociw32_e < 0 THEN 'E-' ELSE 'E+' "
        "END "
        "|| lpad(CAST(abs(ociw32_e) AS text), 2, '0') END FROM (SELECT ociw32_n, ociw32_r, "
        "ociw32_e, length(rtrim(ltrim(replace(CAST(abs(ociw32_r) AS text), '.', ''), '0'), "
        "'0')) AS ociw32_d FROM (SELECT ociw32_n, ociw32_r, CASE WHEN ociw32_r = 0 THEN 0 ELSE "
        "CAST(floor(log(abs(ociw32_r))) AS integer) END AS ociw32_e FROM (SELECT ociw32_n, CASE "
        "WHEN ociw32_n = 0 OR " +
        whole +
        " THEN ociw32_n ELSE round(ociw32_n, 14 - CAST(floor(log(abs(ociw32_n))) AS integer)) "
        "END AS ociw32_r FROM (SELECT CAST(" +
        operand +
        " AS numeric) AS ociw32_n OFFSET 0) AS ociw32_a OFFSET 0) AS ociw32_b OFFSET 0) AS "
        "ociw32_c OFFSET 0) AS ociw32_d)");
}

PgWritten WritePgCall(const Expr& call, const std::vector<std::string>& args,
                      const DateFormat& session) {
    PgCall pg(call, args, session);
    const std::string& name = call.text;
    PgWritten out;
    if (NameIn(name, {"COUNT", "SUM", "AVG", "MIN", "MAX"})) {
        out = Aggregate(pg, call.distinct);
    } else if (call.distinct) {
        out = PgRefused("DISTINCT in a call of " + name);
    } else if (name == "NVL") {
        out = Nvl(pg);
    } else if (name == "DECODE") {
        // The type of the results: the first that is not NULL (the typer gives the first's).
        ValueType results = ResultTypeOf(pg, 2, 2);
        if (results == ValueType::kNull && args.size() % 2 == 0 && args.size() >= 4) {
            results = pg.Type(args.size() - 1);
        }
        if (pg.Type(2) == ValueType::kNull && results == ValueType::kDate) {
            // Oracle gives the text of such a DATE in the session's format, the client the
            // DATE.
            out = PgRefused("DECODE whose first result is NULL and a later one a DATE");
        } else {
            out = Decode(pg, results);
        }
    } else if (name == "GREATEST" || name == "LEAST") {
        out = Extreme(pg, name == "GREATEST");
    } else if (!WritePgNumberCall(pg, &out) && !WritePgTextCall(pg, &out) &&
               !WritePgDateCall(pg, &out) && !WritePgFormatCall(pg, &out)) {
        out = PgRefused("the function " + name + " has no form on the server");
    }
    if (out.code == ora::kSuccess && pg.refusal().code != ora::kSuccess) return pg.refusal();
    return out;
}

}  // namespace ociw32
