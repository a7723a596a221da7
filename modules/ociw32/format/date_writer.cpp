// date_writer.cpp: writing a date by a compiled format model.
#include <cstring>
#include <string>

#include "format/date_elements.h"
#include "format/date_format.h"
#include "format/date_units.h"
#include "format/number_words.h"

namespace ociw32 {
namespace {

using dates::Case;
using dates::Kind;

// Copies an upper-case text in the element's case (capitals: the first letter of each word),
// padded with blanks to pad; returns the length written.
size_t WriteCased(std::string_view text, size_t pad, Case letterCase, char* out) {
    bool wordStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool letter = (c >= 'A' && c <= 'Z');
        if (letter &&
            (letterCase == Case::kLower || (letterCase == Case::kCapital && !wordStart))) {
            c = static_cast<char>(c | 0x20);
        }
        wordStart = !letter;
        out[i] = c;
    }
    for (size_t i = text.size(); i < pad; ++i) out[i] = ' ';
    return text.size() > pad ? text.size() : pad;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The two-digit elements of the common models (DD-MON-YY, YYYY-MM-DD HH24:MI:SS): every
// DATE fetched as text passes here, so their value is taken without the general switch.
long long TwoDigitValue(Kind kind, const DateTime& v) {
    switch (kind) {
        case Kind::kDay:
            return v.day;
        case Kind::kMonth:
            return v.month;
        case Kind::kYear2:
            return v.year % 100;
        case Kind::kHour24:
            return v.hour;
        case Kind::kMinute:
            return v.minute;
        default:
            return v.second;
    }
}

size_t WriteDigits(long long value, int width, bool fill, char* out) {
    // The common case: a value that fits its zero-padded width.
    if (!fill && value >= 0 && width <= 4 &&
        value < (width == 1   ? 10
                 : width == 2 ? 100
                 : width == 3 ? 1000
                              : 10000)) {
        for (int i = width - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        return static_cast<size_t>(width);
    }
    char digits[24];
    int n = 0;
    bool negative = value < 0;
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (!fill) {
        while (n < width) digits[n++] = '0';
    }
    size_t length = 0;
    if (negative) out[length++] = '-';
    while (n > 0) out[length++] = digits[--n];
    return length;
}

// A number element with its suffixes: digits, words, and the ordinal suffix.
size_t WriteNumber(long long value, int width, bool fill, const DateFormat::Element& e, char* out) {
    if (e.spelled) {
        std::string words = e.ordinal ? OrdinalWords(value) : CardinalWords(value);
        return WriteCased(words, 0, e.letterCase, out);
    }
    size_t length = WriteDigits(value, width, fill, out);
    if (e.ordinal) {
        const char* suffix = OrdinalSuffix(value);
        for (int i = 0; i < 2; ++i) {
            out[length++] = static_cast<char>(e.lowerSuffix ? suffix[i] | 0x20 : suffix[i]);
        }
    }
    return length;
}

// The value of a number element for a date.
long long NumberOf(Kind kind, const DateTime& v) {
    switch (kind) {
        case Kind::kSignedYear4:
        case Kind::kYear4:
        case Kind::kRoundYear4:
            return v.year;
        case Kind::kYear3:
            return v.year % 1000;
        case Kind::kYear2:
        case Kind::kRoundYear2:
            return v.year % 100;
        case Kind::kYear1:
            return v.year % 10;
        case Kind::kIsoYear4:
        case Kind::kIsoYear3:
        case Kind::kIsoYear2:
        case Kind::kIsoYear1: {
            int year, week;
            IsoWeek(v, &year, &week);
            int modulus = kind == Kind::kIsoYear4   ? 10000
                          : kind == Kind::kIsoYear3 ? 1000
                          : kind == Kind::kIsoYear2 ? 100
                                                    : 10;
            return year % modulus;
        }
        case Kind::kCentury:
        case Kind::kSignedCentury:
            return (v.year + 99) / 100;
        case Kind::kQuarter:
            return (v.month - 1) / 3 + 1;
        case Kind::kMonth:
            return v.month;
        case Kind::kWeekOfYear:
            return (DayOfYear(v) - 1) / 7 + 1;
        case Kind::kIsoWeek: {
            int year, week;
            IsoWeek(v, &year, &week);
            return week;
        }
        case Kind::kWeekOfMonth:
            return (v.day - 1) / 7 + 1;
        case Kind::kDayOfYear:
            return DayOfYear(v);
        case Kind::kDay:
            return v.day;
        case Kind::kDayOfWeek:
            return DayOfWeek(v) + 1;
        case Kind::kJulian:
            // Julian day 1721426 is 0001-01-01.
            return DayNumber(v.year, v.month, v.day) + 1721426;
        case Kind::kHour24:
            return v.hour;
        case Kind::kHour12:
            return v.hour % 12 == 0 ? 12 : v.hour % 12;
        case Kind::kMinute:
            return v.minute;
        case Kind::kSecond:
            return v.second;
        case Kind::kSecondsOfDay:
            return v.hour * 3600 + v.minute * 60 + v.second;
        default:
            return 0;
    }
}

}  // namespace

size_t DateFormat::Format(const DateTime& v, char* out) const {
    size_t length = 0;
    bool fill = false;
    for (const Element& e : elements_) {
        char* at = out + length;
        switch (e.kind) {
            case Kind::kLiteral:
                if (e.literal.size() == 1) {
                    *at = e.literal[0];
                } else {
                    std::memcpy(at, e.literal.data(), e.literal.size());
                }
                length += e.literal.size();
                break;
            case Kind::kFillMode:
                fill = !fill;
                break;
            case Kind::kExact:
                break;
            case Kind::kSignedYear4:
            case Kind::kSignedCentury:
                // Years of this calendar are all after Christ: the sign is a blank.
                if (!fill) *at++ = ' ', ++length;
                length += WriteNumber(NumberOf(e.kind, v), 4 - 2 * (e.kind == Kind::kSignedCentury),
                                      fill, e, at);
                break;
            case Kind::kYearComma: {
                char digits[8];
                size_t n = WriteDigits(v.year, 4, fill, digits);
                size_t k = 0;
                for (size_t i = 0; i < n; ++i) {
                    if (n - i == 3 && i > 0) at[k++] = ',';
                    at[k++] = digits[i];
                }
                length += k;
                break;
            }
            case Kind::kYearName:
            case Kind::kSignedYearName:
                if (e.kind == Kind::kSignedYearName && !fill) *at++ = ' ', ++length;
                length += WriteCased(YearWords(v.year), 0, e.letterCase, at);
                break;
            case Kind::kEra:
                length += WriteCased("AD", 0, e.letterCase, at);
                break;
            case Kind::kEraDots:
                length += WriteCased("A.D.", 0, e.letterCase, at);
                break;
            case Kind::kMonthName:
                length +=
                    WriteCased(dates::kMonthNames[v.month - 1], fill ? 0 : 9, e.letterCase, at);
                break;
            case Kind::kDay:
            case Kind::kMonth:
            case Kind::kYear2:
            case Kind::kHour24:
            case Kind::kMinute:
            case Kind::kSecond: {
                long long value = TwoDigitValue(e.kind, v);
                if (!fill && !e.spelled && !e.ordinal && value >= 0 && value < 100) {
                    std::memcpy(at, kDigitPairs + 2 * value, 2);
                    length += 2;
                } else {
                    length += WriteNumber(value, 2, fill, e, at);
                }
                break;
            }
            case Kind::kMonthAbbrev:
                if (e.letterCase == Case::kUpper) {
                    // The names are kept in capitals.
                    std::memcpy(at, dates::kMonthNames[v.month - 1], 3);
                    length += 3;
                    break;
                }
                length += WriteCased(std::string_view(dates::kMonthNames[v.month - 1]).substr(0, 3),
                                     0, e.letterCase, at);
                break;
            case Kind::kRomanMonth:
                // rm gives lower-case numerals; any capital gives capitals.
                length +=
                    WriteCased(dates::kRomanMonths[v.month - 1], fill ? 0 : 4,
                               e.letterCase == Case::kLower ? Case::kLower : Case::kUpper, at);
                break;
            case Kind::kDayName:
                length +=
                    WriteCased(dates::kDayNames[DayOfWeek(v)], fill ? 0 : 9, e.letterCase, at);
                break;
            case Kind::kDayAbbrev:
                length += WriteCased(std::string_view(dates::kDayNames[DayOfWeek(v)]).substr(0, 3),
                                     0, e.letterCase, at);
                break;
            case Kind::kMeridian:
                length += WriteCased(v.hour < 12 ? "AM" : "PM", 0, e.letterCase, at);
                break;
            case Kind::kMeridianDots:
                length += WriteCased(v.hour < 12 ? "A.M." : "P.M.", 0, e.letterCase, at);
                break;
            default:
                length +=
                    WriteNumber(NumberOf(e.kind, v), dates::NumericWidth(e.kind), fill, e, at);
                break;
        }
    }
    return length;
}

}  // namespace ociw32
