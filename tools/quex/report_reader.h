// report_reader.h: turns the JSON text of a report description into a Report.
//
// The reader accepts exactly the keys and values of the description format and refuses
// everything else before anything is run: an unknown key or value, a value of the wrong kind,
// a missing required key, an alias that no table has (in links and in column references), an
// alias given to two tables, and malformed JSON. Each refusal is one line naming the place:
//   fields[2].aggregate: unknown value "total" (known: none, sum, avg, max, min, count)
//   malformed JSON at line 3, column 5: syntax error while parsing object key - ...
#ifndef QUEX_TOOL_REPORT_READER_H
#define QUEX_TOOL_REPORT_READER_H

#include <string>
#include <string_view>

#include "report.h"

namespace quex::tool {

// Reads text into *report. Returns false with the refusal in *error; *report is then unusable.
bool ReadReport(std::string_view text, Report* report, std::string* error);

}  // namespace quex::tool

#endif
