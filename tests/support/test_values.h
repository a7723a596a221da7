// test_values.h: values of any length that tests store and compare, and their hexadecimal text.
#ifndef QUEX_TESTS_SUPPORT_TEST_VALUES_H
#define QUEX_TESTS_SUPPORT_TEST_VALUES_H

#include <cstddef>
#include <string>

namespace quex::test {

// length lower-case letters whose run shifts every 4000 characters, so that no two pieces of a
// long value read 4000 at a time are alike.
inline std::string Pattern(std::size_t length) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>('a' + (i * 7 + i / 4000) % 26);
    }
    return text;
}

// length bytes that take every value from 0 to 255, zero bytes included.
inline std::string Bytes(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 31 + 5) % 256);
    return bytes;
}

// Two upper-case hexadecimal digits per byte, as HEXTORAW reads them.
inline std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

}  // namespace quex::test

#endif  // QUEX_TESTS_SUPPORT_TEST_VALUES_H
