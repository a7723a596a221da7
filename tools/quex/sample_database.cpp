// sample_database.cpp: the tool's own folder, from the running executable.
#include "sample_database.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace quex::tool {

std::string SampleDatabasePath() {
    std::filesystem::path self;
#if defined(_WIN32)
    char path[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    self = std::filesystem::path(std::string(path, length));
#else
    std::error_code error;
    self = std::filesystem::read_symlink("/proc/self/exe", error);
#endif
    return (self.parent_path() / "sales.db").string();
}

}  // namespace quex::tool
