// date_format.h: Oracle date format models (NLS_DATE_FORMAT, TO_CHAR and TO_DATE).
//
// A model such as 'DD-MON-YY' or 'YYYY/MM/DD HH24:MI:SS' is compiled once into elements and
// then used to write dates as text and to read text as dates. The elements:
//   years    SYYYY YYYY YYY YY Y Y,YYY RRRR RR IYYY IYY IY I (ISO) YEAR SYEAR (in words)
//            CC SCC (century) BC AD B.C. A.D.
//   months   Q MM MON MONTH RM (Roman numeral)
//   weeks    WW (from 1 January) IW (ISO, from Monday) W (from the 1st of the month)
//   days     DDD DD D DAY DY J (Julian day)
//   time     HH HH12 HH24 MI SS SSSSS AM PM A.M. P.M.
//   and      FM (fill mode: no padding, switched on and off by each FM), FX (exact reading),
//            punctuation, "quoted text".
// A number element may take the suffix TH (ordinal: 4TH), SP (spelled: FOUR) or SPTH / THSP
// (FOURTH). Names and words follow the case of the element: MON gives JAN, Mon gives Jan, mon
// gives jan; a suffix's letters follow its own case (DDth gives 04th).
//
// Reading is lenient as Oracle's is: any punctuation in the text matches any punctuation of
// the model, numbers may have fewer digits than their element, a number may carry its ordinal
// suffix, and missing trailing elements take their defaults (the current year and month, day
// 1, midnight). After FX, punctuation and quoted text must match exactly and numbers have all
// their digits. The elements that only describe a date (Q, WW, IW, W, CC, SCC, the ISO years,
// YEAR, SYEAR and any SP suffix) cannot be read: ORA-01820.
#ifndef OCIW32_DATE_FORMAT_H
#define OCIW32_DATE_FORMAT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "format/date_time.h"
#include "format/stored_date_writer.h"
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
    // The model as copies from a date's stored text, when it is made of such pieces only.
    const StoredDateWriter& storedWriter() const { return storedWriter_; }
    const std::string& Model() const { return model_; }

    enum class Kind : unsigned char {
        kLiteral,
        kFillMode,
        kExact,
        kSignedYear4,
        kYear4,
        kYear3,
        kYear2,
        kYear1,
        kYearComma,
        kRoundYear4,
        kRoundYear2,
        kIsoYear4,
        kIsoYear3,
        kIsoYear2,
        kIsoYear1,
        kYearName,
        kSignedYearName,
        kCentury,
        kSignedCentury,
        kEra,
        kEraDots,
        kQuarter,
        kMonth,
        kMonthName,
        kMonthAbbrev,
        kRomanMonth,
        kWeekOfYear,
        kIsoWeek,
        kWeekOfMonth,
        kDayOfYear,
        kDay,
        kDayOfWeek,
        kDayName,
        kDayAbbrev,
        kJulian,
        kHour24,
        kHour12,
        kMinute,
        kSecond,
        kSecondsOfDay,
        kMeridian,
        kMeridianDots,
    };
    enum class Case : unsigned char { kUpper, kCapital, kLower };
    struct Element {
        Kind kind;
        Case letterCase;
        std::string literal;       // kLiteral
        bool ordinal = false;      // TH
        bool spelled = false;      // SP
        bool lowerSuffix = false;  // th rather than TH
    };

    // The compiled elements, in the order of the model.
    const std::vector<Element>& elements() const { return elements_; }
    // A model of the one element, in fill mode or not: it writes what the element writes
    // within a model, so that another writer of the model can take the element's texts.
    static DateFormat OfElement(const Element& element, bool fill);

private:
    std::vector<Element> elements_;
    std::string model_;
    size_t maxLength_ = 0;
    StoredDateWriter storedWriter_;
};

}  // namespace ociw32

#endif  // OCIW32_DATE_FORMAT_H
