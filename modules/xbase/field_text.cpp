// field_text.cpp: the text of one field inside a record.
#include "field_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "byte_order.h"
#include "number_text.h"

namespace quex::xbase {

void PutBlank(const Field& field, std::uint8_t* record) {
    std::memset(record + field.offset, ' ', static_cast<std::size_t>(field.width));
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

namespace {

bool FlagBit(const Field& field, int bit, const std::uint8_t* record) {
    if (bit < 0 || field.flagsOffset < 0) return false;
    return (record[field.flagsOffset + bit / 8] >> (bit % 8) & 1) != 0;
}

std::uint64_t Load64(const std::uint8_t* p) {
    return Load32(p) | static_cast<std::uint64_t>(Load32(p + 4)) << 32;
}

// The civil date of a Julian day number (Richards' algorithm, Gregorian calendar).
void CivilDate(std::uint32_t julianDay, int* year, int* month, int* day) {
    const std::int64_t f =
        julianDay + 1401 + (((4 * std::int64_t{julianDay} + 274277) / 146097) * 3) / 4 - 38;
    const std::int64_t e = 4 * f + 3;
    const std::int64_t g = (e % 1461) / 4;
    const std::int64_t h = 5 * g + 2;
    *day = static_cast<int>((h % 153) / 5 + 1);
    *month = static_cast<int>((h / 153 + 2) % 12 + 1);
    *year = static_cast<int>(e / 1461 - 4716 + (14 - *month) / 12);
}

}  // namespace

const char* FieldText(const Field& field, const std::uint8_t* record, std::size_t* n) {
    const char* text = reinterpret_cast<const char*>(record + field.offset);
    std::size_t begin = 0;
    std::size_t end = static_cast<std::size_t>(field.width);
    // A variable-length field that is not full keeps its length in its last byte.
    if (FlagBit(field, field.lengthBit, record)) {
        const std::size_t length = record[field.offset + field.width - 1];
        if (length < end) end = length;
    }
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
    if (field.type != 'C') {
        while (begin < end && (text[begin] == ' ' || text[begin] == '\0')) ++begin;
    }
    *n = end - begin;
    return text + begin;
}

double FieldNumber(const Field& field, const std::uint8_t* record) {
    const std::uint8_t* p = record + field.offset;
    switch (field.storage) {
        case Storage::kInteger:
            return static_cast<std::int32_t>(Load32(p));
        case Storage::kCurrency:
            return static_cast<double>(static_cast<std::int64_t>(Load64(p))) / 10000;
        case Storage::kDouble: {
            const std::uint64_t bits = Load64(p);
            double v = 0;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
        case Storage::kDateTime:
        case Storage::kBinaryBlock:
            return 0;
        case Storage::kText:
            break;
    }
    double v = 0;
    if (!ParseNumber(reinterpret_cast<const char*>(record + field.offset),
                     static_cast<std::size_t>(field.width), &v)) {
        return 0;
    }
    return v;
}

bool FieldBlock(const Field& field, const std::uint8_t* record, std::uint32_t* block) {
    if (field.storage == Storage::kBinaryBlock) {
        *block = Load32(record + field.offset);
        return true;
    }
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

namespace quex::xbase {

bool FieldIsNull(const Field& field, const std::uint8_t* record) {
    return FlagBit(field, field.nullBit, record);
}

std::size_t BinaryFieldText(const Field& field, const std::uint8_t* record, char out[32]) {
    const std::uint8_t* p = record + field.offset;
    int n = 0;
    switch (field.storage) {
        case Storage::kDateTime: {
            const std::uint32_t julianDay = Load32(p);
            const std::uint32_t ms = Load32(p + 4);
            if (julianDay == 0) break;
            int year = 0, month = 0, day = 0;
            CivilDate(julianDay, &year, &month, &day);
            // To the nearest second, which the milliseconds often just miss, within the day.
            std::uint32_t seconds = ms / 1000 + (ms % 1000 >= 500 ? 1 : 0);
            if (seconds > 86399) seconds = 86399;
            n = std::snprintf(out, 32, "%04d%02d%02d%02u%02u%02u", year, month, day,
                              seconds / 3600 % 100, seconds / 60 % 60, seconds % 60);
            break;
        }
        case Storage::kInteger:
            n = std::snprintf(out, 32, "%" PRId32, static_cast<std::int32_t>(Load32(p)));
            break;
        case Storage::kCurrency: {
            const auto v = static_cast<std::int64_t>(Load64(p));
            const std::uint64_t magnitude =
                v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            n = std::snprintf(out, 32, "%s%" PRIu64 ".%04" PRIu64, v < 0 ? "-" : "",
                              magnitude / 10000, magnitude % 10000);
            break;
        }
        case Storage::kDouble:
            n = std::snprintf(out, 32, "%.17g", FieldNumber(field, record));
            break;
        case Storage::kBinaryBlock:
            n = std::snprintf(out, 32, "%" PRIu32, Load32(p));
            break;
        case Storage::kText:
            break;
    }
    if (n < 0) n = 0;
    if (n > 31) n = 31;
    out[n] = 0;
    return static_cast<std::size_t>(n);
}

}  // namespace quex::xbase
