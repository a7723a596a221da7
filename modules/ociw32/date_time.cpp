// date_time.cpp: calendar arithmetic and the stored date form.
#include "date_time.h"

#include <cctype>
#include <ctime>

namespace ociw32 {
namespace {

// Accepts digits only, so a sign or a blank fails. On failure out is untouched.
bool ReadDigits(std::string_view text, size_t at, size_t count, int* out) {
    if (at + count > text.size()) return false;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
    }
    *out = value;
    return true;
}

// Fills the field from the right with leading zeros and writes no terminator: 7 in two places
// gives 07. A value too wide for the field loses its leading digits.
void WriteDigits(int value, int count, char* out) {
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A month out of range gives 0, which no day can satisfy.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool ValidDate(const DateTime& v) {
    return v.year >= 1 && v.year <= 9999 && v.month >= 1 && v.month <= 12 && v.day >= 1 &&
           v.day <= DaysInMonth(v.year, v.month) && v.hour >= 0 && v.hour <= 23 &&
           v.minute >= 0 && v.minute <= 59 && v.second >= 0 && v.second <= 59;
}

// Takes the date alone (10 characters) or the date with its time. In the short form the time
// fields keep their DateTime defaults. out is written only once the whole value is valid.
bool ParseStoredDate(std::string_view text, DateTime* out) {
    DateTime v;
    // Must come first: the separators below are read by index without another length check.
    if (text.size() != 10 && text.size() != kStoredDateLength) return false;
    if (!ReadDigits(text, 0, 4, &v.year) || text[4] != '-' || !ReadDigits(text, 5, 2, &v.month) ||
        text[7] != '-' || !ReadDigits(text, 8, 2, &v.day)) {
        return false;
    }
    if (text.size() == kStoredDateLength) {
        if (text[10] != ' ' || !ReadDigits(text, 11, 2, &v.hour) || text[13] != ':' ||
            !ReadDigits(text, 14, 2, &v.minute) || text[16] != ':' ||
            !ReadDigits(text, 17, 2, &v.second)) {
            return false;
        }
    }
    if (!ValidDate(v)) return false;
    *out = v;
    return true;
}

// Writes exactly 19 characters and no terminator. With fixed widths and the largest unit first,
// valid dates sort as text in order of time.
void FormatStoredDate(const DateTime& v, char* out) {
    WriteDigits(v.year, 4, out);
    out[4] = '-';
    WriteDigits(v.month, 2, out + 5);
    out[7] = '-';
    WriteDigits(v.day, 2, out + 8);
    out[10] = ' ';
    WriteDigits(v.hour, 2, out + 11);
    out[13] = ':';
    WriteDigits(v.minute, 2, out + 14);
    out[16] = ':';
    WriteDigits(v.second, 2, out + 17);
}

std::string StoredDate(const DateTime& value) {
    std::string text(kStoredDateLength, ' ');
    FormatStoredDate(value, text.data());
    return text;
}

// Years are counted from March, so that a leap day falls at the end of its year.
std::int64_t DayNumber(int year, int month, int day) {
    // Days from civil, counted from 0000-03-01, shifted so that 0001-01-01 is day 0.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Rounds down for negative years too; an era is 400 years, or 146097 days.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t mp = (month + 9) % 12;
    // Days before the month, with March as 0: April (1) gives 31 and May (2) gives 61. For
    // 0001-01-01, y is 0 and mp is 10, so doy is 306 and the result 0.
    std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;
}

// The inverse of DayNumber. It sets only the date fields and leaves the time alone.
void FromDayNumber(std::int64_t dayNumber, DateTime* out) {
    std::int64_t z = dayNumber + 306;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this
    // gives year 399; a plain division would give 400.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    out->day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out->month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, hence the added 1.
    out->year = static_cast<int>(yoe + era * 400 + (out->month <= 2 ? 1 : 0));
}

// Sunday is 0 and Saturday 6: day 0 gives 1, a Monday.
int DayOfWeek(const DateTime& v) {
    // 0001-01-01 was a Monday.
    return static_cast<int>((DayNumber(v.year, v.month, v.day) + 1) % 7);
}

int DayOfYear(const DateTime& v) {
    return static_cast<int>(DayNumber(v.year, v.month, v.day) - DayNumber(v.year, 1, 1)) + 1;
}

// DayNumber's 64-bit result keeps the product from overflowing; late years need more than 32 bits.
std::int64_t SecondNumber(const DateTime& v) {
    return DayNumber(v.year, v.month, v.day) * 86400 + v.hour * 3600 + v.minute * 60 + v.second;
}

void FromSecondNumber(std::int64_t seconds, DateTime* out) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division truncates toward zero, so a negative remainder borrows a day: -1 becomes day -1 at
    // 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    FromDayNumber(days, out);
    out->hour = static_cast<int>(rest / 3600);
    out->minute = static_cast<int>(rest / 60 % 60);
    out->second = static_cast<int>(rest % 60);
}

DateTime CurrentDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    // The Windows function takes its arguments in the opposite order to localtime_r.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    DateTime v;
    v.year = local.tm_year + 1900;
    v.month = local.tm_mon + 1;
    v.day = local.tm_mday;
    v.hour = local.tm_hour;
    v.minute = local.tm_min;
    // tm_sec may be 60 at a leap second, which ValidDate would refuse.
    v.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return v;
}

}  // namespace ociw32
