// Rows per second of a whole transfer into saved data, and its peak memory.
//
// LibraryTransfer runs what a host runs: QueryExecuteSQL, then (timed) CreateSavedData,
// ReadNextDynaSetRecord until no record is appended and the close of the table, through the
// library, the Oracle client over SQLite and the Xbase driver, for rows of six columns
// (NUMBER, VARCHAR2(20), VARCHAR2(40), NUMBER(12,2), DATE, NUMBER). Floor does the same work at
// its least: it steps the same query with SQLite's C API and writes the same record bytes
// (checked against the data file the library made) with buffered writes. Both run on one
// database in one run of this program.
//
// PeakMemory runs the library's transfer of 200,000 and of 1,000,000 rows each in a fresh
// process of this program and reports that process's peak resident size (VmHWM).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_database.h"
#include "ociw32/ociw32.h"
#include "quex/quex.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 200000;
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
        "CREATE TABLE T (N1 NUMBER(10), V1 VARCHAR2(20), V2 VARCHAR2(40), N2 NUMBER(12,2), "
        "D1 DATE, N3 NUMBER);"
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

// One whole transfer into saved data at path: the statement is checked by QueryExecuteSQL
// first, then CreateSavedData, the ReadNextDynaSetRecord loop and the table's close are timed
// (*seconds). The records appended, or -1 on a failure. keepFiles leaves the saved data on
// disk for a comparison.
long TransferOnce(Host& host, const fs::path& path, bool keepFiles, double* seconds = nullptr) {
    char message[QUEX_MESSAGE_BUFFER_SIZE] = {};
    QueryHandle* query = nullptr;
    SavedDataHandle* saved = nullptr;
    SavedDataDescriptor descriptor = DescriptorOf(path);
    long records = 0;
    if (QueryExecuteSQL(&host.connection, &query, kQuery, message) != QUEX_OK) {
        std::fprintf(stderr, "transfer: %s\n", message);
        return -1;
    }
    auto start = std::chrono::steady_clock::now();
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
    if (seconds != nullptr) {
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

struct Library {
    Library() { ok = InitQuexLib(0) == QUEX_OK; }
    ~Library() {
        char message[QUEX_MESSAGE_BUFFER_SIZE];
        TermQuexLib(message);
    }
    bool ok = false;
};

void LibraryTransfer(benchmark::State& state) {
    Library library;
    Host host(DatabaseOf(kRows));
    if (!library.ok || !host.ok) {
        state.SkipWithError("the library or the client did not start");
        return;
    }
    long rows = 0;
    for (auto _ : state) {
        double seconds = 0;
        long records = TransferOnce(host, Folder() / "library.dbf", false, &seconds);
        if (records != kRows) {
            state.SkipWithError("the transfer failed");
            return;
        }
        state.SetIterationTime(seconds);
        rows += records;
    }
    state.SetItemsProcessed(rows);
}
BENCHMARK(LibraryTransfer)->Unit(benchmark::kMillisecond)->UseManualTime();

// ---- The floor -----------------------------------------------------------------------------

// "YYYY-MM-DD ..." in the client's default date format, DD-MON-YY, into out (9 characters).
void OracleDate(const unsigned char* stored, char* out) {
    static const char kMonths[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
    int month = (stored[5] - '0') * 10 + (stored[6] - '0');
    out[0] = static_cast<char>(stored[8]);
    out[1] = static_cast<char>(stored[9]);
    out[2] = '-';
    std::memcpy(out + 3, kMonths + 3 * (month - 1), 3);
    out[6] = '-';
    out[7] = static_cast<char>(stored[2]);
    out[8] = static_cast<char>(stored[3]);
}

// A number right-aligned in width characters with decimals places, as fixed-point digits
// (the values here need no more than 15 significant digits).
char* PutNumber(char* at, int width, int decimals, double value) {
    static const double kScale[] = {1, 10, 100, 1000, 10000, 100000};
    bool negative = value < 0;
    double scaled = (negative ? -value : value) * kScale[decimals] + 0.5;
    auto digits = static_cast<unsigned long long>(scaled);
    char* end = at + width;
    char* p = end;
    for (int i = 0; i < decimals; ++i) {
        *--p = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    if (decimals > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + digits % 10);
        digits /= 10;
    } while (digits != 0 && p > at);
    if (negative && p > at) *--p = '-';
    while (p > at) *--p = ' ';
    return end;
}

char* PutText(char* at, int width, const unsigned char* text, int length) {
    if (length > width) length = width;
    std::memcpy(at, text, static_cast<std::size_t>(length));
    std::memset(at + length, ' ', static_cast<std::size_t>(width - length));
    return at + width;
}

// The record layout of the saved data: deletion byte, RecordNum N(8), then F(20,5), C(20),
// C(40), F(20,5), C(22), F(20,5).
constexpr int kRecordLength = 1 + 8 + 20 + 20 + 40 + 20 + 22 + 20;

// Steps the query and writes every record to out; the rows.
long FloorOnce(sqlite3* db, const fs::path& out) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, kQuery, -1, &statement, nullptr) != SQLITE_OK) return -1;
    std::FILE* file = std::fopen(out.string().c_str(), "wb");
    if (file == nullptr) return -1;
    static char buffer[1 << 16];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    char record[kRecordLength];
    long rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        char* at = record;
        *at++ = ' ';
        at = PutNumber(at, 8, 0, static_cast<double>(rows));
        at = PutNumber(at, 20, 5, sqlite3_column_double(statement, 0));
        at = PutText(at, 20, sqlite3_column_text(statement, 1), sqlite3_column_bytes(statement, 1));
        at = PutText(at, 40, sqlite3_column_text(statement, 2), sqlite3_column_bytes(statement, 2));
        at = PutNumber(at, 20, 5, sqlite3_column_double(statement, 3));
        char date[9];
        OracleDate(sqlite3_column_text(statement, 4), date);
        at = PutText(at, 22, reinterpret_cast<const unsigned char*>(date), 9);
        at = PutNumber(at, 20, 5, sqlite3_column_double(statement, 5));
        std::fwrite(record, 1, sizeof record, file);
    }
    sqlite3_finalize(statement);
    std::fclose(file);
    return rows;
}

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when the floor writes exactly the records of the library's data file.
bool FloorWritesTheSameRecords(const std::string& database, sqlite3* db) {
    Library library;
    Host host(database);
    fs::path saved = Folder() / "compare.dbf";
    if (!library.ok || !host.ok || TransferOnce(host, saved, true) != kRows) return false;
    std::string data = FileBytes(saved);
    if (FloorOnce(db, Folder() / "compare.floor") != kRows || data.size() < 12) return false;
    auto little16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(data[at]) |
                                        static_cast<unsigned char>(data[at + 1]) << 8);
    };
    std::size_t header = little16(8);   // the data file's header length
    std::size_t length = little16(10);  // and its record length
    std::string floor = FileBytes(Folder() / "compare.floor");
    bool same = length == kRecordLength && data.compare(header, floor.size(), floor) == 0;
    for (const char* extension : {".dbf", ".dbt", ".mdx", ".floor"}) {
        fs::remove(fs::path(saved).replace_extension(extension));
    }
    return same;
}

void Floor(benchmark::State& state) {
    std::string database = DatabaseOf(kRows);
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    if (!FloorWritesTheSameRecords(database, db)) {
        state.SkipWithError("the floor's records differ from the library's data file");
        sqlite3_close(db);
        return;
    }
    long rows = 0;
    for (auto _ : state) {
        fs::remove(Folder() / "floor.bin");
        auto start = std::chrono::steady_clock::now();
        rows += FloorOnce(db, Folder() / "floor.bin");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(rows);
    sqlite3_close(db);
}
BENCHMARK(Floor)->Unit(benchmark::kMillisecond)->UseManualTime();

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
        char* argv[] = {self.data(), const_cast<char*>("--transfer-child"), database.data(),
                        rowsText.data(), report.data(), nullptr};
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
BENCHMARK(PeakMemory)->Arg(200000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)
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
