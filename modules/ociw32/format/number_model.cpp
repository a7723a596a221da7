// number_model.cpp: reading a number format model.
#include "format/number_model.h"

#include <cctype>

namespace ociw32 {
namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool Currency(std::string_view m, size_t* i, NumberModel* model) {
    if (*i >= m.size() || !model->currency.empty()) return false;
    if (m[*i] == '$' || m[*i] == 'L') {
        model->currency = "$";
    } else if (m[*i] == 'C') {
        model->currency = "USD";
    } else {
        return false;
    }
    ++*i;
    return true;
}

}  // namespace

bool ReadNumberModel(std::string_view text, NumberModel* model) {
    std::string m = Upper(text);
    size_t i = 0;
    if (m.compare(0, 2, "FM") == 0) {
        model->fill = true;
        i = 2;
    }
    if (m.substr(i) == "RN") {
        model->roman = true;
        model->romanLower = text[i] == 'r';
        model->width = 15;
        return true;
    }
    size_t end = m.size();
    // The trailing parts, read from the end.
    if (end > i && (m[end - 1] == 'L' || m[end - 1] == 'C') && end - 1 > i &&
        m.compare(end - 2, 2, "PR") != 0) {
        model->currency = m[end - 1] == 'C' ? "USD" : "$";
        model->currencyAfter = true;
        --end;
    }
    if (end >= i + 2 && m.compare(end - 2, 2, "MI") == 0) {
        model->sign = NumberModel::Sign::kTrailingMinus;
        end -= 2;
    } else if (end >= i + 2 && m.compare(end - 2, 2, "PR") == 0) {
        model->sign = NumberModel::Sign::kBrackets;
        end -= 2;
    } else if (end > i && m[end - 1] == 'S') {
        model->sign = NumberModel::Sign::kTrailing;
        end -= 1;
    }
    if (end >= i + 4 && m.compare(end - 4, 4, "EEEE") == 0) {
        model->scientific = true;
        end -= 4;
    }
    // The leading parts, in any order.
    for (bool more = true; more && i < end;) {
        more = false;
        if (m[i] == 'S' && model->sign == NumberModel::Sign::kDefault) {
            model->sign = NumberModel::Sign::kLeading;
            ++i;
            more = true;
        } else if (m[i] == 'B' && !model->blankZero) {
            model->blankZero = true;
            ++i;
            more = true;
        } else if (!model->currencyAfter && Currency(m, &i, model)) {
            more = true;
        }
    }
    bool shifted = false;
    for (; i < end; ++i) {
        char c = m[i];
        if (c == '9' || c == '0') {
            if (shifted) {
                ++model->shift;
            } else if (model->point) {
                ++model->fractionDigits;
            } else {
                model->integerPart += c;
            }
        } else if ((c == ',' || c == 'G') && !model->point && !shifted &&
                   !model->integerPart.empty()) {
            model->integerPart += ',';
        } else if ((c == '.' || c == 'D') && !model->point && !shifted) {
            model->point = true;
        } else if (c == 'V' && !model->point && !shifted) {
            shifted = true;
        } else {
            return false;
        }
    }
    if (model->scientific &&
        (model->shift > 0 || model->integerPart.find(',') != std::string::npos)) {
        return false;
    }
    size_t sign = model->sign == NumberModel::Sign::kBrackets ? 2 : 1;
    if (model->scientific) {
        model->width = sign + 1 +
                       (model->point ? 1 + static_cast<size_t>(model->fractionDigits) : 0) + 4 +
                       model->currency.size();
        return true;
    }
    model->width = model->currency.size() + model->integerPart.size() +
                   static_cast<size_t>(model->shift) +
                   (model->point ? 1 + static_cast<size_t>(model->fractionDigits) : 0) + sign;
    return true;
}

}  // namespace ociw32
