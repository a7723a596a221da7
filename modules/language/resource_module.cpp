// resource_module.cpp: the code of a language resource module. All it holds besides its string
// table is the version query by which the library accepts it.
#include <cstdint>

#include "quex/language_module.h"

#if defined(_WIN32)
#define QUEX_RESOURCE_EXPORT
#else
#define QUEX_RESOURCE_EXPORT __attribute__((visibility("default")))
#endif

// The version of the string-table layout this module carries; the library accepts only
// QUEX_LANGUAGE_MODULE_VERSION.
extern "C" QUEX_RESOURCE_EXPORT std::uint32_t QUEX_CALL GetResDllVersion() {
    return QUEX_RESOURCE_VERSION;
}
