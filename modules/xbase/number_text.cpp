// number_text.cpp: numbers as the text of dBASE numeric fields.
#include "number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "blank_fill.h"
#include "fixed_text.h"

namespace quex::xbase {
namespace {

void Fill(char* out, int width, char c) { std::memset(out, c, static_cast<std::size_t>(width)); }

// "00" to "99": two digits a step.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes the lowest count digits of *v backwards ending at end (count digits, zeros in
// front when *v has fewer) and drops them from *v; returns the first one written. The
// number is worked on in a local, which the stores of characters cannot alias, and in 32
// bits when it fits them.
template <typename Unsigned>
char* LowDigitsOf(Unsigned* v, int count, char* end) {
    Unsigned x = *v;
    for (; count >= 2; count -= 2) {
        end -= 2;
        std::memcpy(end, &kDigitPairs[static_cast<std::size_t>(x % 100) * 2], 2);
        x /= 100;
    }
    if (count == 1) {
        *--end = static_cast<char>('0' + x % 10);
        x /= 10;
    }
    *v = x;
    return end;
}

}  // namespace

bool FormatFixedWide(std::uint64_t units, bool negative, int width, int decimals, char* out) {
    // At least one digit before the point.
    const int digits = std::max(DigitCount(units), decimals + 1);
    const int length = digits + (decimals > 0 ? 1 : 0) + (negative ? 1 : 0);
    if (length > width) return false;
    char* p = LowDigitsOf(&units, decimals, out + width);
    if (decimals > 0) *--p = '.';
    p = LowDigitsOf(&units, digits - decimals, p);
    if (negative) *--p = '-';
    FillBlanks(out, static_cast<std::size_t>(p - out));
    return true;
}

namespace {

// Right-aligns text[0, length) in out[0, width), blanks in front; false when it is too long.
bool PlaceRight(const char* text, std::size_t length, int width, char* out) {
    if (length > static_cast<std::size_t>(width)) return false;
    Fill(out, width - static_cast<int>(length), ' ');
    std::memcpy(out + (width - static_cast<int>(length)), text, length);
    return true;
}

// The exponent form of value with the most digits that fits width, at most as many as read
// back as value itself (the shortest such form).
bool FormatExponent(double value, int width, char* out) {
    char text[40];
    auto shortest = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (shortest.ec != std::errc()) return false;
    if (PlaceRight(text, static_cast<std::size_t>(shortest.ptr - text), width, out)) return true;
    // Too wide: round to fewer digits until it fits. The shortest form has at most 17 digits.
    for (int precision = 15; precision >= 0; --precision) {
        auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                               precision);
        if (r.ec != std::errc()) return false;
        if (PlaceRight(text, static_cast<std::size_t>(r.ptr - text), width, out)) return true;
    }
    return false;
}

}  // namespace

int DigitCount(std::uint64_t v) {
    // The bit length gives the count or one less.
    static constexpr std::uint64_t kTens[] = {1ull,
                                              10ull,
                                              100ull,
                                              1000ull,
                                              10000ull,
                                              100000ull,
                                              1000000ull,
                                              10000000ull,
                                              100000000ull,
                                              1000000000ull,
                                              10000000000ull,
                                              100000000000ull,
                                              1000000000000ull,
                                              10000000000000ull,
                                              100000000000000ull,
                                              1000000000000000ull,
                                              10000000000000000ull,
                                              100000000000000000ull,
                                              1000000000000000000ull};
    const int bits = 64 - std::countl_zero(v | 1);
    const int guess = (bits * 1233) >> 12;  // 1233 / 4096 is just above log10(2)
    return std::max(1, guess + (guess < 19 && v >= kTens[guess] ? 1 : 0));
}

bool FormatNumericField(double value, int width, int decimals, char* out) {
    if (FormatFixedQuick(value, width, decimals, out)) return true;
    if (!std::isfinite(value)) return false;
    // Wide enough for any double in fixed notation with up to 255 decimals.
    char text[600];
    char* first = text;
    auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return false;
    char* last = r.ptr;
    if (*first == '-') {
        // -0.00 is 0.00: a sign only in front of a digit that is not zero.
        bool zero = true;
        for (const char* p = first + 1; p < last; ++p) {
            if (*p >= '1' && *p <= '9') zero = false;
        }
        if (zero) ++first;
    }
    return PlaceRight(first, static_cast<std::size_t>(last - first), width, out);
}

bool FormatFloatField(double value, int width, int decimals, char* out) {
    if (FormatNumericField(value, width, decimals, out)) return true;
    if (!std::isfinite(value)) return false;
    // With its integer digits whole, the fixed form holds more digits than any exponent form
    // of the same width.
    for (int fewer = decimals - 1; fewer >= 0; --fewer) {
        if (FormatNumericField(value, width, fewer, out)) return true;
    }
    return FormatExponent(value, width, out);
}

std::size_t FormatShortest(double value, char* out) {
    if (!std::isfinite(value)) {
        std::memcpy(out, "*", 1);
        return 1;
    }
    if (value == 0) value = 0;  // no "-0"
    auto r = std::to_chars(out, out + 32, value);
    return r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - out) : 0;
}

bool IsBlank(const char* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] != ' ' && text[i] != '\0') return false;
    }
    return true;
}

bool ParseNumber(const char* text, std::size_t n, double* value) {
    std::size_t begin = 0;
    std::size_t end = n;
    while (begin < end && (text[begin] == ' ' || text[begin] == '\0')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
    if (begin == end || end - begin > 64) return false;
    char buffer[65];
    std::size_t length = 0;
    std::size_t i = begin;
    if (text[i] == '+') ++i;  // from_chars takes no '+'
    for (; i < end; ++i) buffer[length++] = text[i] == ',' ? '.' : text[i];
    double v = 0;
    auto r = std::from_chars(buffer, buffer + length, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != buffer + length || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

}  // namespace quex::xbase
