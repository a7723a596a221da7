// text_functions.cpp: Oracle's character functions over single-byte texts.
//
// SQLite counts UTF-8 characters; the client's texts are single-byte ANSI, so positions and
// lengths here are bytes. Letters are those of ASCII and of Latin-1 (as the Windows ANSI code
// page has them).
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "functions/function_support.h"
#include "oracle_errors.h"

namespace ociw32 {
namespace {

// In both ranges a small letter lies 32 above its capital, so 0xE9 becomes 0xC9. 0xF7 is the
// division sign, inside the range but not a letter, and 0xFF stays as it is because its capital is
// not in Latin-1.
unsigned char UpperByte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    return c;
}

// The mirror of UpperByte: 0xC9 becomes 0xE9, and 0xD7, the multiplication sign, is left out. The
// two ranges must stay in step, since IsLetter compares the results of both functions.
unsigned char LowerByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}

// A byte counts as a letter when the two mappings disagree about it, so digits, punctuation and
// the signs 0xD7 and 0xF7 do not.
bool IsLetter(unsigned char c) { return UpperByte(c) != LowerByte(c); }

// An integer argument as Oracle takes it (truncated toward zero); false for NULL.
bool IntegerArgument(sqlite3_context* context, sqlite3_value* value, std::int64_t* out) {
    double number;
    bool invalid;
    // ValueNumber returns false both for NULL and for a text without a number; only the flag tells
    // them apart. For NULL nothing is set on the context, so the caller has to set the result.
    if (!ValueNumber(value, &number, &invalid)) {
        if (invalid) RaiseOracle(context, ora::kInvalidNumber);
        return false;
    }
    *out = static_cast<std::int64_t>(std::trunc(number));
    return true;
}

// Works on the text form of the argument, so a number is accepted too. Each byte maps to exactly
// one byte, which lets the copy be changed in place without altering its length.
void Upper(sqlite3_context* context, int, sqlite3_value** argv) {
    auto text = ValueText(argv[0]);
    if (!text) return sqlite3_result_null(context);
    for (char& c : *text) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
    ResultText(context, *text);
}

void Lower(sqlite3_context* context, int, sqlite3_value** argv) {
    auto text = ValueText(argv[0]);
    if (!text) return sqlite3_result_null(context);
    for (char& c : *text) c = static_cast<char>(LowerByte(static_cast<unsigned char>(c)));
    ResultText(context, *text);
}

// Capitalizes the first byte of each run of letters and digits and lowers the rest. A digit uses
// up the start of a word: "o'NEIL 2ND" becomes "O'Neil 2nd".
void Initcap(sqlite3_context* context, int, sqlite3_value** argv) {
    auto text = ValueText(argv[0]);
    if (!text) return sqlite3_result_null(context);
    bool start = true;
    for (char& c : *text) {
        unsigned char b = static_cast<unsigned char>(c);
        bool word = IsLetter(b) || std::isdigit(b);
        c = static_cast<char>(word ? (start ? UpperByte(b) : LowerByte(b)) : b);
        // Any byte that is neither letter nor digit makes the next one a word start.
        start = !word;
    }
    ResultText(context, *text);
}

// A blob is measured before any conversion, because ValueText would give two hexadecimal digits
// for each byte: a RAW of 3 bytes has length 3, not 6. Empty values have length NULL, not 0.
void Length(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
        int bytes = sqlite3_value_bytes(argv[0]);
        if (bytes == 0) return sqlite3_result_null(context);
        return sqlite3_result_int(context, bytes);
    }
    auto text = ValueText(argv[0]);
    if (!text || text->empty()) return sqlite3_result_null(context);
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(text->size()));
}

// SUBSTR(text, position [, length]): position 0 counts as 1, a negative one from the end.
void Substr(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto text = ValueText(argv[0]);
    std::int64_t position;
    if (!text || !IntegerArgument(context, argv[1], &position)) {
        return sqlite3_result_null(context);
    }
    std::int64_t size = static_cast<std::int64_t>(text->size());
    if (position == 0) position = 1;
    // Turns a position from the end into one from the start: for 'ABCDE' and -2 it gives 5 - 2 + 1
    // = 4, so the result is 'DE'.
    if (position < 0) position = size + position + 1;
    // A start outside the text gives NULL. This also catches the empty text, where even position 1
    // lies beyond size 0, and keeps the substr call below within its bounds.
    if (position < 1 || position > size) return sqlite3_result_null(context);
    std::int64_t length = size - position + 1;
    if (argc == 3) {
        std::int64_t wanted;
        if (!IntegerArgument(context, argv[2], &wanted)) return sqlite3_result_null(context);
        if (wanted < 1) return sqlite3_result_null(context);
        // The wanted length can only shorten the result; asking for more than remains gives the
        // rest of the text.
        if (wanted < length) length = wanted;
    }
    ResultText(context, std::string_view(*text).substr(static_cast<size_t>(position - 1),
                                                       static_cast<size_t>(length)));
}

// INSTR(text, search [, position [, occurrence]]): a negative position searches backwards
// from that many bytes before the end.
void Instr(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto text = ValueText(argv[0]);
    auto search = ValueText(argv[1]);
    std::int64_t position = 1;
    std::int64_t occurrence = 1;
    if (!text || !search || search->empty()) return sqlite3_result_null(context);
    if (argc >= 3 && !IntegerArgument(context, argv[2], &position)) {
        return sqlite3_result_null(context);
    }
    if (argc >= 4 && !IntegerArgument(context, argv[3], &occurrence)) {
        return sqlite3_result_null(context);
    }
    // The loops below rely on an occurrence of at least 1; with 0 they would not run and found
    // would stay 0.
    if (occurrence < 1) return RaiseOracle(context, ora::kArgumentOutOfRange);
    std::int64_t size = static_cast<std::int64_t>(text->size());
    if (position == 0 || text->empty()) return sqlite3_result_int(context, 0);
    std::int64_t found = 0;
    if (position > 0) {
        size_t at = static_cast<size_t>(position - 1);
        for (std::int64_t n = 0; n < occurrence; ++n) {
            at = at > text->size() ? std::string::npos : text->find(*search, at);
            if (at == std::string::npos) return sqlite3_result_int(context, 0);
            found = static_cast<std::int64_t>(at) + 1;
            // Moving on by one byte, not by the length of the search text, lets matches overlap:
            // the second 'AA' in 'AAAA' is found at position 2.
            at += 1;
        }
    } else {
        // For 'ABCAB', search 'AB' and position -1, start is 5 - 1 = 4 and rfind gives index 3, so
        // the result is 4. A second occurrence continues from index 2 and gives 1.
        std::int64_t start = size + position;  // index of the last byte a match may begin at
        for (std::int64_t n = 0; n < occurrence; ++n) {
            // Start is negative when the position lies before the text or the last match began at
            // index 0. Without this test the cast to size_t would give a huge index and rfind
            // would search from the end again.
            if (start < 0) return sqlite3_result_int(context, 0);
            size_t at = text->rfind(*search, static_cast<size_t>(start));
            if (at == std::string::npos) return sqlite3_result_int(context, 0);
            found = static_cast<std::int64_t>(at) + 1;
            start = static_cast<std::int64_t>(at) - 1;
        }
    }
    sqlite3_result_int64(context, found);
}

// The second argument is a set of bytes, not a prefix or suffix: LTRIM('xyxAB', 'xy') gives 'AB'.
// Without it only spaces are removed, and a NULL set gives NULL.
void Trim(sqlite3_context* context, int argc, sqlite3_value** argv, bool left) {
    auto text = ValueText(argv[0]);
    std::string set = " ";
    if (argc == 2) {
        auto given = ValueText(argv[1]);
        if (!given) return sqlite3_result_null(context);
        set = *given;
    }
    if (!text) return sqlite3_result_null(context);
    // The view points into text, so text must stay alive and unchanged until ResultText has run.
    std::string_view view = *text;
    if (left) {
        size_t start = view.find_first_not_of(set);
        // When every byte belongs to the set there is no start, and substr would throw on npos.
        // The empty view takes its place, which ResultText turns into NULL.
        view = start == std::string_view::npos ? std::string_view() : view.substr(start);
    } else {
        size_t end = view.find_last_not_of(set);
        view = end == std::string_view::npos ? std::string_view() : view.substr(0, end + 1);
    }
    ResultText(context, view);
}

void Ltrim(sqlite3_context* context, int argc, sqlite3_value** argv) {
    Trim(context, argc, argv, true);
}
void Rtrim(sqlite3_context* context, int argc, sqlite3_value** argv) {
    Trim(context, argc, argv, false);
}

// Brings the text to exactly width bytes, either by filling on the chosen side or by cutting.
void Pad(sqlite3_context* context, int argc, sqlite3_value** argv, bool left) {
    auto text = ValueText(argv[0]);
    std::int64_t width;
    if (!text || !IntegerArgument(context, argv[1], &width)) return sqlite3_result_null(context);
    std::string pad = " ";
    if (argc == 3) {
        auto given = ValueText(argv[2]);
        // An empty pad must not get past this point, because the fill loop below would never grow
        // and never end.
        if (!given || given->empty()) return sqlite3_result_null(context);
        pad = *given;
    }
    // Widths outside 1 to 1000000 give NULL, which also bounds the size of the result.
    if (width < 1 || width > 1000000) return sqlite3_result_null(context);
    size_t n = static_cast<size_t>(width);
    // A text that is already long enough keeps its first n bytes for LPAD as well as RPAD.
    if (text->size() >= n) return ResultText(context, std::string_view(*text).substr(0, n));
    std::string fill;
    while (fill.size() < n - text->size()) fill += pad;
    // The loop adds whole pads and may overshoot, so the surplus is cut off. For 'AB', width 7 and
    // pad 'xyz', fill grows to 'xyzxyz' and is cut to 'xyzxy'; LPAD then gives 'xyzxyAB'.
    fill.resize(n - text->size());
    ResultText(context, left ? fill + *text : *text + fill);
}

void Lpad(sqlite3_context* context, int argc, sqlite3_value** argv) {
    Pad(context, argc, argv, true);
}
void Rpad(sqlite3_context* context, int argc, sqlite3_value** argv) {
    Pad(context, argc, argv, false);
}

// REPLACE(text, search [, replacement]): a NULL or empty search leaves the text.
void Replace(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto text = ValueText(argv[0]);
    if (!text) return sqlite3_result_null(context);
    auto search = ValueText(argv[1]);
    std::optional<std::string> replacement;
    if (argc == 3) replacement = ValueText(argv[2]);
    // This test also protects the loop below: an empty search is found at every position, so at
    // would never advance.
    if (!search || search->empty()) return ResultText(context, *text);
    // A missing or NULL replacement becomes the empty text, which removes each match.
    std::string with = replacement ? *replacement : std::string();
    std::string out;
    size_t at = 0;
    // The search goes on behind the match in the source, so inserted text is not searched again:
    // replacing 'aa' by 'a' in 'aaa' gives 'aa'.
    for (size_t found; (found = text->find(*search, at)) != std::string::npos;
         at = found + search->size()) {
        out.append(*text, at, found - at);
        out += with;
    }
    out.append(*text, at, std::string::npos);
    ResultText(context, out);
}

// The || operator and CONCAT: NULL operands count as empty texts; all empty gives NULL.
void Concat(sqlite3_context* context, int argc, sqlite3_value** argv) {
    std::string out;
    for (int i = 0; i < argc; ++i) {
        // ValueText gives nullopt for NULL, which is skipped, so 'A', NULL and 'B' join to 'AB'.
        if (auto text = ValueText(argv[i])) out += *text;
    }
    ResultText(context, out);
}

void Chr(sqlite3_context* context, int, sqlite3_value** argv) {
    std::int64_t code;
    if (!IntegerArgument(context, argv[0], &code)) return sqlite3_result_null(context);
    // Only the low eight bits count: 321 gives the same byte as 65, 'A'.
    char c = static_cast<char>(code & 0xFF);
    // The length is passed explicitly so that code 0 gives a text of one zero byte.
    // SQLITE_TRANSIENT makes SQLite copy the byte, as c ends with this call.
    sqlite3_result_text(context, &c, 1, SQLITE_TRANSIENT);
}

void Ascii(sqlite3_context* context, int, sqlite3_value** argv) {
    auto text = ValueText(argv[0]);
    if (!text || text->empty()) return sqlite3_result_null(context);
    // The cast keeps bytes from 0x80 up positive where char is signed: 0xE9 gives 233.
    sqlite3_result_int(context, static_cast<unsigned char>((*text)[0]));
}

// Returns -1 for a byte that is no hexadecimal digit, which Hextoraw turns into an error.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void Hextoraw(sqlite3_context* context, int, sqlite3_value** argv) {
    auto text = ValueText(argv[0]);
    if (!text || text->empty()) return sqlite3_result_null(context);
    // An odd number of digits gets a leading zero, so 'ABC' is read as 0A BC. The even length also
    // keeps hex[i + 1] inside the string in the loop.
    std::string hex = text->size() % 2 ? "0" + *text : *text;
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = HexDigit(hex[i]);
        int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return RaiseOracle(context, ora::kInvalidHexNumber);
        bytes += static_cast<char>(high * 16 + low);
    }
    sqlite3_result_blob(context, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void Rawtohex(sqlite3_context* context, int, sqlite3_value** argv) {
    // Other values than blobs are first turned into text and then written byte by byte, so 'AB'
    // gives '4142'. A blob skips this, because ValueText already returns its hexadecimal form.
    if (sqlite3_value_type(argv[0]) != SQLITE_BLOB) {
        auto text = ValueText(argv[0]);
        if (!text) return sqlite3_result_null(context);
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string hex;
        // The bytes must be unsigned here, since a negative char would give a negative index into
        // kHex.
        for (unsigned char c : *text) {
            hex += kHex[c >> 4];
            hex += kHex[c & 15];
        }
        return ResultText(context, hex);
    }
    ResultText(context, *ValueText(argv[0]));
}

// Oracle's LIKE: '%' any run, '_' one byte, case respected, an optional one-byte escape.
bool LikeMatch(std::string_view pattern, std::string_view text, int escape) {
    size_t p = 0, t = 0;
    // The state to return to after a mismatch: starP is the pattern position behind the last '%',
    // starT the text position where its run ends for now. Remembering only the last '%' is enough,
    // because a longer run for an earlier one could not help.
    size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            // Escape holds 0 to 255, or -1 for none, so the pattern byte must be unsigned for
            // bytes from 0x80 up to compare equal.
            unsigned char c = static_cast<unsigned char>(pattern[p]);
            // An escaped byte matches only itself. When it differs, control goes to the retry
            // below and does not reach the wildcard tests.
            if (escape >= 0 && c == escape && p + 1 < pattern.size()) {
                if (pattern[p + 1] == text[t]) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (c == '%') {
                // The run starts empty and grows only when the rest of the pattern fails.
                starP = ++p;
                starT = t;
                continue;
            } else if (c == '_' || pattern[p] == text[t]) {
                ++p;
                ++t;
                continue;
            }
        }
        // Lets the last '%' take one more byte and tries again. With '%ab' and 'aab', the first
        // try fails at the second 'a'; the retry starts at text index 1 and matches 'ab'.
        if (starP == std::string_view::npos) return false;
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == '%') ++p;
    // Once the text is used up, the pattern matches only if nothing but '%' was left of it.
    return p == pattern.size();
}

// like(pattern, text [, escape]): the function behind "text LIKE pattern [ESCAPE e]".
void Like(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto pattern = ValueText(argv[0]);
    auto text = ValueText(argv[1]);
    int escape = -1;
    if (argc == 3) {
        auto given = ValueText(argv[2]);
        // The escape is checked before the operands, so one that is not a single byte fails even
        // when the text or pattern is NULL.
        if (!given) return sqlite3_result_null(context);
        if (given->size() != 1) return RaiseOracle(context, ora::kInvalidEscapeCharacter);
        escape = static_cast<unsigned char>((*given)[0]);
    }
    // Empty operands count as NULL, so the answer is NULL and not 0, and LikeMatch only sees texts
    // of at least one byte.
    if (!pattern || !text || pattern->empty() || text->empty()) {
        return sqlite3_result_null(context);
    }
    sqlite3_result_int(context, LikeMatch(*pattern, *text, escape) ? 1 : 0);
}

}  // namespace

// SQLite chooses a function by name and argument count, so each permitted count has its own entry.
// The functions read optional arguments by argc alone and rely on these counts; a new entry must
// not allow a count its function does not handle.
int RegisterTextFunctions(sqlite3* db, FunctionContext* context) {
    static constexpr FunctionEntry kEntries[] = {
        // Texts are single-byte, so the byte forms (LENGTHB, SUBSTRB, INSTRB) and the NLS_
        // forms (whose sort or language argument changes nothing here) are the same functions.
        {"UPPER", 1, true, Upper},
        {"NLS_UPPER", 1, true, Upper},
        {"NLS_UPPER", 2, true, Upper},
        {"LOWER", 1, true, Lower},
        {"NLS_LOWER", 1, true, Lower},
        {"NLS_LOWER", 2, true, Lower},
        {"INITCAP", 1, true, Initcap},
        {"NLS_INITCAP", 1, true, Initcap},
        {"NLS_INITCAP", 2, true, Initcap},
        {"LENGTH", 1, true, Length},
        {"LENGTHB", 1, true, Length},
        {"SUBSTR", 2, true, Substr},
        {"SUBSTR", 3, true, Substr},
        {"SUBSTRB", 2, true, Substr},
        {"SUBSTRB", 3, true, Substr},
        {"INSTR", 2, true, Instr},
        {"INSTR", 3, true, Instr},
        {"INSTR", 4, true, Instr},
        {"INSTRB", 2, true, Instr},
        {"INSTRB", 3, true, Instr},
        {"INSTRB", 4, true, Instr},
        {"LTRIM", 1, true, Ltrim},
        {"LTRIM", 2, true, Ltrim},
        {"RTRIM", 1, true, Rtrim},
        {"RTRIM", 2, true, Rtrim},
        {"LPAD", 2, true, Lpad},
        {"LPAD", 3, true, Lpad},
        {"RPAD", 2, true, Rpad},
        {"RPAD", 3, true, Rpad},
        {"REPLACE", 2, true, Replace},
        {"REPLACE", 3, true, Replace},
        {"CONCAT", 2, true, Concat},
        {"OCIW32_CONCAT", -1, true, Concat},
        {"CHR", 1, true, Chr},
        {"ASCII", 1, true, Ascii},
        {"HEXTORAW", 1, true, Hextoraw},
        {"RAWTOHEX", 1, true, Rawtohex},
        {"LIKE", 2, true, Like},
        {"LIKE", 3, true, Like},
    };
    return AddFunctions(db, context, std::begin(kEntries), std::end(kEntries));
}

}  // namespace ociw32
