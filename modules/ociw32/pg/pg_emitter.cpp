// pg_emitter.cpp: the PostgreSQL forms of the conversions, operators and structural calls.
#include "pg/pg_emitter.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace ociw32 {
namespace {

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
}

// The value of a text literal: quotes removed, doubled quotes made single.
std::string Unquote(const std::string& literal) {
    std::string value;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        value += literal[i];
        if (literal[i] == '\'') ++i;
    }
    return value;
}

// The client's offset from UTC now, in seconds east, as its local time (SYSDATE over
// SQLite) shows it.
long LocalOffsetSeconds() {
    std::time_t now = std::time(nullptr);
    std::tm local{}, utc{};
#if defined(_WIN32)
    localtime_s(&local, &now);
    gmtime_s(&utc, &now);
#else
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
#endif
    // The UTC fields read back as local time are `offset` seconds early.
    utc.tm_isdst = local.tm_isdst;
    return static_cast<long>(std::difftime(now, std::mktime(&utc)));
}

}  // namespace

std::string PgEmitter::NotYet(const std::string& what) {
    Refuse(ora::kUnimplementedFeature,
           what + " is not translated for a PostgreSQL server by this client yet");
    return "NULL";
}

std::string PgEmitter::DateAsText(const std::string&) {
    return NotYet("a DATE written as text in the session's date format");
}

// Oracle writes a NUMBER without trailing zeros, and without a 0 before the point (.5, -.25).
// A value that Oracle would write in scientific notation (more than 40 characters plain)
// fails on the server rather than being written otherwise (the failing cast depends on the
// value, so that the server does not fold it into a failure of every statement).
std::string PgEmitter::NumberAsText(const std::string& number) {
    std::string plain = "regexp_replace(CAST(trim_scale(CAST(" + number +
                        " AS numeric)) AS text), '^(-?)0\\.', '\\1.')";
    return "(CASE WHEN length(" + plain +
           ") > 40 THEN CAST(CAST(concat('number too long to write as text: ', " + plain +
           ") AS numeric) AS text) ELSE " + plain + " END)";
}

std::string PgEmitter::TextAsDate(const std::string& text) {
    // A literal arrives here when the session's format cannot read it: Oracle fails with
    // the reader's code.
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
        DateTime ignored;
        OraCode code = session_.Parse(Unquote(text), &ignored);
        if (code != ora::kSuccess) {
            Refuse(code, {});
            return "NULL";
        }
    }
    return NotYet("a text read as a DATE in the session's date format (other than a literal)");
}

// TO_NUMBER without a format: blanks around, a sign, digits with one point, an exponent. The
// server's numeric input takes more (NaN, Infinity); such a text fails as Oracle's does.
std::string PgEmitter::TextAsNumber(const std::string& text) {
    return "CAST(CASE WHEN " + text +
           " ~ '^ *[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)? *$' THEN " + text +
           " ELSE 'invalid number' END AS numeric)";
}

std::string PgEmitter::DateLiteral(const DateTime& value) {
    return "CAST('" + StoredDate(value) + "' AS timestamp)";
}

std::string PgEmitter::AddDays(const std::string& date, const std::string& days) {
    return "(CAST(" + date + " AS timestamp) + CAST(round(CAST(" + days +
           " AS numeric) * 86400) AS double precision) * INTERVAL '1 second')";
}

std::string PgEmitter::DaysBetween(const std::string& later, const std::string& earlier) {
    return "(EXTRACT(EPOCH FROM CAST(" + later + " AS timestamp) - CAST(" + earlier +
           " AS timestamp)) / 86400)";
}

// concat skips NULL operands and keeps a CHAR's blanks.
std::string PgEmitter::Concatenate(const std::vector<std::string>& operands,
                                   const std::vector<ValueType>& types) {
    std::vector<std::string> parts;
    for (size_t i = 0; i < operands.size(); ++i) {
        parts.push_back(i < types.size() && types[i] == ValueType::kNumber
                            ? NumberAsText(operands[i])
                            : operands[i]);
    }
    return "NULLIF(concat(" + Join(parts) + "), '')";
}

std::string PgEmitter::Divide(const std::string& dividend, const std::string& divisor, bool) {
    return "(CAST(" + dividend + " AS numeric) / " + divisor + ")";
}

// The server's ANY and ALL give true, false and NULL as Oracle's do, also for no rows.
std::string PgEmitter::Quantified(const std::string& left, const std::string& op, bool all,
                                  const std::string& subquery) {
    return left + " " + op + (all ? " ALL " : " ANY ") + subquery;
}

std::string PgEmitter::PadToLength(const std::string& text, std::int32_t length) {
    return "rpad(" + text + ", greatest(" + std::to_string(length) + ", length(" + text + ")))";
}

std::string PgEmitter::RowNumber() { return "ROW_NUMBER() OVER ()"; }

std::string PgEmitter::BlankPadded(const std::string& operand, bool) {
    return "CAST(" + operand + " AS bpchar)";
}

std::string PgEmitter::KeepBlanks(const std::string& operand) { return "concat(" + operand + ")"; }

std::string PgEmitter::ColumnValue(const Expr& column, std::string written, bool whole) {
    // A "(+)" must stay right after its column for the outer join rewrite. A CHAR column is
    // padded to its length by the server, so it never holds ''.
    bool text = column.type == ValueType::kVarchar2 || column.type == ValueType::kLong;
    if (whole || column.outerMark || !text) return written;
    return "NULLIF(" + written + ", '')";
}

std::string PgEmitter::FunctionCall(const Expr& call, const std::vector<std::string>& args) {
    const std::string& name = call.text;
    if (NameIn(name, {"COUNT", "SUM", "MIN", "MAX", "AVG"})) {
        return ExpressionEmitter::FunctionCall(call, args);
    }
    if (NameIn(name, {"NVL"}) && args.size() == 2) {
        return "COALESCE(" + args[0] + ", " + args[1] + ")";
    }
    if (NameIn(name, {"DECODE"}) && args.size() >= 3) return Decode(args);
    if (NameIn(name, {"SYSDATE"}) && args.empty()) return Sysdate();
    if (NameIn(name, {"USER"}) && args.empty()) return "upper(CAST(session_user AS text))";
    if (NameIn(name, {"TO_DATE"}) && !call.args.empty() && call.args.size() <= 2) {
        bool literals = true;
        for (const Expr& arg : call.args) literals &= arg.kind == Expr::Kind::kString;
        if (literals) return LiteralToDate(call);
    }
    return NotYet("the function " + name);
}

// DECODE(e, s1, r1, ..., default): the first search value equal to e, NULL matching NULL.
std::string PgEmitter::Decode(const std::vector<std::string>& args) {
    std::string out = "CASE";
    size_t i = 1;
    for (; i + 1 < args.size(); i += 2) {
        out += " WHEN " + args[0] + " IS NOT DISTINCT FROM " + args[i] + " THEN " + args[i + 1];
    }
    if (i < args.size()) out += " ELSE " + args[i];
    return out + " END";
}

// Read as the client reads it over SQLite, so both back ends accept and reject the same texts.
std::string PgEmitter::LiteralToDate(const Expr& call) {
    DateFormat model;
    const DateFormat* format = &session_;
    if (call.args.size() == 2) {
        OraCode code = DateFormat::Compile(Unquote(call.args[1].text), &model);
        if (code != ora::kSuccess) {
            Refuse(code, {});
            return "NULL";
        }
        format = &model;
    }
    DateTime value;
    OraCode code = format->Parse(Unquote(call.args[0].text), &value);
    if (code != ora::kSuccess) {
        Refuse(code, {});
        return "NULL";
    }
    return DateLiteral(value);
}

std::string PgEmitter::Sysdate() {
    long offset = LocalOffsetSeconds();
    char zone[32];
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+',
                  std::labs(offset) / 3600, std::labs(offset) % 3600 / 60);
    return "CAST(date_trunc('second', statement_timestamp() AT TIME ZONE INTERVAL '" +
           std::string(zone) + "') AS timestamp)";
}

}  // namespace ociw32
