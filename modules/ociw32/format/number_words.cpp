// number_words.cpp: English cardinals, ordinals and years.
#include "format/number_words.h"

#include <string_view>

namespace ociw32 {
namespace {

constexpr const char* kOnes[] = {"ZERO",    "ONE",     "TWO",       "THREE",    "FOUR",
                                 "FIVE",    "SIX",     "SEVEN",     "EIGHT",    "NINE",
                                 "TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                                 "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
constexpr const char* kTens[] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                                 "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};

std::string BelowThousand(int n) {
    std::string out;
    if (n >= 100) {
        out = std::string(kOnes[n / 100]) + " HUNDRED";
        n %= 100;
        if (n == 0) return out;
        out += ' ';
    }
    if (n < 20) return out + kOnes[n];
    out += kTens[n / 10];
    if (n % 10 != 0) out += std::string("-") + kOnes[n % 10];
    return out;
}

// The ordinal of the last word of a cardinal.
std::string LastWordOrdinal(const std::string& cardinal) {
    struct Irregular {
        std::string_view word, ordinal;
    };
    static constexpr Irregular kIrregular[] = {
        {"ONE", "FIRST"},    {"TWO", "SECOND"}, {"THREE", "THIRD"},   {"FIVE", "FIFTH"},
        {"EIGHT", "EIGHTH"}, {"NINE", "NINTH"}, {"TWELVE", "TWELFTH"}};
    size_t start = cardinal.find_last_of(" -");
    start = start == std::string::npos ? 0 : start + 1;
    std::string_view last = std::string_view(cardinal).substr(start);
    std::string head = cardinal.substr(0, start);
    for (const Irregular& i : kIrregular) {
        if (last == i.word) return head + std::string(i.ordinal);
    }
    if (last.back() == 'Y') return head + std::string(last.substr(0, last.size() - 1)) + "IETH";
    return cardinal + "TH";
}

}  // namespace

std::string CardinalWords(std::int64_t value) {
    if (value < 0 || value > 999999999) return std::to_string(value);
    if (value == 0) return kOnes[0];
    std::string out;
    int millions = static_cast<int>(value / 1000000);
    int thousands = static_cast<int>(value / 1000 % 1000);
    int rest = static_cast<int>(value % 1000);
    auto append = [&out](const std::string& words) {
        if (!out.empty()) out += ' ';
        out += words;
    };
    if (millions != 0) append(BelowThousand(millions) + " MILLION");
    if (thousands != 0) append(BelowThousand(thousands) + " THOUSAND");
    if (rest != 0) append(BelowThousand(rest));
    return out;
}

std::string OrdinalWords(std::int64_t value) {
    if (value < 0 || value > 999999999) return std::to_string(value) + OrdinalSuffix(value);
    return LastWordOrdinal(CardinalWords(value));
}

std::string YearWords(int year) {
    int high = year / 100;
    int low = year % 100;
    if (high == 0) return CardinalWords(year);
    if (low == 0) return high % 10 == 0 ? CardinalWords(year) : CardinalWords(high) + " HUNDRED";
    if (low < 10 && high % 10 == 0) return CardinalWords(year);
    return CardinalWords(high) + " " + CardinalWords(low);
}

const char* OrdinalSuffix(std::int64_t value) {
    std::int64_t n = value < 0 ? -value : value;
    if (n % 100 >= 11 && n % 100 <= 13) return "TH";
    switch (n % 10) {
        case 1:
            return "ST";
        case 2:
            return "ND";
        case 3:
            return "RD";
        default:
            return "TH";
    }
}

}  // namespace ociw32
