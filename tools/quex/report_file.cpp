// report_file.cpp: the file around the description reader.
#include "report_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "report_reader.h"
#include "tool_failure.h"

namespace quex::tool {

// Loads the file's bytes unchanged into memory and hands the text to ReadReport; a failed open, a
// failed read and a refused description each end in FailInput, with the path put first.
Report ReadReportFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) FailInput(path + ": cannot be read: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) FailInput(path + ": cannot be read");
    Report report;
    std::string error;
    if (!ReadReport(text.str(), &report, &error)) FailInput(path + ": " + error);
    return report;
}

}  // namespace quex::tool
