// pg_date_reader.cpp: a text read as a date by a format model, in server SQL.
//
// The client's reader goes element by element: a run of punctuation for a punctuation
// literal, blanks then up to the element's digits (and an ordinal suffix) for a number, a
// month's name or its first three letters for MON and MONTH; once the text ends the rest of
// the model takes its defaults. For models made of those elements only, the text is matched
// here against a pattern that takes exactly what the reader takes: a number has all its
// element's digits or stops before a non-digit, a name stops before a non-letter, and the end
// may come only where the reader would stop. A text the pattern matches is put together with
// the reader's checks, in its order and with its codes. A text it does not match may still be
// one the reader reads (or fails with another code), so it fails with ORA-03001 rather than
// with a guess. Other elements in the model (FX, quoted text, names of days, AM/PM, signed
// and comma years) are refused when the SQL is written.
#include <cctype>
#include <string>
#include <vector>

#include "pg/pg_call.h"
#include "pg/pg_masks.h"

namespace ociw32 {
namespace {

using Kind = DateFormat::Kind;

bool IsPunctuationText(const std::string& text) {
    for (char c : text) {
        if (!(std::ispunct(static_cast<unsigned char>(c)) || c == ' ')) return false;
    }
    return true;
}

// The digits a number element reads at most; 0 for an element the server reader lacks.
int Width(Kind kind) {
    switch (kind) {
        case Kind::kYear4:
        case Kind::kRoundYear4:
            return 4;
        case Kind::kYear3:
        case Kind::kDayOfYear:
            return 3;
        case Kind::kYear2:
        case Kind::kRoundYear2:
        case Kind::kMonth:
        case Kind::kDay:
        case Kind::kHour24:
        case Kind::kMinute:
        case Kind::kSecond:
            return 2;
        case Kind::kYear1:
            return 1;
        case Kind::kSecondsOfDay:
            return 5;
        case Kind::kJulian:
            return 7;
        default:
            return 0;
    }
}

constexpr const char* kMonths[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                   "MAY",       "JUNE",     "JULY",     "AUGUST",
                                   "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};

// One element that reads a value, and the group of the pattern that holds it.
struct Read {
    Kind kind;
    int group;
};

std::string Group(int group) { return "ociw32_m[" + std::to_string(group) + "]"; }

}  // namespace

PgWritten PgReadDate(const std::string& text, const DateFormat& model) {
    // The pattern, built from the last element back: what may follow each element.
    std::vector<const DateFormat::Element*> elements;
    for (const DateFormat::Element& e : model.elements()) {
        if (e.kind == Kind::kFillMode) continue;
        bool known = (e.kind == Kind::kLiteral && IsPunctuationText(e.literal)) ||
                     Width(e.kind) > 0 || e.kind == Kind::kMonthName ||
                     e.kind == Kind::kMonthAbbrev;
        if (!known || e.spelled) {
            return PgRefused("a text read as a date by '" + model.Model() +
                             "' on the server: only numbers, month names and punctuation are read "
                             "there as the client reads them");
        }
        elements.push_back(&e);
    }
    std::vector<Read> reads;
    int groups = 0;
    for (const DateFormat::Element* e : elements) {
        if (e->kind != Kind::kLiteral) reads.push_back({e->kind, ++groups});
    }
    std::string pattern = "[[:punct:] ]*$";
    size_t read = reads.size();
    for (size_t i = elements.size(); i-- > 0;) {
        const DateFormat::Element& e = *elements[i];
        if (e.kind == Kind::kLiteral) {
            pattern = "[[:punct:] ]*" + pattern;
            continue;
        }
        --read;
        std::string value;
        if (e.kind == Kind::kMonthName || e.kind == Kind::kMonthAbbrev) {
            value = "(";
            for (const char* name : kMonths) value += std::string(name) + "|";
            for (size_t m = 0; m < 12; ++m) {
                value += std::string(kMonths[m]).substr(0, 3) + (m < 11 ? "|" : "");
            }
            value += ")(?![a-z])";
        } else {
            int w = Width(e.kind);
            value = "([0-9]{" + std::to_string(w) + "}";
            if (w > 1) value += "|[0-9]{1," + std::to_string(w - 1) + "}(?![0-9])";
            value += ")(?:st|nd|rd|th)?";
        }
        pattern = "(?: *" + value + pattern + "| *$)";
    }
    pattern = "^" + pattern;

    // The parts: the last element read for each wins; then the reader's defaults.
    DateTime now = CurrentDateTime();
    auto last = [&reads](std::initializer_list<Kind> kinds) {
        std::vector<const Read*> found;
        for (const Read& r : reads) {
            for (Kind k : kinds) {
                if (r.kind == k) found.push_back(&r);
            }
        }
        return found;
    };
    auto number = [](const Read& r) { return "CAST(" + Group(r.group) + " AS integer)"; };
    auto yearOf = [&](const Read& r) {
        std::string v = number(r);
        switch (r.kind) {
            case Kind::kYear3:
                return std::to_string(now.year / 1000 * 1000) + " + " + v;
            case Kind::kYear2:
                return std::to_string(now.year / 100 * 100) + " + " + v;
            case Kind::kYear1:
                return std::to_string(now.year / 10 * 10) + " + " + v;
            case Kind::kRoundYear4:
            case Kind::kRoundYear2: {
                int century = now.year / 100 * 100;
                int low = now.year % 100 < 50 ? century : century + 100;
                int high = now.year % 100 < 50 ? century - 100 : century;
                return "CASE WHEN length(" + Group(r.group) + ") > 2 THEN " + v + " WHEN " + v +
                       " < 50 THEN " + std::to_string(low) + " + " + v + " ELSE " +
                       std::to_string(high) + " + " + v + " END";
            }
            default:
                return v;
        }
    };
    auto monthOf = [&](const Read& r) {
        if (r.kind == Kind::kMonth) return number(r);
        std::string out = "CASE upper(left(" + Group(r.group) + ", 3))";
        for (int m = 0; m < 12; ++m) {
            out += " WHEN '" + std::string(kMonths[m]).substr(0, 3) + "' THEN " +
                   std::to_string(m + 1);
        }
        return out + " END";
    };
    // The latest of the reads that happened, else the default.
    auto part = [&](std::initializer_list<Kind> kinds, auto valueOf, const std::string& fallback) {
        std::string out = "COALESCE(";
        std::vector<const Read*> found = last(kinds);
        for (size_t k = found.size(); k-- > 0;) {
            out += "CASE WHEN " + Group(found[k]->group) + " IS NOT NULL THEN " +
                   valueOf(*found[k]) + " END, ";
        }
        return out + fallback + ")";
    };
    auto plain = [&](const Read& r) { return number(r); };
    std::string year = part({Kind::kYear4, Kind::kYear3, Kind::kYear2, Kind::kYear1,
                             Kind::kRoundYear4, Kind::kRoundYear2},
                            yearOf, std::to_string(now.year));
    std::string month = part({Kind::kMonth, Kind::kMonthName, Kind::kMonthAbbrev}, monthOf,
                             std::to_string(now.month));
    std::string day = part({Kind::kDay}, plain, "1");
    std::string julian = part({Kind::kJulian}, plain, "CAST(NULL AS integer)");
    std::string dayOfYear = part({Kind::kDayOfYear}, plain, "CAST(NULL AS integer)");
    std::string secondsOfDay = part({Kind::kSecondsOfDay}, plain, "CAST(NULL AS integer)");
    std::string hour = part({Kind::kHour24}, plain, "CAST(NULL AS integer)");
    std::string minute = part({Kind::kMinute}, plain, "CAST(NULL AS integer)");
    std::string second = part({Kind::kSecond}, plain, "CAST(NULL AS integer)");

    // The reader's checks as it reads, element by element, then as it puts the date together.
    const std::string raise = "timestamp(0)";
    std::string checks;
    for (const Read& r : reads) {
        std::string v = number(r);
        std::string bad;
        OraCode code = ora::kSuccess;
        if (r.kind == Kind::kMonth) bad = v + " NOT BETWEEN 1 AND 12", code = ora::kNotAValidMonth;
        if (r.kind == Kind::kDayOfYear) {
            bad = v + " NOT BETWEEN 1 AND 366", code = ora::kDayOfYearOutOfRange;
        }
        if (r.kind == Kind::kHour24) bad = v + " > 23", code = ora::kHour24OutOfRange;
        if (r.kind == Kind::kMinute) bad = v + " > 59", code = ora::kMinutesOutOfRange;
        if (r.kind == Kind::kSecond) bad = v + " > 59", code = ora::kSecondsOutOfRange;
        if (r.kind == Kind::kSecondsOfDay) bad = v + " > 86399", code = ora::kSecondsOutOfRange;
        if (bad.empty()) continue;
        checks +=
            " WHEN " + Group(r.group) + " IS NOT NULL AND " + bad + " THEN " + PgRaise(code, raise);
    }
    std::string leap = "(ociw32_y % 4 = 0 AND (ociw32_y % 100 <> 0 OR ociw32_y % 400 = 0))";
    std::string onDay =
        "CASE WHEN ociw32_j IS NOT NULL THEN DATE '0001-01-01' + (ociw32_j - 1721426) WHEN "
        "ociw32_doy IS NOT NULL THEN make_date(ociw32_y, 1, 1) + (ociw32_doy - 1) END";
    std::string hourOf = "COALESCE(ociw32_h, ociw32_sod / 3600, 0)";
    std::string minuteOf = "COALESCE(ociw32_mi, ociw32_sod / 60 % 60, 0)";
    std::string secondOf = "COALESCE(ociw32_s, ociw32_sod % 60, 0)";
    std::string time = "make_interval(hours => " + hourOf + ", mins => " + minuteOf + ", secs => " +
                       secondOf + ")";
    std::string assembled =
        "CASE WHEN ociw32_y NOT BETWEEN 1 AND 9999 THEN " + PgRaise(ora::kYearOutOfRange, raise) +
        " WHEN ociw32_j IS NOT NULL AND ociw32_j NOT BETWEEN 1721426 AND 5373484 THEN " +
        PgRaise(ora::kJulianOutOfRange, raise) +
        " WHEN ociw32_j IS NULL AND ociw32_doy > CASE WHEN " + leap +
        " THEN 366 ELSE 365 END THEN " + PgRaise(ora::kDayOfYearOutOfRange, raise) +
        " WHEN ociw32_j IS NOT NULL OR ociw32_doy IS NOT NULL THEN CAST(" + onDay + " + " + time +
        " AS timestamp(0)) WHEN ociw32_d < 1 OR ociw32_d > extract(day from make_date(ociw32_y, "
        "ociw32_mo, 1) + interval '1 month' - interval '1 day') THEN " +
        PgRaise(ora::kDayOfMonthOutOfRange, raise) +
        " ELSE CAST(make_date(ociw32_y, ociw32_mo, ociw32_d) + " + time + " AS timestamp(0)) END";
    // No match: the text is not one this form reads as the client does.
    std::string body = "CASE WHEN ociw32_t IS NULL THEN NULL WHEN ociw32_m IS NULL THEN " +
                       PgRaise(ora::kUnimplementedFeature, raise,
                               "the text is not one the server reads as a date as the client "
                               "does") +
                       checks + " ELSE " + assembled + " END";
    return PgSql("(SELECT " + body + " FROM (SELECT ociw32_t, ociw32_m, " + year +
                 " AS ociw32_y, " + month + " AS ociw32_mo, " + day + " AS ociw32_d, " + julian +
                 " AS ociw32_j, " + dayOfYear + " AS ociw32_doy, " + secondsOfDay +
                 " AS ociw32_sod, " + hour + " AS ociw32_h, " + minute + " AS ociw32_mi, " +
                 second + " AS ociw32_s FROM (SELECT ociw32_t, regexp_match(ociw32_t, " +
                 PgQuote(pattern) + ", 'i') AS ociw32_m FROM (SELECT CAST(" + text +
                 " AS text) AS ociw32_t OFFSET 0) AS ociw32_text OFFSET 0) AS ociw32_match "
                 "OFFSET 0) AS ociw32_parts)");
}

}  // namespace ociw32
