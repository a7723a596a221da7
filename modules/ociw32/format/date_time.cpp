// date_time.cpp: calendar arithmetic and the stored date form.
#include "format/date_time.h"

#include <cctype>
#include <ctime>

namespace ociw32 {
namespace {

// Fills from the right and pads with zeros: 7 in two places gives 07. Digits beyond count are
// dropped, and value must not be negative. No terminator is written.
void WriteDigits(int value, int count, char* out) {
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Gives 0 for a month outside 1 to 12, which also keeps the table index in bounds; no day from 1
// up can then pass a check against it.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The month is checked before the day, whose limit depends on it. Second 60 is refused.
bool ValidDate(const DateTime& v) {
    return v.year >= 1 && v.year <= 9999 && v.month >= 1 && v.month <= 12 && v.day >= 1 &&
           v.day <= DaysInMonth(v.year, v.month) && v.hour >= 0 && v.hour <= 23 && v.minute >= 0 &&
           v.minute <= 59 && v.second >= 0 && v.second <= 59;
}

bool ParseStoredDate(std::string_view text, DateTime* out) {
    // Every DATE fetched as text passes here: the full form in a few word operations, the
    // date alone (and any machine of other byte order) by reads of fixed positions.
    size_t n = text.size();
    if (n != 10 && n != kStoredDateLength) return false;
    if constexpr (kStoredWordsRead) {
        if (n == kStoredDateLength) {
            StoredWords words;
            if (!ReadStoredWords(text.data(), &words)) return false;
            *out = {words.year(), words.month(),  words.day(),
                    words.hour(), words.minute(), words.second()};
            return true;
        }
    }
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data());
    unsigned d0 = t[0] - 48u, d1 = t[1] - 48u, d2 = t[2] - 48u, d3 = t[3] - 48u;
    unsigned m0 = t[5] - 48u, m1 = t[6] - 48u, a0 = t[8] - 48u, a1 = t[9] - 48u;
    bool digits = (d0 <= 9) & (d1 <= 9) & (d2 <= 9) & (d3 <= 9) & (m0 <= 9) & (m1 <= 9) &
                  (a0 <= 9) & (a1 <= 9);
    if (!digits || t[4] != '-' || t[7] != '-') return false;
    DateTime v;
    v.year = static_cast<int>(d0 * 1000 + d1 * 100 + d2 * 10 + d3);
    v.month = static_cast<int>(m0 * 10 + m1);
    v.day = static_cast<int>(a0 * 10 + a1);
    if (n == kStoredDateLength) {
        unsigned h0 = t[11] - 48u, h1 = t[12] - 48u, i0 = t[14] - 48u, i1 = t[15] - 48u;
        unsigned s0 = t[17] - 48u, s1 = t[18] - 48u;
        digits = (h0 <= 9) & (h1 <= 9) & (i0 <= 9) & (i1 <= 9) & (s0 <= 9) & (s1 <= 9);
        if (!digits || t[10] != ' ' || t[13] != ':' || t[16] != ':') return false;
        v.hour = static_cast<int>(h0 * 10 + h1);
        v.minute = static_cast<int>(i0 * 10 + i1);
        v.second = static_cast<int>(s0 * 10 + s1);
    }
    if (!ValidDate(v)) return false;
    *out = v;
    return true;
}

// Writes positions 0 to 18 and no terminator, so out needs room for 19 characters. The layout must
// stay the one ParseStoredDate reads.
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

// Years are counted from March, which puts the leap day at the end of a year. For 0001-01-01, y is
// 0, mp is 10 and doy is 306, so the result is 306 - 306 = 0.
std::int64_t DayNumber(int year, int month, int day) {
    // Days from civil, counted from 0000-03-01, shifted so that 0001-01-01 is day 0.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero; taking off 399 first makes a negative year round down.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t mp = (month + 9) % 12;
    // Five months from March on hold 153 days, and the formula spreads them: April has mp 1 and
    // starts at 155 / 5 = 31.
    std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;
}

// The inverse of DayNumber. It sets day, month and year and leaves the time fields alone, so
// callers set those themselves.
void FromDayNumber(std::int64_t dayNumber, DateTime* out) {
    std::int64_t z = dayNumber + 306;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365. Day 1460, the 29 February that ends the
    // first four years, gives 1459 / 365 = 3; without this it would fall into year 4.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    out->day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out->month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next civil year, so the month has to be set before this
    // line.
    out->year = static_cast<int>(yoe + era * 400 + (out->month <= 2 ? 1 : 0));
}

int DayOfWeek(const DateTime& v) {
    // 0001-01-01 was a Monday.
    return static_cast<int>((DayNumber(v.year, v.month, v.day) + 1) % 7);
}

// Counts from 1: 1 January gives 1, and 31 December of a leap year 366.
int DayOfYear(const DateTime& v) {
    return static_cast<int>(DayNumber(v.year, v.month, v.day) - DayNumber(v.year, 1, 1)) + 1;
}

// Seconds since 0001-01-01 00:00:00. The day number is 64 bits wide, which the product needs for
// present-day dates.
std::int64_t SecondNumber(const DateTime& v) {
    return DayNumber(v.year, v.month, v.day) * 86400 + v.hour * 3600 + v.minute * 60 + v.second;
}

void FromSecondNumber(std::int64_t seconds, DateTime* out) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // A negative count leaves a negative remainder, so a day is borrowed: -1 becomes day -1 with
    // 86399 seconds, 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    FromDayNumber(days, out);
    out->hour = static_cast<int>(rest / 3600);
    out->minute = static_cast<int>(rest / 60 % 60);
    out->second = static_cast<int>(rest % 60);
}

// The time is local, not UTC.
DateTime CurrentDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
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
    // tm_sec may be 60 in a leap second, which ValidDate would refuse.
    v.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return v;
}

}  // namespace ociw32
