// number_text.cpp: numbers as the text of dBASE numeric fields.
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace quex::xbase {
namespace {

// Writes the digits of v (0 <= v < 1e18) backwards ending at end; returns the first one.
char* IntegerDigits(unsigned long long v, char* end) {
    do {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    return end;
}

void Fill(char* out, int width, char c) { std::memset(out, c, static_cast<std::size_t>(width)); }

// Writes value with decimals digits after the point into text and returns the end, when the
// rounding of value x 10^decimals to an integer can be decided in double arithmetic: the
// scaled value below 10^15 (its error is then at most 1/16) and not within that error of a
// half. Returns null otherwise; the caller then takes the exact general path.
char* FormatScaled(double value, int decimals, char* text) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals < 0 || decimals > 15) return nullptr;
    const double scaled = value * kPowers[decimals];
    if (!(std::fabs(scaled) < 1e15)) return nullptr;
    const auto whole = static_cast<long long>(scaled);            // toward zero
    const double fraction = scaled - static_cast<double>(whole);  // exact
    const double f = std::fabs(fraction);
    if (f > 0.4375 - 1e-9 && f < 0.5625 + 1e-9) return nullptr;  // too near a half
    const long long rounded = whole + (fraction > 0.5 ? 1 : fraction < -0.5 ? -1 : 0);
    const unsigned long long units =
        static_cast<unsigned long long>(rounded < 0 ? -rounded : rounded);
    char digits[24];
    char* end = digits + sizeof digits;
    char* first = IntegerDigits(units, end);
    // At least one digit before the point.
    while (end - first <= decimals) *--first = '0';
    char* p = text;
    if (rounded < 0) *p++ = '-';
    const auto integerDigits = static_cast<std::size_t>(end - first - decimals);
    std::memcpy(p, first, integerDigits);
    p += integerDigits;
    if (decimals > 0) {
        *p++ = '.';
        std::memcpy(p, first + integerDigits, static_cast<std::size_t>(decimals));
        p += decimals;
    }
    return p;
}

}  // namespace

void FormatNumericField(double value, int width, int decimals, char* out) {
    if (!std::isfinite(value)) {
        Fill(out, width, '*');
        return;
    }
    // Wide enough for any double in fixed notation with up to 255 decimals.
    char text[600];
    char* first = text;
    char* last = FormatScaled(value, decimals, text);
    if (!last) {
        auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
        if (r.ec != std::errc()) {
            Fill(out, width, '*');
            return;
        }
        last = r.ptr;
        if (*first == '-') {
            // -0.00 is 0.00: a sign only in front of a digit that is not zero.
            bool zero = true;
            for (const char* p = first + 1; p < last; ++p) {
                if (*p >= '1' && *p <= '9') zero = false;
            }
            if (zero) ++first;
        }
    }
    const auto length = static_cast<int>(last - first);
    if (length > width) {
        Fill(out, width, '*');
        return;
    }
    Fill(out, width - length, ' ');
    std::memcpy(out + (width - length), first, static_cast<std::size_t>(length));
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
