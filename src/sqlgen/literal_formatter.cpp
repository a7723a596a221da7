// literal_formatter.cpp: strings, dates, date-times, dates as text and numbers.
#include "sqlgen/literal_formatter.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "quex/quex.h"

namespace quex::sqlgen {

namespace {

std::string_view TextOf(const char* text) { return text != nullptr ? text : std::string_view(); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void PutBody(TextWriter& out, std::string_view text) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\'') continue;
        out.Put(text.substr(run, i + 1 - run));
        out.Put('\'');
        run = i + 1;
    }
    out.Put(text.substr(run));
}

// The decimal integer at characters [start, start + width) of text (from 0), read as atoi
// reads it but never past those positions nor past the end of the text.
long ReadNumberAt(std::string_view text, std::size_t start, std::size_t width) {
    if (start >= text.size()) return 0;
    const std::string_view field = text.substr(start, width);
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    long value = 0;
    for (; i < field.size() && IsDigit(field[i]); ++i) value = value * 10 + (field[i] - '0');
    return negative ? -value : value;
}

void PutDecimal(TextWriter& out, long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.Put(std::string_view(digits, result.ptr - digits));
}

void PutQuotedString(TextWriter& out, std::string_view text, bool addPercent) {
    out.Put('\'');
    PutBody(out, text);
    if (addPercent) out.Put('%');
    out.Put('\'');
}

}  // namespace

void PutStringBody(TextWriter& out, const char* text) { PutBody(out, TextOf(text)); }

void PutDateLiteral(TextWriter& out, const char* text) {
    std::int16_t year = 1900;
    std::uint16_t month = 1;
    std::uint16_t day = 1;
    if (text != nullptr) {
        const std::string_view value(text);
        // The widths the fields are read at: a signed 16-bit year, unsigned 16-bit month and day.
        year = static_cast<std::int16_t>(ReadNumberAt(value, 6, 4));
        month = static_cast<std::uint16_t>(ReadNumberAt(value, 12, 2));
        day = static_cast<std::uint16_t>(ReadNumberAt(value, 16, 2));
    }
    out.Put("TO_DATE ('");
    PutDecimal(out, year);
    out.Put('/');
    PutDecimal(out, month);
    out.Put('/');
    PutDecimal(out, day);
    out.Put("', 'YYYY/MM/DD')");
}

void PutDateTimeLiteral(TextWriter& out, const char* text) {
    out.Put("{ts '");
    PutBody(out, TextOf(text));
    out.Put("0'}");
}

void PutDateTextLiteral(TextWriter& out, const char* text) {
    std::string_view value = TextOf(text);
    // The cut comes before the quotes are doubled, so it never splits a doubled quote, and it
    // takes only the value's own characters.
    value.remove_suffix(value.size() < 3 ? value.size() : 3);
    out.Put("TO_DATE('");
    PutBody(out, value);
    out.Put("')");
}

bool IsNumericLiteral(const char* text) {
    if (text == nullptr) return false;
    const char* p = text;
    while (*p == ' ') ++p;
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    for (; IsDigit(*p); ++p) digits = true;
    if (*p == '.') {
        for (++p; IsDigit(*p); ++p) digits = true;
    }
    if (!digits) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!IsDigit(*p)) return false;
        while (IsDigit(*p)) ++p;
    }
    return *p == '\0';
}

void PutValueLiteral(TextWriter& out, std::uint16_t dataType, const char* text) {
    switch (dataType) {
        case QUEX_DATA_STRING:
            PutQuotedString(out, TextOf(text), false);
            return;
        case QUEX_DATA_DATE:
        case QUEX_DATA_DATETIME:
            // Already the literal the build stored in the value (stored_literals.h).
            out.Put(TextOf(text));
            return;
        case QUEX_DATA_DATE_TEXT:
            PutDateTextLiteral(out, text);
            return;
        default:
            if (IsNumericLiteral(text)) {
                out.Put(text);
            } else {
                PutQuotedString(out, TextOf(text), false);
            }
            return;
    }
}

void PutPatternValue(TextWriter& out, std::uint16_t dataType, const char* text, bool addPercent) {
    if (dataType == QUEX_DATA_DATE_TEXT) {
        PutDateTextLiteral(out, text);
        if (addPercent) out.Put('%');
        return;
    }
    PutQuotedString(out, TextOf(text), addPercent);
}

}  // namespace quex::sqlgen
