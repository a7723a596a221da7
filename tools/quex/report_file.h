// report_file.h: reads a report description file, refusing it with its name and place.
#ifndef QUEX_TOOL_REPORT_FILE_H
#define QUEX_TOOL_REPORT_FILE_H

#include <string>

#include "report.h"

namespace quex::tool {

// Reads and checks the description at path; throws ToolFailure (exit status 2) naming the
// file, and the place in it, when it cannot be read or is refused.
Report ReadReportFile(const std::string& path);

}  // namespace quex::tool

#endif
