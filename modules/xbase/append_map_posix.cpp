// append_map_posix.cpp: AppendMap on POSIX, with shared mappings of the file.
//
// Where MADV_POPULATE_WRITE exists, the system readies a stretch of pages in one call; the
// pages of a shared file mapping hold the file's cache, so the stores land where a process
// that dies cannot lose them, as with faults.
#include "append_map.h"

#include <sys/mman.h>

namespace quex::xbase {

bool AppendMap::Start(File* file, std::size_t headerBytes, SystemError* error) {
    Stop();
    void* p = ::mmap(nullptr, headerBytes, PROT_READ | PROT_WRITE, MAP_SHARED,
                     static_cast<int>(file->Native()), 0);
    if (p == MAP_FAILED) {
        error->Capture();
        return false;
    }
    file_ = file;
    headerBytes_ = headerBytes;
    header_ = static_cast<std::uint8_t*>(p);
    return true;
}

bool AppendMap::MapWindow(std::uint64_t start, std::size_t length, SystemError* error) {
    UnmapWindow();
    const std::uint64_t end = start + length;
    if (!file_->Reserve(end + (kFileGrowth - end % kFileGrowth) % kFileGrowth, error)) {
        return false;
    }
    void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED,
                     static_cast<int>(file_->Native()), static_cast<off_t>(start));
    if (p == MAP_FAILED) {
        error->Capture();
        return false;
    }
    window_ = static_cast<std::uint8_t*>(p);
    windowStart_ = start;
    windowLength_ = length;
    readyEnd_ = start;
    return true;
}

void AppendMap::Prepare(std::uint64_t end) {
    const std::uint64_t windowEnd = windowStart_ + windowLength_;
    if (end <= readyEnd_) return;
    std::uint64_t to = end + (kReadyStep - (end - windowStart_) % kReadyStep) % kReadyStep;
    if (to > windowEnd) to = windowEnd;
#ifdef MADV_POPULATE_WRITE
    // A failure (an older system) leaves the pages to their faults.
    ::madvise(window_ + (readyEnd_ - windowStart_), static_cast<std::size_t>(to - readyEnd_),
              MADV_POPULATE_WRITE);
#endif
    readyEnd_ = to;
}

void AppendMap::UnmapWindow() {
    if (window_) ::munmap(window_, windowLength_);
    window_ = nullptr;
    windowLength_ = 0;
    readyEnd_ = 0;
}

// MS_ASYNC: where the mapped pages are the file's cached pages (Linux) this is no work, and
// elsewhere it queues them so that the file's sync includes them.
bool AppendMap::FlushViews(SystemError* error) {
    if ((window_ && ::msync(window_, windowLength_, MS_ASYNC) != 0) ||
        (header_ && ::msync(header_, headerBytes_, MS_ASYNC) != 0)) {
        error->Capture();
        return false;
    }
    return true;
}

void AppendMap::Stop() {
    UnmapWindow();
    if (header_) ::munmap(header_, headerBytes_);
    header_ = nullptr;
    file_ = nullptr;
}

}  // namespace quex::xbase
