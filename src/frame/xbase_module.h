// xbase_module.h: finding and loading the Xbase driver module.
#ifndef QUEX_FRAME_XBASE_MODULE_H
#define QUEX_FRAME_XBASE_MODULE_H

#include "platform/platform.h"

namespace quex {

// Loads morvab.dll from the first of three places that has it: the "tarnvel" folder of the
// Windows directory, its "system" folder, then the plain name, left to the system's search.
// Returns the loader's handle of the last attempt (platform::ModuleLoaded tells success).
platform::Module LoadXbaseModule();

}  // namespace quex

#endif  // QUEX_FRAME_XBASE_MODULE_H
