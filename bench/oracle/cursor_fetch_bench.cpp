// What a Cursor holds while it steps through a large result: the query entries and the cursor
// over the Oracle client over SQLite, fetching 1,000 and 1,000,000 rows of a NUMBER, a
// VARCHAR2(30) and a NUMBER(12,2) in batches of 150 rows.
//
// Every C++ allocation of the process (the library's and the client's) goes through the
// counting operator new below. Reported per run:
//   row_data_bytes     the bytes of row data in the cursor's column buffers;
//   bound_bytes        rows per fetch x the row width of the three columns (150 x 47);
//   handle_heap_bytes  C++ heap held by the query handle once its buffers are built;
//   stepping_growth    the largest rise of the C++ heap above its level at the first row,
//                      while every row is stepped to and read.
// A cursor that held its rows would show growth in proportion to the rows.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "bench_database.h"
#include "ociw32/ociw32.h"
#include "oracle/query_handle.h"
#include "quex/quex.h"

namespace {

std::size_t liveBytes = 0;
std::size_t peakBytes = 0;

void* Counted(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    liveBytes += malloc_usable_size(block);
    if (liveBytes > peakBytes) peakBytes = liveBytes;
    return block;
}

void Uncounted(void* block) {
    if (block == nullptr) return;
    liveBytes -= malloc_usable_size(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Counted(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Counted(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept { Uncounted(block); }
void operator delete[](void* block) noexcept { Uncounted(block); }
void operator delete(void* block, std::size_t) noexcept { Uncounted(block); }
void operator delete[](void* block, std::size_t) noexcept { Uncounted(block); }

namespace {

constexpr int kRows = 1000000;
constexpr std::size_t kRowWidth = 8 + 31 + 8;

const std::string& DatabasePath() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "quex_cursor_fetch_bench.db").string();
        std::filesystem::remove(p);
        std::string fill =
            "CREATE TABLE R (N NUMBER(10), V VARCHAR2(30), A NUMBER(12,2));"
            "INSERT INTO R WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n "
            "WHERE k < " + std::to_string(kRows) +
            ") SELECT k, 'customer number ' || k, k * 0.25 FROM n;";
        quex::bench::CreateDatabase(p, fill);
        return p;
    }();
    return path;
}

void StepThroughRows(benchmark::State& state) {
    const std::string statement =
        "SELECT N, V, A FROM R WHERE N <= " + std::to_string(state.range(0));
    OciLoginArea login{};
    ServerRecord server{};
    OptionBlock options{};
    ConnectionRecord connection{};
    if (OciLogOn(&login, DatabasePath().c_str()) != 0 ||
        OciOpenCursor(server.cursor.cursorArea, &login) != 0) {
        state.SkipWithError("log on failed");
        return;
    }
    server.cursor.loginArea = &login;
    server.cursor.connected = 1;
    connection.server = &server;
    connection.options = &options;
    char message[QUEX_MESSAGE_BUFFER_SIZE];

    std::int64_t rows = 0;
    std::size_t rowData = 0, handleHeap = 0, growth = 0;
    for (auto _ : state) {
        std::size_t before = liveBytes;
        QueryHandle* handle = nullptr;
        if (QueryExecuteSQL(&connection, &handle, statement.c_str(), message) != QUEX_OK) {
            state.SkipWithError(message);
            break;
        }
        quex::Cursor& cursor = handle->cursor;
        cursor.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
        cursor.AddColumnSpec(2, 31, QUEX_VALUE_TEXT, 1);
        cursor.AddColumnSpec(3, 8, QUEX_VALUE_DOUBLE, 2);
        if (cursor.Reexecute() != 0) {
            state.SkipWithError("re-execute failed");
            break;
        }
        rowData = cursor.RowDataBytes();
        handleHeap = liveBytes - before;
        std::size_t start = liveBytes;
        peakBytes = liveBytes;
        std::uint16_t code;
        double sum = 0;
        while ((code = cursor.NextRow()) == 0) {
            double n = cursor.ReadDouble(1).value_or(0);
            double a = cursor.ReadDouble(3).value_or(0);
            const char* v = cursor.ReadText(2);
            sum += n + a + (v != nullptr ? v[0] : 0);
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        if (code != 1403) state.SkipWithError("fetch failed");
        growth = peakBytes - start;
        CloseSQLQuery(&handle, message);
    }
    state.SetItemsProcessed(rows);
    state.counters["row_data_bytes"] = static_cast<double>(rowData);
    state.counters["bound_bytes"] = static_cast<double>(quex::Cursor::kArrayRows * kRowWidth);
    state.counters["handle_heap_bytes"] = static_cast<double>(handleHeap);
    state.counters["stepping_growth"] = static_cast<double>(growth);
    OciCloseCursor(server.cursor.cursorArea);
    OciLogOff(&login);
}

BENCHMARK(StepThroughRows)->Arg(1000)->Arg(kRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
