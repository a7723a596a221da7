// tool_runner.h: runs the quex host tool from a test, the way a person runs it from a shell,
// and hands back its exit status and what it printed on each stream.
#ifndef QUEX_TESTS_TOOLS_TOOL_RUNNER_H
#define QUEX_TESTS_TOOLS_TOOL_RUNNER_H

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include "support/test_files.h"

namespace quex::test {

struct ToolResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The tool beside the test executables.
inline std::string ToolPath() {
#if defined(_WIN32)
    return (ExecutableDirectory() / "quex.exe").string();
#else
    return (ExecutableDirectory() / "quex").string();
#endif
}

// A path inside the source tree, as the build told the test where it is.
inline std::string SourcePath(const std::string &relative) {
    return (std::filesystem::path(QUEX_SOURCE_DIR) / relative).string();
}

inline std::string ShellQuoted(const std::string &arg) {
#if defined(_WIN32)
    return "\"" + arg + "\"";
#else
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
#endif
}

// Runs quex with args; standard output and error go to files in scratch, never a terminal.
inline ToolResult RunTool(const std::vector<std::string> &args, const ScratchDirectory &scratch) {
    const std::string out = scratch / "tool.out";
    const std::string err = scratch / "tool.err";
    std::string command = ShellQuoted(ToolPath());
    for (const std::string &arg : args) command += " " + ShellQuoted(arg);
    command += " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err) + " <" +
#if defined(_WIN32)
               std::string("NUL");
    // cmd.exe takes the line between the outermost quotes apart unless the whole is quoted once more.
    command = "\"" + command + "\"";
#else
               std::string("/dev/null");
#endif
    ToolResult result;
    int raw = std::system(command.c_str());
#if defined(_WIN32)
    result.status = raw;
#else
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    return result;
}

}  // namespace quex::test

#endif
