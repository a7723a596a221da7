// numeric_key.h: the 12-byte keys of numeric index tags.
//
// A key is a normalized decimal number:
//   byte 0      0x34 + the number of digits before the decimal point (less for 0.0x)
//   byte 1      (the number of significant digits << 2) | 0x01, plus 0x80 when negative
//   bytes 2-11  the significant digits as packed BCD, high nibble first, then zero nibbles
// Leading zeros are not significant; zeros at the end of the integer part are, zeros at the
// end of a fraction are not. 0 is 34 01 00 ..., 1 is 35 05 10, 10 is 36 09 10, 100 is
// 37 0D 10 00, 1089 is 38 11 10 89, 20000 is 39 15 20 00 00.
#ifndef QUEX_XBASE_NUMERIC_KEY_H
#define QUEX_XBASE_NUMERIC_KEY_H

#include <cstddef>
#include <cstdint>

#include "mdx_format.h"

namespace quex::xbase {

struct NumericKey {
    std::uint8_t bytes[mdx::kNumericKeyLength] = {};
};

// The key of the number written in a numeric field's text. Text that holds no number (blank,
// '*' for a number that did not fit) has the key of 0. At most 20 digits are kept.
NumericKey KeyFromText(const char* text, std::size_t n);

// The key of a whole number, the same as KeyFromText gives for its text.
NumericKey KeyFromWholeNumber(std::uint64_t value);

// Makes key, the key of a whole number v as KeyFromWholeNumber gives it, the key of v + 1.
// False, key unchanged, when that key is no such key (0, negative, more than 16 digits) or
// v + 1 has one digit more than v.
bool NextWholeKey(NumericKey* key);

// Orders two keys by the numbers they hold: negative, zero or positive as a is less than,
// equal to or greater than b. Keys that hold the same number compare equal even when one of
// them counts its digits differently.
int CompareKeys(const std::uint8_t* a, const std::uint8_t* b);

}  // namespace quex::xbase

#endif  // QUEX_XBASE_NUMERIC_KEY_H
