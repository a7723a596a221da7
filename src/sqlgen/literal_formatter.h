// literal_formatter.h: condition values as Oracle literals, by the data type of their field.
//
// Values come from report designers and end users, so each form keeps the value inside one
// literal: single quotes are doubled in every quoted form, and a value of a numeric type is
// written bare only when it reads as a number. A null value text reads as an empty one, except
// for a date, where it means 1900/1/1. The formatters work in either pass.
#ifndef QUEX_SQLGEN_LITERAL_FORMATTER_H
#define QUEX_SQLGEN_LITERAL_FORMATTER_H

#include <cstdint>

#include "sqlgen/text_writer.h"

namespace quex::sqlgen {

// The value with every single quote doubled, without the quotes around it.
void PutStringBody(TextWriter& out, const char* text);

// Data type 9: "TO_DATE ('" year "/" month "/" day "', 'YYYY/MM/DD')", the numbers read from
// characters 7 to 10, 13 and 14, 17 and 18 of text (counting from 1), without leading zeros.
void PutDateLiteral(TextWriter& out, const char* text);

// Data type 10: "{ts '", the text with single quotes doubled, "0'}".
void PutDateTimeLiteral(TextWriter& out, const char* text);

// Data type 255: "TO_DATE('", the text less its last three characters (a shorter text gives
// nothing) with single quotes doubled, "')".
void PutDateTextLiteral(TextWriter& out, const char* text);

// True for optional blanks, an optional sign, digits with an optional decimal point and
// fraction (at least one digit in all), and an optional exponent; nothing else.
bool IsNumericLiteral(const char* text);

// A value of a comparison (every operator but the pattern ones): a string (11) quoted; a date
// or date-time (9, 10) its stored literal unchanged; a date as text (255) its TO_DATE; any
// other type the text unchanged when it is a number, else quoted as a string.
void PutValueLiteral(TextWriter& out, std::uint16_t dataType, const char* text);

// A value of a pattern operator, with "%" after it when addPercent: a date as text (255) its
// TO_DATE followed by the "%"; any other type quoted as a string with the "%" inside the quotes.
void PutPatternValue(TextWriter& out, std::uint16_t dataType, const char* text, bool addPercent);

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_LITERAL_FORMATTER_H
