// number_format.h: Oracle number format models for TO_CHAR and TO_NUMBER ('999,990.99').
//
// Elements: 9 (digit, blank when leading), 0 (digit, zero when leading), "," and G (group
// separator), "." and D (decimal point), $ and L (the dollar sign, the local currency of the
// client's one territory), C (the ISO currency, USD), B (a zero as blanks), S (leading or
// trailing sign), MI (trailing minus), PR (a negative number in <angle brackets>), V (the
// value times 10 to the number of digits after V), EEEE (scientific notation), RN and rn
// (Roman numerals, 1 to 3999), FM (no padding). Without S, MI or PR a negative number has a
// "-" before its first digit and a positive one a blank. A number with more integer digits
// than the model has places is written as "#" characters.
#ifndef OCIW32_NUMBER_FORMAT_H
#define OCIW32_NUMBER_FORMAT_H

#include <string>
#include <string_view>

#include "oracle_errors.h"

namespace ociw32 {

// Writes value by model into *out; 0, or 1481 (invalid number format model) for a model it
// cannot read.
OraCode FormatNumberByModel(double value, std::string_view model, std::string* out);

// Reads text by model into *out (TO_NUMBER): the model's currency, group separators, signs and
// brackets are taken off; a text with more digits than the model's places, or anything the
// model does not have, is ORA-01722; a model that is none is ORA-01481.
OraCode ParseNumberByModel(std::string_view text, std::string_view model, double* out);

// The widest text that model gives (for describe).
size_t NumberModelWidth(std::string_view model);

}  // namespace ociw32

#endif  // OCIW32_NUMBER_FORMAT_H
