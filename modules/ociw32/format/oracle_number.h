// oracle_number.h: numbers as Oracle writes and reads them in text.
//
// Oracle writes a NUMBER without trailing zeros and without a zero before the decimal point
// (0.5 is ".5", -0.25 is "-.25"); beyond 40 characters it switches to the form 1.5E+40. The
// client holds numbers as SQLite integers and doubles; a double is written with 15
// significant digits, which gives back the decimal value that was stored (0.1 + 0.2 is ".3").
#ifndef OCIW32_ORACLE_NUMBER_H
#define OCIW32_ORACLE_NUMBER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ociw32 {

// Room that FormatNumber and FormatInteger never exceed.
constexpr size_t kNumberTextRoom = 48;

// Writes the text into out (kNumberTextRoom bytes); returns its length, no terminator.
size_t FormatInteger(std::int64_t value, char* out);
size_t FormatNumber(double value, char* out);
std::string NumberText(double value);

// Reads a number the way Oracle converts text: blanks around it, an optional sign, digits with
// an optional decimal point, an optional exponent. False for anything else (ORA-01722).
bool ParseNumber(std::string_view text, double* out);
// As ParseNumber, and true with *isInteger when the text is an integer that fits 64 bits.
bool ParseNumber(std::string_view text, double* out, std::int64_t* integer, bool* isInteger);

}  // namespace ociw32

#endif  // OCIW32_ORACLE_NUMBER_H
