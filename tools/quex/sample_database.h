// sample_database.h: where the tool finds the sample database when no --db is given.
#ifndef QUEX_TOOL_SAMPLE_DATABASE_H
#define QUEX_TOOL_SAMPLE_DATABASE_H

#include <string>

namespace quex::tool {

// sales.db beside the tool's own executable, where the build puts it, else in share/quex of the
// prefix the tool is installed in; when none exists, the path beside the tool (whose failure to
// open names that place).
std::string SampleDatabasePath();

}  // namespace quex::tool

#endif
