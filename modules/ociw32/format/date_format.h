// date_format.h: Oracle date format models (NLS_DATE_FORMAT, TO_CHAR and TO_DATE).
//
// A model such as 'DD-MON-YY' or 'YYYY/MM/DD HH24:MI:SS' is compiled once into elements and
// then used to write dates as text and to read text as dates. Elements: YYYY, YYY, YY, Y,
// RRRR, RR, MM, MONTH, MON, DDD, DD, D, DAY, DY, HH24, HH12, HH, MI, SS, SSSSS, AM, PM, A.M.,
// P.M., J, FM (fill mode: no padding), punctuation, and "quoted text". Names follow the case
// of the element: MON gives JAN, Mon gives Jan, mon gives jan. Reading is lenient as Oracle's
// is: any punctuation in the text matches any punctuation of the model, numbers may have fewer
// digits than their element, and missing trailing elements take their defaults (the current
// year and month, day 1, midnight).
#ifndef OCIW32_DATE_FORMAT_H
#define OCIW32_DATE_FORMAT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "format/date_time.h"
#include "oracle_errors.h"

namespace ociw32 {

class DateFormat {
public:
    // An empty model (writes nothing); compile one with Compile.
    DateFormat() = default;
    // The session default, DD-MON-YY.
    static DateFormat SessionDefault();

    // Compiles `model`; 1821 when it holds something that is no element.
    static OraCode Compile(std::string_view model, DateFormat* out);

    // Writes value as text into out, which has room for MaxLength() characters; returns the
    // length (no terminator).
    size_t Format(const DateTime& value, char* out) const;
    std::string Format(const DateTime& value) const;

    // Reads text; 0, or the Oracle code of the mismatch (1861, 1843, 1847, 1830, ...).
    OraCode Parse(std::string_view text, DateTime* out) const;

    // The longest text Format can write.
    size_t MaxLength() const { return maxLength_; }
    const std::string& Model() const { return model_; }

    enum class Kind : unsigned char {
        kLiteral,
        kYear4,
        kYear3,
        kYear2,
        kYear1,
        kRoundYear4,
        kRoundYear2,
        kMonth,
        kMonthName,
        kMonthAbbrev,
        kDayOfYear,
        kDay,
        kDayOfWeek,
        kDayName,
        kDayAbbrev,
        kHour24,
        kHour12,
        kMinute,
        kSecond,
        kSecondsOfDay,
        kMeridian,
        kMeridianDots,
        kJulian,
        kFillMode,
    };
    enum class Case : unsigned char { kUpper, kCapital, kLower };
    struct Element {
        Kind kind;
        Case letterCase;
        std::string literal;  // kLiteral
    };

private:
    std::vector<Element> elements_;
    std::string model_;
    size_t maxLength_ = 0;
};

}  // namespace ociw32

#endif  // OCIW32_DATE_FORMAT_H
