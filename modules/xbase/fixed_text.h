// fixed_text.h: the quick way of writing a number into an N or F field.
//
// FormatFixedQuick writes value into out[0, width) as FormatNumericField does (number_text.h),
// when that can be decided without the exact decimal expansion: the value times 10^decimals
// below 10^15 and not near a half. Otherwise, and when the text does not fit, it returns false
// and writes nothing. It is asked for nearly every number put into a record, so it is kept
// where the put can take it in without a call.
#ifndef QUEX_XBASE_FIXED_TEXT_H
#define QUEX_XBASE_FIXED_TEXT_H

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace quex::xbase {

// units (the magnitude rounded to an integer) with decimals of its digits after a point into
// out[0, width), digit pair by digit pair: what FormatFixedQuick does for the wider fields and
// those with more decimals. False, nothing written, when it does not fit.
bool FormatFixedWide(std::uint64_t units, bool negative, int width, int decimals, char* out);

namespace fixed_text {

// The digits and texts below are words whose first byte in memory is their lowest.
static_assert(std::endian::native == std::endian::little);

// The eight decimal digits of v (below 10^8), zeros in front, as the bytes of a word in
// memory order: the first digit in the lowest byte, each byte the digit's value (0 to 9).
// The digits are found in parallel lanes of the word (two of 4 digits, then four of 2, then
// eight of 1), dividing by a multiply and shift that is exact for the lane's range, instead
// of one division for every two digits.
inline std::uint64_t EightDigits(std::uint32_t v) {
    std::uint64_t x = (v / 10000) | static_cast<std::uint64_t>(v % 10000) << 32;
    const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Full;  // n / 100
    x = hundreds | (x - hundreds * 100) << 16;
    const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Full;  // n / 10
    return tens | (x - tens * 10) << 8;
}

// The sixteen decimal digits of units (below 10^16), zeros in front: the first eight in
// *high and the last eight in *low, as EightDigits gives them.
inline void SixteenDigits(std::uint64_t units, std::uint64_t* high, std::uint64_t* low) {
    const auto first = static_cast<std::uint32_t>(units / 100000000);
    const auto last = static_cast<std::uint32_t>(units % 100000000);
#if defined(__SSE2__) && defined(__x86_64__)
    // The four groups of four digits in the 16-bit lanes of one register, each twice: the
    // even lanes become the group's first two digits (n / 100), the odd ones its last two
    // (n % 100), and each lane then its two digits in its two bytes, all sixteen at once.
    // The multiply-high constants give n / 100 for n below 10^4 and n / 10 for n below 100.
    const std::uint64_t groups = (first / 10000) | static_cast<std::uint64_t>(first % 10000) << 16 |
                                 static_cast<std::uint64_t>(last / 10000) << 32 |
                                 static_cast<std::uint64_t>(last % 10000) << 48;
    __m128i v = _mm_cvtsi64_si128(static_cast<long long>(groups));
    v = _mm_unpacklo_epi16(v, v);
    const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(5243)), 3);
    const __m128i rest = _mm_sub_epi16(v, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100)));
    const __m128i odd = _mm_set1_epi32(-65536);  // the high 16-bit lane of each 32 bits
    const __m128i pairs = _mm_or_si128(_mm_andnot_si128(odd, hundreds), _mm_and_si128(odd, rest));
    const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
    const __m128i ones = _mm_sub_epi16(pairs, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
    const __m128i digits = _mm_or_si128(tens, _mm_slli_epi16(ones, 8));
    *high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(digits));
    *low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(digits, digits)));
#else
    // Record numbers, counts and codes, and many a value with few decimals, have at most 8.
    *high = first == 0 ? 0 : EightDigits(first);
    *low = EightDigits(last);
#endif
}

// The first n bytes of a word (all of them from 8 on, none below 1).
inline std::uint64_t FirstBytes(int n) {
    if (n <= 0) return 0;
    return n >= 8 ? ~0ull : (1ull << (8 * n)) - 1;
}

// The last width bytes (1 to 24) of the 32 bytes that end with the words w1, w2, w3 (bytes
// 8 to 31; the first 8 are not needed) into out[0, width), in a few stores of whole words
// that overlap where width is no multiple of 8.
inline void StoreLast(std::uint64_t w1, std::uint64_t w2, std::uint64_t w3, int width, char* out) {
    if (width >= 8) {
        // The first 8 bytes of the field, which may straddle two words.
        const int first = 32 - width;  // 8 to 24
        const int shift = 8 * (first % 8);
        const std::uint64_t low = first < 16 ? w1 : first < 24 ? w2 : w3;
        const std::uint64_t high = first < 16 ? w2 : w3;
        const std::uint64_t head = shift == 0 ? low : low >> shift | high << (64 - shift);
        std::memcpy(out, &head, 8);
        if (width > 16) std::memcpy(out + width - 16, &w2, 8);
        std::memcpy(out + width - 8, &w3, 8);
        return;
    }
    const std::uint64_t tail = w3 >> (8 * (8 - width));  // the last width bytes
    if (width >= 4) {
        const auto low = static_cast<std::uint32_t>(tail);
        const auto high = static_cast<std::uint32_t>(tail >> (8 * (width - 4)));
        std::memcpy(out, &low, 4);
        std::memcpy(out + width - 4, &high, 4);
    } else if (width >= 2) {
        const auto low = static_cast<std::uint16_t>(tail);
        const auto high = static_cast<std::uint16_t>(tail >> (8 * (width - 2)));
        std::memcpy(out, &low, 2);
        std::memcpy(out + width - 2, &high, 2);
    } else {
        *out = static_cast<char>(tail);
    }
}

constexpr std::uint64_t kZeros = 0x3030303030303030ull;   // '0' in each byte
constexpr std::uint64_t kBlanks = 0x2020202020202020ull;  // ' ' in each byte

// The widest field, and the most decimals, that FormatFixedQuick writes in words; the others
// go to FormatFixedWide.
constexpr int kFixedWidth = 24;
constexpr int kFixedDecimals = 8;

}  // namespace fixed_text

inline bool FormatFixedQuick(double value, int width, int decimals, char* out) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals < 0 || decimals > 15) return false;
    const double scaled = std::fabs(value) * kPowers[decimals];
    // Below 10^15 the scaled value's error is at most 1/16; NaN and infinities fail here too.
    if (!(scaled < 1e15)) return false;
    const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled));
    const double fraction = scaled - static_cast<double>(whole);             // exact
    if (fraction > 0.4375 - 1e-9 && fraction < 0.5625 + 1e-9) return false;  // too near a half
    const std::uint64_t units = whole + (fraction > 0.5 ? 1 : 0);
    // A sign only in front of a value that is not zero.
    const bool negative = value < 0 && units != 0;
    if (width > fixed_text::kFixedWidth || decimals > fixed_text::kFixedDecimals) {
        return FormatFixedWide(units, negative, width, decimals, out);
    }

    // All sixteen digits (units is below 10^15) in two words, whatever the number; the zeros
    // in front become blanks and the point goes into the second word by shifts, so that no
    // step depends on the number's length but the last copy.
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    fixed_text::SixteenDigits(units, &high, &low);
    // The significant digits: all from the first that is not zero, at least one before the
    // point. A zero byte of high or low is a zero digit.
    const int zeros =
        high != 0 ? std::countr_zero(high) / 8 : 8 + (low != 0 ? std::countr_zero(low) / 8 : 8);
    const int digits = std::max(16 - zeros, decimals + 1);
    const int length = digits + (decimals > 0 ? 1 : 0) + (negative ? 1 : 0);
    if (length > width) return false;
    const int blanks = 16 - digits;  // of the sixteen digit places
    const std::uint64_t highText =
        high + fixed_text::kZeros - (fixed_text::FirstBytes(blanks) & 0x1010101010101010ull);
    const std::uint64_t lowText =
        low + fixed_text::kZeros - (fixed_text::FirstBytes(blanks - 8) & 0x1010101010101010ull);

    // The 32 bytes that end with the text, blanks in front, as four words of which the first
    // is all blanks. They stay in registers up to the stores into the field: a store of the
    // text into a buffer and a wider load of it back would wait for the stores to drain.
    std::uint64_t w1 = fixed_text::kBlanks;
    std::uint64_t w2 = highText;
    std::uint64_t w3 = lowText;
    if (decimals > 0) {
        // lowText's digits before the point stay in its first bytes; the rest move up one
        // byte. The seventeen characters then start at byte 15 instead of 16.
        const int before = 8 * (8 - decimals);
        const std::uint64_t keep = before == 0 ? 0 : (1ull << before) - 1;
        const std::uint64_t pointed =
            (lowText & keep) | static_cast<std::uint64_t>('.') << before | (lowText & ~keep) << 8;
        w1 = fixed_text::kBlanks >> 8 | highText << 56;
        w2 = highText >> 8 | pointed << 56;
        w3 = pointed >> 8 | (lowText >> 56) << 56;
    }
    if (negative) {
        // The place in front of the first digit holds a blank, and '-' is ' ' + 0x0D.
        const int at = 32 - length;  // 8 to 31
        const std::uint64_t minus = static_cast<std::uint64_t>('-' - ' ') << (8 * (at % 8));
        w1 += at < 16 ? minus : 0;
        w2 += at >= 16 && at < 24 ? minus : 0;
        w3 += at >= 24 ? minus : 0;
    }
    fixed_text::StoreLast(w1, w2, w3, width, out);
    return true;
}

}  // namespace quex::xbase

#endif  // QUEX_XBASE_FIXED_TEXT_H
