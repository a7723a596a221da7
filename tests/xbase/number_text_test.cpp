// number_text_test.cpp: the text of numeric fields against the C library's own formatting,
// which rounds the exact binary value: the driver's quick path must agree with it everywhere.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "number_text.h"
#include "numeric_key.h"

namespace quex::xbase {
namespace {

// What a field of width characters must hold: printf's text, right-aligned, without the sign
// of a value that rounds to zero, or '*' when it does not fit.
std::string Expected(double value, int width, int decimals) {
    char text[700];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s[0] == '-' && s.find_first_of("123456789") == std::string::npos) s.erase(0, 1);
    if (static_cast<int>(s.size()) > width)
        return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

// The field's text, or width '*' when the value is refused (the field is then untouched).
std::string Formatted(double value, int width, int decimals) {
    std::string out(static_cast<std::size_t>(width), '?');
    if (!FormatNumericField(value, width, decimals, out.data())) {
        EXPECT_EQ(out, std::string(static_cast<std::size_t>(width), '?'));
        return std::string(static_cast<std::size_t>(width), '*');
    }
    return out;
}

// An F field's text, without the blanks in front; "refused" when nothing could be written.
std::string Float(double value, int width, int decimals) {
    std::string out(static_cast<std::size_t>(width), '?');
    if (!FormatFloatField(value, width, decimals, out.data())) return "refused";
    EXPECT_EQ(out.find('?'), std::string::npos) << out;
    return out.substr(out.find_first_not_of(' '));
}

TEST(NumberTextTest, AgreesWithPrintfOnRandomValues) {
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> decimals(0, 15);
    std::uniform_int_distribution<int> exponent(-12, 22);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    for (int i = 0; i < 200000; ++i) {
        const int d = decimals(random);
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(Formatted(v, 20, d), Expected(v, 20, d)) << v << " with " << d << " decimals";
    }
}

TEST(NumberTextTest, FillsFieldsExactlyAsWideAsTheirText) {
    // Digits are written straight into the field from its right end: a text as long as the
    // field, or one or two characters shorter, must neither lose a character nor leave one
    // from before.
    std::mt19937_64 random(13);
    std::uniform_int_distribution<int> decimals(0, 9);
    std::uniform_int_distribution<int> exponent(-6, 14);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    for (int i = 0; i < 50000; ++i) {
        const int d = decimals(random);
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        const auto length = static_cast<int>(Expected(v, 40, d).find_first_not_of(' '));
        for (int slack : {0, 1, 2}) {
            const int width = 40 - length + slack;
            ASSERT_EQ(Formatted(v, width, d), Expected(v, width, d))
                << v << " with " << d << " decimals in " << width;
        }
    }
    for (double v : {0.0, -0.0, -0.004, 0.5, 9.995, -9.995, 99.0, 100.0, 1e14 - 1}) {
        for (int d : {0, 1, 2, 3}) {
            const auto length = static_cast<int>(Expected(v, 40, d).find_first_not_of(' '));
            EXPECT_EQ(Formatted(v, 40 - length, d), Expected(v, 40 - length, d)) << v;
        }
    }
}

TEST(NumberTextTest, WholeNumbersAgreeWithPrintfAtEveryWidth) {
    // Record numbers, counts and codes are written by a shorter way than other numbers. At
    // every digit count, with either sign, on both sides of 2^32 and in fields from too narrow
    // to wide, the text must be printf's, and a number that does not fit must leave the field
    // untouched.
    std::vector<double> values = {0.0,           -0.0,          4294967295.0, 4294967296.0,
                                  -4294967295.0, -4294967296.0, 9007199254740992.0};
    for (double p = 1; p < 1e10; p *= 10) {
        for (double v : {p - 1, p, p + 1, 2 * p}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    std::mt19937_64 random(17);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(static_cast<double>(static_cast<long long>(random() % 20000000000ull) -
                                             10000000000ll));
    }
    for (double v : values) {
        for (int width = 1; width <= 22; ++width) {
            ASSERT_EQ(Formatted(v, width, 0), Expected(v, width, 0)) << v << " in " << width;
        }
    }
}

TEST(NumberTextTest, AgreesWithPrintfNearHalves) {
    // Values whose scaled fraction is a half or lies next to one, where a quick rounding
    // would go the wrong way.
    for (int d = 0; d <= 6; ++d) {
        for (long long units = -3000; units <= 3000; ++units) {
            const double half = (static_cast<double>(units) + 0.5) / std::pow(10.0, d);
            for (double v : {half, std::nextafter(half, 1e300), std::nextafter(half, -1e300)}) {
                ASSERT_EQ(Formatted(v, 20, d), Expected(v, 20, d))
                    << v << " with " << d << " decimals";
            }
        }
    }
    for (double v : {0.125, 0.375, 2.5, 3.5, -2.5, 1e15, 123456789012345.5, 0.0, -0.0, 5e-324}) {
        for (int d : {0, 1, 2, 5}) {
            EXPECT_EQ(Formatted(v, 22, d), Expected(v, 22, d)) << v;
        }
    }
}

TEST(NumberTextTest, WholeNumberKeysAreTheKeysOfTheirText) {
    // A record number is keyed without writing and reading its text; the key must be the
    // one its text gives, at every digit count up to 2^53 and past the 16 that one packing
    // step holds.
    for (std::uint64_t v : {0ull, 1ull, 9ull, 10ull, 99ull, 100ull, 1089ull, 20000ull, 99999999ull,
                            4294967296ull, 1000000000000000ull, 9999999999999999ull,
                            10000000000000000ull, 9007199254740992ull, 18446744073709551615ull}) {
        const std::string text = "   " + std::to_string(v);
        const NumericKey fromText = KeyFromText(text.data(), text.size());
        const NumericKey whole = KeyFromWholeNumber(v);
        EXPECT_EQ(std::string(whole.bytes, whole.bytes + 12),
                  std::string(fromText.bytes, fromText.bytes + 12))
            << v;
    }
}

TEST(NumberTextTest, TheNextWholeKeyIsTheKeyOfTheNextNumber) {
    // Rising record numbers are keyed one up from the last key. Through every carry the key
    // must be the one the next number has; where that number has one digit more, or the key
    // is no whole number's, the step must refuse and leave the key as it was.
    auto bytes = [](const NumericKey& k) { return std::string(k.bytes, k.bytes + 12); };
    std::vector<std::uint64_t> values = {4294967295ull,    4294967296ull,     999999999999998ull,
                                         999999999999999ull, 9999999999999998ull,
                                         9999999999999999ull};
    for (std::uint64_t v = 1; v <= 200000; ++v) values.push_back(v);
    for (std::uint64_t v : values) {
        NumericKey key = KeyFromWholeNumber(v);
        const std::string before = bytes(key);
        const bool stepped = NextWholeKey(&key);
        if (DigitCount(v + 1) > DigitCount(v)) {
            ASSERT_FALSE(stepped) << v;
            ASSERT_EQ(bytes(key), before) << v;
        } else {
            ASSERT_TRUE(stepped) << v;
            ASSERT_EQ(bytes(key), bytes(KeyFromWholeNumber(v + 1))) << v;
        }
    }
    for (const char* text : {"0", "-5", "1.5", "0.25", "12345678901234567890"}) {
        NumericKey key = KeyFromText(text, std::strlen(text));
        const std::string before = bytes(key);
        EXPECT_FALSE(NextWholeKey(&key)) << text;
        EXPECT_EQ(bytes(key), before) << text;
    }
}

TEST(NumberTextTest, FloatFieldsKeepTheMostPreciseFormThatFits) {
    struct Case {
        double value;
        int width;
        int decimals;
        const char* text;
    } cases[] = {
        {12.5, 20, 5, "12.50000"},                          // fits as it is
        {-0.000001, 20, 5, "0.00000"},                      // rounds to zero, no sign
        {123456789012345678.0, 20, 5, "123456789012345680.0"},  // one decimal left
        {-98765432109876543.0, 20, 5, "-98765432109876544.0"},
        {1.5e25, 20, 5, "1.5e+25"},                         // exponent form
        {-1.2345678901234567e300, 20, 5, "-1.234567890123e+300"},  // rounded to fit
        {9.87654321e-300, 8, 2, "0.00"},
        {123456.0, 4, 0, "refused"},                        // "1e+05" is too wide too
        {1e300, 5, 0, "refused"},
        {std::nan(""), 20, 5, "refused"},
        {INFINITY, 20, 5, "refused"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Float(c.value, c.width, c.decimals), c.text) << c.value;
    }
}

TEST(NumberTextTest, FloatFieldsReadBackAsTheSameDoubleWhereverOneFits) {
    // Every double whose shortest form has room in F 20.5 comes back unchanged.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    for (int i = 0; i < 100000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        if (std::fabs(v) < 1e-5) continue;  // rounded to the field's decimals
        char fixed[400];
        const int fixedLength = std::snprintf(fixed, sizeof fixed, "%.0f", v);
        char shortest[40];
        const auto r = std::to_chars(shortest, shortest + sizeof shortest, v,
                                     std::chars_format::scientific);
        const bool room = fixedLength <= 20 || r.ptr - shortest <= 20;
        std::string out(20, '?');
        ASSERT_TRUE(FormatFloatField(v, 20, 5, out.data())) << v;
        double back = 0;
        ASSERT_TRUE(ParseNumber(out.data(), out.size(), &back)) << out;
        if (std::fabs(v) >= 1e14) {
            if (room) {
                EXPECT_EQ(back, v) << out;
            }
        } else {
            // The field's 5 decimals, and the spacing of doubles near v.
            EXPECT_NEAR(back, v, 0.000005 + std::fabs(v) * 4e-16) << out;
        }
    }
}

TEST(NumberTextTest, EveryWidthAndDecimalsAgreesWithPrintf) {
    // Numbers are written in whole words of digits, with the point shifted in and the zeros
    // in front turned into blanks by masks that depend on the width, the decimals and the
    // number's length: every pair that N and F fields allow (width 1 to 20, decimals 0 to 15
    // and at most width - 2), over values at every scale, on and next to halves, with either
    // sign, and those refused (not finite, too wide).
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::vector<double> values = {0.0,    -0.0,   0.5,     -0.5,   1.0,   -1.0,
                                  9.5,    99.5,   1e-300,  -1e-300, 5e-324, 1e300,
                                  -1e300, 1e15,   1e16,    1e20,   123456789012345.0,
                                  999999999999999.0, std::nan(""), INFINITY, -INFINITY};
    for (int scale = -16; scale <= 20; ++scale) {
        for (int i = 0; i < 24; ++i) {
            const double v = mantissa(random) * std::pow(10.0, scale);
            values.push_back(v);
            values.push_back(-v);
            values.push_back(std::floor(v));
        }
    }
    for (int d = 0; d <= 15; ++d) {
        for (int i = 0; i < 40; ++i) {
            // A half at the last decimal, and the doubles on either side of it.
            const double units = std::floor(mantissa(random) * std::pow(10.0, i % 16));
            const double half = (units + 0.5) / std::pow(10.0, d);
            for (double v : {half, std::nextafter(half, 1e300), std::nextafter(half, -1e300)}) {
                values.push_back(v);
                values.push_back(-v);
            }
        }
    }
    for (int width = 1; width <= 20; ++width) {
        for (int d = 0; d <= 15 && (d == 0 || d <= width - 2); ++d) {
            for (double v : values) {
                const bool finite = std::isfinite(v);
                const std::string expected =
                    finite ? Expected(v, width, d)
                           : std::string(static_cast<std::size_t>(width), '*');
                ASSERT_EQ(Formatted(v, width, d), expected)
                    << v << " in N " << width << "." << d;
                // An F field holds the N field's text wherever that fits.
                if (expected[0] != '*') {
                    ASSERT_EQ(Float(v, width, d), expected.substr(expected.find_first_not_of(' ')))
                        << v << " in F " << width << "." << d;
                } else if (!finite) {
                    ASSERT_EQ(Float(v, width, d), "refused") << v;
                }
            }
        }
    }
}

TEST(NumberTextTest, ParsesFieldTextIgnoringBlanksAndLocale) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"   12.50", true, 12.5}, {"-3", true, -3},       {"+4.25 ", true, 4.25},
        {"1,5", true, 1.5},       {"        ", false, 0}, {"********", false, 0},
        {"12a", false, 0},        {"", false, 0},         {".5", true, 0.5},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(ParseNumber(c.text, std::char_traits<char>::length(c.text), &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace quex::xbase
