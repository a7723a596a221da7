// sample_database.h: where the tool finds the sample database when no --db is given.
#ifndef QUEX_TOOL_SAMPLE_DATABASE_H
#define QUEX_TOOL_SAMPLE_DATABASE_H

#include <string>

namespace quex::tool {

// sales.db beside the tool's own executable, where the build puts it.
std::string SampleDatabasePath();

}  // namespace quex::tool

#endif
