// field_text.cpp: the text of one field inside a record.
#include "field_text.h"

#include <cstring>

#include "number_text.h"

namespace quex::xbase {

bool IsNumericType(char type) { return type == 'N' || type == 'F'; }

bool IsMemoType(char type) { return type == 'M' || type == 'B' || type == 'G' || type == 'P'; }

void PutBlank(const Field& field, std::uint8_t* record) {
    std::memset(record + field.offset, ' ', static_cast<std::size_t>(field.width));
}

void PutText(const Field& field, const char* text, std::size_t n, std::uint8_t* record) {
    const auto width = static_cast<std::size_t>(field.width);
    if (n > width) n = width;
    std::memcpy(record + field.offset, text, n);
    std::memset(record + field.offset + n, ' ', width - n);
}

void PutNumber(const Field& field, double value, std::uint8_t* record) {
    FormatNumericField(value, field.width, field.decimals,
                       reinterpret_cast<char*>(record + field.offset));
}

void PutBlockNumber(const Field& field, std::uint32_t block, std::uint8_t* record) {
    char* out = reinterpret_cast<char*>(record + field.offset);
    std::memset(out, ' ', static_cast<std::size_t>(field.width));
    char* p = out + field.width;
    do {
        *--p = static_cast<char>('0' + block % 10);
        block /= 10;
    } while (block != 0 && p > out);
}

const char* FieldText(const Field& field, const std::uint8_t* record, std::size_t* n) {
    const char* text = reinterpret_cast<const char*>(record + field.offset);
    std::size_t begin = 0;
    std::size_t end = static_cast<std::size_t>(field.width);
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
    if (field.type != 'C') {
        while (begin < end && (text[begin] == ' ' || text[begin] == '\0')) ++begin;
    }
    *n = end - begin;
    return text + begin;
}

double FieldNumber(const Field& field, const std::uint8_t* record) {
    double v = 0;
    if (!ParseNumber(reinterpret_cast<const char*>(record + field.offset),
                     static_cast<std::size_t>(field.width), &v)) {
        return 0;
    }
    return v;
}

bool FieldBlock(const Field& field, const std::uint8_t* record, std::uint32_t* block) {
    std::size_t n = 0;
    const char* text = FieldText(field, record, &n);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (v > UINT32_MAX) return false;
    }
    *block = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace quex::xbase
