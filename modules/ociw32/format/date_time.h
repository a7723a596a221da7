// date_time.h: the calendar value behind an Oracle DATE and its stored form.
//
// A DATE is kept in SQLite as the text 'YYYY-MM-DD HH:MM:SS' (19 characters), which sorts and
// compares like the dates it holds. This unit converts between that text and DateTime and
// does the calendar arithmetic that the date formats and functions need (proleptic Gregorian
// calendar, years 1 to 9999).
#ifndef OCIW32_DATE_TIME_H
#define OCIW32_DATE_TIME_H

#include <bit>
#include <cstdint>
#include <cstring>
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

// The full stored form read as three words, for the fetch's short path; ParseStoredDate reads
// it the same way. Words are read in the machine's order, so only little-endian machines do.
constexpr bool kStoredWordsRead = std::endian::native == std::endian::little;

// The fields of 'YYYY-MM-DD HH:MM:SS', each in one byte of three words.
struct StoredWords {
    std::uint64_t dateWord = 0;  // the year's two pairs at bytes 0 and 2, the month at 5
    std::uint64_t dayWord = 0;   // the day at byte 0
    std::uint64_t timeWord = 0;  // the hour, minute and second at bytes 0, 3 and 6
    int year() const { return Byte(dateWord, 0) * 100 + Byte(dateWord, 2); }
    int month() const { return Byte(dateWord, 5); }
    int day() const { return Byte(dayWord, 0); }
    int hour() const { return Byte(timeWord, 0); }
    int minute() const { return Byte(timeWord, 3); }
    int second() const { return Byte(timeWord, 6); }
    static int Byte(std::uint64_t word, int k) {
        return static_cast<int>((word >> (8 * k)) & 0xFF);
    }
};

// Reads the kStoredDateLength characters at t (bytes 0-7, 8-15 and 11-18 as words), true for
// exactly the texts and dates ParseStoredDate takes in that form. Each word is xored with its
// template, which turns every expected digit into its value and every expected separator into
// 0; adding 0x76 to a digit's byte, or 0x7F to a separator's, then sets the byte's high bit
// exactly when it was no digit or no separator (with every byte below 0x80 no addition carries
// into the next byte). A word times ten plus itself shifted by a byte holds the two-digit value
// of each pair at the pair's first byte.
inline bool ReadStoredWords(const char* t, StoredWords* out) {
    std::uint64_t a, b, c;
    std::memcpy(&a, t, 8);
    std::memcpy(&b, t + 8, 8);
    std::memcpy(&c, t + 11, 8);
    a ^= 0x2D30302D30303030ULL;  // "0000-00-"
    b ^= 0x30303A3030203030ULL;  // "00 00:00"
    c ^= 0x30303A30303A3030ULL;  // "00:00:00"
    std::uint64_t wrong = ((a + 0x7F76767F76767676ULL) | a) | ((b + 0x76767F76767F7676ULL) | b) |
                          ((c + 0x76767F76767F7676ULL) | c);
    if ((wrong & 0x8080808080808080ULL) != 0) return false;
    StoredWords w{a * 10 + (a >> 8), b * 10 + (b >> 8), c * 10 + (c >> 8)};
    // The hour, minute and second (at most 99) plus 128 less their limits reach the high bit
    // exactly when they are past them; none of these additions carries.
    if ((((w.timeWord & 0x00FF0000FF0000FFULL) + 0x0044000044000068ULL) & 0x0080000080000080ULL) !=
        0) {
        return false;
    }
    // Every field is two digits (the year four): only the zeros and the calendar remain.
    int day = w.day();
    int month = w.month();
    if ((w.dateWord & 0xFF00FF) == 0 || static_cast<unsigned>(month - 1) >= 12 || day == 0) {
        return false;
    }
    if (day > 28 && day > DaysInMonth(w.year(), month)) return false;
    *out = w;
    return true;
}

// The local time now.
DateTime CurrentDateTime();

}  // namespace ociw32

#endif  // OCIW32_DATE_TIME_H
