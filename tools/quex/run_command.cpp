// run_command.cpp: quex run and quex exec, one report run as a report engine makes it.
//
// The entries are called in the order of a report run: InitQuexLib, BuildAndExecuteSQLQuery
// (run) or QueryExecuteSQL (exec), CreateSavedData, ReadNextDynaSetRecord until no record is
// appended, CloseSQLQuery, DisconnectDataSource, TermQuexLib. The saved data is the user's:
// DisconnectDataSource closes its table and keeps every file, and neither CloseSavedData nor
// InvalidSavedData (which delete files) is ever called, also not after a failure.
#include <cstdio>
#include <optional>
#include <string>

#include "commands.h"
#include "oracle_session.h"
#include "packed_query.h"
#include "progress.h"
#include "quex_library.h"
#include "replacement.h"
#include "report_file.h"
#include "sample_database.h"
#include "saved_files.h"
#include "tool_failure.h"

namespace quex::tool {
namespace {

// The query handle, closed with CloseSQLQuery on every way out.
class QueryHandleGuard {
public:
    ~QueryHandleGuard() { Close(); }
    QueryHandle** slot() { return &handle_; }
    QueryHandle* get() const { return handle_; }
    void Close() {
        MessageBuffer message;
        CloseSQLQuery(&handle_, message.get());
    }

private:
    QueryHandle* handle_ = nullptr;
};

// The saved-data handle, disconnected (table closed, files kept) on every way out.
class SavedDataGuard {
public:
    ~SavedDataGuard() {
        if (handle_) {
            MessageBuffer message;
            DisconnectDataSource(handle_, message.get());
        }
    }
    SavedDataHandle** slot() { return &handle_; }
    SavedDataHandle* get() const { return handle_; }
    // Disconnects now; throws ToolFailure when the driver cannot close the table.
    void Disconnect() {
        SavedDataHandle* handle = handle_;
        handle_ = nullptr;
        if (!handle) return;
        MessageBuffer message;
        QuexStatus status = DisconnectDataSource(handle, message.get());
        if (status != QUEX_OK) FailEntry(EntryFailure("DisconnectDataSource", status, message));
    }

private:
    SavedDataHandle* handle_ = nullptr;
};

std::string RecordCount(int64_t records) {
    return std::to_string(records) + (records == 1 ? " record" : " records");
}

// The report run proper, into the saved data at files; returns the summary line, which the
// caller prints once the files are in place.
std::string Transfer(PackedQuery* packed, const std::string& statement, const std::string& database,
                     const SavedFiles& files) {
    const SavedDataDescriptor descriptor = files.Descriptor();
    QuexLibrary library;
    OracleSession session(database);
    Progress progress(stderr, IsTerminal(stderr));
    MessageBuffer message;

    QueryHandleGuard query;
    QuexStatus status;
    if (packed) {
        status = BuildAndExecuteSQLQuery(session.connection(), packed->description(), query.slot(),
                                         message.get());
        if (status != QUEX_OK) FailEntry(EntryFailure("BuildAndExecuteSQLQuery", status, message));
    } else {
        status =
            QueryExecuteSQL(session.connection(), query.slot(), statement.c_str(), message.get());
        if (status != QUEX_OK) FailEntry(EntryFailure("QueryExecuteSQL", status, message));
    }

    SavedDataGuard saved;
    message.Clear();
    status = CreateSavedData(query.get(), &descriptor, saved.slot(), message.get());
    if (status != QUEX_OK) FailEntry(EntryFailure("CreateSavedData", status, message));

    uint64_t rows = 0;
    while (true) {
        int16_t appended = 0;
        message.Clear();
        status = ReadNextDynaSetRecord(query.get(), saved.get(), &appended, message.get());
        if (status != QUEX_OK) {
            progress.Finish();
            std::string failure = EntryFailure("ReadNextDynaSetRecord", status, message);
            int32_t count = 0;
            MessageBuffer countMessage;
            GetNRecordsInSavedData(nullptr, saved.get(), &count, countMessage.get());
            FailEntry(failure + "; the saved data at " + files.data() + " holds " +
                      RecordCount(count) + " and is kept");
        }
        if (!appended) break;
        progress.Update(++rows);
    }
    progress.Finish();

    FieldMap* map = nullptr;
    message.Clear();
    status = FetchSavedDataInfo(&descriptor, saved.get(), &map, message.get());
    if (status != QUEX_OK) FailEntry(EntryFailure("FetchSavedDataInfo", status, message));
    const unsigned fields = map ? map->count : 0;

    query.Close();
    saved.Disconnect();
    library.Stop();

    const double seconds = progress.Seconds();
    char summary[160];
    std::snprintf(summary, sizeof summary, "%s of %u fields saved in %.2f s (%.0f rows/s):\n",
                  RecordCount(static_cast<int64_t>(rows)).c_str(), fields, seconds,
                  seconds > 0 ? rows / seconds : 0.0);
    return summary;
}

}  // namespace

int RunCommand(const RunOptions& options) {
    // Everything the user gave is checked before the library is started.
    std::optional<PackedQuery> packed;
    if (!options.reportPath.empty()) packed.emplace(ReadReportFile(options.reportPath));
    const std::string database =
        options.databasePath.empty() ? SampleDatabasePath() : options.databasePath;
    CheckDatabaseFile(database);
    SavedFiles files(options.outPath);
    files.PrepareForWriting(options.replace);
    std::optional<Replacement> replacement;
    if (options.replace && !files.Existing().empty()) replacement.emplace(files);
    const SavedFiles& written = replacement ? replacement->written() : files;
    std::string summary;
    try {
        summary = Transfer(packed ? &*packed : nullptr, options.statement, database, written);
    } catch (ToolFailure& failure) {
        if (replacement) failure.message += replacement->FailureNote(failure.message);
        throw;
    }
    if (replacement) replacement->Commit();
    std::fputs(summary.c_str(), stdout);
    for (const std::string& file : files.Existing()) std::printf("  %s\n", file.c_str());
    std::fflush(stdout);
    return kExitOk;
}

}  // namespace quex::tool
