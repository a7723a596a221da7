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
#include <string>
#include <vector>

#include "data_file.h"
#include "memo_file.h"

namespace quex::xbase {

class RecordBuilder {
public:
    // fields are numbered as the host numbers them: one whose offset is negative stands for
    // the record number itself, and putting it changes nothing. memo is null for a table
    // without a memo file. path names the table in messages.
    void Reset(const std::vector<Field>* fields, MemoFile* memo, std::size_t recordLength,
               std::string path);
    std::int32_t Put(std::uint32_t index, std::int32_t kind, const void* value, const char* length);
    const std::uint8_t* bytes() const { return record_.data(); }
    // True when the field was last put, since the last Clear, as a whole number from 0 to
    // 2^53 whose digits fit the field in full (so its text is that number's digits); the
    // number in *value. Spares reading the number back from the text.
    bool WholeNumber(std::uint32_t index, std::uint64_t* value) const;
    // Every field blank, the record live.
    void Clear();

private:
    std::int32_t PutAny(std::uint32_t index, std::int32_t kind, const void* value,
                        const char* length);
    std::int32_t PutMemo(const Field& field, const void* data, std::size_t n);
    std::int32_t NumberDoesNotFit(const Field& field, double value) const;

    const std::vector<Field>* fields_ = nullptr;
    MemoFile* memo_ = nullptr;
    std::vector<std::uint8_t> record_;
    std::string path_;
    // Per field: the record (counted by Clear) in which a number was last put into it, and
    // that number.
    std::uint64_t records_ = 1;
    std::vector<std::uint64_t> numberIn_;
    std::vector<double> number_;
    // Per field: the whole numbers below this fit it with all their digits.
    std::vector<std::uint64_t> fitsBelow_;
};

}  // namespace quex::xbase

#endif  // QUEX_XBASE_RECORD_BUILDER_H
