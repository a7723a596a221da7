// value_conversion.cpp: one XDBPutFieldData per result column of the current row.
#include "transfer/value_conversion.h"

#include <cstdio>
#include <cstring>

#include "frame/message_paths.h"
#include "frame/xbase_driver.h"
#include "platform/platform.h"

namespace quex {
namespace {

constexpr char kBlankMemo[] = " ";
constexpr char kEmptyText[] = "";
constexpr double kAbsentNumber = 0;
// A long value's locked global memory block, unlocked and released when the scope ends.
class LongValue {
public:
    LongValue() = default;
    ~LongValue() {
        if (memory == nullptr) return;
        platform::GlobalHandle block = platform::GlobalBlockHandleOf(memory);
        platform::GlobalBlockUnlock(block);
        platform::GlobalBlockFree(block);
    }
    LongValue(const LongValue&) = delete;
    LongValue& operator=(const LongValue&) = delete;

    void* memory = nullptr;
    std::uint32_t length = 0;
};

// The text to put for a column whose slot has slotSize bytes: the client's own terminated
// text where it ends within them (the driver reads no further than its terminator), else its
// first slotSize - 1 characters, cut into the slot.
const char* TextToPut(const char* text, unsigned char* slot, std::uint16_t slotSize) {
    if (text == nullptr) return kEmptyText;
    // A zero in the slot's last byte ends the text within it, whatever lies before. That byte
    // is other than zero only once a value filled the slot without a terminator (the arrays
    // start zeroed, and a shorter value ends before it); only then is the slot searched.
    if (text[slotSize - 1u] == '\0' || std::memchr(text, 0, slotSize) != nullptr) return text;
    std::memcpy(slot, text, slotSize - 1u);
    slot[slotSize - 1u] = '\0';
    return reinterpret_cast<const char*>(slot);
}

// Puts the current row's long value of step's column: QUEX_OK, or the status that ends the
// row. Apart from the loop of ConvertRow, whose texts and numbers need no block of their own.
[[gnu::noinline]] QuexStatus PutLongValue(const FieldStep& step, const xdb::FieldPutter& put,
                                          Cursor& cursor, char* message) {
    const std::uint16_t position = step.position;
    LongValue value;
    OracleCode code = cursor.ReadLongColumn(position, &value.memory, &value.length);
    // Without memory for the value the row is not saved at all, rather than with a blank in
    // its place.
    if (code == oci::kCannotBuildBuffers) return QUEX_STATUS_NO_MEMORY;
    if (code != 0) return OracleMessagePath(cursor, message);
    std::int32_t result;
    if (value.length == 0 || value.memory == nullptr) {
        result = put.Put(kBlankMemo, 'M', position, message);
    } else if (step.valueType == QUEX_VALUE_MEMO) {
        result = put.Put(value.memory, 'M', position, message);
    } else {
        // The byte length travels as text in the message buffer's place.
        char length[16];
        std::snprintf(length, sizeof length, "%lu", static_cast<unsigned long>(value.length));
        result = put.Put(value.memory, 'B', position, length);
    }
    return result < 0 ? XbaseMessagePath(result, message) : QUEX_OK;
}

}  // namespace

QuexStatus ConvertRow(const RowLayout& layout, const xdb::FieldPutter& put, Cursor& cursor,
                      char* message) {
    // Reading a long value leaves the row where it is: one view serves the whole row.
    const RowValues row = cursor.CurrentRow();
    for (const FieldStep& step : layout) {
        const std::uint16_t position = step.position;
        const void* value;
        std::int32_t kind;
        if (step.valueType == QUEX_VALUE_DOUBLE) {
            // The driver reads the 8 bytes where the client left them.
            value = row.DoubleBytes(position);
            if (value == nullptr) value = &kAbsentNumber;
            kind = 'N';
        } else if (step.valueType == QUEX_VALUE_TEXT) {
            // The row's buffer of a text column is its slot's size.
            value = step.slotSize == 0 ? kEmptyText
                                       : TextToPut(row.Text(position), step.slot, step.slotSize);
            kind = 'C';
        } else if (step.valueType == QUEX_VALUE_MEMO || step.valueType == QUEX_VALUE_BINARY) {
            QuexStatus status = PutLongValue(step, put, cursor, message);
            if (status != QUEX_OK) return status;
            continue;
        } else {
            continue;  // a map built from a query holds no other type
        }
        std::int32_t result = put.Put(value, kind, position, message);
        if (result < 0) return XbaseMessagePath(result, message);
    }
    return QUEX_OK;
}

}  // namespace quex
