// character_functions.cpp: TRANSLATE, SOUNDEX and VSIZE.
//
// Texts are single-byte characters, as in text_functions.cpp. VSIZE answers with the size of
// Oracle's own representation of the value (a NUMBER in base-100 digits, a DATE in 7 bytes),
// not with the size of what SQLite keeps, so that a report computes what it would on Oracle.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "functions/function_support.h"

namespace ociw32 {
namespace {

// TRANSLATE(text, from, to): each byte of text found in from becomes the byte at the same
// place in to, or goes when to is shorter; the first place of a repeated byte counts.
void Translate(sqlite3_context* context, int, sqlite3_value** argv) {
    auto text = ValueText(argv[0]);
    auto from = ValueText(argv[1]);
    auto to = ValueText(argv[2]);
    if (!text || !from || !to) return sqlite3_result_null(context);
    int map[256];
    for (int& m : map) m = -2;  // -2: kept as it is, -1: removed
    for (size_t i = from->size(); i-- > 0;) {
        unsigned char c = static_cast<unsigned char>((*from)[i]);
        map[c] = i < to->size() ? static_cast<unsigned char>((*to)[i]) : -1;
    }
    std::string out;
    out.reserve(text->size());
    for (unsigned char c : *text) {
        if (map[c] == -2) {
            out += static_cast<char>(c);
        } else if (map[c] >= 0) {
            out += static_cast<char>(map[c]);
        }
    }
    ResultText(context, out);
}

// The digit of a consonant; 0 for vowels and Y, -1 for H and W (which do not part letters of
// one digit) and for anything that is no ASCII letter.
int SoundexDigit(unsigned char c) {
    switch (std::toupper(c)) {
        case 'B':
        case 'F':
        case 'P':
        case 'V':
            return 1;
        case 'C':
        case 'G':
        case 'J':
        case 'K':
        case 'Q':
        case 'S':
        case 'X':
        case 'Z':
            return 2;
        case 'D':
        case 'T':
            return 3;
        case 'L':
            return 4;
        case 'M':
        case 'N':
            return 5;
        case 'R':
            return 6;
        case 'A':
        case 'E':
        case 'I':
        case 'O':
        case 'U':
        case 'Y':
            return 0;
        default:
            return -1;
    }
}

// SOUNDEX(text): the first letter and the digits of the consonants that follow, letters of one
// digit side by side (or parted only by H or W) counted once, cut or padded with 0 to four.
void Soundex(sqlite3_context* context, int, sqlite3_value** argv) {
    auto text = ValueText(argv[0]);
    if (!text) return sqlite3_result_null(context);
    size_t first = 0;
    while (first < text->size() && !std::isalpha(static_cast<unsigned char>((*text)[first]))) {
        ++first;
    }
    if (first == text->size()) return sqlite3_result_null(context);
    std::string code(1,
                     static_cast<char>(std::toupper(static_cast<unsigned char>((*text)[first]))));
    int previous = SoundexDigit(static_cast<unsigned char>((*text)[first]));
    for (size_t i = first + 1; i < text->size() && code.size() < 4; ++i) {
        int digit = SoundexDigit(static_cast<unsigned char>((*text)[i]));
        if (digit < 0) continue;
        if (digit > 0 && digit != previous) code += static_cast<char>('0' + digit);
        previous = digit;
    }
    code.resize(4, '0');
    ResultText(context, code);
}

// Bytes of a NUMBER: one for the exponent, one per base-100 digit from the first to the last
// that is not zero, and a terminator for a negative number of fewer than 20 digits.
int NumberSize(double value) {
    if (value == 0) return 1;
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", value < 0 ? -value : value);
    std::string digits;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    auto pair = [](int place) { return place >= 0 ? place / 2 : -((1 - place) / 2); };
    int last = exponent - static_cast<int>(digits.size()) + 1;
    int count = pair(exponent) - pair(last) + 1;
    return 1 + count + (value < 0 && count < 20 ? 1 : 0);
}

void Vsize(sqlite3_context* context, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_NULL:
            return sqlite3_result_null(context);
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_result_int(context, NumberSize(sqlite3_value_double(argv[0])));
        default: {
            DateTime date;
            if (ValueDate(argv[0], &date)) return sqlite3_result_int(context, 7);
            int bytes = static_cast<int>(ValueBytes(argv[0]).size());
            if (bytes == 0) return sqlite3_result_null(context);
            sqlite3_result_int(context, bytes);
        }
    }
}

}  // namespace

int RegisterCharacterFunctions(sqlite3* db, FunctionContext* context) {
    static constexpr FunctionEntry kEntries[] = {
        {"TRANSLATE", 3, true, Translate},
        {"SOUNDEX", 1, true, Soundex},
        {"VSIZE", 1, true, Vsize},
    };
    return AddFunctions(db, context, std::begin(kEntries), std::end(kEntries));
}

}  // namespace ociw32
