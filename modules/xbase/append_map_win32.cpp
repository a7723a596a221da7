// append_map_win32.cpp: AppendMap on Windows, with views of a file-mapping object.
//
// A mapping object fixes the file's largest size while it exists, so growing the window
// closes both views and the object, extends the file and maps again.
#include "append_map.h"

#include <windows.h>

namespace quex::xbase {
namespace {

HANDLE AsHandle(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

}  // namespace

bool AppendMap::Start(File* file, std::size_t headerBytes, SystemError* error) {
    Stop();
    file_ = file;
    headerBytes_ = headerBytes;
    std::uint64_t size = 0;
    if (!file->Size(&size, error)) {
        file_ = nullptr;
        return false;
    }
    if (!MapWindow(size - size % kMapGranularity, 0, error)) {
        Stop();
        return false;
    }
    return true;
}

// Maps the header and, when length is not 0, the window [start, start + length).
bool AppendMap::MapWindow(std::uint64_t start, std::size_t length, SystemError* error) {
    UnmapWindow();
    if (header_) UnmapViewOfFile(header_);
    header_ = nullptr;
    if (mapping_) CloseHandle(AsHandle(mapping_));
    mapping_ = 0;

    if (length > 0 && !file_->Reserve(start + length, error)) return false;
    HANDLE m =
        CreateFileMappingA(AsHandle(file_->Native()), nullptr, PAGE_READWRITE, 0, 0, nullptr);
    if (!m) {
        error->Capture();
        return false;
    }
    mapping_ = reinterpret_cast<std::intptr_t>(m);
    header_ = static_cast<std::uint8_t*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, headerBytes_));
    if (!header_) {
        error->Capture();
        return false;
    }
    if (length == 0) return true;
    void* p = MapViewOfFile(m, FILE_MAP_WRITE, static_cast<DWORD>(start >> 32),
                            static_cast<DWORD>(start), length);
    if (!p) {
        error->Capture();
        return false;
    }
    window_ = static_cast<std::uint8_t*>(p);
    windowStart_ = start;
    windowLength_ = length;
    readyEnd_ = start + length;
    return true;
}

// A view's pages come in by their first stores.
void AppendMap::Prepare(std::uint64_t) {}

void AppendMap::UnmapWindow() {
    if (window_) UnmapViewOfFile(window_);
    window_ = nullptr;
    windowLength_ = 0;
    readyEnd_ = 0;
}

// Views are written to the file lazily; FlushFileBuffers then takes them to the device.
bool AppendMap::FlushViews(SystemError* error) {
    if ((window_ && !FlushViewOfFile(window_, 0)) || (header_ && !FlushViewOfFile(header_, 0))) {
        error->Capture();
        return false;
    }
    return true;
}

void AppendMap::Stop() {
    UnmapWindow();
    if (header_) UnmapViewOfFile(header_);
    header_ = nullptr;
    if (mapping_) CloseHandle(AsHandle(mapping_));
    mapping_ = 0;
    file_ = nullptr;
}

}  // namespace quex::xbase
