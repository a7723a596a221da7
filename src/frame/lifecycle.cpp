// lifecycle.cpp: the modules the library loads when it starts and releases when it stops.
#include "frame/lifecycle.h"

#include "frame/language_module.h"
#include "frame/library_state.h"
#include "frame/message_paths.h"
#include "frame/xbase_driver.h"
#include "frame/xbase_module.h"

namespace quex {

QuexStatus StartLibrary(std::intptr_t startArgument) {
    auto& library = Library();
    library.textModule =
        SelectTextModule(library.ownModule, kLanguageModulePrefix, &library.languageModule);
    xdb::ForgetFunctions();
    library.xbaseModule = LoadXbaseModule();
    if (!platform::ModuleLoaded(library.xbaseModule)) {
        library.xbaseModule = nullptr;
        return QUEX_STATUS_NO_XBASE_MODULE;
    }
    xdb::InitXbase(startArgument);  // its result is the driver's business
    return QUEX_OK;
}

QuexStatus StopLibrary(char* message) {
    auto& library = Library();
    if (library.languageModule != nullptr) {
        platform::ReleaseModule(library.languageModule);
        library.languageModule = nullptr;
        // Texts are read from the library's own table until the next start: the entries stay
        // usable after a stop that fails.
        library.textModule = library.ownModule;
    }
    // Without a started driver there is nothing to stop.
    if (library.xbaseModule == nullptr) return QUEX_OK;
    std::int32_t result = xdb::TermXbase(message);
    if (result < 0) return XbaseMessagePath(result, message);
    platform::ReleaseModule(library.xbaseModule);
    library.xbaseModule = nullptr;
    xdb::ForgetFunctions();
    return QUEX_OK;
}

}  // namespace quex
