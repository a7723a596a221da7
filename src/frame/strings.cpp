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

namespace {

// The threshold the library's own table holds, for a process where it cannot be read.
constexpr unsigned long kOwnMemoThreshold = 256;

// The number text 104 of module holds: digits with blanks around them. False when the text
// is missing or is no such number.
bool ThresholdOf(platform::Module module, unsigned long* threshold) {
    char text[QUEX_MESSAGE_BUFFER_SIZE];
    if (platform::LoadStringResource(module, kTextMemoThreshold, text, sizeof text) == 0)
        return false;
    const char* p = text;
    while (*p == ' ') ++p;
    if (*p < '0' || *p > '9') return false;
    char* end = nullptr;
    unsigned long value = std::strtoul(p, &end, 10);
    while (*end == ' ') ++end;
    if (*end != '\0') return false;
    *threshold = value;
    return true;
}

}  // namespace

unsigned long MemoThreshold() {
    // A module without a usable text 104 would otherwise make every character column a memo.
    unsigned long threshold = 0;
    if (ThresholdOf(Library().textModule, &threshold)) return threshold;
    if (ThresholdOf(Library().ownModule, &threshold)) return threshold;
    return kOwnMemoThreshold;
}

}  // namespace quex
