// date_units.cpp: truncating and rounding dates to a unit, and ISO weeks.
#include "format/date_units.h"

#include <cctype>
#include <string>

namespace ociw32 {
namespace {

constexpr std::int64_t kDay = 86400;

// 0 = Monday ... 6 = Sunday.
int IsoWeekday(std::int64_t dayNumber) {
    DateTime d;
    FromDayNumber(dayNumber, &d);
    return (DayOfWeek(d) + 6) % 7;
}

std::int64_t Days(const DateTime& v) { return DayNumber(v.year, v.month, v.day); }

DateTime AtDay(std::int64_t dayNumber) {
    DateTime d;
    FromDayNumber(dayNumber, &d);
    return d;
}

int IsoYearOf(const DateTime& v) {
    std::int64_t day = Days(v);
    if (v.year < 9999 && day >= IsoYearStart(v.year + 1)) return v.year + 1;
    if (v.year > 1 && day < IsoYearStart(v.year)) return v.year - 1;
    return v.year;
}

// The first moment of the unit after the one that starts at `start`.
DateTime NextStart(const DateTime& start, Unit unit) {
    DateTime n = start;
    switch (unit) {
        case Unit::kCentury:
            n.year += 100;
            return n;
        case Unit::kYear:
            n.year += 1;
            return n;
        case Unit::kIsoYear:
            return AtDay(IsoYearStart(IsoYearOf(start) + 1));
        case Unit::kQuarter:
        case Unit::kMonth:
            n.month += unit == Unit::kQuarter ? 3 : 1;
            if (n.month > 12) {
                n.month -= 12;
                n.year += 1;
            }
            return n;
        case Unit::kWeekOfYear: {
            // The last week of a year ends with the year.
            std::int64_t next = Days(start) + 7;
            std::int64_t newYear = DayNumber(start.year + 1, 1, 1);
            return AtDay(next < newYear ? next : newYear);
        }
        case Unit::kWeekOfMonth: {
            std::int64_t next = Days(start) + 7;
            std::int64_t newMonth =
                Days(start) - start.day + 1 + DaysInMonth(start.year, start.month);
            return AtDay(next < newMonth ? next : newMonth);
        }
        case Unit::kIsoWeek:
        case Unit::kWeek:
            FromSecondNumber(SecondNumber(start) + 7 * kDay, &n);
            return n;
        case Unit::kDay:
            FromSecondNumber(SecondNumber(start) + kDay, &n);
            return n;
        case Unit::kHour:
            FromSecondNumber(SecondNumber(start) + 3600, &n);
            return n;
        case Unit::kMinute:
            FromSecondNumber(SecondNumber(start) + 60, &n);
            return n;
        default:
            return n;
    }
}

bool RoundsUp(const DateTime& v, const DateTime& start, Unit unit) {
    std::int64_t into = SecondNumber(v) - SecondNumber(start);
    switch (unit) {
        case Unit::kCentury:
            return v.year - start.year >= 50;
        case Unit::kYear:
        case Unit::kIsoYear:
            return v.month >= 7;
        case Unit::kQuarter: {
            int inQuarter = v.month - start.month;
            return inQuarter == 2 || (inQuarter == 1 && v.day >= 16);
        }
        case Unit::kMonth:
            return v.day >= 16;
        case Unit::kWeekOfYear:
        case Unit::kIsoWeek:
        case Unit::kWeekOfMonth:
        case Unit::kWeek:
            return into >= 7 * kDay / 2;
        case Unit::kDay:
            return v.hour >= 12;
        case Unit::kHour:
            return v.minute >= 30;
        case Unit::kMinute:
            return v.second >= 30;
        default:
            return false;
    }
}

}  // namespace

std::int64_t IsoYearStart(int year) {
    std::int64_t fourth = DayNumber(year, 1, 4);
    return fourth - IsoWeekday(fourth);
}

void IsoWeek(const DateTime& value, int* isoYear, int* week) {
    *isoYear = IsoYearOf(value);
    *week = static_cast<int>((Days(value) - IsoYearStart(*isoYear)) / 7) + 1;
}

Unit UnitOf(std::string_view element) {
    std::string m(element);
    for (char& c : m) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Name {
        const char* text;
        Unit unit;
    };
    static constexpr Name kNames[] = {
        {"CC", Unit::kCentury},  {"SCC", Unit::kCentury},   {"SYYYY", Unit::kYear},
        {"YYYY", Unit::kYear},   {"YEAR", Unit::kYear},     {"SYEAR", Unit::kYear},
        {"YYY", Unit::kYear},    {"YY", Unit::kYear},       {"Y", Unit::kYear},
        {"RRRR", Unit::kYear},   {"RR", Unit::kYear},       {"IYYY", Unit::kIsoYear},
        {"IYY", Unit::kIsoYear}, {"IY", Unit::kIsoYear},    {"I", Unit::kIsoYear},
        {"Q", Unit::kQuarter},   {"MONTH", Unit::kMonth},   {"MON", Unit::kMonth},
        {"MM", Unit::kMonth},    {"RM", Unit::kMonth},      {"WW", Unit::kWeekOfYear},
        {"IW", Unit::kIsoWeek},  {"W", Unit::kWeekOfMonth}, {"DAY", Unit::kWeek},
        {"DY", Unit::kWeek},     {"D", Unit::kWeek},        {"DDD", Unit::kDay},
        {"DD", Unit::kDay},      {"J", Unit::kDay},         {"HH", Unit::kHour},
        {"HH12", Unit::kHour},   {"HH24", Unit::kHour},     {"MI", Unit::kMinute},
    };
    for (const Name& name : kNames) {
        if (m == name.text) return name.unit;
    }
    return Unit::kInvalid;
}

DateTime TruncateDate(const DateTime& v, Unit unit) {
    DateTime t = v;
    t.hour = t.minute = t.second = 0;
    switch (unit) {
        case Unit::kCentury:
            t = AtDay(DayNumber((v.year - 1) / 100 * 100 + 1, 1, 1));
            break;
        case Unit::kYear:
            t.month = 1;
            t.day = 1;
            break;
        case Unit::kIsoYear:
            t = AtDay(IsoYearStart(IsoYearOf(v)));
            break;
        case Unit::kQuarter:
            t.month = (v.month - 1) / 3 * 3 + 1;
            t.day = 1;
            break;
        case Unit::kMonth:
            t.day = 1;
            break;
        case Unit::kWeekOfYear:
            t = AtDay(DayNumber(v.year, 1, 1) + (DayOfYear(v) - 1) / 7 * 7);
            break;
        case Unit::kIsoWeek:
            t = AtDay(Days(v) - IsoWeekday(Days(v)));
            break;
        case Unit::kWeekOfMonth:
            t = AtDay(Days(v) - (v.day - 1) % 7);
            break;
        case Unit::kWeek:
            t = AtDay(Days(v) - DayOfWeek(v));
            break;
        case Unit::kHour:
            t.hour = v.hour;
            break;
        case Unit::kMinute:
            t.hour = v.hour;
            t.minute = v.minute;
            break;
        default:
            break;
    }
    return t;
}

DateTime RoundDate(const DateTime& value, Unit unit) {
    DateTime start = TruncateDate(value, unit);
    return RoundsUp(value, start, unit) ? NextStart(start, unit) : start;
}

}  // namespace ociw32
