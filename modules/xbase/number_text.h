// number_text.h: numbers as the text of dBASE numeric fields, and back.
//
// Formatting and parsing never depend on the C locale: the decimal point is always '.'.
#ifndef QUEX_XBASE_NUMBER_TEXT_H
#define QUEX_XBASE_NUMBER_TEXT_H

#include <cstddef>
#include <cstdint>

namespace quex::xbase {

// Writes value into out[0, width) as an N or F field does: right-aligned with exactly
// decimals digits after the point, blanks in front. A value that does not fit, or that is
// not finite, fills the field with '*'. A value that rounds to zero has no sign.
void FormatNumericField(double value, int width, int decimals, char* out);

// The shortest text that reads back as value ("12.5", "1e+20"), for a number put into a
// character field. Writes at most 32 characters and returns how many.
std::size_t FormatShortest(double value, char* out);

// Reads the number in text[0, n): blanks around it, an optional sign, digits with an
// optional '.' (or ','), an optional exponent. Returns false for blank text, for a field of
// '*' (a number that did not fit) and for anything that is not a number.
bool ParseNumber(const char* text, std::size_t n, double* value);

// How many decimal digits v has (1 for 0).
int DigitCount(std::uint64_t v);

// True when text[0, n) holds only blanks (or NUL bytes).
bool IsBlank(const char* text, std::size_t n);

}  // namespace quex::xbase

#endif  // QUEX_XBASE_NUMBER_TEXT_H
