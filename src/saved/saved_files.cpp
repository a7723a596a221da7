// saved_files.cpp: companion file names and the existence test.
#include "saved/saved_files.h"

#include <cstring>

#include "frame/allocation.h"
#include "platform/platform.h"

namespace quex {
namespace {

#if defined(_WIN32)
constexpr const char* kPathSeparators = "\\/";
#else
constexpr const char* kPathSeparators = "/";
#endif

// dataPath with extension in place of its file name's extension, or after a '.' appended to
// a file name without one.
OwnedText WithExtension(const char* dataPath, const char* extension) {
    std::size_t length = std::strlen(dataPath);
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (std::strchr(kPathSeparators, dataPath[i]) != nullptr) nameStart = i + 1;
    }
    const char* dot = std::strrchr(dataPath + nameStart, '.');
    std::size_t keep = dot != nullptr ? static_cast<std::size_t>(dot - dataPath) : length;
    std::size_t extensionLength = std::strlen(extension);
    OwnedText path(NewArray<char>(keep + 1 + extensionLength + 1));
    if (path == nullptr) return path;
    std::memcpy(path.get(), dataPath, keep);
    path[keep] = '.';
    std::memcpy(path.get() + keep + 1, extension, extensionLength + 1);
    return path;
}

}  // namespace

bool FileExists(const char* path) { return platform::FileAttributesReadable(path); }

OwnedText MemoPathOf(const char* dataPath) { return WithExtension(dataPath, "dbt"); }

OwnedText IndexPathOf(const char* dataPath) { return WithExtension(dataPath, "mdx"); }

}  // namespace quex
