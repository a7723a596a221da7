// number_format.cpp: writing numbers by an Oracle number format model.
#include "format/number_format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ociw32 {
namespace {

constexpr OraCode kInvalidNumberModel = 1481;

struct Model {
    bool fill = false;
    bool dollar = false;
    enum class Sign { kDefault, kLeading, kTrailing, kTrailingMinus } sign = Sign::kDefault;
    std::string integerPart;  // '9', '0' and ','
    int fractionDigits = 0;
    bool point = false;
    size_t width = 0;  // characters of the model, FM excluded
};

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool ReadModel(std::string_view text, Model* model) {
    std::string m = Upper(text);
    size_t i = 0;
    if (m.compare(0, 2, "FM") == 0) {
        model->fill = true;
        i = 2;
    }
    size_t end = m.size();
    if (end >= i + 2 && m.compare(end - 2, 2, "MI") == 0) {
        model->sign = Model::Sign::kTrailingMinus;
        end -= 2;
    } else if (end > i && m[end - 1] == 'S') {
        model->sign = Model::Sign::kTrailing;
        end -= 1;
    }
    if (i < end && m[i] == 'S') {
        if (model->sign != Model::Sign::kDefault) return false;
        model->sign = Model::Sign::kLeading;
        ++i;
    }
    if (i < end && m[i] == '$') {
        model->dollar = true;
        ++i;
    }
    for (; i < end; ++i) {
        char c = m[i];
        if (c == '9' || c == '0') {
            if (model->point) {
                ++model->fractionDigits;
            } else {
                model->integerPart += c;
            }
        } else if ((c == ',' || c == 'G') && !model->point) {
            model->integerPart += ',';
        } else if ((c == '.' || c == 'D') && !model->point) {
            model->point = true;
        } else {
            return false;
        }
    }
    model->width = (model->dollar ? 1 : 0) + model->integerPart.size() +
                   (model->point ? 1 + static_cast<size_t>(model->fractionDigits) : 0) + 1;
    return true;
}

}  // namespace

size_t NumberModelWidth(std::string_view model) {
    Model m;
    if (!ReadModel(model, &m)) return 40;
    return m.width;
}

OraCode FormatNumberByModel(double value, std::string_view text, std::string* out) {
    Model model;
    if (!ReadModel(text, &model)) return kInvalidNumberModel;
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
        return ora::kSuccess;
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
    if (model.sign == Model::Sign::kDefault) prefix += negative ? "-" : " ";
    if (model.sign == Model::Sign::kLeading) prefix += negative ? "-" : "+";
    if (model.dollar) prefix += "$";
    body.insert(first, prefix);
    if (model.sign == Model::Sign::kTrailing) body += negative ? "-" : "+";
    if (model.sign == Model::Sign::kTrailingMinus) body += negative ? "-" : " ";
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
    return ora::kSuccess;
}

}  // namespace ociw32
