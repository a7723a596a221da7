// row_layout.cpp: reading a field map into the steps of the row transfer.
#include "saved/row_layout.h"

#include "frame/allocation.h"

namespace quex {

std::unique_ptr<RowLayout> RowLayout::Make(const FieldMap& map) {
    std::unique_ptr<RowLayout> layout(NewObject<RowLayout>());
    if (layout == nullptr) return nullptr;
    layout->area_.reset(NewArray<unsigned char>(map.recordSize + 1u));
    if (layout->area_ == nullptr) return nullptr;
    const std::uint16_t count = map.count > 1 ? map.count - 1u : 0u;
    // One element at least, so that a map of "RecordNum" alone has a layout too.
    layout->steps_.reset(NewArray<FieldStep>(count > 0 ? count : 1u));
    if (layout->steps_ == nullptr) return nullptr;
    layout->count_ = count;
    for (std::uint16_t i = 0; i < count; ++i) {
        const FieldMapEntry& entry = *map.entries[i + 1];
        FieldStep& step = layout->steps_[i];
        step.valueType = entry.valueType;
        step.position = static_cast<std::uint16_t>(entry.columnPosition);
        auto offset = static_cast<std::uint16_t>(entry.offset);
        auto slotSize = static_cast<std::uint16_t>(entry.slotSize);
        // The map is laid out within its record size; a slot beyond it gets no copy.
        if (offset + slotSize <= map.recordSize) {
            step.slot = layout->area_.get() + offset;
            step.slotSize = slotSize;
        } else {
            step.slot = nullptr;
            step.slotSize = 0;
        }
    }
    return layout;
}

}  // namespace quex
