// handed_out.h: memory the driver hands to its caller until the caller gives it back.
//
// Field descriptors (XDBFetchDataFileInfo) and memo contents (XDBFetchPersistentMemoField)
// are allocated here and released only through this list, so a pointer that did not come
// from the driver, or comes back twice, is refused instead of freed.
#ifndef QUEX_XBASE_HANDED_OUT_H
#define QUEX_XBASE_HANDED_OUT_H

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "xbase/xdb.h"

namespace quex::xbase {

class HandedOut {
public:
    static HandedOut& Instance();
    ~HandedOut();

    // A descriptor array of count fields; null when memory runs out.
    XbaseFieldDef** NewDescriptors(std::size_t count);
    // Releases an array from NewDescriptors; false for any other pointer.
    bool FreeDescriptors(XbaseFieldDef** descriptors);

    // Takes over a block allocated with new[] for the caller.
    void KeepMemo(std::uint8_t* memo);
    bool FreeMemo(void* memo);

private:
    std::unordered_map<XbaseFieldDef**, std::size_t> descriptors_;
    std::unordered_map<void*, std::uint8_t*> memos_;
};

}  // namespace quex::xbase

#endif  // QUEX_XBASE_HANDED_OUT_H
