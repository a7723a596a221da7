// quex_library.cpp: starting and stopping the library, and the failure texts of its entries.
#include "quex_library.h"

#include <cstdio>

#include "tool_failure.h"

namespace quex::tool {

// Formats the failure lines of library entries and ties InitQuexLib and TermQuexLib to the life of
// a QuexLibrary. A line prefers the library's message, stripped of trailing blanks and line ends,
// and falls back on a fixed text for a few status codes. The running_ flag, set once the start has
// succeeded, limits each object to one TermQuexLib call.
std::string EntryFailure(const char* entry, QuexStatus status, const MessageBuffer& message) {
    std::string line = std::string(entry) + " failed (status " + std::to_string(status) + ")";
    std::string text = message.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (!text.empty()) return line + ": " + text;
    switch (status) {
        case QUEX_STATUS_NO_MEMORY:
            return line + ": out of memory";
        case QUEX_STATUS_CANNOT_COUNT:
            return line + ": the result columns cannot be counted";
        case QUEX_STATUS_NO_OPTIONS:
            return line + ": the connection record has no option block";
        case QUEX_STATUS_NO_XBASE_MODULE:
            return line + ": the Xbase driver module cannot be loaded";
        default:
            return line;
    }
}

QuexLibrary::QuexLibrary() {
    QuexStatus status = InitQuexLib(0);
    if (status != QUEX_OK) FailEntry(EntryFailure("InitQuexLib", status, MessageBuffer{}));
    running_ = true;
}

QuexLibrary::~QuexLibrary() {
    if (!running_) return;
    MessageBuffer message;
    TermQuexLib(message.get());
}

void QuexLibrary::Stop() {
    if (!running_) return;
    // Cleared before the call, so that when FailEntry throws, the destructor does not stop the
    // library a second time.
    running_ = false;
    MessageBuffer message;
    QuexStatus status = TermQuexLib(message.get());
    if (status != QUEX_OK) FailEntry(EntryFailure("TermQuexLib", status, message));
}

}  // namespace quex::tool
