// sql_command.cpp: quex sql, the statement text of a report description.
#include <cstdio>

#include "commands.h"
#include "packed_query.h"
#include "progress.h"
#include "quex_library.h"
#include "report_file.h"
#include "tool_failure.h"

namespace quex::tool {

int SqlCommand(const std::string& reportPath) {
    Report report = ReadReportFile(reportPath);
    PackedQuery packed(report);
    QuexLibrary library;

    // Only the option block of the connection is read while building.
    OptionBlock options{};
    ConnectionRecord connection{};
    connection.options = &options;
    char* text = nullptr;
    MessageBuffer message;
    QuexStatus status = BuildSQLQuery(&connection, packed.description(), &text, message.get());
    if (status != QUEX_OK) FailEntry(EntryFailure("BuildSQLQuery", status, message));
    // Printed byte for byte as built, line breaks included; a terminal also gets a final line
    // feed so that the prompt starts on a line of its own.
    std::fwrite(text, 1, std::char_traits<char>::length(text), stdout);
    if (IsTerminal(stdout)) std::fputc('\n', stdout);
    std::fflush(stdout);
    FreeSQLQuery(&text, message.get());
    library.Stop();
    return kExitOk;
}

}  // namespace quex::tool
