// field_map.h: making and releasing the field map that lays out one saved-data record.
//
// FieldMap and FieldMapEntry are the host's records of quex.h: one entry per field, the
// "RecordNum" field first, then one per result column in select-list order. A map owns its
// entry array, its entries and their names, all allocated with new / new[] through
// frame/allocation.h, and is released only by ReleaseFieldMap.
#ifndef QUEX_SAVED_FIELD_MAP_H
#define QUEX_SAVED_FIELD_MAP_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "quex/quex.h"

namespace quex {

// The value-type code of a new entry and of every text field.
constexpr std::int16_t kNewEntryValueType = QUEX_VALUE_TEXT;

// A map with count entries, each new (no name, QUEX_VALUE_TEXT, every later field 0), and
// record size 0. Null when any allocation fails; nothing is left allocated then.
FieldMap* NewFieldMap(std::uint16_t count);

// Releases map (null does nothing), every entry that its array holds and their names.
void ReleaseFieldMap(FieldMap* map);

struct FieldMapRelease {
    void operator()(FieldMap* map) const { ReleaseFieldMap(map); }
};
// A map owned by a scope until it is handed on with release().
using FieldMapPtr = std::unique_ptr<FieldMap, FieldMapRelease>;

}  // namespace quex

#endif  // QUEX_SAVED_FIELD_MAP_H
