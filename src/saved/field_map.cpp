// field_map.cpp: field maps are made whole or not at all, and released with all they own.
#include "saved/field_map.h"

#include "frame/allocation.h"

namespace quex {

FieldMap* NewFieldMap(std::uint16_t count) {
    FieldMapPtr map(NewObject<FieldMap>());
    if (map == nullptr) return nullptr;
    map->entries = NewArray<FieldMapEntry*>(count);
    if (map->entries == nullptr) return nullptr;
    // The count covers the array from here on, so a failure below releases what was made.
    map->count = count;
    for (std::uint16_t i = 0; i < count; ++i) {
        FieldMapEntry* entry = NewObject<FieldMapEntry>();
        if (entry == nullptr) return nullptr;
        entry->valueType = kNewEntryValueType;
        map->entries[i] = entry;
    }
    return map.release();
}

void ReleaseFieldMap(FieldMap* map) {
    if (map == nullptr) return;
    if (map->entries != nullptr) {
        for (std::uint16_t i = 0; i < map->count; ++i) {
            FieldMapEntry* entry = map->entries[i];
            if (entry == nullptr) continue;
            delete[] entry->name;
            delete entry;
            map->entries[i] = nullptr;
        }
        delete[] map->entries;
    }
    delete map;
}

}  // namespace quex
