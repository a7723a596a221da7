// Rows per second of array fetch through the Oracle client over SQLite (150 rows a call, the
// library's defines: NUMBER as 8-byte floating point, VARCHAR2 and DATE as terminated text in
// the session's date format), against stepping the same query with SQLite's C API and copying
// the same values out. Both run on one database file in one run of this program.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_database.h"
#include "ociw32/ociw32.h"
#include "ociw32/oci7.h"

namespace {

// Both benchmarks run kQuery on the table that DatabasePath builds at its first call, which comes
// before the timed loops. An iteration covers the whole life of the query: ClientArrayFetch
// parses, defines six columns, executes and fetches by the batch, while SqliteDirect prepares,
// steps row by row and finalizes. Either way two numbers and four texts per row end up in local
// buffers, and the rows reached over all iterations give the rate.
constexpr int kRows = 200000;
constexpr std::uint32_t kBatch = 150;
const char* const kQuery = "SELECT N1, N2, V1, V2, D1, D2 FROM B";

const std::string& DatabasePath() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "ociw32_fetch_bench.db").string();
        // A file left by an earlier run has to go: CreateDatabase would open it, CREATE TABLE B
        // would fail and the program would end.
        std::filesystem::remove(p);
        // The recursive query counts k from 1 to kRows. Row 98, for example, gets N2 122.5, V1
        // 'customer 98' and V2 'city 1', since 98 % 97 is 1.
        std::string fill =
            "CREATE TABLE B (N1 NUMBER(10), N2 NUMBER(12,2), V1 VARCHAR2(30), V2 VARCHAR2(30), "
            "D1 DATE, D2 DATE);"
            "INSERT INTO B WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " +
            std::to_string(kRows) +
            ") SELECT k, k * 1.25, 'customer ' || k, 'city ' || (k % 97), "
            "strftime('%Y-%m-%d %H:%M:%S', 700000000 + k * 3600, 'unixepoch'), "
            "strftime('%Y-%m-%d %H:%M:%S', 900000000 + k * 60, 'unixepoch') FROM n;";
        quex::bench::CreateDatabase(p, fill);
        return p;
    }();
    return path;
}

void ClientArrayFetch(benchmark::State& state) {
    OciLoginArea login{};
    OciCursorArea cursor{};
    if (OciLogOn(&login, DatabasePath().c_str()) != 0 || OciOpenCursor(&cursor, &login) != 0) {
        state.SkipWithError("log on failed");
        return;
    }
    // Buffers as the library builds them: 150 rows of each column, indicators, column codes.
    std::vector<double> numbers[2] = {std::vector<double>(kBatch), std::vector<double>(kBatch)};
    // 31 bytes hold the 30 characters of a VARCHAR2(30) and the terminator.
    std::vector<char> texts[4] = {std::vector<char>(kBatch * 31), std::vector<char>(kBatch * 31),
                                  std::vector<char>(kBatch * 23), std::vector<char>(kBatch * 23)};
    std::vector<std::int16_t> indicators[6];
    std::vector<std::uint16_t> codes[6];
    for (int c = 0; c < 6; ++c) {
        indicators[c].resize(kBatch);
        codes[c].resize(kBatch);
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        // Parse and defines are repeated in each iteration, as SqliteDirect repeats its prepare.
        // The -1 says that the statement is terminated text.
        oparse(&cursor, kQuery, -1, 1, 2);
        for (int c = 0; c < 6; ++c) {
            bool number = c < 2;
            void* buffer = number ? static_cast<void*>(numbers[c].data()) : texts[c - 2].data();
            int length = number ? 8 : (c < 4 ? 31 : 23);
            // Positions count from 1, hence c + 1. Type 4 asks for floating point and 5 for
            // terminated text.
            odefin(&cursor, c + 1, buffer, length, number ? 4 : 5, -1, indicators[c].data(), nullptr,
                   -1, -1, nullptr, codes[c].data());
        }
        // The execute also brings the first batch. 200000 rows make 1333 full batches and one of
        // 50; the first non-zero code ends the loop and must be the one for no more data.
        int code = oexfet(&cursor, kBatch, 0, 0);
        while (code == 0) code = ofen(&cursor, kBatch);
        if (code != OCI7_NO_DATA_FOUND) state.SkipWithError("fetch failed");
        std::uint32_t fetched;
        // The count is cumulative over the execution, so it is added once per iteration, not once
        // per batch.
        std::memcpy(&fetched, cursor.bytes + OCI7_ROWS_PROCESSED_OFFSET, sizeof fetched);
        rows += fetched;
        benchmark::DoNotOptimize(texts[3].data());
    }
    state.SetItemsProcessed(rows);
    OciCloseCursor(&cursor);
    OciLogOff(&login);
}

void SqliteDirect(benchmark::State& state) {
    sqlite3* db = nullptr;
    // Opened as the client opens its connections.
    if (sqlite3_open_v2(DatabasePath().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        state.SkipWithError("open failed");
        return;
    }
    double numbers[2];
    char texts[4][32];
    std::int64_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, kQuery, -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 2; ++c) numbers[c] = sqlite3_column_double(stmt, c);
            for (int c = 2; c < 6; ++c) {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                int bytes = sqlite3_column_bytes(stmt, c);
                // The text pointer lasts only until the next step, so the value is copied, cut at
                // 31 bytes to leave the last of the 32 for the terminator.
                std::memcpy(texts[c - 2], text, static_cast<size_t>(bytes < 31 ? bytes : 31));
                texts[c - 2][bytes < 31 ? bytes : 31] = '\0';
            }
            benchmark::DoNotOptimize(numbers);
            benchmark::DoNotOptimize(texts);
            ++rows;
        }
        // The statement must be finalized before sqlite3_close, which refuses a connection that
        // still has one.
        sqlite3_finalize(stmt);
    }
    state.SetItemsProcessed(rows);
    sqlite3_close(db);
}

BENCHMARK(SqliteDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(ClientArrayFetch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
