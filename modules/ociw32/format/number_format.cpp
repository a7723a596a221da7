// number_format.cpp: writing numbers by an Oracle number format model.
#include "format/number_format.h"

#include "format/number_model.h"
#include "format/oracle_number.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ociw32 {
namespace {

// Fixed-point: digits into the model's places, the sign and currency before the first digit.
void FormatFixed(double value, const NumberModel& model, std::string* out) {
    bool negative = value < 0;
    double magnitude = std::fabs(value);
    // Rounded on the 15 significant digits the client keeps (2.675 gives 2.68).
    char exact[40];
    std::snprintf(exact, sizeof exact, "%.15g", magnitude * std::pow(10.0, model.fractionDigits));
    double scaled = std::round(std::strtod(exact, nullptr));
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", scaled);
    std::string all = digits;
    if (static_cast<int>(all.size()) <= model.fractionDigits) {
        all.insert(0, static_cast<size_t>(model.fractionDigits) + 1 - all.size(), '0');
    }
    std::string integer = all.substr(0, all.size() - static_cast<size_t>(model.fractionDigits));
    std::string fraction = all.substr(all.size() - static_cast<size_t>(model.fractionDigits));
    if (scaled == 0) negative = false;

    size_t places = 0;
    for (char c : model.integerPart) places += c != ',';
    if (integer == "0" && (model.fractionDigits > 0 || places == 0)) integer.clear();
    if (integer.empty() && model.fractionDigits == 0) integer = "0";
    if (integer.size() > places && !(places == 0 && integer == "0")) {
        *out = std::string(model.width, '#');
        return;
    }
    if (model.blankZero && scaled == 0) {
        *out = model.fill ? std::string() : std::string(model.width, ' ');
        return;
    }

    // Integer part, right to left over the model's places.
    size_t zeroFrom = model.integerPart.find('0');
    std::string body;
    size_t digit = integer.size();
    bool written = false;  // a digit or a leading zero stands left of here
    for (size_t k = model.integerPart.size(); k-- > 0;) {
        char c = model.integerPart[k];
        if (c == ',') {
            body.insert(body.begin(), ',');
            continue;
        }
        if (digit > 0) {
            body.insert(body.begin(), integer[--digit]);
        } else if (zeroFrom != std::string::npos && k >= zeroFrom) {
            body.insert(body.begin(), '0');
        } else {
            body.insert(body.begin(), ' ');
        }
    }
    // A separator with no digit to its left is a blank.
    for (size_t k = 0; k < body.size(); ++k) {
        if (body[k] == ',' && !written) body[k] = ' ';
        if (std::isdigit(static_cast<unsigned char>(body[k]))) written = true;
    }
    if (model.point) body += "." + fraction;

    // Sign and dollar go right before the first non-blank character.
    size_t first = body.find_first_not_of(' ');
    if (first == std::string::npos) first = body.size();
    std::string prefix;
    using Sign = NumberModel::Sign;
    if (model.sign == Sign::kDefault) prefix += negative ? "-" : " ";
    if (model.sign == Sign::kLeading) prefix += negative ? "-" : "+";
    if (model.sign == Sign::kBrackets) prefix += negative ? "<" : " ";
    if (!model.currencyAfter) prefix += model.currency;
    body.insert(first, prefix);
    if (model.currencyAfter) body += model.currency;
    if (model.sign == Sign::kTrailing) body += negative ? "-" : "+";
    if (model.sign == Sign::kTrailingMinus) body += negative ? "-" : " ";
    if (model.sign == Sign::kBrackets) body += negative ? ">" : " ";
    // Keep the model's width: the blanks of the integer part take the prefix's room.
    size_t lead = body.find_first_not_of(' ');
    size_t extra = body.size() > model.width ? body.size() - model.width : 0;
    if (lead != std::string::npos) body.erase(0, std::min(extra, lead));
    if (model.fill) {
        size_t a = body.find_first_not_of(' ');
        size_t b = body.find_last_not_of(' ');
        body = a == std::string::npos ? std::string() : body.substr(a, b - a + 1);
    }
    *out = std::move(body);
}

// Scientific: one digit, the fraction the model asks for, and a signed exponent of at least
// two digits.
void FormatScientific(double value, const NumberModel& model, std::string* out) {
    bool negative = value < 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*E", model.fractionDigits, std::fabs(value));
    std::string body = text;
    if (!model.point) {
        size_t e = body.find('E');
        body = body.substr(0, 1) + body.substr(e);
    }
    // C writes E+05; Oracle writes E+05 too, and E+100 for three digits.
    std::string prefix = negative ? "-" : (model.sign == NumberModel::Sign::kLeading ? "+" : " ");
    if (model.sign == NumberModel::Sign::kTrailing ||
        model.sign == NumberModel::Sign::kTrailingMinus) {
        prefix = "";
        body += negative ? "-" : (model.sign == NumberModel::Sign::kTrailing ? "+" : " ");
    }
    body = prefix + model.currency + body;
    if (model.fill) {
        size_t a = body.find_first_not_of(' ');
        size_t b = body.find_last_not_of(' ');
        body = a == std::string::npos ? std::string() : body.substr(a, b - a + 1);
    }
    *out = std::move(body);
}

void FormatRoman(double value, const NumberModel& model, std::string* out) {
    double rounded = std::round(value);
    if (rounded < 1 || rounded > 3999) {
        *out = std::string(15, '#');
        return;
    }
    static constexpr struct {
        int value;
        const char* numeral;
    } kNumerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                     {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                     {5, "V"},    {4, "IV"},   {1, "I"}};
    int n = static_cast<int>(rounded);
    std::string roman;
    for (const auto& numeral : kNumerals) {
        while (n >= numeral.value) {
            roman += numeral.numeral;
            n -= numeral.value;
        }
    }
    if (model.romanLower) {
        for (char& c : roman) c = static_cast<char>(c | 0x20);
    }
    *out = model.fill ? roman : std::string(15 - roman.size(), ' ') + roman;
}

}  // namespace

size_t NumberModelWidth(std::string_view model) {
    NumberModel m;
    if (!ReadNumberModel(model, &m)) return 40;
    return m.width;
}

OraCode FormatNumberByModel(double value, std::string_view text, std::string* out) {
    NumberModel model;
    if (!ReadNumberModel(text, &model)) return ora::kInvalidNumberModel;
    if (model.roman) {
        FormatRoman(value, model, out);
    } else if (model.scientific) {
        FormatScientific(value, model, out);
    } else {
        if (model.shift > 0) {
            value *= std::pow(10.0, model.shift);
            model.integerPart.append(static_cast<size_t>(model.shift), '9');
        }
        FormatFixed(value, model, out);
    }
    return ora::kSuccess;
}

OraCode ParseNumberByModel(std::string_view text, std::string_view modelText, double* out) {
    NumberModel model;
    if (!ReadNumberModel(modelText, &model) || model.roman) return ora::kInvalidNumberModel;
    std::string t(text);
    auto trim = [](std::string* s) {
        size_t a = s->find_first_not_of(' ');
        size_t b = s->find_last_not_of(' ');
        *s = a == std::string::npos ? std::string() : s->substr(a, b - a + 1);
    };
    trim(&t);
    bool negative = false;
    if (model.sign == NumberModel::Sign::kBrackets && t.size() >= 2 && t.front() == '<' &&
        t.back() == '>') {
        negative = true;
        t = t.substr(1, t.size() - 2);
    }
    if ((model.sign == NumberModel::Sign::kTrailingMinus ||
         model.sign == NumberModel::Sign::kTrailing) &&
        !t.empty() && (t.back() == '-' || t.back() == '+')) {
        negative = t.back() == '-';
        t.pop_back();
    }
    if (!model.currency.empty()) {
        size_t at = t.find(model.currency);
        if (at != std::string::npos) t.erase(at, model.currency.size());
    }
    trim(&t);
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.erase(0, 1);
    }
    // Group separators where the model has them; digits to the model's places.
    std::string plain;
    size_t integerDigits = 0, fractionDigits = 0;
    bool point = false;
    for (char c : t) {
        if (c == ',' && !point && !model.scientific) continue;
        if (c == '.') {
            if (point || (!model.point && !model.scientific)) return ora::kInvalidNumber;
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            (point ? fractionDigits : integerDigits) += 1;
        } else if (!model.scientific) {
            return ora::kInvalidNumber;
        }
        plain += c;
    }
    size_t places = 0;
    for (char c : model.integerPart) places += c != ',';
    if (!model.scientific && (integerDigits > places + static_cast<size_t>(model.shift) ||
                              fractionDigits > static_cast<size_t>(model.fractionDigits))) {
        return ora::kInvalidNumber;
    }
    if (plain.empty() || !ParseNumber(plain, out)) return ora::kInvalidNumber;
    if (model.shift > 0) *out /= std::pow(10.0, model.shift);
    if (negative) *out = -*out;
    return ora::kSuccess;
}

}  // namespace ociw32
