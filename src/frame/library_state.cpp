// library_state.cpp: the one set of process-wide values.
#include "frame/library_state.h"

namespace quex {

constinit LibraryState libraryState{};

}  // namespace quex
