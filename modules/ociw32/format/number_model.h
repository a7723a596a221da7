// number_model.h: a number format model read into its parts (for the format folder, and for
// the server's writer of models, pg/pg_number_masks.cpp).
//
// A model is [FM] [S] [$ | L | C] [B] digits [V digits] [EEEE] [S | MI | PR] [L | C], where
// digits are 9 and 0 with the group separators , and G and one decimal point . or D; or [FM]
// RN for Roman numerals.
#ifndef OCIW32_NUMBER_MODEL_H
#define OCIW32_NUMBER_MODEL_H

#include <cstddef>
#include <string>
#include <string_view>

namespace ociw32 {

struct NumberModel {
    bool fill = false;       // FM
    bool blankZero = false;  // B: a zero is written as blanks
    enum class Sign {
        kDefault,
        kLeading,
        kTrailing,
        kTrailingMinus,
        kBrackets
    } sign = Sign::kDefault;
    std::string currency;  // "$" for $ and L (the local currency), "USD" for C
    bool currencyAfter = false;
    std::string integerPart;  // '9', '0' and ','
    int fractionDigits = 0;
    bool point = false;
    int shift = 0;  // V: the digits after it; the value is multiplied by 10 to their number
    bool scientific = false;  // EEEE
    bool roman = false;       // RN
    bool romanLower = false;  // rn
    size_t width = 0;         // characters the model writes, FM aside
};

// False for a text that is no model (ORA-01481).
bool ReadNumberModel(std::string_view text, NumberModel* model);

}  // namespace ociw32

#endif  // OCIW32_NUMBER_MODEL_H
