// lifecycle_entries.cpp: the entry points that start and stop the library and answer the
// version queries.
#include "frame/language_module.h"
#include "frame/library_state.h"
#include "frame/message_paths.h"
#include "frame/xbase_module.h"
#include "quex/quex.h"
#include "saved/xbase_driver.h"

using quex::Library;
namespace platform = quex::platform;

extern "C" {

QUEX_API QuexStatus QUEX_CALL InitQuexLib(intptr_t startArgument) {
    auto& library = Library();
    library.textModule = quex::SelectTextModule(library.ownModule, quex::kLanguageModulePrefix,
                                                &library.languageModule);
    quex::xdb::ForgetFunctions();
    library.xbaseModule = quex::LoadXbaseModule();
    if (!platform::ModuleLoaded(library.xbaseModule)) {
        library.xbaseModule = nullptr;
        return QUEX_STATUS_NO_XBASE_MODULE;
    }
    quex::xdb::InitXbase(startArgument);  // its result is the driver's business
    return QUEX_OK;
}

QUEX_API QuexStatus QUEX_CALL TermQuexLib(char* messageBuffer) {
    auto& library = Library();
    if (library.languageModule != nullptr) {
        platform::ReleaseModule(library.languageModule);
        library.languageModule = nullptr;
    }
    // Without a started driver there is nothing to stop.
    if (library.xbaseModule == nullptr) return QUEX_OK;
    std::int32_t result = quex::xdb::TermXbase(messageBuffer);
    if (result < 0) return quex::XbaseMessagePath(result, messageBuffer);
    platform::ReleaseModule(library.xbaseModule);
    library.xbaseModule = nullptr;
    quex::xdb::ForgetFunctions();
    return QUEX_OK;
}

QUEX_API QuexStatus QUEX_CALL QuexLibVersionNumber(uint16_t* major, uint16_t* minor, void*) {
    *major = 1;
    *minor = 0;
    return QUEX_OK;
}

QUEX_API QuexStatus QUEX_CALL CanReadDetailAndTotal(void*, void*, void*) { return QUEX_OK; }

}  // extern "C"
