// append_map.cpp: the part of AppendMap that both systems share: where the window goes.
#include "append_map.h"

namespace quex::xbase {

std::uint8_t* AppendMap::Span(std::uint64_t offset, std::size_t n, SystemError* error) {
    if (window_ && offset >= windowStart_ && offset + n <= windowStart_ + windowLength_) {
        return window_ + (offset - windowStart_);
    }
    const std::uint64_t start = offset - offset % kMapGranularity;
    std::size_t length = kAppendWindow;
    while (start + length < offset + n) length += kAppendWindow;
    if (!MapWindow(start, length, error)) return nullptr;
    return window_ + (offset - windowStart_);
}

}  // namespace quex::xbase
