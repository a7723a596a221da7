// append_map_posix.cpp: AppendMap on POSIX, with shared mappings of the file.
//
// A stretch of the window is readied in two steps. Zeros are first written through the file
// where no record is yet: that puts the pages into the file's cache by the write path, which
// costs the system far less than having the mapping read them in (the reserved space is read
// page by page, as zeros). Then, where MADV_POPULATE_WRITE exists, the system maps the stretch
// in one call. The pages of a shared file mapping hold the file's cache, so the stores land
// where a process that dies cannot lose them, as with faults.
#include "append_map.h"

#include <sys/mman.h>

#include <algorithm>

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
    // From end on the file holds no record (the caller writes up to end), and the stretch is
    // shorter than kReadyStep. A write that fails leaves the pages to the mapping.
    static std::uint8_t zeros[kReadyStep];
    const std::uint64_t zeroFrom = std::max(readyEnd_, end);
    if (zeroFrom < to) {
        SystemError ignored;
        file_->WriteAt(zeroFrom, zeros, static_cast<std::size_t>(to - zeroFrom), &ignored);
    }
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
