// append_map_posix.cpp: AppendMap on POSIX, with shared mappings of the file.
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
    if (!file_->Reserve(start + length, error)) return false;
    void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED,
                     static_cast<int>(file_->Native()), static_cast<off_t>(start));
    if (p == MAP_FAILED) {
        error->Capture();
        return false;
    }
    window_ = static_cast<std::uint8_t*>(p);
    windowStart_ = start;
    windowLength_ = length;
    return true;
}

void AppendMap::UnmapWindow() {
    if (window_) ::munmap(window_, windowLength_);
    window_ = nullptr;
    windowLength_ = 0;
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
