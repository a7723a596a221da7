// numeric_key.cpp: encoding and ordering of numeric index keys.
#include "numeric_key.h"

#include <array>
#include <bit>
#include <cstring>

namespace quex::xbase {
namespace {

constexpr int kMaxDigits = 20;
constexpr std::uint8_t kExponentBase = 0x34;
constexpr std::uint8_t kNegative = 0x80;

NumericKey ZeroKey() {
    NumericKey key;
    key.bytes[0] = kExponentBase;
    key.bytes[1] = 0x01;
    return key;
}

std::uint64_t BigEndian64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int SignOf(const std::uint8_t* key) {
    // A key is 0 when all its digits are, however it counts them.
    std::uint64_t head = 0;
    std::uint16_t tail = 0;
    std::memcpy(&head, key + 2, sizeof head);
    std::memcpy(&tail, key + 10, sizeof tail);
    if ((head | tail) == 0) return 0;
    return (key[1] & kNegative) ? -1 : 1;
}

}  // namespace

NumericKey KeyFromText(const char* text, std::size_t n) {
    std::size_t i = 0;
    while (i < n && (text[i] == ' ' || text[i] == '\0')) ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Collect the digits without leading zeros; point is how many of them come before the
    // decimal point (negative when zeros follow the point before the first significant one).
    char digits[kMaxDigits];
    int count = 0;
    int point = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    int integerDigits = 0;  // significant digits before the point
    for (; i < n; ++i) {
        const char c = text[i];
        if (c == '.' || c == ',') {
            if (seenPoint) break;
            seenPoint = true;
            continue;
        }
        if (!IsDigit(c)) break;
        seenDigit = true;
        if (count == 0 && c == '0') {
            if (seenPoint) --point;  // 0.05: the exponent drops, the zero is not a digit
            continue;
        }
        if (!seenPoint) ++integerDigits;
        if (count < kMaxDigits) digits[count++] = c;
    }
    if (!seenDigit || count == 0) return ZeroKey();
    point += integerDigits;
    // Zeros at the end of the fraction do not count; those of the integer part do.
    const int keep = integerDigits > count ? count : integerDigits;
    while (count > keep && digits[count - 1] == '0') --count;

    NumericKey key;
    key.bytes[0] = static_cast<std::uint8_t>(kExponentBase + point);
    key.bytes[1] = static_cast<std::uint8_t>((count << 2) | 0x01 | (negative ? kNegative : 0));
    for (int d = 0; d < count; ++d) {
        const auto nibble = static_cast<std::uint8_t>(digits[d] - '0');
        key.bytes[2 + d / 2] |= (d % 2 == 0) ? static_cast<std::uint8_t>(nibble << 4) : nibble;
    }
    return key;
}

NumericKey KeyFromWholeNumber(std::uint64_t value) {
    if (value == 0 || value >= 10000000000000000ull) {
        // 17 digits and more do not fit the packing below; the text way keeps 20.
        char text[24];
        char* end = text + sizeof text;
        char* p = end;
        do {
            *--p = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        return KeyFromText(p, static_cast<std::size_t>(end - p));
    }
    // The decimal digits as nibbles, lowest first, two a step, then moved up so that the
    // first digit is the high nibble of the first digit byte. Every digit of a whole number
    // is significant, the zeros at its end too.
    static constexpr auto kPackedPairs = [] {
        std::array<std::uint8_t, 100> pairs{};
        for (unsigned i = 0; i < 100; ++i)
            pairs[i] = static_cast<std::uint8_t>(i / 10 << 4 | i % 10);
        return pairs;
    }();
    std::uint64_t packed = 0;
    int shift = 0;
    std::uint64_t v = value;
    for (; v > UINT32_MAX; v /= 100, shift += 8) {
        packed |= static_cast<std::uint64_t>(kPackedPairs[v % 100]) << shift;
    }
    // The rest in 32 bits, where dividing is cheaper.
    for (auto narrow = static_cast<std::uint32_t>(v); narrow != 0; narrow /= 100, shift += 8) {
        packed |= static_cast<std::uint64_t>(kPackedPairs[narrow % 100]) << shift;
    }
    const int count = shift / 4 - ((packed >> (shift - 4)) == 0 ? 1 : 0);  // no leading zero
    packed <<= 4 * (16 - count);
    NumericKey key;
    key.bytes[0] = static_cast<std::uint8_t>(kExponentBase + count);
    key.bytes[1] = static_cast<std::uint8_t>((count << 2) | 0x01);
    // The digit bytes, highest first.
    for (int i = 0; i < 8; ++i)
        key.bytes[2 + i] = static_cast<std::uint8_t>(packed >> (56 - 8 * i));
    return key;
}

bool NextWholeKey(NumericKey* key) {
    const int count = key->bytes[1] >> 2;
    if ((key->bytes[1] & 0x83) != 0x01 || count == 0 || count > 16 ||
        key->bytes[0] != kExponentBase + count) {
        return false;
    }
    auto digit = [key](int d) {
        const std::uint8_t b = key->bytes[2 + d / 2];
        return d % 2 == 0 ? b >> 4 : b & 0x0F;
    };
    auto set = [key](int d, int value) {
        std::uint8_t& b = key->bytes[2 + d / 2];
        b = d % 2 == 0 ? static_cast<std::uint8_t>((b & 0x0F) | value << 4)
                       : static_cast<std::uint8_t>((b & 0xF0) | value);
    };
    // The last digit below 9 goes up by one and the nines after it become zeros; all nines
    // would need one digit more.
    int d = count - 1;
    while (d >= 0 && digit(d) == 9) --d;
    if (d < 0) return false;
    set(d, digit(d) + 1);
    for (int z = d + 1; z < count; ++z) set(z, 0);
    return true;
}

int CompareKeys(const std::uint8_t* a, const std::uint8_t* b) {
    const int signA = SignOf(a);
    const int signB = SignOf(b);
    if (signA != signB) return signA < signB ? -1 : 1;
    if (signA == 0) return 0;
    // Same sign: the larger exponent is the larger magnitude, then the digits decide.
    int magnitude = 0;
    if (a[0] != b[0]) {
        magnitude = a[0] < b[0] ? -1 : 1;
    } else {
        // The ten digit bytes compared as a big-endian 64-bit and 16-bit number.
        const std::uint64_t headA = BigEndian64(a + 2), headB = BigEndian64(b + 2);
        const unsigned tailA = a[10] << 8 | a[11], tailB = b[10] << 8 | b[11];
        magnitude = headA != headB   ? (headA < headB ? -1 : 1)
                    : tailA != tailB ? (tailA < tailB ? -1 : 1)
                                     : 0;
    }
    return signA > 0 ? magnitude : -magnitude;
}

}  // namespace quex::xbase
