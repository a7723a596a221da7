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

std::int32_t Put(SavedDataHandle* handle, const void* value, char kind, std::uint16_t field,
                 char* message) {
    return xdb::PutFieldData(handle->DataFile(), handle->MemoFile(), value, kind, field, 0,
                             message);
}

}  // namespace

QuexStatus ConvertRow(SavedDataHandle* handle, unsigned char* record, Cursor& cursor,
                      char* message) {
    const FieldMap* map = handle->fieldMap;
    for (std::uint16_t i = 1; i < map->count; ++i) {
        const FieldMapEntry* entry = map->entries[i];
        auto position = static_cast<std::uint16_t>(entry->columnPosition);
        auto offset = static_cast<std::uint16_t>(entry->offset);
        auto slotSize = static_cast<std::uint16_t>(entry->slotSize);
        // The map is laid out within its record size; a slot beyond it gets no copy.
        unsigned char* slot = offset + slotSize <= map->recordSize ? record + offset : nullptr;
        std::int32_t result = 0;
        switch (entry->valueType) {
        case QUEX_VALUE_DOUBLE: {
            double value = cursor.ReadDouble(position).value_or(0);
            const void* put = &value;
            if (slot != nullptr && slotSize >= sizeof value) {
                std::memcpy(slot, &value, sizeof value);
                put = slot;
            }
            result = Put(handle, put, 'N', position, message);
            break;
        }
        case QUEX_VALUE_TEXT: {
            const char* text = cursor.ReadText(position);
            if (slot == nullptr || slotSize == 0) {
                result = Put(handle, kEmptyText, 'C', position, message);
                break;
            }
            // The client's text never fills the row's buffer, which is the slot's size.
            std::size_t length = text != nullptr ? strnlen(text, slotSize - 1u) : 0;
            std::memcpy(slot, text != nullptr ? text : kEmptyText, length);
            slot[length] = '\0';
            result = Put(handle, slot, 'C', position, message);
            break;
        }
        case QUEX_VALUE_MEMO:
        case QUEX_VALUE_BINARY: {
            LongValue value;
            OracleCode code = cursor.ReadLongColumn(position, &value.memory, &value.length);
            // Without memory for the value the row is not saved at all, rather than with a
            // blank in its place.
            if (code == oci::kCannotBuildBuffers) return QUEX_STATUS_NO_MEMORY;
            if (code != 0) return OracleMessagePath(cursor, message);
            if (value.length == 0 || value.memory == nullptr) {
                result = Put(handle, kBlankMemo, 'M', position, message);
            } else if (entry->valueType == QUEX_VALUE_MEMO) {
                result = Put(handle, value.memory, 'M', position, message);
            } else {
                // The byte length travels as text in the message buffer's place.
                char length[16];
                std::snprintf(length, sizeof length, "%lu",
                              static_cast<unsigned long>(value.length));
                result = xdb::PutFieldData(handle->DataFile(), handle->MemoFile(), value.memory,
                                           'B', position, 0, length);
            }
            break;
        }
        default:
            break;  // a map built from a query holds no other type
        }
        if (result < 0) return XbaseMessagePath(result, message);
    }
    return QUEX_OK;
}

}  // namespace quex
