// calendar_functions.cpp: ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN, NEXT_DAY and NEW_TIME.
//
// Each takes its DATE arguments as Oracle converts them (DateArgument: the stored form, or a
// text in the session's date format) and keeps the time of day of the date it moves.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "functions/function_support.h"

namespace ociw32 {
namespace {

bool IsLastDay(const DateTime& value) { return value.day == DaysInMonth(value.year, value.month); }

// ADD_MONTHS(d, n): the same day n months on; the last day of a month, or a day the target
// month lacks, gives that month's last day.
void AddMonths(sqlite3_context* context, int, sqlite3_value** argv) {
    DateTime value;
    double months;
    bool invalid;
    if (!DateArgument(context, argv[0], &value)) return;
    if (!ValueNumber(argv[1], &months, &invalid)) {
        if (invalid) return RaiseOracle(context, ora::kInvalidNumber);
        return sqlite3_result_null(context);
    }
    bool lastDay = IsLastDay(value);
    long long total =
        value.year * 12LL + (value.month - 1) + static_cast<long long>(std::trunc(months));
    if (total < 12 || total >= 10000 * 12LL) return RaiseOracle(context, ora::kYearOutOfRange);
    value.year = static_cast<int>(total / 12);
    value.month = static_cast<int>(total % 12) + 1;
    int days = DaysInMonth(value.year, value.month);
    if (lastDay || value.day > days) value.day = days;
    ResultDate(context, value);
}

void LastDay(sqlite3_context* context, int, sqlite3_value** argv) {
    DateTime value;
    if (!DateArgument(context, argv[0], &value)) return;
    value.day = DaysInMonth(value.year, value.month);
    ResultDate(context, value);
}

// MONTHS_BETWEEN(d1, d2): whole months when both dates fall on the same day of their months or
// both on last days; otherwise the rest is counted in days of a 31-day month, time included.
void MonthsBetween(sqlite3_context* context, int, sqlite3_value** argv) {
    DateTime a, b;
    if (!DateArgument(context, argv[0], &a) || !DateArgument(context, argv[1], &b)) return;
    double months = (a.year - b.year) * 12.0 + (a.month - b.month);
    if (a.day == b.day || (IsLastDay(a) && IsLastDay(b))) return ResultNumber(context, months);
    auto dayPart = [](const DateTime& v) {
        return v.day + (v.hour * 3600 + v.minute * 60 + v.second) / 86400.0;
    };
    double result = months + (dayPart(a) - dayPart(b)) / 31.0;
    // Kept to the 15 digits the client's numbers carry, so that 1/31 reads back as written.
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", result);
    ResultNumber(context, std::strtod(text, nullptr));
}

constexpr const char* kDayNames[] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                     "THURSDAY", "FRIDAY", "SATURDAY"};

// The day of the week a name gives (full, or its first three letters, any case); -1 for none.
int DayOfWeekNamed(std::string_view name) {
    std::string upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!upper.empty() && upper.back() == ' ') upper.pop_back();
    for (int i = 0; i < 7; ++i) {
        std::string_view full = kDayNames[i];
        if (upper == full || (upper.size() == 3 && full.substr(0, 3) == upper)) return i;
    }
    return -1;
}

// NEXT_DAY(d, 'day'): the first such weekday after d, at d's time of day.
void NextDay(sqlite3_context* context, int, sqlite3_value** argv) {
    DateTime value;
    if (!DateArgument(context, argv[0], &value)) return;
    auto name = ValueText(argv[1]);
    if (!name) return sqlite3_result_null(context);
    int wanted = DayOfWeekNamed(*name);
    if (wanted < 0) return RaiseOracle(context, ora::kNotValidDayOfWeek);
    int ahead = (wanted - DayOfWeek(value) + 7) % 7;
    if (ahead == 0) ahead = 7;
    DateTime moved = value;
    FromDayNumber(DayNumber(value.year, value.month, value.day) + ahead, &moved);
    if (!ValidDate(moved)) return RaiseOracle(context, ora::kYearOutOfRange);
    ResultDate(context, moved);
}

struct Zone {
    const char* name;
    int minutes;  // offset from Greenwich
};

// The North American zones of NEW_TIME, standard and daylight time.
constexpr Zone kZones[] = {
    {"AST", -240}, {"ADT", -180}, {"BST", -660}, {"BDT", -600}, {"CST", -360}, {"CDT", -300},
    {"EST", -300}, {"EDT", -240}, {"GMT", 0},    {"HST", -600}, {"HDT", -540}, {"MST", -420},
    {"MDT", -360}, {"NST", -210}, {"PST", -480}, {"PDT", -420}, {"YST", -540}, {"YDT", -480},
};

bool ZoneOffset(std::string_view name, int* minutes) {
    for (const Zone& zone : kZones) {
        if (name.size() != 3) break;
        bool same = true;
        for (size_t i = 0; i < 3; ++i) {
            same &= std::toupper(static_cast<unsigned char>(name[i])) == zone.name[i];
        }
        if (same) {
            *minutes = zone.minutes;
            return true;
        }
    }
    return false;
}

// NEW_TIME(d, zone1, zone2): the time in zone2 when it is d in zone1.
void NewTime(sqlite3_context* context, int, sqlite3_value** argv) {
    DateTime value;
    if (!DateArgument(context, argv[0], &value)) return;
    auto from = ValueText(argv[1]);
    auto to = ValueText(argv[2]);
    if (!from || !to) return sqlite3_result_null(context);
    int fromMinutes, toMinutes;
    if (!ZoneOffset(*from, &fromMinutes) || !ZoneOffset(*to, &toMinutes)) {
        return RaiseOracle(context, ora::kNotValidTimeZone);
    }
    DateTime moved;
    FromSecondNumber(SecondNumber(value) + (toMinutes - fromMinutes) * 60LL, &moved);
    if (!ValidDate(moved)) return RaiseOracle(context, ora::kYearOutOfRange);
    ResultDate(context, moved);
}

}  // namespace

int RegisterCalendarFunctions(sqlite3* db, FunctionContext* context) {
    // Not deterministic: a text argument is read through the session's date format, which an
    // ALTER SESSION may change while a statement stays prepared.
    static constexpr FunctionEntry kEntries[] = {
        {"ADD_MONTHS", 2, false, AddMonths},
        {"LAST_DAY", 1, false, LastDay},
        {"MONTHS_BETWEEN", 2, false, MonthsBetween},
        {"NEXT_DAY", 2, false, NextDay},
        {"NEW_TIME", 3, false, NewTime},
    };
    return AddFunctions(db, context, std::begin(kEntries), std::end(kEntries));
}

}  // namespace ociw32
