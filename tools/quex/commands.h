// commands.h: the four commands of the host tool, each run from main() after its arguments
// were parsed. Each returns the exit status, or throws ToolFailure.
#ifndef QUEX_TOOL_COMMANDS_H
#define QUEX_TOOL_COMMANDS_H

#include <cstdint>
#include <string>

#include "record_writers.h"

namespace quex::tool {

// quex sql REPORT.json: prints the statement that the library builds, exactly as built.
int SqlCommand(const std::string& reportPath);

struct RunOptions {
    std::string reportPath;    // run: the description; empty for exec
    std::string statement;     // exec: the statement text
    std::string databasePath;  // empty: the sample database
    std::string outPath;       // the saved data's data file
    bool replace = false;      // replace saved data already at outPath
};

// quex run and quex exec: execute, create the saved data and transfer every row.
int RunCommand(const RunOptions& options);

struct ShowOptions {
    std::string dataPath;
    OutputFormat format = OutputFormat::Table;
    int64_t limit = -1;    // -1: every record
    std::string encoding;  // the texts' code page; empty: the one the table's header names
};

// quex show FILE.dbf: prints the fields and records of saved data.
int ShowCommand(const ShowOptions& options);

}  // namespace quex::tool

#endif
