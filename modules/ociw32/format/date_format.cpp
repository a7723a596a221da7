// date_format.cpp: compiling, writing and reading date format models.
#include "format/date_format.h"

#include <cctype>
#include <cstring>

namespace ociw32 {
namespace {

using Kind = DateFormat::Kind;
using Case = DateFormat::Case;

constexpr const char* kMonthNames[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                       "MAY",       "JUNE",     "JULY",     "AUGUST",
                                       "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
constexpr const char* kDayNames[] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                     "THURSDAY", "FRIDAY", "SATURDAY"};

struct Keyword {
    const char* text;
    Kind kind;
};

// Longest first, so that a model is matched greedily.
constexpr Keyword kKeywords[] = {
    {"SSSSS", Kind::kSecondsOfDay}, {"MONTH", Kind::kMonthName},
    {"YYYY", Kind::kYear4},         {"RRRR", Kind::kRoundYear4},
    {"HH24", Kind::kHour24},        {"HH12", Kind::kHour12},
    {"A.M.", Kind::kMeridianDots},  {"P.M.", Kind::kMeridianDots},
    {"YYY", Kind::kYear3},          {"MON", Kind::kMonthAbbrev},
    {"DDD", Kind::kDayOfYear},      {"DAY", Kind::kDayName},
    {"YY", Kind::kYear2},           {"RR", Kind::kRoundYear2},
    {"MM", Kind::kMonth},           {"DD", Kind::kDay},
    {"DY", Kind::kDayAbbrev},       {"HH", Kind::kHour12},
    {"MI", Kind::kMinute},          {"SS", Kind::kSecond},
    {"AM", Kind::kMeridian},        {"PM", Kind::kMeridian},
    {"FM", Kind::kFillMode},        {"Y", Kind::kYear1},
    {"D", Kind::kDayOfWeek},        {"J", Kind::kJulian},
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

Case CaseOf(std::string_view text) {
    bool firstUpper = std::isupper(static_cast<unsigned char>(text[0])) != 0;
    bool secondUpper = text.size() > 1 && std::isupper(static_cast<unsigned char>(text[1]));
    if (!firstUpper) return Case::kLower;
    return secondUpper || text.size() == 1 ? Case::kUpper : Case::kCapital;
}

bool IsPunctuation(unsigned char c) { return std::ispunct(c) || c == ' '; }

// Number of digits an element reads, and its widest written form.
int NumericWidth(Kind kind) {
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
        case Kind::kHour12:
        case Kind::kMinute:
        case Kind::kSecond:
            return 2;
        case Kind::kYear1:
        case Kind::kDayOfWeek:
            return 1;
        case Kind::kSecondsOfDay:
            return 5;
        case Kind::kJulian:
            return 7;
        default:
            return 0;
    }
}

// Writes the first n letters of an upper-case name in the element's case, padded to pad.
size_t WriteName(const char* name, size_t n, size_t pad, Case letterCase, char* out) {
    for (size_t i = 0; i < n; ++i) {
        char c = name[i];
        if (letterCase == Case::kLower || (letterCase == Case::kCapital && i > 0))
            c = static_cast<char>(c | 0x20);
        out[i] = c;
    }
    for (size_t i = n; i < pad; ++i) out[i] = ' ';
    return n > pad ? n : pad;
}

size_t WriteName(const char* name, size_t pad, Case letterCase, char* out) {
    return WriteName(name, std::strlen(name), pad, letterCase, out);
}

size_t WriteNumber(long long value, int width, bool fill, char* out) {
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

// Reads a name among `names` (full names, or their first three letters when abbrev) at text[*at].
int ReadName(std::string_view text, size_t* at, const char* const* names, int count) {
    std::string_view rest = text.substr(*at);
    for (int i = 0; i < count; ++i) {
        if (StartsWithNoCase(rest, names[i])) {
            *at += std::strlen(names[i]);
            return i;
        }
    }
    for (int i = 0; i < count; ++i) {
        char abbrev[4] = {names[i][0], names[i][1], names[i][2], '\0'};
        if (StartsWithNoCase(rest, abbrev)) {
            *at += 3;
            return i;
        }
    }
    return -1;
}

}  // namespace

DateFormat DateFormat::SessionDefault() {
    DateFormat format;
    Compile("DD-MON-YY", &format);
    return format;
}

OraCode DateFormat::Compile(std::string_view model, DateFormat* out) {
    DateFormat result;
    result.model_.assign(model);
    size_t i = 0;
    while (i < model.size()) {
        unsigned char c = static_cast<unsigned char>(model[i]);
        if (c == '"') {
            size_t close = model.find('"', i + 1);
            if (close == std::string_view::npos) return ora::kDateFormatNotRecognized;
            result.elements_.push_back(
                {Kind::kLiteral, Case::kUpper, std::string(model.substr(i + 1, close - i - 1))});
            i = close + 1;
            continue;
        }
        if (IsPunctuation(c)) {
            result.elements_.push_back({Kind::kLiteral, Case::kUpper, std::string(1, model[i])});
            ++i;
            continue;
        }
        bool matched = false;
        for (const Keyword& keyword : kKeywords) {
            if (StartsWithNoCase(model.substr(i), keyword.text)) {
                result.elements_.push_back({keyword.kind, CaseOf(model.substr(i)), {}});
                i += std::strlen(keyword.text);
                matched = true;
                break;
            }
        }
        if (!matched) return ora::kDateFormatNotRecognized;
    }
    size_t widest = 0;
    for (const Element& e : result.elements_) {
        switch (e.kind) {
            case Kind::kLiteral:
                widest += e.literal.size();
                break;
            case Kind::kMonthName:
            case Kind::kDayName:
                widest += 9;
                break;
            case Kind::kMonthAbbrev:
            case Kind::kDayAbbrev:
                widest += 3;
                break;
            case Kind::kMeridian:
                widest += 2;
                break;
            case Kind::kMeridianDots:
                widest += 4;
                break;
            case Kind::kFillMode:
                break;
            default:
                widest += static_cast<size_t>(NumericWidth(e.kind));
                break;
        }
    }
    result.maxLength_ = widest;
    *out = std::move(result);
    return ora::kSuccess;
}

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
            case Kind::kYear4:
            case Kind::kRoundYear4:
                length += WriteNumber(v.year, 4, fill, at);
                break;
            case Kind::kYear3:
                length += WriteNumber(v.year % 1000, 3, fill, at);
                break;
            case Kind::kYear2:
            case Kind::kRoundYear2:
                length += WriteNumber(v.year % 100, 2, fill, at);
                break;
            case Kind::kYear1:
                length += WriteNumber(v.year % 10, 1, fill, at);
                break;
            case Kind::kMonth:
                length += WriteNumber(v.month, 2, fill, at);
                break;
            case Kind::kMonthName:
                length += WriteName(kMonthNames[v.month - 1], fill ? 0 : 9, e.letterCase, at);
                break;
            case Kind::kMonthAbbrev:
                length += WriteName(kMonthNames[v.month - 1], 3, 0, e.letterCase, at);
                break;
            case Kind::kDayOfYear:
                length += WriteNumber(DayOfYear(v), 3, fill, at);
                break;
            case Kind::kDay:
                length += WriteNumber(v.day, 2, fill, at);
                break;
            case Kind::kDayOfWeek:
                length += WriteNumber(DayOfWeek(v) + 1, 1, fill, at);
                break;
            case Kind::kDayName:
                length += WriteName(kDayNames[DayOfWeek(v)], fill ? 0 : 9, e.letterCase, at);
                break;
            case Kind::kDayAbbrev:
                length += WriteName(kDayNames[DayOfWeek(v)], 3, 0, e.letterCase, at);
                break;
            case Kind::kHour24:
                length += WriteNumber(v.hour, 2, fill, at);
                break;
            case Kind::kHour12: {
                int hour = v.hour % 12;
                length += WriteNumber(hour == 0 ? 12 : hour, 2, fill, at);
                break;
            }
            case Kind::kMinute:
                length += WriteNumber(v.minute, 2, fill, at);
                break;
            case Kind::kSecond:
                length += WriteNumber(v.second, 2, fill, at);
                break;
            case Kind::kSecondsOfDay:
                length += WriteNumber(v.hour * 3600 + v.minute * 60 + v.second, 5, fill, at);
                break;
            case Kind::kMeridian:
                length += WriteName(v.hour < 12 ? "AM" : "PM", 0, e.letterCase, at);
                break;
            case Kind::kMeridianDots:
                length += WriteName(v.hour < 12 ? "A.M." : "P.M.", 0, e.letterCase, at);
                break;
            case Kind::kJulian:
                // Julian day 1721426 is 0001-01-01.
                length += WriteNumber(DayNumber(v.year, v.month, v.day) + 1721426, 7, fill, at);
                break;
        }
    }
    return length;
}

std::string DateFormat::Format(const DateTime& value) const {
    std::string text(maxLength_, ' ');
    text.resize(Format(value, text.data()));
    return text;
}

OraCode DateFormat::Parse(std::string_view text, DateTime* out) const {
    DateTime now = CurrentDateTime();
    DateTime v;
    v.year = now.year;
    v.month = now.month;
    v.day = 1;
    int hour12 = -1;
    bool pm = false;
    long long julian = -1;
    size_t at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && text[at] == ' ') ++at;
    };
    for (const Element& e : elements_) {
        if (e.kind == Kind::kFillMode) continue;
        if (e.kind == Kind::kLiteral) {
            // Punctuation matches any run of punctuation; quoted text matches itself.
            bool punctuation = true;
            for (char c : e.literal) punctuation &= IsPunctuation(static_cast<unsigned char>(c));
            if (punctuation) {
                while (at < text.size() && IsPunctuation(static_cast<unsigned char>(text[at])))
                    ++at;
            } else if (StartsWithNoCase(text.substr(at), e.literal)) {
                at += e.literal.size();
            } else if (at < text.size()) {
                return ora::kLiteralDoesNotMatchFormat;
            }
            continue;
        }
        skipBlanks();
        if (at >= text.size()) break;  // the rest takes its defaults
        int width = NumericWidth(e.kind);
        if (width > 0) {
            bool negative = false;
            if ((e.kind == Kind::kYear4 || e.kind == Kind::kRoundYear4) && text[at] == '-') {
                negative = true;
                ++at;
            }
            size_t start = at;
            long long value = 0;
            while (at < text.size() && at - start < static_cast<size_t>(width) &&
                   std::isdigit(static_cast<unsigned char>(text[at]))) {
                value = value * 10 + (text[at] - '0');
                ++at;
            }
            if (at == start) return ora::kNonNumericCharacter;
            size_t digits = at - start;
            if (negative) value = -value;
            switch (e.kind) {
                case Kind::kYear4:
                    v.year = static_cast<int>(value);
                    break;
                case Kind::kRoundYear4:
                case Kind::kRoundYear2:
                    if (digits <= 2) {
                        // RR: 00-49 fall in the century of the current year when it is in its
                        // first half, 50-99 in the previous one, and the other way round.
                        int century = now.year / 100 * 100;
                        int current = now.year % 100;
                        int year = static_cast<int>(value);
                        if (current < 50) {
                            v.year = year < 50 ? century + year : century - 100 + year;
                        } else {
                            v.year = year < 50 ? century + 100 + year : century + year;
                        }
                    } else {
                        v.year = static_cast<int>(value);
                    }
                    break;
                case Kind::kYear3:
                    v.year = now.year / 1000 * 1000 + static_cast<int>(value);
                    break;
                case Kind::kYear2:
                    v.year = now.year / 100 * 100 + static_cast<int>(value);
                    break;
                case Kind::kYear1:
                    v.year = now.year / 10 * 10 + static_cast<int>(value);
                    break;
                case Kind::kMonth:
                    if (value < 1 || value > 12) return ora::kNotAValidMonth;
                    v.month = static_cast<int>(value);
                    break;
                case Kind::kDay:
                    v.day = static_cast<int>(value);
                    break;
                case Kind::kDayOfYear: {
                    DateTime d;
                    FromDayNumber(DayNumber(v.year, 1, 1) + value - 1, &d);
                    v.month = d.month;
                    v.day = d.day;
                    break;
                }
                case Kind::kDayOfWeek:
                    break;  // read, not used to build the date
                case Kind::kHour24:
                    if (value > 23) return ora::kHour24OutOfRange;
                    v.hour = static_cast<int>(value);
                    break;
                case Kind::kHour12:
                    if (value < 1 || value > 12) return ora::kHour12OutOfRange;
                    hour12 = static_cast<int>(value);
                    break;
                case Kind::kMinute:
                    if (value > 59) return ora::kMinutesOutOfRange;
                    v.minute = static_cast<int>(value);
                    break;
                case Kind::kSecond:
                    if (value > 59) return ora::kSecondsOutOfRange;
                    v.second = static_cast<int>(value);
                    break;
                case Kind::kSecondsOfDay:
                    if (value > 86399) return ora::kSecondsOutOfRange;
                    v.hour = static_cast<int>(value / 3600);
                    v.minute = static_cast<int>(value / 60 % 60);
                    v.second = static_cast<int>(value % 60);
                    break;
                case Kind::kJulian:
                    julian = value;
                    break;
                default:
                    break;
            }
            continue;
        }
        switch (e.kind) {
            case Kind::kMonthName:
            case Kind::kMonthAbbrev: {
                int month = ReadName(text, &at, kMonthNames, 12);
                if (month < 0) return ora::kNotAValidMonth;
                v.month = month + 1;
                break;
            }
            case Kind::kDayName:
            case Kind::kDayAbbrev:
                if (ReadName(text, &at, kDayNames, 7) < 0) return ora::kLiteralDoesNotMatchFormat;
                break;
            case Kind::kMeridian:
            case Kind::kMeridianDots: {
                std::string_view rest = text.substr(at);
                if (StartsWithNoCase(rest, "A.M.") || StartsWithNoCase(rest, "P.M.")) {
                    pm = std::toupper(static_cast<unsigned char>(rest[0])) == 'P';
                    at += 4;
                } else if (StartsWithNoCase(rest, "AM") || StartsWithNoCase(rest, "PM")) {
                    pm = std::toupper(static_cast<unsigned char>(rest[0])) == 'P';
                    at += 2;
                } else {
                    return ora::kLiteralDoesNotMatchFormat;
                }
                break;
            }
            default:
                break;
        }
    }
    // Punctuation left after the last element is taken as Oracle's reading takes separators
    // (a date-time text cut after its seconds keeps the point before the fraction).
    while (at < text.size() && IsPunctuation(static_cast<unsigned char>(text[at]))) ++at;
    if (at < text.size()) return ora::kDatePictureEndsEarly;
    if (hour12 >= 0) v.hour = hour12 % 12 + (pm ? 12 : 0);
    if (julian >= 0) {
        if (julian < 1721426) return ora::kYearOutOfRange;
        FromDayNumber(julian - 1721426, &v);
    }
    if (v.year < 1 || v.year > 9999) return ora::kYearOutOfRange;
    if (v.day < 1 || v.day > DaysInMonth(v.year, v.month)) return ora::kDayOfMonthOutOfRange;
    *out = v;
    return ora::kSuccess;
}

}  // namespace ociw32
