// load_command.cpp: quex load SCRIPT.sql [--db DB], a schema or data script run as SQL*Plus
// runs it (sql_script.h), statement by statement through the Oracle client.
//
// Every statement that fails is reported on standard error as "SCRIPT:LINE: ORA-nnnnn: words
// (the database's own words)" and the run goes on with the next. The script's work is
// committed at its end, as SQL*Plus commits on leaving. The summary line on standard output
// counts the statements and the failures. A database file that does not exist yet is created
// (a schema script is how a database is made); an existing file must be a SQLite database.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "commands.h"
#include "ociw32/ociw32.h"
#include "oracle_session.h"
#include "sample_database.h"
#include "sql_script.h"
#include "tool_failure.h"

namespace quex::tool {
namespace {

// A logon with one cursor, closed when the load ends.
class ScriptSession {
public:
    explicit ScriptSession(const std::string& path) {
        int code = OciLogOn(&login_, path.c_str());
        if (code != 0) {
            char detail[256] = {};
            OciErrorDetail(&login_, detail, sizeof detail);
            FailInput("--db " + path + ": cannot be opened (Oracle code " + std::to_string(code) +
                      (detail[0] ? std::string(", ") + detail : std::string()) + ")");
        }
        code = OciOpenCursor(&cursor_, &login_);
        if (code != 0) {
            OciLogOff(&login_);
            FailEntry("cannot open a cursor on " + path + " (Oracle code " + std::to_string(code) +
                      ")");
        }
    }
    ~ScriptSession() {
        OciCloseCursor(&cursor_);
        OciLogOff(&login_);
    }
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    // Runs one statement; 0 or the Oracle code, with its message in *message.
    int Run(const std::string& text, std::string* message) {
        int code = oparse(&cursor_, text.c_str(), -1, 0, 2);
        if (code == 0) code = oexfet(&cursor_, 1, 0, 0);
        // A query fetches nothing here; its end of rows is no failure.
        if (code == 0 || code == 1403) return 0;
        char words[512] = {};
        oerhms(&login_, static_cast<std::int16_t>(code), words, sizeof words);
        char detail[512] = {};
        OciErrorDetail(&login_, detail, sizeof detail);
        *message = words;
        if (detail[0] != '\0') *message += std::string(" (") + detail + ")";
        return code;
    }

private:
    OciLoginArea login_{};
    OciCursorArea cursor_{};
};

}  // namespace

int LoadCommand(const LoadOptions& options) {
    std::ifstream in(options.scriptPath, std::ios::binary);
    if (!in) FailInput(options.scriptPath + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    std::string database =
        options.databasePath.empty() ? SampleDatabasePath() : options.databasePath;
    std::error_code error;
    if (std::filesystem::exists(database, error)) CheckDatabaseFile(database);

    std::vector<ScriptStatement> statements = SplitScript(text.str());
    ScriptSession session(database);
    int failed = 0;
    for (const ScriptStatement& statement : statements) {
        std::string message;
        if (session.Run(statement.text, &message) != 0) {
            ++failed;
            std::fprintf(stderr, "%s:%d: %s\n", options.scriptPath.c_str(), statement.line,
                         message.c_str());
        }
    }
    std::string message;
    if (session.Run("COMMIT", &message) != 0) {
        FailEntry("the script's work could not be committed: " + message);
    }
    std::cout << statements.size() << " statements, " << failed << " failed\n";
    return failed == 0 ? kExitOk : kExitEntryFailed;
}

}  // namespace quex::tool
