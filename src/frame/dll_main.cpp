// dll_main.cpp: process attach. The library records its own module handle there, the source
// of its texts when no language module is loaded, and does nothing else.
#include "frame/library_state.h"

#if defined(_WIN32)
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) quex::Library().ownModule = instance;
    return TRUE;
}

#else

namespace {

// The loader runs this once the library is mapped, as Windows calls DllMain on attach.
__attribute__((constructor)) void RecordOwnModule() {
    static const int anchor = 0;
    quex::Library().ownModule = quex::platform::ModuleContaining(&anchor);
}

}  // namespace

#endif
