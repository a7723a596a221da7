// sample_database.cpp: the sample database near the running executable.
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
    // Beside the tool in a build tree; in share/quex of an installed prefix, whose tool sits in
    // bin/ (POSIX) or at the top (the Windows package).
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / "sales.db", folder / ".." / "share" / "quex" / "sales.db",
          folder / "share" / "quex" / "sales.db"}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
    }
    return (folder / "sales.db").string();
}

}  // namespace quex::tool
