// library_scope.h: process-wide values of the library set for the length of a test, for
// tests that link the library's objects directly.
#ifndef QUEX_TESTS_SUPPORT_LIBRARY_SCOPE_H
#define QUEX_TESTS_SUPPORT_LIBRARY_SCOPE_H

#include <filesystem>

#include "frame/allocation.h"
#include "frame/library_state.h"
#include "frame/xbase_driver.h"
#include "platform/platform.h"
#include "support/test_files.h"

namespace quex::test {

// The library reads its texts from the module at path (a language module) while this lives.
class TextModuleScope {
public:
    explicit TextModuleScope(const std::filesystem::path& path)
        : saved_(Library().textModule), module_(platform::LoadModuleFile(path.string().c_str())) {
        Library().textModule = module_;
    }
    ~TextModuleScope() {
        Library().textModule = saved_;
        platform::ReleaseModule(module_);
    }
    TextModuleScope(const TextModuleScope&) = delete;
    TextModuleScope& operator=(const TextModuleScope&) = delete;

    bool Loaded() const { return platform::ModuleLoaded(module_); }

private:
    platform::Module saved_;
    platform::Module module_;
};

// The German module beside the library: the library's own texts (threshold 256).
inline std::filesystem::path OwnTextsModule() {
    return ExecutableDirectory().parent_path() / ModuleFile("ZUNEVDEU");
}

// The test module whose text 104 is "100".
inline std::filesystem::path Threshold100Module() {
    return ExecutableDirectory().parent_path() / "fixtures" / ModuleFile("ZUNEVEN");
}

// The library calls the Xbase driver module loaded under the plain name (the scripted driver
// that the test links) while this lives.
class DriverScope {
public:
    explicit DriverScope(const char* name = "morvab.dll")
        : saved_(Library().xbaseModule), module_(platform::LoadModuleFile(name)) {
        xdb::ForgetFunctions();  // as the library does whenever it loads the driver
        Library().xbaseModule = module_;
    }
    ~DriverScope() {
        Library().xbaseModule = saved_;
        platform::ReleaseModule(module_);
        xdb::ForgetFunctions();
    }
    DriverScope(const DriverScope&) = delete;
    DriverScope& operator=(const DriverScope&) = delete;

private:
    platform::Module saved_;
    platform::Module module_;
};

}  // namespace quex::test

#endif  // QUEX_TESTS_SUPPORT_LIBRARY_SCOPE_H
