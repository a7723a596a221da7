// strings.cpp: string-table texts through the text module.
#include "frame/strings.h"

#include <cstdlib>

#include "frame/library_state.h"
#include "platform/platform.h"
#include "quex/quex.h"

namespace quex {

int LoadLibraryText(unsigned id, char* buffer, int size) {
    return platform::LoadStringResource(Library().textModule, id, buffer, size);
}

char SubstituteCharacter() {
    char text[QUEX_MESSAGE_BUFFER_SIZE];
    if (LoadLibraryText(kTextSubstitute, text, sizeof text) == 0 || text[0] == '\0') return '_';
    return text[0];
}

unsigned long MemoThreshold() {
    char text[QUEX_MESSAGE_BUFFER_SIZE];
    if (LoadLibraryText(kTextMemoThreshold, text, sizeof text) == 0) return 0;
    return std::strtoul(text, nullptr, 10);
}

}  // namespace quex
