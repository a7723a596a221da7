// number_format.h: Oracle number format models for TO_CHAR (for instance '999,990.99').
//
// Elements: 9 (digit, blank when leading), 0 (digit, zero when leading), "," and G (group
// separator), "." and D (decimal point), $ (leading dollar sign), S (leading or trailing sign),
// MI (trailing minus), FM (no padding). Without S or MI a negative number has a "-" before its
// first digit and a positive one a blank. A number with more integer digits than the model has
// places is written as "#" characters.
#ifndef OCIW32_NUMBER_FORMAT_H
#define OCIW32_NUMBER_FORMAT_H

#include <string>
#include <string_view>

#include "oracle_errors.h"

namespace ociw32 {

// Writes value by model into *out; 0, or 1481 (invalid number format model) for a model it
// cannot read.
OraCode FormatNumberByModel(double value, std::string_view model, std::string* out);

// The widest text that model gives (for describe).
size_t NumberModelWidth(std::string_view model);

}  // namespace ociw32

#endif  // OCIW32_NUMBER_FORMAT_H
