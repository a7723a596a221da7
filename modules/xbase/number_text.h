// number_text.h: numbers as the text of dBASE numeric fields, and back.
//
// Formatting and parsing never depend on the C locale: the decimal point is always '.'.
#ifndef QUEX_XBASE_NUMBER_TEXT_H
#define QUEX_XBASE_NUMBER_TEXT_H

#include <cstddef>
#include <cstdint>

namespace quex::xbase {

// Writes value into out[0, width) as an N field does: right-aligned with exactly decimals
// digits after the point, blanks in front. A value that rounds to zero has no sign. Returns
// false, and writes nothing, for a value that does not fit or is not finite.
bool FormatNumericField(double value, int width, int decimals, char* out);

// Writes value into out[0, width) as an F field does: as FormatNumericField when that fits,
// else in the most precise form that fits the width: fewer decimals, then exponent form with
// as many digits as fit (never more than read back as the same double). Returns false, and
// writes nothing, only for a value that fits in no form or is not finite.
bool FormatFloatField(double value, int width, int decimals, char* out);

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
