// saved_files.cpp: companion file names and the existence test.
#include "saved/saved_files.h"

#include <cstring>

#include "frame/allocation.h"
#include "platform/platform.h"

namespace quex {
namespace {

// dataPath with extension in place of what follows its last '.'; without a '.', the path
// itself, followed by extension when appendWithoutDot is set.
OwnedText ReplaceExtension(const char* dataPath, const char* extension, bool appendWithoutDot) {
    const char* dot = std::strrchr(dataPath, '.');
    std::size_t keep = std::strlen(dataPath);
    std::size_t add = 0;
    if (dot != nullptr) {
        keep = static_cast<std::size_t>(dot - dataPath) + 1;
        add = std::strlen(extension);
    } else if (appendWithoutDot) {
        add = std::strlen(extension);
    }
    OwnedText path(NewArray<char>(keep + add + 1));
    if (path == nullptr) return path;
    std::memcpy(path.get(), dataPath, keep);
    std::memcpy(path.get() + keep, extension, add);
    path[keep + add] = '\0';
    return path;
}

}  // namespace

bool FileExists(const char* path) { return platform::FileAttributesReadable(path); }

OwnedText MemoPathOf(const char* dataPath) { return ReplaceExtension(dataPath, "dbt", false); }

OwnedText IndexPathOf(const char* dataPath) { return ReplaceExtension(dataPath, "mdx", true); }

}  // namespace quex
