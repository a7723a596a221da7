// saved_data_reader.h: reading saved data back as a host does, through the reading entries of
// the library (FetchSavedDataInfo, GetNRecordsInSavedData, ReadSavedData and the memo
// entries), into plain values a test compares.
#ifndef QUEX_TESTS_SUPPORT_SAVED_DATA_READER_H
#define QUEX_TESTS_SUPPORT_SAVED_DATA_READER_H

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "quex/quex.h"

#if defined(_WIN32)
#include <windows.h>
#else
// The global-memory functions the library exports for hosts on POSIX.
extern "C" {
void* GlobalLock(void* handle);
int GlobalUnlock(void* handle);
void* GlobalFree(void* handle);
std::size_t GlobalSize(void* handle);
}
#endif

namespace quex::test {

// One value: a number, a text, bytes, or nothing.
struct Cell {
    enum Kind { kNull, kNumber, kText, kBlob };
    Kind kind = kNull;
    double number = 0;
    std::string bytes;

    static Cell Null() { return {}; }
    static Cell Number(double value) { return {kNumber, value, {}}; }
    static Cell Text(std::string text) { return {kText, 0, std::move(text)}; }
    static Cell Blob(std::string bytes) { return {kBlob, 0, std::move(bytes)}; }

    bool operator==(const Cell& other) const {
        return kind == other.kind && number == other.number && bytes == other.bytes;
    }
    friend void PrintTo(const Cell& cell, std::ostream* out) {
        switch (cell.kind) {
        case kNull: *out << "null"; break;
        case kNumber: *out << cell.number; break;
        case kText:
            *out << "text(" << cell.bytes.size() << ") \""
                 << (cell.bytes.size() > 60 ? cell.bytes.substr(0, 60) + "..." : cell.bytes)
                 << "\"";
            break;
        case kBlob: *out << "bytes(" << cell.bytes.size() << ")"; break;
        }
    }
};

struct SavedRecord {
    std::int32_t number = 0;  // "RecordNum"
    std::vector<Cell> values; // the other fields in order
};

// The content of a memo field by its reference: a text memo's text, a binary memo's block
// bytes; null when the library hands out nothing.
inline Cell MemoValue(SavedDataHandle* handle, std::int32_t reference, char* message) {
    void* data = nullptr;
    QuexStatus status = FetchSDPersistentMemoField(handle, &reference, &data, message);
    EXPECT_EQ(status, QUEX_OK) << message;
    if (data == nullptr) return Cell::Null();
    if (reference > 0) {
        Cell text = Cell::Text(static_cast<const char*>(data));
        FreeSDPersistentMemoField(nullptr, &data, nullptr);
        EXPECT_EQ(data, nullptr);
        return text;
    }
    std::size_t size = GlobalSize(data);
    const char* bytes = static_cast<const char*>(GlobalLock(data));
    Cell blob = Cell::Blob(std::string(bytes != nullptr ? bytes : "", bytes != nullptr ? size : 0));
    GlobalUnlock(data);
    EXPECT_EQ(GlobalFree(data), nullptr);
    return blob;
}

// Every record of the saved data of handle, read by number until the driver says there is no
// such record; names receives the field map's names when given.
inline std::vector<SavedRecord> ReadAllRecords(SavedDataHandle* handle,
                                               std::vector<std::string>* names, char* message) {
    std::vector<SavedRecord> records;
    FieldMap* map = nullptr;
    EXPECT_EQ(FetchSavedDataInfo(nullptr, handle, &map, message), QUEX_OK) << message;
    if (map == nullptr) return records;
    if (names != nullptr) {
        names->clear();
        for (std::uint16_t i = 0; i < map->count; ++i) names->push_back(map->entries[i]->name);
    }
    std::int32_t count = -1;
    EXPECT_EQ(GetNRecordsInSavedData(nullptr, handle, &count, message), QUEX_OK) << message;
    std::vector<unsigned char> area(map->recordSize);
    for (std::int32_t number = 1;; ++number) {
        std::memset(area.data(), 0, area.size());
        std::int16_t more = 0;
        EXPECT_EQ(ReadSavedData(nullptr, handle, number, area.data(),
                                static_cast<std::int32_t>(area.size()), &more, message),
                  QUEX_OK) << message;
        if (more == 0) break;
        if (number > count + 1) {
            ADD_FAILURE() << "more records than the count of " << count;
            break;
        }
        SavedRecord record;
        for (std::uint16_t i = 0; i < map->count; ++i) {
            const FieldMapEntry& entry = *map->entries[i];
            const unsigned char* slot = area.data() + entry.offset;
            std::int32_t integer = 0;
            double number = 0;
            switch (entry.valueType) {
            case QUEX_VALUE_INTEGER:
                std::memcpy(&integer, slot, sizeof integer);
                if (i == 0) {
                    record.number = integer;
                    continue;
                }
                record.values.push_back(Cell::Number(integer));
                break;
            case QUEX_VALUE_DOUBLE:
                std::memcpy(&number, slot, sizeof number);
                record.values.push_back(Cell::Number(number));
                break;
            case QUEX_VALUE_MEMO:
            case QUEX_VALUE_BINARY:
                std::memcpy(&integer, slot, sizeof integer);
                record.values.push_back(MemoValue(handle, integer, message));
                break;
            default:
                record.values.push_back(
                    Cell::Text(std::string(reinterpret_cast<const char*>(slot),
                                           strnlen(reinterpret_cast<const char*>(slot),
                                                   static_cast<std::size_t>(entry.slotSize)))));
                break;
            }
        }
        records.push_back(record);
    }
    EXPECT_EQ(static_cast<std::int32_t>(records.size()), count);
    return records;
}

}  // namespace quex::test

#endif  // QUEX_TESTS_SUPPORT_SAVED_DATA_READER_H
