// date_reader.cpp: reading a date by a compiled format model (TO_DATE and the session format).
//
// The text is read element by element into the parts of a date (ReadElement), and the parts
// are then put together and checked (Assemble): a Julian day or a day of the year stands for
// the month and day, the hour of a 12-hour clock takes its AM or PM, and each part must be in
// its range.
#include <cctype>
#include <cstring>

#include "format/date_elements.h"
#include "format/date_format.h"

namespace ociw32 {
namespace {

using dates::Kind;
using dates::StartsWithNoCase;

// The parts of a date as the text gives them; -1 for a part it does not give.
struct Parts {
    DateTime now;
    int year = -1;
    int month = -1;
    int day = -1;
    int dayOfYear = -1;
    long long julian = -1;
    int hour24 = -1;
    int hour12 = -1;
    bool pm = false;
    int minute = -1;
    int second = -1;
    int secondsOfDay = -1;
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ >= text_.size(); }
    std::string_view Rest() const { return text_.substr(at_); }
    void Advance(size_t n) { at_ += n; }

    void SkipBlanks() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }
    void SkipPunctuation() {
        while (at_ < text_.size() && dates::IsPunctuation(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
    }

    // Up to `width` digits; false when there is no digit.
    bool Digits(int width, long long* value, size_t* count) {
        size_t start = at_;
        *value = 0;
        while (at_ < text_.size() && at_ - start < static_cast<size_t>(width) &&
               std::isdigit(static_cast<unsigned char>(text_[at_]))) {
            *value = *value * 10 + (text_[at_] - '0');
            ++at_;
        }
        *count = at_ - start;
        return *count > 0;
    }

    // A name among `names`, in full or by its first three letters; -1 for none.
    int Name(const char* const* names, int count) {
        std::string_view rest = Rest();
        for (int i = 0; i < count; ++i) {
            if (StartsWithNoCase(rest, names[i])) {
                at_ += std::strlen(names[i]);
                return i;
            }
        }
        for (int i = 0; i < count; ++i) {
            if (StartsWithNoCase(rest, std::string_view(names[i]).substr(0, 3))) {
                at_ += 3;
                return i;
            }
        }
        return -1;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

// A literal of the model: punctuation matches any run of punctuation (exactly itself after
// FX), quoted text matches itself in any case.
OraCode MatchLiteral(const DateFormat::Element& e, bool exact, Reader* r) {
    bool punctuation = true;
    for (char c : e.literal) punctuation &= dates::IsPunctuation(static_cast<unsigned char>(c));
    if (punctuation && !exact) {
        r->SkipPunctuation();
        return ora::kSuccess;
    }
    if (StartsWithNoCase(r->Rest(), e.literal)) {
        r->Advance(e.literal.size());
        return ora::kSuccess;
    }
    return r->AtEnd() ? ora::kSuccess : ora::kLiteralDoesNotMatchFormat;
}

// RR: a two-digit year falls in the century that puts it nearest to now (00-49 after a first
// half-century year, 50-99 before one, and the other way round).
int RoundYear(int twoDigits, const DateTime& now) {
    int century = now.year / 100 * 100;
    if (now.year % 100 < 50)
        return twoDigits < 50 ? century + twoDigits : century - 100 + twoDigits;
    return twoDigits < 50 ? century + 100 + twoDigits : century + twoDigits;
}

// Puts the number read for element e into the parts.
OraCode StoreNumber(Kind kind, long long value, size_t digits, Parts* p) {
    int v = static_cast<int>(value);
    switch (kind) {
        case Kind::kSignedYear4:
        case Kind::kYear4:
        case Kind::kYearComma:
            p->year = v;
            break;
        case Kind::kRoundYear4:
        case Kind::kRoundYear2:
            p->year = digits <= 2 ? RoundYear(v, p->now) : v;
            break;
        case Kind::kYear3:
            p->year = p->now.year / 1000 * 1000 + v;
            break;
        case Kind::kYear2:
            p->year = p->now.year / 100 * 100 + v;
            break;
        case Kind::kYear1:
            p->year = p->now.year / 10 * 10 + v;
            break;
        case Kind::kMonth:
            if (v < 1 || v > 12) return ora::kNotAValidMonth;
            p->month = v;
            break;
        case Kind::kDay:
            p->day = v;
            break;
        case Kind::kDayOfYear:
            if (v < 1 || v > 366) return ora::kDayOfYearOutOfRange;
            p->dayOfYear = v;
            break;
        case Kind::kDayOfWeek:
            if (v < 1 || v > 7) return ora::kNotValidDayOfWeek;
            break;  // read, not used to build the date
        case Kind::kHour24:
            if (v > 23) return ora::kHour24OutOfRange;
            p->hour24 = v;
            break;
        case Kind::kHour12:
            if (v < 1 || v > 12) return ora::kHour12OutOfRange;
            p->hour12 = v;
            break;
        case Kind::kMinute:
            if (v > 59) return ora::kMinutesOutOfRange;
            p->minute = v;
            break;
        case Kind::kSecond:
            if (v > 59) return ora::kSecondsOutOfRange;
            p->second = v;
            break;
        case Kind::kSecondsOfDay:
            if (v > 86399) return ora::kSecondsOutOfRange;
            p->secondsOfDay = v;
            break;
        case Kind::kJulian:
            p->julian = value;
            break;
        default:
            break;
    }
    return ora::kSuccess;
}

// A number element: its digits (a sign before SYYYY, a comma inside Y,YYY) and an ordinal
// suffix after them.
OraCode ReadNumber(const DateFormat::Element& e, bool exact, Reader* r, Parts* p) {
    bool negative = false;
    if (e.kind == Kind::kSignedYear4 && !r->AtEnd() &&
        (r->Rest()[0] == '-' || r->Rest()[0] == '+')) {
        negative = r->Rest()[0] == '-';
        r->Advance(1);
    }
    long long value = 0;
    size_t digits = 0;
    if (e.kind == Kind::kYearComma) {
        long long thousands = 0;
        if (!r->Digits(1, &thousands, &digits)) return ora::kNonNumericCharacter;
        if (!r->AtEnd() && r->Rest()[0] == ',') r->Advance(1);
        if (!r->Digits(3, &value, &digits)) return ora::kNonNumericCharacter;
        value += thousands * 1000;
        digits = 4;
    } else if (!r->Digits(dates::NumericWidth(e.kind), &value, &digits)) {
        return ora::kNonNumericCharacter;
    } else if (exact && digits != static_cast<size_t>(dates::NumericWidth(e.kind))) {
        return ora::kNumberLengthMismatch;
    }
    if (negative) return ora::kYearOutOfRange;  // no year before Christ in this calendar
    // The text may write the number as an ordinal (4th) whether the model says so or not.
    for (const char* suffix : {"ST", "ND", "RD", "TH"}) {
        if (StartsWithNoCase(r->Rest(), suffix)) {
            r->Advance(2);
            break;
        }
    }
    return StoreNumber(e.kind, value, digits, p);
}

// A name or a marker: months, days, AM / PM, BC / AD, Roman months.
OraCode ReadWord(const DateFormat::Element& e, Reader* r, Parts* p) {
    std::string_view rest = r->Rest();
    switch (e.kind) {
        case Kind::kMonthName:
        case Kind::kMonthAbbrev: {
            int month = r->Name(dates::kMonthNames, 12);
            if (month < 0) return ora::kNotAValidMonth;
            p->month = month + 1;
            return ora::kSuccess;
        }
        case Kind::kRomanMonth: {
            // The longest numeral that the text starts with.
            int best = -1;
            size_t bestLength = 0;
            for (int i = 0; i < 12; ++i) {
                size_t n = std::strlen(dates::kRomanMonths[i]);
                if (n > bestLength && StartsWithNoCase(rest, dates::kRomanMonths[i])) {
                    best = i;
                    bestLength = n;
                }
            }
            if (best < 0) return ora::kNotAValidMonth;
            r->Advance(bestLength);
            p->month = best + 1;
            return ora::kSuccess;
        }
        case Kind::kDayName:
        case Kind::kDayAbbrev:
            return r->Name(dates::kDayNames, 7) < 0 ? ora::kNotValidDayOfWeek : ora::kSuccess;
        case Kind::kMeridian:
        case Kind::kMeridianDots:
            for (const char* word : {"A.M.", "P.M.", "AM", "PM"}) {
                if (StartsWithNoCase(rest, word)) {
                    p->pm = std::toupper(static_cast<unsigned char>(rest[0])) == 'P';
                    r->Advance(std::strlen(word));
                    return ora::kSuccess;
                }
            }
            return ora::kMeridianRequired;
        case Kind::kEra:
        case Kind::kEraDots:
            for (const char* word : {"A.D.", "AD"}) {
                if (StartsWithNoCase(rest, word)) {
                    r->Advance(std::strlen(word));
                    return ora::kSuccess;
                }
            }
            // B.C. and BC are eras too, but no year of this calendar lies in them.
            if (StartsWithNoCase(rest, "BC") || StartsWithNoCase(rest, "B.C.")) {
                return ora::kYearOutOfRange;
            }
            return ora::kEraRequired;
        default:
            return ora::kSuccess;
    }
}

// The date the parts give; missing parts take their defaults.
OraCode Assemble(const Parts& p, DateTime* out) {
    DateTime v;
    v.year = p.year >= 0 ? p.year : p.now.year;
    v.month = p.month >= 0 ? p.month : p.now.month;
    v.day = p.day >= 0 ? p.day : 1;
    if (v.year < 1 || v.year > 9999) return ora::kYearOutOfRange;
    if (p.julian >= 0) {
        if (p.julian < 1721426 || p.julian > 5373484) return ora::kJulianOutOfRange;
        FromDayNumber(p.julian - 1721426, &v);
    } else if (p.dayOfYear >= 0) {
        if (p.dayOfYear > (IsLeapYear(v.year) ? 366 : 365)) return ora::kDayOfYearOutOfRange;
        FromDayNumber(DayNumber(v.year, 1, 1) + p.dayOfYear - 1, &v);
    }
    if (v.day < 1 || v.day > DaysInMonth(v.year, v.month)) return ora::kDayOfMonthOutOfRange;
    if (p.secondsOfDay >= 0) {
        v.hour = p.secondsOfDay / 3600;
        v.minute = p.secondsOfDay / 60 % 60;
        v.second = p.secondsOfDay % 60;
    }
    if (p.hour24 >= 0) v.hour = p.hour24;
    if (p.hour12 >= 0) v.hour = p.hour12 % 12 + (p.pm ? 12 : 0);
    if (p.minute >= 0) v.minute = p.minute;
    if (p.second >= 0) v.second = p.second;
    *out = v;
    return ora::kSuccess;
}

}  // namespace

OraCode DateFormat::Parse(std::string_view text, DateTime* out) const {
    for (const Element& e : elements_) {
        if (dates::IsWriteOnly(e)) return ora::kNotInDateInput;
    }
    Parts parts;
    parts.now = CurrentDateTime();
    Reader reader(text);
    bool exact = false;
    for (const Element& e : elements_) {
        OraCode code = ora::kSuccess;
        if (e.kind == Kind::kFillMode) continue;
        if (e.kind == Kind::kExact) {
            exact = !exact;
            continue;
        }
        if (e.kind == Kind::kLiteral) {
            code = MatchLiteral(e, exact, &reader);
            if (code != ora::kSuccess) return code;
            continue;
        }
        if (!exact) reader.SkipBlanks();
        if (reader.AtEnd()) break;  // the rest takes its defaults
        code = dates::NumericWidth(e.kind) > 0 || e.kind == Kind::kYearComma
                   ? ReadNumber(e, exact, &reader, &parts)
                   : ReadWord(e, &reader, &parts);
        if (code != ora::kSuccess) return code;
    }
    // Punctuation left after the last element is taken as Oracle's reading takes separators
    // (a date-time text cut after its seconds keeps the point before the fraction).
    reader.SkipPunctuation();
    if (!reader.AtEnd()) return ora::kDatePictureEndsEarly;
    return Assemble(parts, out);
}

}  // namespace ociw32
