// record_builder.cpp: values of each kind into the fields of the record being built.
#include "record_builder.h"

#include <cmath>
#include <cstring>

#include "failure.h"
#include "field_text.h"
#include "number_text.h"

namespace quex::xbase {
namespace {

// The byte length the library writes as decimal text: digits with blanks around them.
bool ParseLength(const char* text, std::size_t* n) {
    if (!text) return false;
    std::size_t i = 0;
    while (text[i] == ' ') ++i;
    if (text[i] == '+') ++i;
    // The limit is checked after each digit, so v is at most 4294967295 before the next
    // multiplication and cannot overflow 64 bits however long the text is. "4294967295" is
    // accepted, "4294967296" is not.
    std::uint64_t v = 0;
    std::size_t digits = 0;
    for (; text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        v = v * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (v > UINT32_MAX) return false;
    }
    while (text[i] == ' ') ++i;
    // An empty text, blanks alone or a lone "+" have no digits, and "12x" or "1 2" leave something
    // behind the number: all are refused, with *n untouched.
    if (digits == 0 || text[i] != '\0') return false;
    *n = static_cast<std::size_t>(v);
    return true;
}

}  // namespace

void RecordBuilder::Reset(const std::vector<Field>* fields, MemoFile* memo,
                          std::size_t recordLength, std::string path) {
    fields_ = fields;
    memo_ = memo;
    record_.assign(recordLength, ' ');
    path_ = std::move(path);
    quick_.assign(fields->size(), Quick{});
    for (std::size_t i = 0; i < fields->size(); ++i) {
        const Field& field = (*fields)[i];
        Quick& q = quick_[i];
        q.offset = field.offset;
        q.width = static_cast<std::uint16_t>(field.width);
        q.decimals = static_cast<std::uint8_t>(field.decimals);
        // A header gives widths and decimals in a byte each; any other field goes the long way.
        const bool fits = field.width >= 0 && field.width <= 255 && field.decimals >= 0 &&
                          field.decimals <= 255 && field.offset >= 0;
        if (fits && IsNumericType(field.type)) q.way = Way::kNumber;
        if (fits && field.type == 'C') q.way = Way::kText;
        // Every digit, and the point with the decimals after it, must fit the field: whole
        // numbers below 10^room do (a whole number up to 2^53 has at most 16 digits).
        const int room = field.width - (field.decimals > 0 ? field.decimals + 1 : 0);
        std::uint64_t limit = room > 0 ? 1 : 0;
        for (int d = 0; d < room && d < 17; ++d) limit *= 10;
        q.fitsBelow = room >= 17 ? UINT64_MAX : limit;
    }
}

void RecordBuilder::Clear() {
    std::memset(record_.data(), ' ', record_.size());
    // Counting up makes every stamp in numberIn_ stale at once, so WholeNumber cannot return a
    // number put into the record before.
    ++records_;
}

std::int32_t RecordBuilder::PutAny(std::uint32_t index, std::int32_t kind, const void* value,
                                   const char* length) {
    if (index >= fields_->size()) {
        return FailFormat(kBadFieldIndex, path_.c_str(), "no field %u in data file (it has %u)",
                          index, static_cast<unsigned>(fields_->size()));
    }
    const Field& f = (*fields_)[index];
    const char* name = f.name.c_str();
    if (!value) {
        return FailFormat(kBadArgument, path_.c_str(), "no value given for field %s", name);
    }
    if (f.offset < 0) return kOk;  // the record number is the record's own

    switch (kind) {
        case 'N': {
            double v = 0;
            std::memcpy(&v, value, sizeof v);
            if (IsNumericType(f.type)) {
                if (!PutNumber(f, v, record_.data())) return NumberDoesNotFit(f, v);
                quick_[index].numberIn = records_;
                quick_[index].number = v;
            } else if (f.type == 'C') {
                char text[40];  // FormatShortest writes at most 32
                PutText(f, text, FormatShortest(v, text), record_.data());
            } else {
                return FailFormat(kBadValue, path_.c_str(),
                                  "a number cannot be put into field %s of type %c", name, f.type);
            }
            return kOk;
        }
        case 'C':
        case 'M': {
            const char* text = static_cast<const char*>(value);
            const std::size_t n = std::strlen(text);
            if (IsMemoType(f.type)) return PutMemo(f, text, n);
            if (IsNumericType(f.type)) {
                double v = 0;
                if (IsBlank(text, n)) {
                    PutBlank(f, record_.data());
                } else if (ParseNumber(text, n, &v)) {
                    if (!PutNumber(f, v, record_.data())) return NumberDoesNotFit(f, v);
                } else {
                    return FailFormat(kBadValue, path_.c_str(),
                                      "\"%.40s\" is not a number for field %s", text, name);
                }
                return kOk;
            }
            PutText(f, text, n, record_.data());
            return kOk;
        }
        case 'B': {
            std::size_t n = 0;
            if (!ParseLength(length, &n)) {
                return FailFormat(
                    kBadArgument, path_.c_str(),
                    "the byte length \"%.20s\" of the value for field %s is not a number",
                    length ? length : "", name);
            }
            if (IsMemoType(f.type)) return PutMemo(f, value, n);
            return FailFormat(kBadValue, path_.c_str(),
                              "bytes cannot be put into field %s of type %c", name, f.type);
        }
        default:
            return FailFormat(kBadArgument, path_.c_str(), "unknown value kind %d for field %s",
                              static_cast<int>(kind), name);
    }
}

std::int32_t RecordBuilder::NumberDoesNotFit(const Field& field, double value) const {
    // Asterisks would read back as no number at all: the put fails and the record being
    // built keeps the field as it was.
    return FailFormat(kBadValue, path_.c_str(), "the number %.17g does not fit field %s (%c %d.%d)",
                      value, field.name.c_str(), field.type, field.width, field.decimals);
}

std::int32_t RecordBuilder::PutMemo(const Field& field, const void* data, std::size_t n) {
    // Tested before memo_, so that an empty value can be put even when the table has no memo file.
    if (n == 0) {
        PutBlank(field, record_.data());
        return kOk;
    }
    if (!memo_) {
        return FailFormat(kNoMemoFile, path_.c_str(), "table has no memo file for field %s",
                          field.name.c_str());
    }
    std::uint32_t block = 0;
    // Each put writes its content anew, and the field then refers to the block of the last one.
    // When the write fails, the field keeps what it held.
    std::int32_t rc = memo_->Write(data, n, &block);
    if (rc != kOk) return rc;
    PutBlockNumber(field, block, record_.data());
    return kOk;
}

}  // namespace quex::xbase
