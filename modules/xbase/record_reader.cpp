// record_reader.cpp: a record's fields into the host's area, by value type.
#include "record_reader.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "failure.h"
#include "field_text.h"

namespace quex::xbase {
namespace {

// Casting NaN or a value outside the range to an integer is undefined in C++, so these are settled
// first: 3e9 gives 2147483647. Other values are cut toward zero, -2.9 to -2.
std::int32_t ToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

void StoreText(std::uint8_t* slot, std::size_t room, const void* text, std::size_t n) {
    if (n > room) n = room;
    // An empty text may come with a null pointer, which memcpy must not be given even for 0 bytes.
    if (n > 0) std::memcpy(slot, text, n);
    // Five bytes in a slot of 8 are ended at index 5 and the last two bytes keep their old
    // content; five bytes in a slot of 5 get no terminator.
    if (n < room) slot[n] = 0;
}

}  // namespace

std::int32_t RecordReader::Read(DataFile& data, MemoFile* memo, const std::vector<Field>& fields,
                                std::uint32_t record, std::uint32_t number, std::uint8_t* area,
                                std::int32_t areaSize, FieldMapEntry* const* entries) {
    // The whole record is read before any slot is written, so a failed read leaves the area as it
    // was. An error met later, at a memo field, leaves the slots before it filled.
    record_.resize(data.RecordLength());
    std::int32_t rc = data.Read(record, record_.data());
    if (rc != kOk) return rc;
    const auto count = static_cast<std::int32_t>(fields.size());
    for (std::int32_t i = 0; i < count; ++i) {
        const FieldMapEntry* e = entries[i];
        if (!e) continue;
        // The entry's own position picks the field, not its place i in entries, so the entries may
        // come in any order.
        const std::int32_t position = e->columnPosition;
        const std::int32_t offset = e->offset;
        const std::int32_t slot = e->slotSize;
        if (position < 0 || position >= count || offset < 0 || slot <= 0 || offset >= areaSize) {
            continue;
        }
        // Comparing with areaSize - offset avoids the sum offset + slot, which could overflow.
        // With an area of 100, an offset of 90 and a slot of 20, room is 10.
        const auto room =
            static_cast<std::size_t>(slot < areaSize - offset ? slot : areaSize - offset);
        std::uint8_t* to = area + offset;
        const Field& f = fields[static_cast<std::size_t>(position)];
        // The record number has no bytes in the record, so each branch must test this before it
        // uses f to look into record_.
        const bool isRecordNumber = f.offset < 0;
        const std::int16_t type = e->valueType;
        // A null value reads as a blank field would: 0, no memo, an empty text.
        if (!isRecordNumber && FieldIsNull(f, record_.data())) {
            const bool binary =
                type == QUEX_VALUE_INTEGER || type == QUEX_VALUE_MEMO || type == QUEX_VALUE_BINARY;
            if (type == QUEX_VALUE_DOUBLE) {
                const double zero = 0;
                // A slot too small for a binary value is left untouched, never filled in part; the
                // same holds for the integers and references below.
                if (room >= sizeof zero) std::memcpy(to, &zero, sizeof zero);
            } else if (binary) {
                const std::int32_t zero = 0;
                if (room >= sizeof zero) std::memcpy(to, &zero, sizeof zero);
            } else {
                StoreText(to, room, "", 0);
            }
            continue;
        }

        if (type == QUEX_VALUE_INTEGER) {
            // The host sees number, not record: Table::ReadInto passes the place in the file
            // separately, and the two can differ.
            const std::int32_t v = isRecordNumber ? static_cast<std::int32_t>(number)
                                                  : ToInt32(FieldNumber(f, record_.data()));
            if (room >= sizeof v) std::memcpy(to, &v, sizeof v);
        } else if (type == QUEX_VALUE_DOUBLE) {
            const double v = isRecordNumber ? number : FieldNumber(f, record_.data());
            if (room >= sizeof v) std::memcpy(to, &v, sizeof v);
        } else if (type == QUEX_VALUE_MEMO || type == QUEX_VALUE_BINARY) {
            std::uint32_t block = 0;
            // The reference is signed, so a block above INT32_MAX cannot be expressed. The record
            // number and fields that are no memo keep block 0, which means no memo.
            if (!isRecordNumber && IsMemoType(f.type) &&
                (!FieldBlock(f, record_.data(), &block) || block > INT32_MAX)) {
                return FailFormat(kDamagedTable, data.path().c_str(),
                                  "field %s of record %u holds no memo block number",
                                  f.name.c_str(), record);
            }
            // The sign follows the value type the entry asks for, not the field's type: block 12
            // becomes 12 or -12.
            const std::int32_t v = type == QUEX_VALUE_MEMO ? static_cast<std::int32_t>(block)
                                                           : -static_cast<std::int32_t>(block);
            if (room >= sizeof v) std::memcpy(to, &v, sizeof v);
        } else if (isRecordNumber) {
            // The largest 32-bit number has ten digits, so the text and its terminator fit.
            char text[16];
            const int n = std::snprintf(text, sizeof text, "%u", number);
            StoreText(to, room, text, static_cast<std::size_t>(n));
        } else if (IsMemoType(f.type)) {
            std::uint32_t block = 0;
            // content owns the memo's bytes until this branch ends; StoreText copies what fits the
            // slot before they are released.
            MemoData content;
            if (FieldBlock(f, record_.data(), &block) && block != 0 && memo) {
                rc = memo->Read(block, &content);
                if (rc != kOk) return rc;
            }
            StoreText(to, room, content.bytes.get(), content.size);
        } else if (f.storage != Storage::kText) {
            // Fields not stored as text have no characters in the record to copy, so their text is
            // made here first.
            char text[32];
            const std::size_t n = BinaryFieldText(f, record_.data(), text);
            StoreText(to, room, text, n);
        } else {
            std::size_t n = 0;
            const char* text = FieldText(f, record_.data(), &n);
            StoreText(to, room, text, n);
        }
    }
    return kOk;
}

}  // namespace quex::xbase
