// row_layout.h: a field map's result columns as the row transfer reads them, taken from the
// map once rather than for every row, with the record area the transfer converts into.
//
// A RowLayout is made from one field map and does not follow later changes to it: the
// saved-data handle makes a new one whenever its map is replaced (saved_data_handle.h). For
// each entry from 1 onward it keeps the value type, the column position, and the entry's slot
// in the record area when the slot lies within the map's record size (else none). It owns
// its step array and its area.
#ifndef QUEX_SAVED_ROW_LAYOUT_H
#define QUEX_SAVED_ROW_LAYOUT_H

#include <cstdint>
#include <memory>

#include "quex/quex.h"

namespace quex {

// One result column of the record.
struct FieldStep {
    std::int16_t valueType;  // the entry's QUEX_VALUE_*
    std::uint16_t position;  // the entry's column position, the driver's field index
    unsigned char* slot;     // the entry's slot in the record area, or null
    std::uint16_t slotSize;  // 0 when slot is null
};

class RowLayout {
public:
    // The layout of map, or null when memory for it cannot be had.
    static std::unique_ptr<RowLayout> Make(const FieldMap& map);

    // A layout without steps or area; Make fills one.
    RowLayout() = default;
    RowLayout(const RowLayout&) = delete;
    RowLayout& operator=(const RowLayout&) = delete;

    const FieldStep* begin() const { return steps_.get(); }
    const FieldStep* end() const { return steps_.get() + count_; }

private:
    std::unique_ptr<FieldStep[]> steps_;
    std::uint16_t count_ = 0;
    std::unique_ptr<unsigned char[]> area_;  // the record size + 1 bytes
};

}  // namespace quex

#endif  // QUEX_SAVED_ROW_LAYOUT_H
