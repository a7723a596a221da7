// Rows per second of a whole transfer into saved data, and its peak memory.
//
// LibraryTransfer runs what a host runs, each iteration timed whole (wall and process CPU
// time): QueryExecuteSQL, CreateSavedData, ReadNextDynaSetRecord until no record is appended,
// the close of the table and of the query, through the library, the Oracle client over
// SQLite and the Xbase driver, for rows of six columns (NUMBER(10), VARCHAR2(40),
// VARCHAR2(30), NUMBER(12,2), DATE, NUMBER(6)). Floor does the same work at its least
// (floor_writer.h): it steps the same query with SQLite's C API, writes the same data file
// through one buffered stream and builds the RecordNum index as it goes; its data file is
// checked byte for byte against the library's before it is timed. Both run at 200,000 and
// 1,000,000 rows on one database each in one run of this program; the ratio of their times
// is the cost of the library over the floor.
//
// PeakMemory runs the library's transfer of 200,000 and of 1,000,000 rows each in a fresh
// process of this program and reports that process's peak resident size (VmHWM).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_database.h"
#include "saved/floor_writer.h"
#include "ociw32/ociw32.h"
#include "quex/quex.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kQuery = "SELECT N1, V1, V2, N2, D1, N3 FROM T";

fs::path Folder() {
    static const fs::path folder = [] {
        fs::path f =
            fs::temp_directory_path() / ("quex_transfer_bench_" + std::to_string(getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// A database of rows rows, made once per size.
std::string DatabaseOf(int rows) {
    std::string path = (Folder() / ("rows" + std::to_string(rows) + ".db")).string();
    if (fs::exists(path)) return path;
    std::string fill =
        "CREATE TABLE T (N1 NUMBER(10), V1 VARCHAR2(40), V2 VARCHAR2(30), N2 NUMBER(12,2), "
        "D1 DATE, N3 NUMBER(6));"
        "INSERT INTO T WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " +
        std::to_string(rows) +
        ") SELECT k, 'customer ' || k, 'street ' || (k % 977) || ', city ' || (k % 97), "
        "k * 1.25, strftime('%Y-%m-%d %H:%M:%S', 700000000 + k * 3600, 'unixepoch'), k % 13 "
        "FROM n;";
    quex::bench::CreateDatabase(path, fill);
    return path;
}

SavedDataDescriptor DescriptorOf(const fs::path& path) {
    SavedDataDescriptor descriptor{};
    std::snprintf(descriptor.dataPath, sizeof descriptor.dataPath, "%s", path.string().c_str());
    return descriptor;
}

// The host's records around an open login and cursor.
struct Host {
    explicit Host(const std::string& database) {
        server.cursor.loginArea = login;
        server.cursor.connected = 1;
        connection.server = &server;
        connection.options = &options;
        ok = OciLogOn(login, database.c_str()) == 0 &&
             OciOpenCursor(server.cursor.cursorArea, login) == 0;
    }
    ~Host() {
        OciCloseCursor(server.cursor.cursorArea);
        OciLogOff(login);
    }
    ServerRecord server{};
    ConnectionRecord connection{};
    OptionBlock options{};
    alignas(8) unsigned char login[64] = {};
    bool ok = false;
};

// One whole transfer into saved data at path: the statement, the saved data, every row, the
// closes. The records appended, or -1 on a failure. keepFiles leaves the saved data on disk
// (for a comparison, or for the next iteration to remove untimed).
long TransferOnce(Host& host, const fs::path& path, bool keepFiles) {
    char message[QUEX_MESSAGE_BUFFER_SIZE] = {};
    QueryHandle* query = nullptr;
    SavedDataHandle* saved = nullptr;
    SavedDataDescriptor descriptor = DescriptorOf(path);
    long records = 0;
    if (QueryExecuteSQL(&host.connection, &query, kQuery, message) != QUEX_OK) {
        std::fprintf(stderr, "transfer: %s\n", message);
        return -1;
    }
    if (CreateSavedData(query, &descriptor, &saved, message) != QUEX_OK) {
        std::fprintf(stderr, "transfer: %s\n", message);
        records = -1;
    } else {
        std::int16_t appended = 0;
        QuexStatus status;
        while ((status = ReadNextDynaSetRecord(query, saved, &appended, message)) == QUEX_OK &&
               appended == 1) {
            ++records;
        }
        if (status != QUEX_OK) records = -1;
        DisconnectDataSource(saved, message);
    }
    CloseSQLQuery(&query, message);
    if (keepFiles) {
        SavedDataDescriptor nowhere = DescriptorOf(Folder() / "none" / "none.dbf");
        CloseSavedData(&nowhere, &saved, message);  // releases the handle, deletes nothing
    } else {
        CloseSavedData(&descriptor, &saved, message);
        fs::remove(fs::path(path).replace_extension(".mdx"));
    }
    return records;
}

void RemoveSavedData(const fs::path& path) {
    for (const char* extension : {".dbf", ".dbt", ".mdx"}) {
        fs::remove(fs::path(path).replace_extension(extension));
    }
}

struct Library {
    Library() { ok = InitQuexLib(0) == QUEX_OK; }
    ~Library() {
        char message[QUEX_MESSAGE_BUFFER_SIZE];
        TermQuexLib(message);
    }
    bool ok = false;
};

void LibraryTransfer(benchmark::State& state) {
    const long rows = static_cast<long>(state.range(0));
    Library library;
    Host host(DatabaseOf(static_cast<int>(rows)));
    if (!library.ok || !host.ok) {
        state.SkipWithError("the library or the client did not start");
        return;
    }
    const fs::path out = Folder() / "library.dbf";
    for (auto _ : state) {
        state.PauseTiming();
        RemoveSavedData(out);
        state.ResumeTiming();
        if (TransferOnce(host, out, true) != rows) {
            state.SkipWithError("the transfer failed");
            return;
        }
    }
    RemoveSavedData(out);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(LibraryTransfer)
    ->Arg(200000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// ---- The floor -----------------------------------------------------------------------------

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long FloorOnce(sqlite3* db, const fs::path& out) {
    const std::string index = fs::path(out).replace_extension(".mdx").string();
    return quex::bench::WriteFloor(db, kQuery, out.string().c_str(), index.c_str());
}

// True when the floor writes exactly the data file that the library writes.
bool FloorWritesTheSameDataFile(const std::string& database, sqlite3* db, long rows) {
    Library library;
    Host host(database);
    // The two files share their name, which the index header holds.
    const fs::path saved = Folder() / "library" / "compare.dbf";
    const fs::path floor = Folder() / "floor" / "compare.dbf";
    fs::create_directories(saved.parent_path());
    fs::create_directories(floor.parent_path());
    if (!library.ok || !host.ok || TransferOnce(host, saved, true) != rows) return false;
    const bool same = FloorOnce(db, floor) == rows && FileBytes(saved) == FileBytes(floor);
    RemoveSavedData(saved);
    RemoveSavedData(floor);
    return same;
}

void Floor(benchmark::State& state) {
    const long rows = static_cast<long>(state.range(0));
    std::string database = DatabaseOf(static_cast<int>(rows));
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    if (!FloorWritesTheSameDataFile(database, db, rows)) {
        state.SkipWithError("the floor's data file differs from the library's");
        sqlite3_close(db);
        return;
    }
    const fs::path out = Folder() / "floor.dbf";
    for (auto _ : state) {
        state.PauseTiming();
        RemoveSavedData(out);
        state.ResumeTiming();
        if (FloorOnce(db, out) != rows) {
            state.SkipWithError("the floor failed");
            break;
        }
    }
    RemoveSavedData(out);
    state.SetItemsProcessed(state.iterations() * rows);
    sqlite3_close(db);
}
BENCHMARK(Floor)
    ->Arg(200000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// ---- Peak memory ---------------------------------------------------------------------------

// The peak resident size of this process so far (VmHWM), in kB. It belongs to the process
// image since its exec, unlike the rusage maximum, which a new process inherits from the
// image it replaced.
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

// The child's work: one transfer of the database's rows, then its peak resident size written
// to report. Exit status 0 on success.
int TransferChild(const char* database, const char* rows, const char* report) {
    long records = -1;
    {
        Library library;
        Host host(database);
        if (!library.ok || !host.ok) return 1;
        records = TransferOnce(host, fs::path(database).replace_extension(".dbf"), false);
    }
    std::ofstream(report) << PeakResidentKb() << "\n";
    return records == std::atol(rows) ? 0 : 1;
}

void PeakMemory(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    std::string database = DatabaseOf(rows);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string rowsText = std::to_string(rows);
    std::string report = (Folder() / "peak.txt").string();
    long peakKb = 0;
    for (auto _ : state) {
        char* argv[] = {self.data(),     const_cast<char*>("--transfer-child"),
                        database.data(), rowsText.data(),
                        report.data(),   nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the child");
            return;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child's transfer failed");
            return;
        }
        std::ifstream(report) >> peakKb;
    }
    state.counters["peak_kb"] = static_cast<double>(peakKb);
    state.counters["rows"] = rows;
}
BENCHMARK(PeakMemory)
    ->Arg(200000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--transfer-child") == 0) {
        return TransferChild(argv[2], argv[3], argv[4]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return 0;
}
