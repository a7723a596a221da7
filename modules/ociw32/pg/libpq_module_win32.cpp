// libpq_module_win32.cpp: the libpq linked into the Windows client.
#include <new>

#include "pg/libpq_module.h"

namespace ociw32 {

std::unique_ptr<const LibpqModule> LibpqModule::Linked() {
    std::unique_ptr<LibpqModule> module(new (std::nothrow) LibpqModule());
    if (!module) return nullptr;
#define OCIW32_LIBPQ_LINK(name) module->functions_.name = &::name;
    OCIW32_LIBPQ_FUNCTIONS(OCIW32_LIBPQ_LINK)
#undef OCIW32_LIBPQ_LINK
    return module;
}

LibpqModule::~LibpqModule() = default;

}  // namespace ociw32
