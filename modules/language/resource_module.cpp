// resource_module.cpp: the code of a language resource module. All it holds besides its string
// table is the version query by which the library accepts it.
#include <cstdint>

#include "platform/platform.h"

#if defined(_WIN32)
#define QUEX_RESOURCE_EXPORT
#else
#define QUEX_RESOURCE_EXPORT __attribute__((visibility("default")))
#endif

// The version of the string-table layout this module carries; the library accepts only
// 0x8000000.
extern "C" QUEX_RESOURCE_EXPORT std::uint32_t QUEX_STDCALL GetResDllVersion() {
    return QUEX_RESOURCE_VERSION;
}
