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

}  // namespace

void FormatNumericField(double value, int width, int decimals, char* out) {
    if (!std::isfinite(value)) {
        Fill(out, width, '*');
        return;
    }
    // Wide enough for any double in fixed notation with up to 15 decimals.
    char text[400];
    char* first = nullptr;
    char* last = nullptr;
    const double magnitude = std::fabs(value);
    if (magnitude < 1e15 && value == std::trunc(value)) {
        // Whole numbers, the common case (record numbers, counts), without the general path.
        last = text + 40;
        first = IntegerDigits(static_cast<unsigned long long>(magnitude), last);
        if (value < 0) *--first = '-';
        if (decimals > 0) {
            *last++ = '.';
            std::memset(last, '0', static_cast<std::size_t>(decimals));
            last += decimals;
        }
    } else {
        auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
        if (r.ec != std::errc()) {
            Fill(out, width, '*');
            return;
        }
        first = text;
        last = r.ptr;
    }
    if (*first == '-') {
        // -0.00 is 0.00: a sign only in front of a digit that is not zero.
        bool zero = true;
        for (const char* p = first + 1; p < last; ++p) {
            if (*p >= '1' && *p <= '9') zero = false;
        }
        if (zero) ++first;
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
