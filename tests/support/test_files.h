// test_files.h: small file-system helpers for tests: the test executable's folder, scratch
// folders that clean up after themselves, and whole-file reads and writes.
#ifndef QUEX_TESTS_SUPPORT_TEST_FILES_H
#define QUEX_TESTS_SUPPORT_TEST_FILES_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/platform.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace quex::test {

// The folder of the running test executable (where the build puts modules beside it).
inline std::filesystem::path ExecutableDirectory() {
    static const int anchor = 0;
    char path[4096];
    platform::ModuleFileName(platform::ModuleContaining(&anchor), path, sizeof path);
    return std::filesystem::path(path).parent_path();
}

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("quex-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file name of a module as the build makes it: "name.dll" on Windows, "name.so" on POSIX.
inline std::string ModuleFile(const std::string& name) {
#if defined(_WIN32)
    return name + ".dll";
#else
    return name + ".so";
#endif
}

// True while the module at path is loaded in this process; asks without loading it.
inline bool IsModuleLoaded(const std::filesystem::path& path) {
#if defined(_WIN32)
    return GetModuleHandleA(path.string().c_str()) != nullptr;
#else
    void* handle = dlopen(path.string().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
#endif
}

}  // namespace quex::test

#endif  // QUEX_TESTS_SUPPORT_TEST_FILES_H
