// date_time.h: the calendar value behind an Oracle DATE and its stored form.
//
// A DATE is kept in SQLite as the text 'YYYY-MM-DD HH:MM:SS' (19 characters), which sorts and
// compares like the dates it holds. This unit converts between that text and DateTime and
// does the calendar arithmetic that the date formats and functions need (proleptic Gregorian
// calendar, years 1 to 9999).
#ifndef OCIW32_DATE_TIME_H
#define OCIW32_DATE_TIME_H

#include <cstdint>
#include <string>
#include <string_view>

namespace ociw32 {

struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

constexpr size_t kStoredDateLength = 19;

// Reads the stored form; 'YYYY-MM-DD' alone is also taken (midnight). False for any other
// text or an impossible date.
bool ParseStoredDate(std::string_view text, DateTime* out);
// Writes the stored form: 19 characters, no terminator.
void FormatStoredDate(const DateTime& value, char* out);
std::string StoredDate(const DateTime& value);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Days since 0001-01-01 (day 0), and back.
std::int64_t DayNumber(int year, int month, int day);
void FromDayNumber(std::int64_t dayNumber, DateTime* out);  // sets year, month and day only
// 0 = Sunday ... 6 = Saturday.
int DayOfWeek(const DateTime& value);
int DayOfYear(const DateTime& value);
// Seconds since 0001-01-01 00:00:00, and back (for rounding and the day arithmetic).
std::int64_t SecondNumber(const DateTime& value);
void FromSecondNumber(std::int64_t seconds, DateTime* out);
bool ValidDate(const DateTime& value);

// The local time now.
DateTime CurrentDateTime();

}  // namespace ociw32

#endif  // OCIW32_DATE_TIME_H
