// lifecycle.h: starting and stopping the library (InitQuexLib and TermQuexLib of quex.h).
#ifndef QUEX_FRAME_LIFECYCLE_H
#define QUEX_FRAME_LIFECYCLE_H

#include <cstdint>

#include "quex/quex.h"

namespace quex {

// Chooses the text module (a language module when one suits, else the library's own), loads
// the Xbase driver module and starts it with startArgument, passed through unchanged; the
// driver's answer is its own business. QUEX_OK, or QUEX_STATUS_NO_XBASE_MODULE when the
// driver module cannot be loaded.
QuexStatus StartLibrary(std::intptr_t startArgument);

// Releases the language module, stops the driver and releases its module. A driver that fails
// to stop stays loaded, and its failure comes through the Xbase message path.
QuexStatus StopLibrary(char* message);

}  // namespace quex

#endif  // QUEX_FRAME_LIFECYCLE_H
