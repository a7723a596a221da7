// append_map.cpp: the part of AppendMap that both systems share: where the window goes, and
// the test seam.
#include "append_map.h"

namespace quex::xbase {
namespace {

ReadyObserver g_readyObserver = nullptr;

}  // namespace

void SetReadyObserver(ReadyObserver observer) { g_readyObserver = observer; }

ReadyObserver CurrentReadyObserver() { return g_readyObserver; }

std::uint8_t* AppendMap::Span(std::uint64_t offset, std::size_t n, SystemError* error) {
    const std::uint64_t end = offset + n;
    if (window_ && offset >= windowStart_ && end <= readyEnd_) {
        return window_ + (offset - windowStart_);
    }
    if (!window_ || offset < windowStart_ || end > windowStart_ + windowLength_) {
        const std::uint64_t start = offset - offset % kMapGranularity;
        std::size_t length = kAppendWindow;
        while (start + length < end) length += kAppendWindow;
        if (!MapWindow(start, length, error)) return nullptr;
    }
    Prepare(end);
    return window_ + (offset - windowStart_);
}

}  // namespace quex::xbase
