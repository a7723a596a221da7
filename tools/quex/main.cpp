// main.cpp: the command line of quex, the host tool of the quex library.
//
//   quex sql REPORT.json
//   quex run REPORT.json [--db DB] --out FILE.dbf [--replace]
//   quex exec "SELECT ..." [--db DB] --out FILE.dbf [--replace]
//   quex show FILE.dbf [--format table|csv|json] [--limit N] [--encoding CODEPAGE]
//   quex load SCRIPT.sql [--db DB]
//
// Exit status: 0 success; 1 an entry point of the library failed; 2 bad arguments, a bad
// description, or a file that is missing or cannot be used. Every failure is one line on
// standard error, starting "quex: ".
#include <cstdio>
#include <iostream>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif
#include <map>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "tool_failure.h"

namespace {

using namespace quex::tool;

constexpr const char* kAbout =
    "quex runs report descriptions through the quex query library: it builds the Oracle\n"
    "statement, executes it on a SQLite database through the Oracle client, and keeps the\n"
    "rows as saved data (a dBASE IV table) that it can show again.";

void AddRunOptions(CLI::App* command, RunOptions* options) {
    command->add_option(
        "--db", options->databasePath,
        "SQLite database file, or a PostgreSQL URI (postgresql://user:password@host/db), to log on "
        "to (default: the sample database)");
    command->add_option("--out", options->outPath, "data file of the saved data, e.g. sales.dbf")
        ->required();
    command->add_flag("--replace", options->replace,
                      "replace saved data already at --out (its .dbf, .dbt and .mdx files)");
}

int Main(int argc, char** argv) {
    CLI::App app{kAbout, "quex"};
    // Paths like /data/report.json are arguments, not Windows-style "/option"s.
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    app.footer("Run \"quex COMMAND --help\" for the options of a command.");

    std::string reportPath;
    CLI::App* sql = app.add_subcommand(
        "sql", "print the statement the library builds for a report description");
    sql->add_option("REPORT", reportPath, "report description (JSON)")->required();

    RunOptions run;
    CLI::App* runCommand = app.add_subcommand(
        "run", "build and execute a report description and keep its rows as saved data");
    runCommand->add_option("REPORT", run.reportPath, "report description (JSON)")->required();
    AddRunOptions(runCommand, &run);

    RunOptions exec;
    CLI::App* execCommand =
        app.add_subcommand("exec", "execute a SELECT statement and keep its rows as saved data");
    execCommand->add_option("STATEMENT", exec.statement, "the statement text")->required();
    AddRunOptions(execCommand, &exec);

    ShowOptions show;
    CLI::App* showCommand =
        app.add_subcommand("show", "print the fields and records of saved data");
    showCommand->add_option("FILE", show.dataPath, "data file of the saved data (.dbf)")
        ->required();
    const std::map<std::string, OutputFormat> formats = {
        {"table", OutputFormat::Table}, {"csv", OutputFormat::Csv}, {"json", OutputFormat::Json}};
    showCommand->add_option("--format", show.format, "table (default), csv or json")
        ->transform(CLI::CheckedTransformer(formats));
    showCommand->add_option("--limit", show.limit, "show at most N records")
        ->check(CLI::NonNegativeNumber);
    showCommand->add_option("--encoding", show.encoding,
                            "code page of the texts (cp437, cp850, cp866, cp1251, ...) instead "
                            "of the one the table names");

    LoadOptions load;
    CLI::App* loadCommand = app.add_subcommand(
        "load", "run a SQL*Plus script (schema and data) statement by statement");
    loadCommand->add_option("SCRIPT", load.scriptPath, "the script (.sql)")->required();
    loadCommand->add_option("--db", load.databasePath,
                            "SQLite database file to load into, created when missing (default: "
                            "the sample database)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string message = e.what();
        while (!message.empty() && message.back() == '\n') message.pop_back();
        std::fprintf(stderr, "quex: %s (see quex --help)\n", message.c_str());
        return kExitBadInput;
    }

    try {
        if (sql->parsed()) return SqlCommand(reportPath);
        if (runCommand->parsed()) return RunCommand(run);
        if (execCommand->parsed()) return RunCommand(exec);
        if (loadCommand->parsed()) return LoadCommand(load);
        return ShowCommand(show);
    } catch (const ToolFailure& failure) {
        std::cout.flush();
        std::fprintf(stderr, "quex: %s\n", failure.message.c_str());
        return failure.status;
    }
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    // Statements and CSV carry their own CR LF line ends: no translation on the way out.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quex: %s\n", e.what());
        return kExitEntryFailed;
    }
}
