// oracle_number.cpp: Oracle's text form of numbers.
#include "format/oracle_number.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ociw32 {

// Digits come out lowest first into a scratch array and are copied back in reverse. The sign is
// taken off in unsigned arithmetic because the smallest 64-bit value has no positive counterpart;
// at its longest the text is 20 characters, sign included.
size_t FormatInteger(std::int64_t value, char* out) {
    char digits[24];
    int n = 0;
    bool negative = value < 0;
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    size_t length = 0;
    if (negative) out[length++] = '-';
    while (n > 0) out[length++] = digits[--n];
    return length;
}

size_t FormatNumber(double value, char* out) {
    if (std::isnan(value)) {
        std::memcpy(out, "~", 1);
        return 1;
    }
    if (std::isinf(value)) {
        std::memcpy(out, value < 0 ? "-~" : "~", value < 0 ? 2 : 1);
        return value < 0 ? 2 : 1;
    }
    // Negative zero compares equal here too, so it is written without a sign.
    if (value == 0) {
        out[0] = '0';
        return 1;
    }
    // Below 1e15 a whole value has at most 15 digits, so the integer path writes it exactly and
    // the cast cannot overflow.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        return FormatInteger(static_cast<std::int64_t>(value), out);
    }
    // d.dddddddddddddde+XX: the 15 significant digits and the decimal exponent.
    char scientific[40];
    // One digit before the point and 14 after it make 15 significant digits; 0.1 + 0.2 becomes
    // 3.00000000000000e-01 and ends as .3.
    std::snprintf(scientific, sizeof scientific, "%.14e", value);
    const char* p = scientific;
    bool negative = *p == '-';
    if (negative) ++p;
    char digits[16];
    int count = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits[count++] = *p;
    }
    // Reads the signed exponent after the e. Trailing zeros are then dropped from the digits, but
    // one digit is kept.
    int exponent = std::atoi(p + 1);
    while (count > 1 && digits[count - 1] == '0') --count;

    size_t length = 0;
    if (negative) out[length++] = '-';
    // Positional form while it stays within 40 characters, as Oracle's does.
    int integerDigits = exponent + 1;
    // For 1234.5 there are 5 digits, 4 of them before the point, giving 5 + 1 = 6. For .05 the
    // exponent is -2, so integerDigits is -1 and the length is 1 + 1 + 1 = 3: point, one zero, one
    // digit.
    int positionalLength = (integerDigits > 0 ? (integerDigits > count ? integerDigits : count) + 1
                                              : 1 - integerDigits + count) +
                           (negative ? 1 : 0);
    if (exponent >= -30 && positionalLength <= 40) {
        if (integerDigits <= 0) {
            out[length++] = '.';
            for (int i = 0; i < -integerDigits; ++i) out[length++] = '0';
            for (int i = 0; i < count; ++i) out[length++] = digits[i];
        } else {
            // Places beyond the stored digits are filled with zeros, so 1e20 is a 1 followed by
            // twenty zeros.
            for (int i = 0; i < integerDigits; ++i) out[length++] = i < count ? digits[i] : '0';
            if (count > integerDigits) {
                out[length++] = '.';
                for (int i = integerDigits; i < count; ++i) out[length++] = digits[i];
            }
        }
        return length;
    }
    out[length++] = digits[0];
    if (count > 1) {
        out[length++] = '.';
        for (int i = 1; i < count; ++i) out[length++] = digits[i];
    }
    // The exponent has at least two digits and at most three, so E-308 and its terminator fit in 8
    // bytes. The terminator is not counted in the length.
    length += static_cast<size_t>(
        std::snprintf(out + length, 8, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent)));
    return length;
}

std::string NumberText(double value) {
    char text[kNumberTextRoom];
    return std::string(text, FormatNumber(value, text));
}

// The syntax is checked by hand before strtod runs, because strtod would also take hexadecimal,
// INF and NAN and would ignore trailing text. On failure none of the outputs is written.
bool ParseNumber(std::string_view text, double* out, std::int64_t* integer, bool* isInteger) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t end = text.size();
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string_view body = text.substr(i, end - i);
    if (body.empty()) return false;
    size_t j = 0;
    if (body[j] == '+' || body[j] == '-') ++j;
    size_t digits = 0;
    bool point = false;
    for (; j < body.size(); ++j) {
        if (std::isdigit(static_cast<unsigned char>(body[j]))) {
            ++digits;
        } else if (body[j] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Turns away a lone sign or point, while "5." and ".5" both pass.
    if (digits == 0) return false;
    bool exponent = false;
    if (j < body.size() && (body[j] == 'e' || body[j] == 'E')) {
        size_t k = j + 1;
        if (k < body.size() && (body[k] == '+' || body[k] == '-')) ++k;
        size_t expDigits = 0;
        while (k < body.size() && std::isdigit(static_cast<unsigned char>(body[k]))) {
            ++k;
            ++expDigits;
        }
        if (expDigits == 0) return false;
        j = k;
        exponent = true;
    }
    if (j != body.size()) return false;
    // strtod needs a terminated string, which a view does not promise.
    std::string copy(body);
    *out = std::strtod(copy.c_str(), nullptr);
    if (isInteger != nullptr) {
        *isInteger = false;
        // Any 18 digits fit in 64 bits; leading zeros count towards the limit. Otherwise *integer
        // is left unset and only the double is given.
        if (!point && !exponent && digits <= 18) {
            *integer = std::strtoll(copy.c_str(), nullptr, 10);
            *isInteger = true;
        }
    }
    return true;
}

bool ParseNumber(std::string_view text, double* out) {
    return ParseNumber(text, out, nullptr, nullptr);
}

}  // namespace ociw32
