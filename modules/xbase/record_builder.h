// record_builder.h: the record being put together, field by field, before it is appended.
//
// Put takes a value in one of the kinds the library hands over ('N' an 8-byte double, 'C'
// and 'M' a terminated text, 'B' bytes whose length comes as decimal text) and writes it into
// the field as its type asks (see field_text.h). A text or bytes for a memo field (M, B) go
// into the memo file at once and the field receives the block number; an empty one leaves
// the field blank. Fields that are not put stay blank.
//
// The fields and the memo file given to Reset must outlive the builder's use of them.
#ifndef QUEX_XBASE_RECORD_BUILDER_H
#define QUEX_XBASE_RECORD_BUILDER_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data_file.h"
#include "memo_file.h"
#include "fixed_text.h"
#include "number_text.h"
#include "short_copy.h"

namespace quex::xbase {

class RecordBuilder {
public:
    // fields are numbered as the host numbers them: one whose offset is negative stands for
    // the record number itself, and putting it changes nothing. memo is null for a table
    // without a memo file. path names the table in messages.
    void Reset(const std::vector<Field>* fields, MemoFile* memo, std::size_t recordLength,
               std::string path);
    std::int32_t Put(std::uint32_t index, std::int32_t kind, const void* value,
                     const char* length) {
        // The two puts of nearly every value, a number into a numeric field and a text into a
        // character field, are decided here with the fewest questions, from what Reset worked
        // out for each field; PutAny answers the rest, and every failure.
        if (index < quick_.size() && value) {
            Quick& q = quick_[index];
            char* out = reinterpret_cast<char*>(record_.data()) + q.offset;
            if (kind == 'N' && q.way == Way::kNumber) {
                double v = 0;
                std::memcpy(&v, value, sizeof v);
                if (FormatFixedQuick(v, q.width, q.decimals, out)) {
                    q.numberIn = records_;
                    q.number = v;
                    return 0;
                }
            } else if (kind == 'C' && q.way == Way::kText) {
                const char* text = static_cast<const char*>(value);
                PutShortText(text, std::strlen(text), static_cast<std::size_t>(q.width), out);
                return 0;
            }
        }
        return PutAny(index, kind, value, length);
    }
    const std::uint8_t* bytes() const { return record_.data(); }
    // True when the field was last put, since the last Clear, as a whole number from 0 to
    // 2^53 whose digits fit the field in full (so its text is that number's digits); the
    // number in *value. Spares reading the number back from the text.
    bool WholeNumber(std::uint32_t index, std::uint64_t* value) const {
        if (index >= quick_.size() || quick_[index].numberIn != records_) return false;
        const double v = quick_[index].number;
        if (!(v >= 0 && v <= 9007199254740992.0)) return false;
        // In that range a whole number converts both ways exactly, and only a whole number
        // does.
        const auto whole = static_cast<std::uint64_t>(v);
        if (static_cast<double>(whole) != v || whole >= quick_[index].fitsBelow) return false;
        *value = whole;
        return true;
    }
    // Every field blank, the record live.
    void Clear();

private:
    std::int32_t PutAny(std::uint32_t index, std::int32_t kind, const void* value,
                        const char* length);
    std::int32_t PutMemo(const Field& field, const void* data, std::size_t n);
    std::int32_t NumberDoesNotFit(const Field& field, double value) const;

    // How Put writes a field without asking PutAny.
    enum class Way : std::uint8_t {
        kNumber,  // N, F: a number by FormatFixedQuick
        kText,    // C: a text
        kOther,   // everything else, and the record number
    };
    // 32 bytes, so that finding a field's entry takes a shift.
    struct Quick {
        std::int32_t offset = 0;
        std::uint16_t width = 0;
        std::uint8_t decimals = 0;
        Way way = Way::kOther;
        // The record (counted by Clear) in which a number was last put into the field, and
        // that number.
        std::uint64_t numberIn = 0;
        double number = 0;
        // The whole numbers below this fit the field with all their digits.
        std::uint64_t fitsBelow = 0;
    };

    const std::vector<Field>* fields_ = nullptr;
    MemoFile* memo_ = nullptr;
    std::vector<std::uint8_t> record_;
    std::string path_;
    std::uint64_t records_ = 1;
    std::vector<Quick> quick_;  // one for each field
};

}  // namespace quex::xbase

#endif  // QUEX_XBASE_RECORD_BUILDER_H
