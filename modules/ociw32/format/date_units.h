// date_units.h: the units to which TRUNC and ROUND take a date, and ISO week numbering.
//
// A unit is named by a date format element: the century (CC, SCC), the year (YYYY, YEAR, RR,
// ...), the ISO year (IYYY, IY, I), the quarter (Q), the month (MONTH, MON, MM, RM), the week
// that starts on the weekday of the year's first day (WW), the ISO week from Monday (IW), the
// week that starts on the weekday of the month's first day (W), the week from Sunday (DAY, DY,
// D), the day (DD, DDD, J), the hour (HH, HH12, HH24) and the minute (MI). Truncating gives
// the first moment of the unit; rounding gives the first moment of the next one from the
// unit's middle on (a year from July, a month from its 16th, a day from noon, a century from
// its 51st year, a week from its fourth day at noon).
#ifndef OCIW32_DATE_UNITS_H
#define OCIW32_DATE_UNITS_H

#include <cstdint>
#include <string_view>

#include "format/date_time.h"

namespace ociw32 {

enum class Unit {
    kCentury,
    kYear,
    kIsoYear,
    kQuarter,
    kMonth,
    kWeekOfYear,
    kIsoWeek,
    kWeekOfMonth,
    kWeek,
    kDay,
    kHour,
    kMinute,
    kInvalid,
};

// The unit a format element names, any case; kInvalid for none.
Unit UnitOf(std::string_view element);

DateTime TruncateDate(const DateTime& value, Unit unit);
DateTime RoundDate(const DateTime& value, Unit unit);

// The day number (as DayNumber) of the Monday that starts ISO year `year`: the week holding
// its 4th of January.
std::int64_t IsoYearStart(int year);
// The ISO year and week (1 to 53) of a date.
void IsoWeek(const DateTime& value, int* isoYear, int* week);

}  // namespace ociw32

#endif  // OCIW32_DATE_UNITS_H
