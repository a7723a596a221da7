// append_bench.cpp: records appended per second through the Xbase driver, against plain
// buffered writes of the same bytes.
//
// The record has six fields (N 8, C 20, C 40, F 20.5, C 22, N 8) as a saved-data table of a
// report has them, "RecordNum" being the first and carrying the index tag. One iteration
// makes a table of kRecords records: created, opened, filled field by field and closed.
//
// The plain writers write exactly what the driver leaves on disk: the data file (its header,
// the records and the end-of-file byte) and the production index, whose bytes are taken from
// a table the driver wrote before any timing. The records of that table are first checked
// against the same records formatted here with snprintf, so the comparison never runs against
// a driver that writes something else. Each record goes out in its own fwrite, each index block
// in its own. Since the driver's close returns only once its files are on the device,
// BM_BufferedWriteSynced also writes both files and their folder entry to the device
// (fdatasync, fsync), which is the fair comparison; BM_BufferedWrite does not and shows what
// durability costs the plain writer. CPU time is the whole process's (the driver hands
// write-back to a thread of its own).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "xbase/xdb.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kTexts = 64;  // distinct texts the records cycle through
constexpr std::size_t kIndexBlock = 1024;

struct Driver {
    XdbCreateTableNIndexFn create;
    XdbOpenForWriteAndReadFn open;
    XdbCloseDataFileFn close;
    XdbPutFieldDataFn put;
    XdbInsertRecordAndTagFn insert;
    XdbGetMsgFromResourceFn message;

    static const Driver& Get() {
        static const Driver d = Load();
        return d;
    }

private:
    static Driver Load() {
        const std::string path =
            (std::filesystem::canonical("/proc/self/exe").parent_path() / "morvab.so").string();
        void* module = dlopen(path.c_str(), RTLD_NOW);
        if (!module) {
            std::fprintf(stderr, "cannot load %s\n", path.c_str());
            std::abort();
        }
        Driver d;
        d.create = reinterpret_cast<XdbCreateTableNIndexFn>(dlsym(module, "XDBCreateTableNIndex"));
        d.open = reinterpret_cast<XdbOpenForWriteAndReadFn>(dlsym(module, "XDBOpenForWriteAndRead"));
        d.close = reinterpret_cast<XdbCloseDataFileFn>(dlsym(module, "XDBCloseDataFile"));
        d.put = reinterpret_cast<XdbPutFieldDataFn>(dlsym(module, "XDBPutFieldData"));
        d.insert = reinterpret_cast<XdbInsertRecordAndTagFn>(dlsym(module, "XDBInsertRecordAndTag"));
        d.message = reinterpret_cast<XdbGetMsgFromResourceFn>(dlsym(module, "XDBGetMsgFromResource"));
        return d;
    }
};

// The values of the records, made before any timing.
struct Values {
    std::vector<std::string> names, addresses, dates;
    Values() {
        for (int i = 0; i < kTexts; ++i) {
            names.push_back("Customer " + std::to_string(i * 7919 % 100000));
            addresses.push_back(std::to_string(i + 1) + " Long Street, Unit " + std::to_string(i * 3) +
                                ", Springfield");
            dates.push_back(std::to_string(1 + i % 28) + "-JAN-24");
        }
    }
    static double Amount(int i) { return i * 1.37 - 5000.25; }
    static double Quantity(int i) { return i % 1000; }
};

const Values& TheValues() {
    static const Values v;
    return v;
}

std::filesystem::path Scratch(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

// Empty, or the driver's text for a failure code.
std::string Failure(std::int32_t rc) {
    if (rc >= 0) return {};
    char text[256] = {};
    Driver::Get().message(rc, text);
    return text[0] ? text : "driver call failed";
}

// Writes the table of kRecords records at path (and its index beside it) through the driver;
// empty, or what failed.
std::string AppendTable(const std::string& path) {
    const Driver& d = Driver::Get();
    const Values& v = TheValues();
    char recordNum[] = "RecordNum";
    char name[] = "NAME", address[] = "ADDRESS", amount[] = "AMOUNT", date[] = "ORDERED",
         quantity[] = "QUANTITY";
    XbaseFieldDef defs[] = {{recordNum, 'N', 8, 0}, {name, 'C', 20, 0},  {address, 'C', 40, 0},
                            {amount, 'F', 20, 5},   {date, 'C', 22, 0},  {quantity, 'N', 8, 0}};
    XbaseFieldDef* fields[6];
    for (int i = 0; i < 6; ++i) fields[i] = &defs[i];
    XbaseFieldDef keyDef{recordNum, 'N', 8, 0};
    XbaseFieldDef* key = &keyDef;
    XbaseTagDef tagDef{recordNum, 12, 1, &key};
    XbaseTagDef* tags = &tagDef;
    char message[256];

    std::string failed = Failure(d.create(path.c_str(), 6, fields, 0, 1, &tags, 0));
    if (!failed.empty()) return failed;
    std::int32_t data = -1, memo = -1, index = -1, tag = -1;
    failed = Failure(
        d.open(path.c_str(), nullptr, nullptr, recordNum, &data, &memo, &index, &tag, 1, message));
    if (!failed.empty()) return failed;
    for (int i = 1; i <= kRecords && failed.empty(); ++i) {
        const double number = i;
        const double amountValue = Values::Amount(i);
        const double quantityValue = Values::Quantity(i);
        std::int32_t rc = d.put(data, memo, &number, 'N', 0, 0, message);
        rc |= d.put(data, memo, v.names[i % kTexts].c_str(), 'C', 1, 0, message);
        rc |= d.put(data, memo, v.addresses[i % kTexts].c_str(), 'C', 2, 0, message);
        rc |= d.put(data, memo, &amountValue, 'N', 3, 0, message);
        rc |= d.put(data, memo, v.dates[i % kTexts].c_str(), 'C', 4, 0, message);
        rc |= d.put(data, memo, &quantityValue, 'N', 5, 0, message);
        std::int32_t record = 0;
        if (rc < 0) failed = "a put failed";
        else failed = Failure(d.insert(data, 0, &record, 0, tag, message));
    }
    const std::string closing = Failure(d.close(&data, &index, &memo, &tag, message));
    return failed.empty() ? closing : failed;
}

void BM_DriverAppend(benchmark::State& state) {
    const std::string path = Scratch("quex-bench-driver.dbf").string();
    for (auto _ : state) {
        const std::string failed = AppendTable(path);
        if (!failed.empty()) {
            state.SkipWithError(failed.c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    std::error_code ignored;
    state.counters["file_bytes"] = static_cast<double>(
        std::filesystem::file_size(path, ignored) +
        std::filesystem::file_size(Scratch("quex-bench-driver.mdx"), ignored));
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(Scratch("quex-bench-driver.mdx"), ignored);
}

// Record i as formatted here, independently of the driver.
std::string RecordBytes(int i, const Values& v) {
    char text[200];
    std::snprintf(text, sizeof text, " %8d%-20.20s%-40.40s%20.5f%-22.22s%8d", i, v.names[i % kTexts].c_str(),
                  v.addresses[i % kTexts].c_str(), Values::Amount(i), v.dates[i % kTexts].c_str(),
                  static_cast<int>(Values::Quantity(i)));
    return text;
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the driver leaves on disk for the benchmark's table, cut into the pieces the plain
// writer writes one by one.
struct SameBytes {
    std::string header;
    std::vector<std::string> records;
    std::string dataEnd;
    std::vector<std::string> indexBlocks;
    std::string failed;

    SameBytes() {
        const auto dataPath = Scratch("quex-bench-reference.dbf");
        const auto indexPath = Scratch("quex-bench-reference.mdx");
        failed = AppendTable(dataPath.string());
        const std::string data = FileBytes(dataPath), index = FileBytes(indexPath);
        std::filesystem::remove(dataPath);
        std::filesystem::remove(indexPath);
        if (!failed.empty()) return;
        const Values& v = TheValues();
        const std::size_t length = RecordBytes(1, v).size();
        const std::size_t headerLength = 32 + 32 * 6 + 1;
        if (data.size() != headerLength + kRecords * length + 1 || index.empty() ||
            index.size() % kIndexBlock != 0) {
            failed = "the driver's files have not the expected sizes";
            return;
        }
        header = data.substr(0, headerLength);
        for (int i = 1; i <= kRecords; ++i) {
            records.push_back(data.substr(headerLength + (i - 1) * length, length));
            if (records.back() != RecordBytes(i, v)) {
                failed = "record " + std::to_string(i) + " differs from the same record formatted";
                return;
            }
        }
        dataEnd = data.substr(data.size() - 1);
        for (std::size_t at = 0; at < index.size(); at += kIndexBlock) {
            indexBlocks.push_back(index.substr(at, kIndexBlock));
        }
    }
};

bool WriteDurably(std::FILE* f) {
    return std::fflush(f) == 0 && ::fdatasync(::fileno(f)) == 0;
}

template <bool kSynced>
void BM_PlainWrite(benchmark::State& state) {
    static const SameBytes bytes;
    if (!bytes.failed.empty()) {
        state.SkipWithError(bytes.failed.c_str());
        return;
    }
    const std::string dataPath = Scratch("quex-bench-plain.dbf").string();
    const std::string indexPath = Scratch("quex-bench-plain.mdx").string();
    const std::string folder = std::filesystem::temp_directory_path().string();
    for (auto _ : state) {
        std::FILE* data = std::fopen(dataPath.c_str(), "wb");
        std::FILE* index = std::fopen(indexPath.c_str(), "wb");
        bool ok = data && index;
        if (ok) {
            std::fwrite(bytes.header.data(), 1, bytes.header.size(), data);
            for (const std::string& r : bytes.records) std::fwrite(r.data(), 1, r.size(), data);
            std::fwrite(bytes.dataEnd.data(), 1, bytes.dataEnd.size(), data);
            for (const std::string& b : bytes.indexBlocks) std::fwrite(b.data(), 1, b.size(), index);
            if (kSynced) {
                ok = WriteDurably(data) && WriteDurably(index);
                const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
                ok = ok && dir >= 0 && ::fsync(dir) == 0;
                if (dir >= 0) ::close(dir);
            }
        }
        if (data) ok = std::fclose(data) == 0 && ok;
        if (index) ok = std::fclose(index) == 0 && ok;
        if (!ok) {
            state.SkipWithError("plain write failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    std::error_code ignored;
    state.counters["file_bytes"] = static_cast<double>(
        std::filesystem::file_size(dataPath, ignored) + std::filesystem::file_size(indexPath, ignored));
    std::filesystem::remove(dataPath, ignored);
    std::filesystem::remove(indexPath, ignored);
}

void BM_BufferedWriteSynced(benchmark::State& state) { BM_PlainWrite<true>(state); }
void BM_BufferedWrite(benchmark::State& state) { BM_PlainWrite<false>(state); }

BENCHMARK(BM_DriverAppend)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BufferedWriteSynced)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BufferedWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
