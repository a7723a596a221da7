// handed_out.cpp: descriptors and memo copies lent to the caller.
#include "handed_out.h"

#include <new>

namespace quex::xbase {
namespace {

// Frees each name, then its descriptor, then the array; count must cover only slots that have been
// filled.
void DeleteDescriptors(XbaseFieldDef** descriptors, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (descriptors[i]) delete[] descriptors[i]->name;
        delete descriptors[i];
    }
    delete[] descriptors;
}

}  // namespace

HandedOut& HandedOut::Instance() {
    // Built on the first call; its destructor frees whatever was never given back when the program
    // ends.
    static HandedOut handedOut;
    return handedOut;
}

HandedOut::~HandedOut() {
    for (auto& [descriptors, count] : descriptors_) DeleteDescriptors(descriptors, count);
    for (auto& [key, memo] : memos_) delete[] memo;
}

XbaseFieldDef** HandedOut::NewDescriptors(std::size_t count) {
    auto* descriptors = new (std::nothrow) XbaseFieldDef*[count];
    if (!descriptors) return nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        // Zeroed, so a name not yet set is null and can be freed at any time.
        descriptors[i] = new (std::nothrow) XbaseFieldDef{};
        if (!descriptors[i]) {
            // Slots from i on are uninitialised: a failure at i = 3 frees descriptors 0 to 2 and
            // the array.
            DeleteDescriptors(descriptors, i);
            return nullptr;
        }
    }
    descriptors_.emplace(descriptors, count);
    return descriptors;
}

bool HandedOut::FreeDescriptors(XbaseFieldDef** descriptors) {
    auto found = descriptors_.find(descriptors);
    // Only the address is compared, so an unknown pointer is never read.
    if (found == descriptors_.end()) return false;
    DeleteDescriptors(descriptors, found->second);
    descriptors_.erase(found);
    return true;
}

// The block must come from new[], as FreeMemo and the destructor release it with delete[].
void HandedOut::KeepMemo(std::uint8_t* memo) { memos_.emplace(memo, memo); }

bool HandedOut::FreeMemo(void* memo) {
    auto found = memos_.find(memo);
    if (found == memos_.end()) return false;
    delete[] found->second;
    memos_.erase(found);
    return true;
}

}  // namespace quex::xbase
