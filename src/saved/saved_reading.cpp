// saved_reading.cpp: the field map of a table on disk, record counts and records, and memo
// contents handed to the host.
#include "saved/saved_reading.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "frame/allocation.h"
#include "frame/message_paths.h"
#include "frame/xbase_driver.h"
#include "platform/platform.h"
#include "saved/field_map.h"
#include "saved/saved_messages.h"

namespace quex {
namespace {

// What a table field's type letter makes of its entry.
struct LetterLayout {
    std::int16_t valueType;
    std::int16_t slotSize;
    std::int16_t sourceType;
    bool known;
};

// The slot holds the field's text and its terminator, or the whole value of its value type
// however narrow the field: an N2 field still gets the 4 bytes of its integer.
std::int16_t SlotFor(std::int16_t valueType, std::int32_t width) {
    std::int32_t least = 0;
    switch (valueType) {
    case QUEX_VALUE_INTEGER:
    case QUEX_VALUE_MEMO:
    case QUEX_VALUE_BINARY: least = 4; break;
    case QUEX_VALUE_DOUBLE: least = 8; break;
    case QUEX_VALUE_DATETIME: least = 14; break;  // YYYYMMDDHHMMSS
    default: break;
    }
    return static_cast<std::int16_t>(width < least ? least : width);
}

LetterLayout LayoutOfField(std::int32_t letter, std::int16_t width, std::int32_t decimals) {
    auto layout = [width](std::int16_t valueType, std::int16_t extra, std::int16_t source) {
        return LetterLayout{valueType,
                            static_cast<std::int16_t>(SlotFor(valueType, width) + extra), source,
                            true};
    };
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'B':
    case 'G':
    case 'P': return layout(QUEX_VALUE_BINARY, 0, -1);
    case 'C':
    case 'V':
    case 'Q': return layout(QUEX_VALUE_TEXT, 1, 1);
    case 'D': return layout(QUEX_VALUE_DATE, 0, 9);
    case 'F':
    case 'Y': return layout(QUEX_VALUE_DOUBLE, 0, 8);
    case 'L': return layout(QUEX_VALUE_LOGICAL, 1, -6);
    case 'M': return layout(QUEX_VALUE_MEMO, 0, -1);
    case 'N':
        // A 32-bit integer holds every number of up to 9 digits without decimals.
        if (decimals > 0 || width > 9) return layout(QUEX_VALUE_DOUBLE, 0, 4);
        return layout(QUEX_VALUE_INTEGER, 0, 4);
    case 'I': return layout(QUEX_VALUE_INTEGER, 0, 4);
    case 'T': return layout(QUEX_VALUE_DATETIME, 0, 10);
    default: return {QUEX_VALUE_TEXT, 0, 0, false};
    }
}

// The driver's field descriptors, given back to it when the scope ends unless the success path
// gave them back itself and wants the result.
class DriverFieldInfo {
public:
    DriverFieldInfo() = default;
    ~DriverFieldInfo() {
        char ignored[QUEX_MESSAGE_BUFFER_SIZE];
        if (!givenBack_) xdb::FreeDataFileInfo(count, descriptors, ignored);
    }
    DriverFieldInfo(const DriverFieldInfo&) = delete;
    DriverFieldInfo& operator=(const DriverFieldInfo&) = delete;

    std::int32_t GiveBack(char* message) {
        givenBack_ = true;
        return xdb::FreeDataFileInfo(count, descriptors, message);
    }
    void Fetched() { givenBack_ = false; }

    std::int32_t count = 0;
    XbaseFieldDef** descriptors = nullptr;

private:
    bool givenBack_ = true;  // nothing to give back until the fetch succeeded
};

// Fills the entries of map from the descriptors. QUEX_STATUS_NO_MEMORY when a name cannot be
// allocated; QUEX_STATUS_FAILED when a field would start beyond what the host's signed offset
// holds.
QuexStatus FillEntriesFromDescriptors(FieldMap* map, XbaseFieldDef* const* descriptors,
                                      char* message) {
    std::int32_t runningOffset = 0;
    for (std::uint16_t i = 0; i < map->count; ++i) {
        FieldMapEntry* entry = map->entries[i];
        const XbaseFieldDef* field = descriptors[i];
        auto width = static_cast<std::int16_t>(field != nullptr ? field->width : 0);
        if (runningOffset > INT16_MAX) return LibraryMessagePath(kFieldBeyondOffsetText, message);
        entry->offset = static_cast<std::int16_t>(runningOffset);
        entry->declaredWidth = width;
        entry->columnPosition = static_cast<std::int16_t>(i);
        // An unknown letter keeps slot 0 while the record still holds the field's width.
        std::int16_t advance = width;
        if (i == 0) {
            // Whatever the table calls its first field, it is the record number.
            entry->name = CopyText(XDB_RECORD_NUM_NAME);
            entry->valueType = QUEX_VALUE_INTEGER;
            entry->slotSize = SlotFor(QUEX_VALUE_INTEGER, width);
            advance = entry->slotSize;
            entry->sourceType = 0;
        } else {
            const char* name = field != nullptr && field->name != nullptr ? field->name : "";
            LetterLayout layout = field != nullptr
                                      ? LayoutOfField(field->type, width, field->decimals)
                                      : LayoutOfField(0, 0, 0);
            entry->name = CopyText(name);
            entry->valueType = layout.valueType;
            if (layout.known) {
                entry->slotSize = layout.slotSize;
                entry->sourceType = layout.sourceType;
                advance = entry->slotSize;
            }
        }
        if (entry->name == nullptr) return QUEX_STATUS_NO_MEMORY;
        runningOffset += advance;
    }
    map->recordSize = static_cast<std::uint16_t>(runningOffset);
    return QUEX_OK;
}

// The decimal number at the start of text: leading blanks, an optional sign, digits; 0 when
// there is none. Reads no further than the message buffer's size.
std::int32_t LeadingNumber(const char* text) {
    std::size_t i = 0;
    const std::size_t end = QUEX_MESSAGE_BUFFER_SIZE;
    while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    while (i < end && text[i] >= '0' && text[i] <= '9') {
        if (value < INT32_MAX) value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<std::int32_t>(negative ? -value : value);
}

QuexStatus FetchTextMemo(SavedDataHandle* handle, std::int32_t reference, void** slot,
                         char* message) {
    void* data = nullptr;
    std::int32_t result = xdb::FetchPersistentMemoField(handle->MemoFile(), reference, &data,
                                                        message);
    if (result < 0) return XbaseMessagePath(result, message);
    char* copy = CopyText(data != nullptr ? static_cast<const char*>(data) : "");
    if (copy == nullptr) {
        xdb::FreePersistentMemoField(&data, message, 0);
        return QUEX_STATUS_NO_MEMORY;
    }
    *slot = copy;
    result = xdb::FreePersistentMemoField(&data, message, 0);
    if (result < 0) return XbaseMessagePath(result, message);
    return QUEX_OK;
}

// Gives the driver's binary data in *slot back to it; the driver's result. The slot then
// names nothing, also when the driver refused: what it still holds is not the host's to
// release.
std::int32_t GiveBackBinary(void** slot, char* message) {
    std::int32_t result = xdb::FreePersistentMemoField(slot, message, 1);
    *slot = nullptr;
    return result;
}

QuexStatus FetchBinaryMemo(SavedDataHandle* handle, std::int32_t reference, void** slot,
                           char* message) {
    std::int32_t result = xdb::FetchPersistentMemoField(handle->MemoFile(), reference, slot,
                                                        message);
    std::int32_t length = LeadingNumber(message);
    if (result < 0) return XbaseMessagePath(result, message);
    if (*slot == nullptr) length = 0;

    std::size_t blockSize = length < kBitmapFileHeaderSize
                                ? kBitmapFileHeaderSize
                                : static_cast<std::size_t>(length - kBitmapFileHeaderSize);
    platform::GlobalHandle block = AllocateGlobalBlock(
        platform::kGmemMoveable | platform::kGmemZeroInit | platform::kGmemDdeShare, blockSize);
    if (block == nullptr) {
        result = GiveBackBinary(slot, message);
        return result < 0 ? XbaseMessagePath(result, message) : QUEX_STATUS_NO_MEMORY;
    }
    const auto* data = static_cast<const unsigned char*>(*slot);
    std::int32_t position = FindBitmapHeader(data, length);
    if (position < 0) {
        platform::GlobalBlockFree(block);
        result = GiveBackBinary(slot, message);
        return result < 0 ? XbaseMessagePath(result, message) : QUEX_OK;
    }
    // Data too short for a whole file header after the signature gives an empty block.
    std::int32_t content = length - (position + kBitmapFileHeaderSize);
    if (content > 0) {
        void* bytes = platform::GlobalBlockLock(block);
        std::memcpy(bytes, data + position + kBitmapFileHeaderSize,
                    static_cast<std::size_t>(content));
        platform::GlobalBlockUnlock(block);
    }
    result = GiveBackBinary(slot, message);
    if (result < 0) {
        // Not handed out, so not the host's to release.
        platform::GlobalBlockFree(block);
        return XbaseMessagePath(result, message);
    }
    *slot = block;
    return QUEX_OK;
}

}  // namespace

QuexStatus ReadFieldMapFromTable(SavedDataHandle* handle, char* message) {
    DriverFieldInfo info;
    std::int32_t unread = 0;
    std::int32_t result = xdb::FetchDataFileInfo(&handle->DataFile(), &info.count, &unread,
                                                 &info.descriptors, message);
    if (result < 0) return XbaseMessagePath(result, message);
    info.Fetched();
    handle->SetFieldMap(nullptr);
    // The record number needs a first descriptor.
    if (info.count <= 0 || info.descriptors == nullptr) {
        return LibraryMessagePath(kTableWithoutFieldsText, message);
    }
    FieldMapPtr map(NewFieldMap(static_cast<std::uint16_t>(info.count)));
    if (map == nullptr) return QUEX_STATUS_NO_MEMORY;
    QuexStatus filled = FillEntriesFromDescriptors(map.get(), info.descriptors, message);
    if (filled != QUEX_OK) return filled;
    handle->SetFieldMap(map.release());
    result = info.GiveBack(message);
    if (result < 0) return XbaseMessagePath(result, message);
    return QUEX_OK;
}

std::int32_t FindBitmapHeader(const unsigned char* data, std::int32_t length) {
    if (data == nullptr) return -1;
    for (std::int32_t p = 0; p < kBitmapSearchPositions && p + 1 < length; ++p) {
        if (data[p] == 'B' && data[p + 1] == 'M') return p;
    }
    return -1;
}

QuexStatus DescribeSavedFields(SavedDataHandle* handle, FieldMap** mapSlot, char* message) {
    if (handle->fieldMap == nullptr) {
        QuexStatus status = ReadFieldMapFromTable(handle, message);
        if (status != QUEX_OK) return status;
    }
    *mapSlot = handle->fieldMap;
    return QUEX_OK;
}

void ReleaseSavedFields(SavedDataHandle* handle, FieldMap** mapSlot) {
    if (handle == nullptr || handle->fieldMap == nullptr) return;
    handle->SetFieldMap(nullptr);
    *mapSlot = nullptr;
}

QuexStatus CountSavedRecords(SavedDataHandle* handle, std::int32_t* count, char* message) {
    *count = 0;
    if (handle->appendedRecords != 1) {
        *count = handle->appendedRecords - 1;
        return QUEX_OK;
    }
    std::int32_t result = xdb::NRecurringRecordsToRead(handle->DataFile(), count, message);
    if (result < 0) return XbaseMessagePath(result, message);
    return QUEX_OK;
}

QuexStatus ReadSavedRecord(SavedDataHandle* handle, std::int32_t recordNumber, void* area,
                           std::int32_t areaSize, std::int16_t* moreRecords, char* message) {
    *moreRecords = 1;
    // The driver lays the record out by the map; one freed by the host is read again.
    if (handle->fieldMap == nullptr) {
        QuexStatus status = ReadFieldMapFromTable(handle, message);
        if (status != QUEX_OK) return status;
    }
    std::int16_t reserved = 0;
    std::int32_t number = recordNumber;  // what the driver writes here stays with us
    std::int32_t result = xdb::ReadRecordByRecnoOrKey(
        &handle->DataFile(), &handle->Tag(), nullptr, nullptr, nullptr, &reserved, area,
        handle->fieldMap->entries, areaSize, &number, moreRecords);
    if (result < 0) return XbaseMessagePath(result, message);
    return QUEX_OK;
}

QuexStatus FetchSavedMemo(SavedDataHandle* handle, std::int32_t reference, void** dataSlot,
                          char* message) {
    if (reference > 0) return FetchTextMemo(handle, reference, dataSlot, message);
    if (reference < 0) return FetchBinaryMemo(handle, reference, dataSlot, message);
    *dataSlot = nullptr;  // no memo
    return QUEX_OK;
}

void ReleaseSavedMemo(void** dataSlot) {
    if (dataSlot == nullptr) return;
    delete[] static_cast<char*>(*dataSlot);
    *dataSlot = nullptr;
}

}  // namespace quex
