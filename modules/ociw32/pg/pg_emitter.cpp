// pg_emitter.cpp: the PostgreSQL forms of the conversions, operators and structural calls.
#include "pg/pg_emitter.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "pg/pg_call.h"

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

std::string PathStep(const std::string& row) {
    return "lpad(CAST(" + row + " AS text), 12, '0') || '/'";
}

}  // namespace

std::string PgEmitter::RootPath(const std::string& row) { return "('/' || " + PathStep(row) + ")"; }

std::string PgEmitter::ChildPath(const std::string& parentPath, const std::string& row) {
    return "(CASE WHEN strpos(" + parentPath + ", '/' || " + PathStep(row) + ") > 0 THEN " +
           PgRaise(ora::kConnectByLoop, "text") + " ELSE " + parentPath + " || " + PathStep(row) +
           " END)";
}

std::string PgEmitter::Written(const PgWritten& written) {
    if (written.code != ora::kSuccess) {
        Refuse(written.code, written.reason);
        return "NULL";
    }
    return written.sql;
}

std::string PgEmitter::DateAsText(const std::string& date) {
    return Written(PgDateAsText(date, session_));
}

std::string PgEmitter::NumberAsText(const std::string& number) {
    return Written(PgNumberAsText(number));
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
    return Written(PgTextAsDate(text, session_));
}

std::string PgEmitter::TextAsNumber(const std::string& text) {
    return Written(PgTextAsNumber(text));
}

// The server keeps RAW as bytea, whose own reading of a text differs from Oracle's hex rules
// (odd digit counts, the error for a non-hex digit), so such a conversion is not sent.
std::string PgEmitter::TextAsRaw(const std::string& text) {
    Refuse(ora::kUnimplementedFeature, "a text read as RAW has no form on the server yet");
    return text;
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
    // padded to its length by the server, so it never holds ''. A LONG cannot be a whole
    // sort or group key in Oracle, and as a select item the fetch reads '' as NULL.
    if (column.outerMark) return written;
    if (column.type == ValueType::kLong && !whole) return "NULLIF(" + written + ", '')";
    if (column.type != ValueType::kVarchar2) return written;
    if (!whole) return "NULLIF(" + written + ", '')";
    // A whole select item, sort or group key: read as NULL too, so that grouping, DISTINCT and
    // sorting see one NULL; cast back to its declared type, which the describe reports.
    if (column.size <= 0) return written;
    return "CAST(NULLIF(" + written + ", '') AS varchar(" + std::to_string(column.size) + "))";
}

std::string PgEmitter::FunctionCall(const Expr& call, const std::vector<std::string>& args) {
    const std::string& name = call.text;
    if (NameIn(name, {"SYSDATE"}) && args.empty()) return Sysdate();
    if (NameIn(name, {"USER"}) && args.empty()) return "upper(CAST(session_user AS text))";
    if (NameIn(name, {"TO_DATE"}) && !call.args.empty() && call.args.size() <= 2) {
        bool literals = true;
        for (const Expr& arg : call.args) literals &= arg.kind == Expr::Kind::kString;
        if (literals) return LiteralToDate(call);
    }
    // The single-row functions and the aggregates (pg_functions.h).
    return Written(WritePgCall(call, args, session_));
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
