// tool_failure.h: how a command of the host tool gives up.
//
// A command throws ToolFailure with the exit status and one line for standard error; main()
// prints "quex: " and the line, and exits with the status. Exceptions stay inside the tool:
// no entry point of the library is ever left by one.
#ifndef QUEX_TOOL_TOOL_FAILURE_H
#define QUEX_TOOL_TOOL_FAILURE_H

#include <string>

namespace quex::tool {

enum ExitStatus {
    kExitOk = 0,
    kExitEntryFailed = 1,  // an entry point of the library reported a failure
    kExitBadInput = 2,     // bad arguments, a bad description, a missing or unusable file
};

struct ToolFailure {
    int status;
    std::string message;
};

[[noreturn]] inline void FailInput(std::string message) {
    throw ToolFailure{kExitBadInput, std::move(message)};
}
[[noreturn]] inline void FailEntry(std::string message) {
    throw ToolFailure{kExitEntryFailed, std::move(message)};
}

}  // namespace quex::tool

#endif
