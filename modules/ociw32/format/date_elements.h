// date_elements.h: what the compiling, writing and reading of date formats share (within the
// format folder only): the names, the element widths, and character classes.
#ifndef OCIW32_DATE_ELEMENTS_H
#define OCIW32_DATE_ELEMENTS_H

#include <string_view>

#include "format/date_format.h"

namespace ociw32::dates {

using Kind = DateFormat::Kind;
using Case = DateFormat::Case;

extern const char* const kMonthNames[12];
extern const char* const kDayNames[7];
extern const char* const kRomanMonths[12];

bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool IsPunctuation(unsigned char c);

// The digits a number element writes when not in fill mode (and reads at most); 0 for an
// element that is no number.
int NumericWidth(Kind kind);

// The elements that describe a date but cannot be read back into one.
bool IsWriteOnly(const DateFormat::Element& element);

}  // namespace ociw32::dates

#endif  // OCIW32_DATE_ELEMENTS_H
