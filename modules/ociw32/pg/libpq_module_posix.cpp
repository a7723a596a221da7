// libpq_module_posix.cpp: libpq loaded at run time by its soname.
#include <dlfcn.h>

#include <new>
#include <string>

#include "pg/libpq_module.h"

namespace ociw32 {
namespace {

std::string LoaderWords() {
    const char* words = dlerror();
    return words != nullptr ? words : "no reason given";
}

}  // namespace

std::unique_ptr<const LibpqModule> LibpqModule::Load(const char* soname) {
    std::unique_ptr<LibpqModule> module(new (std::nothrow) LibpqModule());
    if (!module) return nullptr;
    // A bare soname: the loader searches only its standard places (the run path, the cache,
    // the system folders). RTLD_NOW makes a missing dependency fail here, not at a call.
    dlerror();
    module->handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (module->handle_ == nullptr) {
        module->failure_ = std::string("the PostgreSQL client library ") + soname +
                           " cannot be loaded: " + LoaderWords();
        return module;
    }
    LibpqFunctions& table = module->functions_;
    const char* missing = nullptr;
#define OCIW32_LIBPQ_RESOLVE(name)                                                          \
    if (missing == nullptr) {                                                               \
        table.name = reinterpret_cast<decltype(table.name)>(dlsym(module->handle_, #name)); \
        if (table.name == nullptr) missing = #name;                                         \
    }
    OCIW32_LIBPQ_FUNCTIONS(OCIW32_LIBPQ_RESOLVE)
#undef OCIW32_LIBPQ_RESOLVE
    if (missing != nullptr) {
        module->failure_ = std::string("the PostgreSQL client library ") + soname +
                           " has no function " + missing + ": " + LoaderWords();
        // No function of a library that failed stays callable.
        module->functions_ = LibpqFunctions{};
        dlclose(module->handle_);
        module->handle_ = nullptr;
    }
    return module;
}

LibpqModule::~LibpqModule() {
    if (handle_ != nullptr) dlclose(handle_);
}

}  // namespace ociw32
