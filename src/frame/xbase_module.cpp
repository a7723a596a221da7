// xbase_module.cpp: the three-place search for the Xbase driver module.
#include "frame/xbase_module.h"

#include <cstdio>

namespace quex {
namespace {

constexpr unsigned kWindowsDirectorySize = 144;
constexpr char kModuleName[] = "morvab.dll";

// Loads the driver from folder (e.g. "tarnvel") of the Windows directory. A Windows directory
// that cannot be read, or that leaves no room for the rest of the path, is not tried.
platform::Module LoadFromWindowsFolder(const char* folder) {
    char directory[kWindowsDirectorySize];
    unsigned length = platform::WindowsDirectory(directory, sizeof directory);
    if (length == 0 || length >= sizeof directory) return nullptr;
    char path[platform::kMaxPath];
    int written = std::snprintf(path, sizeof path, "%s\\%s\\%s", directory, folder, kModuleName);
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof path) return nullptr;
    return platform::LoadModuleFile(path);
}

}  // namespace

platform::Module LoadXbaseModule() {
    platform::Module module = LoadFromWindowsFolder("tarnvel");
    if (!platform::ModuleLoaded(module)) module = LoadFromWindowsFolder("system");
    if (!platform::ModuleLoaded(module)) module = platform::LoadModuleFile(kModuleName);
    return module;
}

}  // namespace quex
