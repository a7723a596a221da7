// date_format.cpp: compiling date format models, and the tables the writer and reader share.
#include "format/date_format.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "format/date_elements.h"

namespace ociw32 {
namespace dates {

// Position matters here: the reader takes the index of the name it finds and adds 1 to get the
// month, so MARCH at index 2 gives 3. The first three letters of each name must stay distinct,
// since the reader also accepts a name by those alone.
const char* const kMonthNames[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                     "MAY",       "JUNE",     "JULY",     "AUGUST",
                                     "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// Sunday comes first so that an index here agrees with DayOfWeek, which gives 0 for Sunday and 1
// for Monday.
const char* const kDayNames[7] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                  "THURSDAY", "FRIDAY", "SATURDAY"};
// Some numerals begin with others (I, II, III), so a reader must look for the longest match and
// not stop at the first. VIII, the longest, sets the width of 4 in ElementWidth.
const char* const kRomanMonths[12] = {"I",   "II",   "III", "IV", "V",  "VI",
                                      "VII", "VIII", "IX",  "X",  "XI", "XII"};

// Compares without regard to case. An empty prefix matches every text, and a text shorter than the
// prefix never matches.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // The casts matter: toupper is undefined for a negative char other than EOF, which a byte
        // above 127 can be where char is signed.
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

// A blank counts as punctuation, so a space in a model compiles to a literal like a dash does, and
// a lenient read may match one with the other.
bool IsPunctuation(unsigned char c) { return std::ispunct(c) || c == ' '; }

// A width above 0 also marks an element as a number: Compile then looks for a suffix after it, and
// Parse sends it to ReadNumber. A new number kind missing from this switch would be read as a
// word.
int NumericWidth(Kind kind) {
    switch (kind) {
        case Kind::kYear4:
        case Kind::kRoundYear4:
        case Kind::kIsoYear4:
        case Kind::kSignedYear4:
            return 4;
        case Kind::kYear3:
        case Kind::kIsoYear3:
        case Kind::kDayOfYear:
            return 3;
        case Kind::kYear2:
        case Kind::kRoundYear2:
        case Kind::kIsoYear2:
        case Kind::kCentury:
        case Kind::kSignedCentury:
        case Kind::kMonth:
        case Kind::kWeekOfYear:
        case Kind::kIsoWeek:
        case Kind::kDay:
        case Kind::kHour24:
        case Kind::kHour12:
        case Kind::kMinute:
        case Kind::kSecond:
            return 2;
        case Kind::kYear1:
        case Kind::kIsoYear1:
        case Kind::kQuarter:
        case Kind::kWeekOfMonth:
        case Kind::kDayOfWeek:
            return 1;
        case Kind::kSecondsOfDay:
            return 5;
        case Kind::kJulian:
            return 7;
        // Names, markers and literals end here, and so does Y,YYY because of its comma; Parse
        // therefore tests for that kind by itself.
        default:
            return 0;
    }
}

// Parse asks this of each element before it reads any text, so one such element fails the whole
// model whatever the text holds.
bool IsWriteOnly(const DateFormat::Element& e) {
    // Spelling decides before the kind does: DDSP cannot be read although DD can. The ordinal flag
    // alone does not matter, so DDTH stays readable.
    if (e.spelled) return true;
    switch (e.kind) {
        case Kind::kQuarter:
        case Kind::kWeekOfYear:
        case Kind::kIsoWeek:
        case Kind::kWeekOfMonth:
        case Kind::kCentury:
        case Kind::kSignedCentury:
        case Kind::kIsoYear4:
        case Kind::kIsoYear3:
        case Kind::kIsoYear2:
        case Kind::kIsoYear1:
        case Kind::kYearName:
        case Kind::kSignedYearName:
            return true;
        default:
            return false;
    }
}

}  // namespace dates

namespace {

using dates::Case;
using dates::Kind;
using dates::StartsWithNoCase;

// One spelling of a model element, in capitals, and the kind it compiles to. Several spellings may
// share a kind, as HH and HH12 do. A spelling must stand before any shorter one that begins it:
// with D ahead of DDD, the model DDD would become three days of the week.
struct Keyword {
    const char* text;
    Kind kind;
};

// Longest first, so that a model is matched greedily.
constexpr Keyword kKeywords[] = {
    {"SYYYY", Kind::kSignedYear4},
    {"SYEAR", Kind::kSignedYearName},
    {"Y,YYY", Kind::kYearComma},
    {"SSSSS", Kind::kSecondsOfDay},
    {"MONTH", Kind::kMonthName},
    {"YYYY", Kind::kYear4},
    {"RRRR", Kind::kRoundYear4},
    {"IYYY", Kind::kIsoYear4},
    {"YEAR", Kind::kYearName},
    {"HH24", Kind::kHour24},
    {"HH12", Kind::kHour12},
    {"A.M.", Kind::kMeridianDots},
    {"P.M.", Kind::kMeridianDots},
    {"B.C.", Kind::kEraDots},
    {"A.D.", Kind::kEraDots},
    {"YYY", Kind::kYear3},
    {"IYY", Kind::kIsoYear3},
    {"SCC", Kind::kSignedCentury},
    {"MON", Kind::kMonthAbbrev},
    {"DDD", Kind::kDayOfYear},
    {"DAY", Kind::kDayName},
    {"YY", Kind::kYear2},
    {"RR", Kind::kRoundYear2},
    {"IY", Kind::kIsoYear2},
    {"CC", Kind::kCentury},
    {"BC", Kind::kEra},
    {"AD", Kind::kEra},
    {"RM", Kind::kRomanMonth},
    {"MM", Kind::kMonth},
    {"WW", Kind::kWeekOfYear},
    {"IW", Kind::kIsoWeek},
    {"DD", Kind::kDay},
    {"DY", Kind::kDayAbbrev},
    {"HH", Kind::kHour12},
    {"MI", Kind::kMinute},
    {"SS", Kind::kSecond},
    {"AM", Kind::kMeridian},
    {"PM", Kind::kMeridian},
    {"FM", Kind::kFillMode},
    {"FX", Kind::kExact},
    {"Y", Kind::kYear1},
    {"I", Kind::kIsoYear1},
    {"Q", Kind::kQuarter},
    {"W", Kind::kWeekOfMonth},
    {"D", Kind::kDayOfWeek},
    {"J", Kind::kJulian},
};

// Judges the case by the first two characters: MON is upper, Mon capital, mon lower. In A.M. the
// second character is a dot and tells nothing, so the first letter decides. The text must not be
// empty.
Case CaseOf(std::string_view text) {
    bool firstUpper = std::isupper(static_cast<unsigned char>(text[0])) != 0;
    bool secondUpper = text.size() > 1 && std::isupper(static_cast<unsigned char>(text[1]));
    if (!firstUpper) return Case::kLower;
    // The size test has to come before text[1] is looked at, for a model may end after one letter.
    return secondUpper || text.size() == 1 || !std::isalpha(static_cast<unsigned char>(text[1]))
               ? Case::kUpper
               : Case::kCapital;
}

// Reads a TH, SP, SPTH or THSP suffix after a number element at model[*i].
void ReadSuffix(std::string_view model, size_t* i, DateFormat::Element* e) {
    // *i may equal the model's length, where substr gives an empty view and no suffix matches.
    std::string_view rest = model.substr(*i);
    // The four-letter suffixes go first. If SP were tried before SPTH, the TH would be left over
    // and the model refused.
    for (const char* suffix : {"SPTH", "THSP", "SP", "TH"}) {
        if (!StartsWithNoCase(rest, suffix)) continue;
        std::string_view s = suffix;
        e->spelled = s.find("SP") != std::string_view::npos;
        e->ordinal = s.find("TH") != std::string_view::npos;
        size_t th = s.find("TH");
        // The suffix sits at the start of rest, so an offset in one holds in the other: for
        // DDSPth, th is 2 and rest[2] is a small t.
        e->lowerSuffix =
            th != std::string_view::npos && std::islower(static_cast<unsigned char>(rest[th]));
        *i += s.size();
        return;
    }
}

// Room for a number in words (the longest Julian day spelled takes fewer letters).
constexpr size_t kSpelledWidth = 100;
constexpr size_t kYearWordsWidth = 50;

// The widest text one element can write.
size_t ElementWidth(const DateFormat::Element& e) {
    if (e.spelled) return kSpelledWidth;
    switch (e.kind) {
        case Kind::kLiteral:
            return e.literal.size();
        case Kind::kFillMode:
        case Kind::kExact:
            return 0;
        case Kind::kMonthName:
        case Kind::kDayName:
            return 9;
        case Kind::kMonthAbbrev:
        case Kind::kDayAbbrev:
            return 3;
        case Kind::kRomanMonth:
        case Kind::kEraDots:
        case Kind::kMeridianDots:
            return 4;
        case Kind::kMeridian:
        case Kind::kEra:
            return 2;
        case Kind::kYearComma:
            return 5;
        case Kind::kYearName:
        case Kind::kSignedYearName:
            return kYearWordsWidth;
        default: {
            // The blank of a signed element, and a two-letter suffix.
            bool sign = e.kind == Kind::kSignedYear4 || e.kind == Kind::kSignedCentury;
            // The century of the years 9901 to 9999 is 100, a digit more than CC pads to.
            bool century = e.kind == Kind::kCentury || e.kind == Kind::kSignedCentury;
            return static_cast<size_t>(dates::NumericWidth(e.kind)) + (sign ? 1 : 0) +
                   (century ? 1 : 0) + (e.ordinal ? 2 : 0);
        }
    }
}

// The pieces of the stored text that a model's elements write (stored_date_writer.h).
StoredDateWriter StoredWriterOf(const std::vector<DateFormat::Element>& elements) {
    StoredDateWriter writer;
    for (const DateFormat::Element& e : elements) {
        if (e.ordinal || e.spelled) {
            writer.Refuse();
            break;
        }
        switch (e.kind) {
            case Kind::kLiteral:
                writer.CopyLiteral(e.literal);
                break;
            case Kind::kExact:
                break;
            case Kind::kYear4:
            case Kind::kRoundYear4:
                writer.CopyStored(0, 4);
                break;
            case Kind::kYear2:
            case Kind::kRoundYear2:
                writer.CopyStored(2, 2);
                break;
            case Kind::kMonth:
                writer.CopyStored(5, 2);
                break;
            case Kind::kDay:
                writer.CopyStored(8, 2);
                break;
            case Kind::kHour24:
                writer.CopyStored(11, 2);
                break;
            case Kind::kMinute:
                writer.CopyStored(14, 2);
                break;
            case Kind::kSecond:
                writer.CopyStored(17, 2);
                break;
            case Kind::kMonthAbbrev:
                if (e.letterCase == Case::kUpper) {
                    writer.CopyMonthAbbreviation();
                } else {
                    writer.Refuse();
                }
                break;
            default:
                // Fill mode, names, and numbers that the stored text does not hold as such.
                writer.Refuse();
                break;
        }
    }
    return writer;
}

}  // namespace

// The result code can be ignored because each piece of this fixed model is a known keyword or a
// dash. The longest text is 2 + 1 + 3 + 1 + 2 = 9 characters.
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
        // Y,YYY and the dotted forms start with letters; any other punctuation is a literal.
        bool matched = false;
        for (const Keyword& keyword : kKeywords) {
            if (!StartsWithNoCase(model.substr(i), keyword.text)) continue;
            Element e{keyword.kind, CaseOf(model.substr(i)), {}};
            i += std::strlen(keyword.text);
            if (dates::NumericWidth(e.kind) > 0) ReadSuffix(model, &i, &e);
            result.elements_.push_back(std::move(e));
            matched = true;
            break;
        }
        if (matched) continue;
        if (dates::IsPunctuation(c)) {
            result.elements_.push_back({Kind::kLiteral, Case::kUpper, std::string(1, model[i])});
            ++i;
            continue;
        }
        return ora::kDateFormatNotRecognized;
    }
    size_t widest = 0;
    for (const Element& e : result.elements_) widest += ElementWidth(e);
    result.maxLength_ = widest;
    result.storedWriter_ = StoredWriterOf(result.elements_);
    *out = std::move(result);
    return ora::kSuccess;
}

DateFormat DateFormat::OfElement(const Element& element, bool fill) {
    DateFormat result;
    if (fill) result.elements_.push_back({Kind::kFillMode, Case::kUpper, {}});
    result.elements_.push_back(element);
    result.maxLength_ = ElementWidth(element);
    result.storedWriter_ = StoredWriterOf(result.elements_);
    return result;
}

// Lets the other overload write straight into a string of the greatest length, then cuts it to the
// length returned.
std::string DateFormat::Format(const DateTime& value) const {
    std::string text(maxLength_, ' ');
    text.resize(Format(value, text.data()));
    return text;
}

}  // namespace ociw32
