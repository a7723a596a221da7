// pg_masks.cpp: date format models written as server SQL, element by element, and the
// conversion functions that take a model (TO_CHAR, TO_DATE, TO_NUMBER).
#include "pg/pg_masks.h"

#include <cstdint>
#include <string>
#include <vector>

#include "pg/pg_call.h"

namespace ociw32 {
namespace {

using Kind = DateFormat::Kind;

const char kD[] = "ociw32_d";

std::string Part(const char* field) {
    return "CAST(extract(" + std::string(field) + " from ociw32_d) AS integer)";
}

DateTime OnDay(std::int64_t dayNumber) {
    DateTime d;
    FromDayNumber(dayNumber, &d);
    return d;
}

// The values an element's text depends on, when they are few: the SQL of the value and a
// date that has each value.
struct Key {
    std::string sql;
    int first = 0, last = -1;
    DateTime (*dateOf)(int) = nullptr;
};

Key KeyOf(Kind kind) {
    switch (kind) {
        case Kind::kMonth:
        case Kind::kMonthName:
        case Kind::kMonthAbbrev:
        case Kind::kRomanMonth:
        case Kind::kQuarter:
            return {Part("month"), 1, 12, [](int k) { return DateTime{2000, k, 1, 0, 0, 0}; }};
        case Kind::kDayName:
        case Kind::kDayAbbrev:
        case Kind::kDayOfWeek:
            // 2000-01-02 is a Sunday.
            return {Part("dow"), 0, 6, [](int k) { return DateTime{2000, 1, 2 + k, 0, 0, 0}; }};
        case Kind::kDay:
        case Kind::kWeekOfMonth:
            return {Part("day"), 1, 31, [](int k) { return DateTime{2000, 1, k, 0, 0, 0}; }};
        case Kind::kHour24:
        case Kind::kHour12:
        case Kind::kMeridian:
        case Kind::kMeridianDots:
            return {Part("hour"), 0, 23, [](int k) { return DateTime{2000, 1, 1, k, 0, 0}; }};
        case Kind::kMinute:
            return {Part("minute"), 0, 59, [](int k) { return DateTime{2000, 1, 1, 0, k, 0}; }};
        case Kind::kSecond:
            return {"CAST(floor(extract(second from ociw32_d)) AS integer)", 0, 59,
                    [](int k) { return DateTime{2000, 1, 1, 0, 0, k}; }};
        case Kind::kWeekOfYear:
            return {"((" + Part("doy") + " - 1) / 7 + 1)", 1, 53,
                    [](int k) { return OnDay(DayNumber(2000, 1, 1) + (k - 1) * 7); }};
        case Kind::kIsoWeek:
            // 2004 has 53 ISO weeks, the first holding 1 January.
            return {Part("week"), 1, 53,
                    [](int k) { return OnDay(DayNumber(2004, 1, 1) + (k - 1) * 7); }};
        case Kind::kCentury:
        case Kind::kSignedCentury:
            return {"((" + Part("year") + " + 99) / 100)", 1, 100,
                    [](int k) { return DateTime{(k - 1) * 100 + 1, 1, 1, 0, 0, 0}; }};
        case Kind::kEra:
        case Kind::kEraDots:
            return {"1", 1, 1, [](int) { return DateTime{2000, 1, 1, 0, 0, 0}; }};
        default:
            return {};
    }
}

// The value of a number element.
std::string ValueOf(Kind kind) {
    switch (kind) {
        case Kind::kSignedYear4:
        case Kind::kYear4:
        case Kind::kRoundYear4:
        case Kind::kYearComma:
            return Part("year");
        case Kind::kYear3:
            return "(" + Part("year") + " % 1000)";
        case Kind::kYear2:
        case Kind::kRoundYear2:
            return "(" + Part("year") + " % 100)";
        case Kind::kYear1:
            return "(" + Part("year") + " % 10)";
        case Kind::kIsoYear4:
            return "(" + Part("isoyear") + " % 10000)";
        case Kind::kIsoYear3:
            return "(" + Part("isoyear") + " % 1000)";
        case Kind::kIsoYear2:
            return "(" + Part("isoyear") + " % 100)";
        case Kind::kIsoYear1:
            return "(" + Part("isoyear") + " % 10)";
        case Kind::kQuarter:
            return Part("quarter");
        case Kind::kWeekOfMonth:
            return "((" + Part("day") + " - 1) / 7 + 1)";
        case Kind::kDayOfYear:
            return Part("doy");
        case Kind::kDayOfWeek:
            return "(" + Part("dow") + " + 1)";
        case Kind::kJulian:
            // Julian day 1721426 is 0001-01-01.
            return "(CAST(ociw32_d AS date) - DATE '0001-01-01' + 1721426)";
        case Kind::kHour12:
            return "CASE WHEN " + Part("hour") + " % 12 = 0 THEN 12 ELSE " + Part("hour") +
                   " % 12 END";
        case Kind::kSecondsOfDay:
            return "CAST(extract(epoch from ociw32_d - date_trunc('day', ociw32_d)) AS integer)";
        default:
            return KeyOf(kind).sql;
    }
}

std::string Digits(const std::string& value, int width, bool fill) {
    std::string text = "CAST(" + value + " AS text)";
    // A longer value keeps all its digits (the century of 9901 to 9999 is 100).
    std::string w = std::to_string(width);
    return fill ? text : "lpad(" + text + ", GREATEST(" + w + ", length(" + text + ")), '0')";
}

std::string OrdinalSuffix(const std::string& value, bool lower) {
    auto s = [lower](const char* suffix) {
        std::string out = suffix;
        if (lower) {
            for (char& c : out) c = static_cast<char>(c | 0x20);
        }
        return "'" + out + "'";
    };
    return "CASE WHEN " + value + " % 100 BETWEEN 11 AND 13 THEN " + s("TH") + " WHEN " + value +
           " % 10 = 1 THEN " + s("ST") + " WHEN " + value + " % 10 = 2 THEN " + s("ND") + " WHEN " +
           value + " % 10 = 3 THEN " + s("RD") + " ELSE " + s("TH") + " END";
}

// The texts the client writes for each value of the key.
std::string Choice(const DateFormat::Element& e, bool fill, const Key& key) {
    DateFormat one = DateFormat::OfElement(e, fill);
    if (key.first == key.last) return PgQuote(one.Format(key.dateOf(key.first)));
    std::string out = "CASE " + key.sql;
    for (int k = key.first; k <= key.last; ++k) {
        out += " WHEN " + std::to_string(k) + " THEN " + PgQuote(one.Format(key.dateOf(k)));
    }
    return out + " END";
}

bool HasText(const DateFormat::Element& e) {
    switch (e.kind) {
        case Kind::kMonthName:
        case Kind::kMonthAbbrev:
        case Kind::kRomanMonth:
        case Kind::kDayName:
        case Kind::kDayAbbrev:
        case Kind::kMeridian:
        case Kind::kMeridianDots:
        case Kind::kEra:
        case Kind::kEraDots:
            return true;
        default:
            return e.spelled;
    }
}

// One element's SQL; false when it cannot be written exactly.
// YEAR: a year in words is said in its two halves (NINETEEN NINETY-FIVE), a whole century
// as NINETEEN HUNDRED, and a year of a whole millennium and its first nine as TWO THOUSAND
// [FIVE], as the client says them. Every text is the client's own for a year that has it:
// the years below 100, which also give each half, and the centuries and millennia.
std::string YearInWords(const DateFormat::Element& e, bool fill) {
    DateFormat::Element words = e;
    words.kind = Kind::kYearName;
    DateFormat one = DateFormat::OfElement(words, fill);
    auto said = [&one](int year) { return PgQuote(one.Format(DateTime{year, 1, 1, 0, 0, 0})); };
    auto choice = [&](const std::string& key, auto years) {
        std::string out = "CASE " + key;
        for (int year : years) out += " WHEN " + std::to_string(year) + " THEN " + said(year);
        return out + " END";
    };
    std::vector<int> small, hundreds, thousands;
    for (int year = 1; year < 100; ++year) small.push_back(year);
    for (int high = 1; high < 100; ++high) {
        (high % 10 == 0 ? thousands : hundreds).push_back(high * 100);
        if (high % 10 == 0) {
            for (int low = 1; low < 10; ++low) thousands.push_back(high * 100 + low);
        }
    }
    std::string body = "CASE WHEN ociw32_y < 100 THEN " + choice("ociw32_y", small) +
                       " WHEN ociw32_y / 100 % 10 = 0 AND ociw32_y % 100 < 10 THEN " +
                       choice("ociw32_y", thousands) + " WHEN ociw32_y % 100 = 0 THEN " +
                       choice("ociw32_y", hundreds) + " ELSE " + choice("ociw32_y / 100", small) +
                       " || ' ' || " + choice("ociw32_y % 100", small) + " END";
    std::string sign = e.kind == Kind::kSignedYearName && !fill ? "' ' || " : "";
    return "(SELECT " + sign + body + " FROM (SELECT " + Part("year") +
           " AS ociw32_y OFFSET 0) AS ociw32_year)";
}

bool WriteElement(const DateFormat::Element& e, bool fill, std::string* out) {
    if (e.kind == Kind::kLiteral) {
        *out = PgQuote(e.literal);
        return true;
    }
    if (e.kind == Kind::kYearName || e.kind == Kind::kSignedYearName) {
        *out = YearInWords(e, fill);
        return true;
    }
    if (HasText(e)) {
        Key key = KeyOf(e.kind);
        if (key.dateOf == nullptr) return false;
        *out = Choice(e, fill, key);
        return true;
    }
    if (e.kind == Kind::kYearComma) {
        std::string t = Digits(ValueOf(e.kind), 4, fill);
        *out =
            "(SELECT CASE WHEN length(ociw32_y) > 3 THEN left(ociw32_y, length(ociw32_y) - 3) "
            "|| ',' || right(ociw32_y, 3) ELSE ociw32_y END FROM (SELECT " +
            t + " AS ociw32_y OFFSET 0) AS ociw32_comma)";
        return true;
    }
    std::string value = ValueOf(e.kind);
    if (value.empty()) return false;
    bool signed_ = e.kind == Kind::kSignedYear4 || e.kind == Kind::kSignedCentury;
    // The digits the element pads to out of fill mode: what the client writes for the first
    // moment of the calendar, whose every number fits its element's padding.
    DateFormat::Element digitsOnly = e;
    digitsOnly.ordinal = false;
    int width =
        static_cast<int>(DateFormat::OfElement(digitsOnly, false).Format(DateTime{}).size()) -
        (signed_ ? 1 : 0);
    *out = Digits(value, width, fill);
    if (e.ordinal) *out += " || " + OrdinalSuffix(value, e.lowerSuffix);
    // Years of this calendar are all after Christ: the sign is a blank.
    if (signed_ && !fill) *out = "' ' || " + *out;
    return true;
}

std::string Unquoted(const std::string& literal) {
    std::string value;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        value += literal[i];
        if (literal[i] == '\'') ++i;
    }
    return value;
}

bool IsNullLiteral(const Expr& e) {
    return e.kind == Expr::Kind::kNull || (e.kind == Expr::Kind::kString && e.text == "''");
}

// The model operand of TO_CHAR or TO_DATE compiled here; its literal must be known.
PgWritten CompiledModel(const PgCall& call, size_t i, DateFormat* model) {
    if (call.count() <= i) {
        *model = call.session();
        return PgSql({});
    }
    const Expr& e = call.expr(i);
    if (e.kind != Expr::Kind::kString) {
        return PgRefused(call.name() + " with a format model that is not a literal");
    }
    OraCode code = DateFormat::Compile(Unquoted(e.text), model);
    if (code != ora::kSuccess) return PgWritten{code, {}, {}};
    return PgSql({});
}

// A failure for a non-NULL operand, NULL for a NULL one.
std::string FailsUnlessNull(OraCode code, const std::string& operand, const char* type) {
    return "CASE WHEN " + operand + " IS NULL THEN NULL ELSE " + PgRaise(code, type) + " END";
}

PgWritten ToChar(const PgCall& call) {
    if (call.count() < 1 || call.count() > 2) return PgRefused("TO_CHAR takes one or two operands");
    ValueType t = call.Type(0);
    if (t == ValueType::kNull || (call.count() == 2 && IsNullLiteral(call.expr(1)))) {
        return PgSql("CAST(NULL AS text)");
    }
    if (t == ValueType::kDate) {
        DateFormat model;
        PgWritten compiled = CompiledModel(call, 1, &model);
        if (compiled.code == ora::kUnimplementedFeature) return compiled;
        if (compiled.code != ora::kSuccess) {
            return PgSql(FailsUnlessNull(compiled.code, call.raw(0), "text"));
        }
        return PgWriteDate(call.raw(0), model);
    }
    if (call.count() == 2) {
        if (call.expr(1).kind != Expr::Kind::kString) {
            return PgRefused("TO_CHAR with a format model that is not a literal");
        }
        // A text is read as the number the model writes.
        if (t != ValueType::kNumber && !IsText(t)) {
            return PgRefused("TO_CHAR by a number model of an operand that is no number");
        }
        return PgWriteNumber(call.Number(0), Unquoted(call.expr(1).text));
    }
    if (t == ValueType::kNumber) return PgNumberAsText(call.raw(0));
    if (IsText(t)) return PgSql(call.Text(0));
    return PgRefused("TO_CHAR of an operand whose type is not known (a date, a number or a text)");
}

PgWritten ToDate(const PgCall& call) {
    if (call.count() < 1 || call.count() > 2) return PgRefused("TO_DATE takes one or two operands");
    if (IsNullLiteral(call.expr(0)) || (call.count() == 2 && IsNullLiteral(call.expr(1)))) {
        return PgSql("CAST(NULL AS timestamp(0))");
    }
    DateFormat model;
    PgWritten compiled = CompiledModel(call, 1, &model);
    if (compiled.code == ora::kUnimplementedFeature) return compiled;
    if (compiled.code != ora::kSuccess) {
        return PgSql(FailsUnlessNull(compiled.code, call.Text(0), "timestamp(0)"));
    }
    const Expr& text = call.expr(0);
    if (text.kind == Expr::Kind::kString) {
        // A literal is read here, by the client's own reader.
        DateTime value;
        OraCode code = model.Parse(Unquoted(text.text), &value);
        if (code != ora::kSuccess) return PgSql(PgRaise(code, "timestamp(0)"));
        return PgSql("CAST(TIMESTAMP '" + StoredDate(value) + "' AS timestamp(0))");
    }
    if (call.Type(0) == ValueType::kDate) {
        return PgRefused("TO_DATE of a date reads the date's text in the session's format");
    }
    return PgTextAsDate(call.Text(0), model);
}

PgWritten ToNumber(const PgCall& call) {
    if (call.count() == 2) {
        if (IsNullLiteral(call.expr(1))) return PgSql("CAST(NULL AS numeric)");
        if (call.expr(1).kind != Expr::Kind::kString) {
            return PgRefused("TO_NUMBER with a format model that is not a literal");
        }
        return PgReadNumber(call.Text(0), Unquoted(call.expr(1).text));
    }
    if (call.count() != 1) return PgRefused("TO_NUMBER takes one or two operands");
    ValueType t = call.Type(0);
    if (t == ValueType::kNull) return PgSql("CAST(NULL AS numeric)");
    if (t == ValueType::kNumber) return PgSql(call.Number(0));
    if (IsText(t)) return PgTextAsNumber(call.Text(0));
    return PgRefused("TO_NUMBER of an operand that is no text");
}

}  // namespace

PgWritten PgWriteDate(const std::string& date, const DateFormat& model) {
    std::string text;
    bool fill = false;
    for (const DateFormat::Element& e : model.elements()) {
        if (e.kind == Kind::kFillMode) {
            fill = !fill;
            continue;
        }
        if (e.kind == Kind::kExact) continue;
        std::string part;
        if (!WriteElement(e, fill, &part)) {
            return PgRefused("the date format '" + model.Model() +
                             "' has an element the server cannot write as Oracle does (SP on a "
                             "year, a day of the year, a Julian day or SSSSS)");
        }
        text += (text.empty() ? "" : " || ") + part;
    }
    if (text.empty()) return PgSql("CAST(NULL AS text)");
    return PgSql("(SELECT CASE WHEN ociw32_d IS NULL THEN NULL ELSE NULLIF(" + text +
                 ", '') END FROM (SELECT CAST(" + date + " AS timestamp(0)) AS " + kD +
                 " OFFSET 0) AS ociw32_date)");
}

PgWritten PgDateAsText(const std::string& operand, const DateFormat& model) {
    return PgWriteDate(operand, model);
}

PgWritten PgTextAsDate(const std::string& operand, const DateFormat& model) {
    return PgReadDate(operand, model);
}

bool WritePgFormatCall(const PgCall& call, PgWritten* out) {
    const std::string& name = call.name();
    if (name == "TO_CHAR") {
        *out = ToChar(call);
    } else if (name == "TO_DATE") {
        *out = ToDate(call);
    } else if (name == "TO_NUMBER") {
        *out = ToNumber(call);
    } else {
        return false;
    }
    return true;
}

}  // namespace ociw32
