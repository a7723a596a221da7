// quex_library.h: the library's start and stop around one command, and the message buffer.
#ifndef QUEX_TOOL_QUEX_LIBRARY_H
#define QUEX_TOOL_QUEX_LIBRARY_H

#include <string>

#include "quex/quex.h"

namespace quex::tool {

// The host's message buffer: one more byte than the library may write, always terminated.
struct MessageBuffer {
    char text[QUEX_MESSAGE_BUFFER_SIZE + 1] = {};

    char* get() { return text; }
    void Clear() { text[0] = 0; }
    std::string str() const { return std::string(text, strnlen(text, sizeof text - 1)); }

private:
    static size_t strnlen(const char* s, size_t n) {
        size_t i = 0;
        while (i < n && s[i]) ++i;
        return i;
    }
};

// The failure line of an entry: "CreateSavedData failed (status 1): <message>".
std::string EntryFailure(const char* entry, QuexStatus status, const MessageBuffer& message);

// InitQuexLib on construction, TermQuexLib on Stop() or destruction.
class QuexLibrary {
public:
    QuexLibrary();  // throws ToolFailure (exit 1) when the library cannot start
    ~QuexLibrary();
    QuexLibrary(const QuexLibrary&) = delete;
    QuexLibrary& operator=(const QuexLibrary&) = delete;

    // Stops the library; throws ToolFailure when TermQuexLib reports a failure.
    void Stop();

private:
    bool running_ = false;
};

}  // namespace quex::tool

#endif
