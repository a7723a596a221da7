// pg_date_functions.cpp: Oracle's date functions on the server's timestamps.
//
// The server's month arithmetic keeps a day the target month lacks within that month, but
// not Oracle's rule that a last day stays a last day; its weeks start on Monday only. So every
// form is written from the date's parts: ADD_MONTHS and its last-day rule, LAST_DAY,
// MONTHS_BETWEEN with its 31-day months, NEXT_DAY by name, NEW_TIME by Oracle's zones, and
// TRUNC and ROUND to each unit, with Oracle's rounding points. A result outside years 1 to
// 9999 is ORA-01841, as over the client.
#include <string>

#include "format/date_units.h"
#include "pg/pg_call.h"

namespace ociw32 {
namespace {

const char kD[] = "ociw32_d";

std::string Part(const char* field, const std::string& date = kD) {
    return "CAST(extract(" + std::string(field) + " from " + date + ") AS integer)";
}

std::string Days(const std::string& count) {
    return "make_interval(days => CAST(" + count + " AS integer))";
}

// The first moment of d's day, and d's time of day as an interval.
std::string DayOf(const std::string& date) { return "date_trunc('day', " + date + ")"; }
std::string TimeOf(const std::string& date) { return "(" + date + " - " + DayOf(date) + ")"; }

std::string LastDayOf(const std::string& date) {
    return "(date_trunc('month', " + date + ") + interval '1 month' - interval '1 day')";
}

// A date result kept to years 1 to 9999.
std::string InDateRange(const std::string& date) {
    return "(SELECT CASE WHEN ociw32_r < TIMESTAMP '0001-01-01 00:00:00' OR ociw32_r >= "
           "TIMESTAMP '10000-01-01 00:00:00' THEN " +
           PgRaise(ora::kYearOutOfRange, "timestamp(0)") +
           " ELSE CAST(ociw32_r AS timestamp(0)) END FROM (SELECT " + date +
           " AS ociw32_r OFFSET 0) AS ociw32_range)";
}

// `body` over the date operand as ociw32_d and a second operand as ociw32_k.
std::string Over(const std::string& body, const std::string& date, const std::string& other) {
    return "(SELECT " + body + " FROM (SELECT " + date + " AS ociw32_d" +
           (other.empty() ? "" : ", " + other + " AS ociw32_k") + " OFFSET 0) AS ociw32_args)";
}

PgWritten AddMonths(const PgCall& call) {
    std::string moved = "(ociw32_d + make_interval(months => ociw32_k))";
    std::string total = Part("year") + " * 12 + " + Part("month") + " - 1 + ociw32_k";
    std::string body =
        "CASE WHEN ociw32_d IS NULL OR ociw32_k IS NULL THEN NULL WHEN " + total + " < 12 OR " +
        total + " >= 120000 THEN " + PgRaise(ora::kYearOutOfRange, "timestamp(0)") + " WHEN " +
        DayOf(kD) + " = " + LastDayOf(kD) + " THEN CAST(" + LastDayOf(moved) + " + " + TimeOf(kD) +
        " AS timestamp(0)) ELSE CAST(" + moved + " AS timestamp(0)) END";
    return PgSql(Over(body, call.Date(0), call.Integer(1)));
}

PgWritten MonthsBetween(const PgCall& call) {
    auto dayPart = [](const char* date) {
        return "(extract(day from " + std::string(date) + ") + extract(epoch from " + TimeOf(date) +
               ") / 86400)";
    };
    std::string months = "((" + Part("year") + " - " + Part("year", "ociw32_k") + ") * 12 + " +
                         Part("month") + " - " + Part("month", "ociw32_k") + ")";
    std::string body =
        "CASE WHEN ociw32_d IS NULL OR ociw32_k IS NULL THEN NULL WHEN " + Part("day") + " = " +
        Part("day", "ociw32_k") + " OR " + DayOf(kD) + " = " + LastDayOf(kD) + " AND " +
        DayOf("ociw32_k") + " = " + LastDayOf("ociw32_k") + " THEN CAST(" + months +
        " AS numeric) ELSE " +
        PgFifteenDigits(months + " + (" + dayPart(kD) + " - " + dayPart("ociw32_k") + ") / 31") +
        " END";
    return PgSql(Over(body, call.Date(0), call.Date(1)));
}

PgWritten NextDay(const PgCall& call) {
    static constexpr const char* kNames[] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                             "THURSDAY", "FRIDAY", "SATURDAY"};
    std::string wanted = "CASE upper(rtrim(ociw32_k, ' ') COLLATE \"C\")";
    for (int i = 0; i < 7; ++i) {
        std::string full = kNames[i];
        wanted += " WHEN '" + full + "' THEN " + std::to_string(i) + " WHEN '" + full.substr(0, 3) +
                  "' THEN " + std::to_string(i);
    }
    wanted += " END";
    std::string body = "CASE WHEN ociw32_d IS NULL OR ociw32_k IS NULL THEN NULL WHEN " + wanted +
                       " IS NULL THEN " + PgRaise(ora::kNotValidDayOfWeek, "timestamp(0)") +
                       " ELSE " +
                       InDateRange("ociw32_d + " +
                                   Days("7 - mod(" + Part("dow") + " - (" + wanted + ") + 7, 7)")) +
                       " END";
    return PgSql(Over(body, call.Date(0), call.Text(1)));
}

PgWritten NewTime(const PgCall& call) {
    struct Zone {
        const char* name;
        int minutes;
    };
    static constexpr Zone kZones[] = {
        {"AST", -240}, {"ADT", -180}, {"BST", -660}, {"BDT", -600}, {"CST", -360}, {"CDT", -300},
        {"EST", -300}, {"EDT", -240}, {"GMT", 0},    {"HST", -600}, {"HDT", -540}, {"MST", -420},
        {"MDT", -360}, {"NST", -210}, {"PST", -480}, {"PDT", -420}, {"YST", -540}, {"YDT", -480},
    };
    auto offset = [](const std::string& zone) {
        std::string out = "CASE upper(" + zone + " COLLATE \"C\")";
        for (const Zone& z : kZones) {
            out += " WHEN '" + std::string(z.name) + "' THEN " + std::to_string(z.minutes);
        }
        return out + " END";
    };
    std::string from = offset("ociw32_k"), to = offset("ociw32_z");
    std::string body =
        "CASE WHEN ociw32_d IS NULL OR ociw32_k IS NULL OR ociw32_z IS NULL THEN NULL WHEN (" +
        from + ") IS NULL OR (" + to + ") IS NULL THEN " +
        PgRaise(ora::kNotValidTimeZone, "timestamp(0)") + " ELSE " +
        InDateRange("ociw32_d + make_interval(mins => (" + to + ") - (" + from + "))") + " END";
    return PgSql("(SELECT " + body + " FROM (SELECT " + call.Date(0) + " AS ociw32_d, " +
                 call.Text(1) + " AS ociw32_k, " + call.Text(2) +
                 " AS ociw32_z OFFSET 0) AS ociw32_args)");
}

// The first moment of d's unit, and the first of the next unit after a start s.
std::string UnitStart(Unit unit) {
    std::string d = kD;
    switch (unit) {
        case Unit::kCentury:
            return "make_timestamp((" + Part("year") + " - 1) / 100 * 100 + 1, 1, 1, 0, 0, 0)";
        case Unit::kYear:
            return "date_trunc('year', ociw32_d)";
        case Unit::kIsoYear:
            return "date_trunc('week', make_timestamp(" + Part("isoyear") + ", 1, 4, 0, 0, 0))";
        case Unit::kQuarter:
            return "date_trunc('quarter', ociw32_d)";
        case Unit::kMonth:
            return "date_trunc('month', ociw32_d)";
        case Unit::kWeekOfYear:
            return "(date_trunc('year', ociw32_d) + " + Days("(" + Part("doy") + " - 1) / 7 * 7") +
                   ")";
        case Unit::kIsoWeek:
            return "date_trunc('week', ociw32_d)";
        case Unit::kWeekOfMonth:
            return "(" + DayOf(d) + " - " + Days("(" + Part("day") + " - 1) % 7") + ")";
        case Unit::kWeek:
            return "(" + DayOf(d) + " - " + Days(Part("dow")) + ")";
        case Unit::kDay:
            return DayOf(d);
        case Unit::kHour:
            return "date_trunc('hour', ociw32_d)";
        case Unit::kMinute:
            return "date_trunc('minute', ociw32_d)";
        case Unit::kInvalid:
            break;
    }
    return {};
}

std::string NextStart(Unit unit, const std::string& s) {
    switch (unit) {
        case Unit::kCentury:
            return "(" + s + " + interval '100 years')";
        case Unit::kYear:
            return "(" + s + " + interval '1 year')";
        case Unit::kIsoYear:
            return "date_trunc('week', make_timestamp(" + Part("isoyear", s) +
                   " + 1, 1, 4, 0, 0, 0))";
        case Unit::kQuarter:
            return "(" + s + " + interval '3 months')";
        case Unit::kMonth:
            return "(" + s + " + interval '1 month')";
        case Unit::kWeekOfYear:
            // The last week of a year ends with the year.
            return "LEAST(" + s + " + interval '7 days', date_trunc('year', " + s +
                   ") + interval '1 year')";
        case Unit::kWeekOfMonth:
            return "LEAST(" + s + " + interval '7 days', date_trunc('month', " + s +
                   ") + interval '1 month')";
        case Unit::kIsoWeek:
        case Unit::kWeek:
            return "(" + s + " + interval '7 days')";
        case Unit::kDay:
            return "(" + s + " + interval '1 day')";
        case Unit::kHour:
            return "(" + s + " + interval '1 hour')";
        case Unit::kMinute:
            return "(" + s + " + interval '1 minute')";
        case Unit::kInvalid:
            break;
    }
    return {};
}

// Whether d, in the unit that starts at s, rounds to the next one.
std::string RoundsUp(Unit unit, const std::string& s) {
    switch (unit) {
        case Unit::kCentury:
            return Part("year") + " - " + Part("year", s) + " >= 50";
        case Unit::kYear:
        case Unit::kIsoYear:
            return Part("month") + " >= 7";
        case Unit::kQuarter:
            return "(" + Part("month") + " - " + Part("month", s) + " = 2 OR " + Part("month") +
                   " - " + Part("month", s) + " = 1 AND " + Part("day") + " >= 16)";
        case Unit::kMonth:
            return Part("day") + " >= 16";
        case Unit::kWeekOfYear:
        case Unit::kIsoWeek:
        case Unit::kWeekOfMonth:
        case Unit::kWeek:
            return "ociw32_d - " + s + " >= interval '3 days 12 hours'";
        case Unit::kDay:
            return Part("hour") + " >= 12";
        case Unit::kHour:
            return Part("minute") + " >= 30";
        case Unit::kMinute:
            return Part("second") + " >= 30";
        case Unit::kInvalid:
            break;
    }
    return "false";
}

// TRUNC(d [, unit]) and ROUND(d [, unit]); the unit must be a literal, so that its form is
// chosen here.
PgWritten TruncOrRoundDate(const PgCall& call, bool round) {
    Unit unit = Unit::kDay;
    if (call.count() == 2) {
        const Expr& model = call.expr(1);
        if (model.kind == Expr::Kind::kNull || model.text == "''") return PgSql("NULL");
        if (model.kind != Expr::Kind::kString) {
            return PgRefused(call.name() + " of a date to a unit that is not a literal");
        }
        std::string text = model.text.substr(1, model.text.size() - 2);
        unit = UnitOf(text);
        if (unit == Unit::kInvalid) {
            return PgSql(Over("CASE WHEN ociw32_d IS NULL THEN NULL ELSE " +
                                  PgRaise(ora::kDateFormatNotRecognized, "timestamp(0)") + " END",
                              call.Date(0), {}));
        }
    } else if (call.count() != 1) {
        return PgRefused(call.name() + " takes one or two operands");
    }
    std::string start = UnitStart(unit);
    if (!round) return PgSql(Over("CAST(" + start + " AS timestamp(0))", call.Date(0), {}));
    std::string body = "(SELECT CASE WHEN " + RoundsUp(unit, "ociw32_s") + " THEN " +
                       InDateRange(NextStart(unit, "ociw32_s")) +
                       " ELSE CAST(ociw32_s AS timestamp(0)) END FROM (SELECT " + start +
                       " AS ociw32_s OFFSET 0) AS ociw32_start)";
    return PgSql(Over(body, call.Date(0), {}));
}

}  // namespace

std::string PgFifteenDigits(const std::string& numeric) {
    return "(SELECT CASE WHEN ociw32_x = 0 THEN ociw32_x ELSE round(ociw32_x, 14 - "
           "CAST(floor(log(abs(ociw32_x))) AS integer)) END FROM (SELECT CAST(" +
           numeric + " AS numeric) AS ociw32_x OFFSET 0) AS ociw32_digits)";
}

bool WritePgDateCall(const PgCall& call, PgWritten* out) {
    const std::string& name = call.name();
    struct Shape {
        const char* name;
        size_t operands;
    };
    static constexpr Shape kShapes[] = {
        {"ADD_MONTHS", 2}, {"LAST_DAY", 1}, {"MONTHS_BETWEEN", 2}, {"NEXT_DAY", 2}, {"NEW_TIME", 3},
    };
    if (name == "TRUNC" || name == "ROUND") {
        if (call.count() == 0 || call.Type(0) != ValueType::kDate) return false;
        *out = TruncOrRoundDate(call, name == "ROUND");
        return true;
    }
    const Shape* shape = nullptr;
    for (const Shape& s : kShapes) {
        if (name == s.name) shape = &s;
    }
    if (shape == nullptr) return false;
    if (call.count() != shape->operands) {
        *out = PgRefused(name + " takes " + std::to_string(shape->operands) + " operands");
        return true;
    }
    for (size_t i = 0; i < call.count(); ++i) {
        bool date = i == 0 || name == "MONTHS_BETWEEN";
        if (date && call.Date(i).empty()) {
            *out = PgRefused(name + " of an operand that is not known to be a date");
            return true;
        }
    }
    if (name == "ADD_MONTHS") {
        *out = AddMonths(call);
    } else if (name == "LAST_DAY") {
        *out = PgSql(Over("CAST(" + LastDayOf(kD) + " + " + TimeOf(kD) + " AS timestamp(0))",
                          call.Date(0), {}));
    } else if (name == "MONTHS_BETWEEN") {
        *out = MonthsBetween(call);
    } else if (name == "NEXT_DAY") {
        *out = NextDay(call);
    } else {
        *out = NewTime(call);
    }
    return true;
}

}  // namespace ociw32
