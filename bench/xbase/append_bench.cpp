// append_bench.cpp: records appended per second through the Xbase driver, against
// writing the same record bytes with plain buffered writes.
//
// The record has six fields (N 8, C 20, C 40, F 20.5, C 22, N 8) as a saved-data table of a
// report has them, "RecordNum" being the first and carrying the index tag. One iteration
// makes a table of kRecords records: created, opened, filled field by field and closed (the
// close writes the index). The baseline writes the bytes of the same records, formatted in
// advance, with one fwrite per record to a FILE opened and closed in the iteration.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "xbase/xdb.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kTexts = 64;  // distinct texts the records cycle through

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

void Check(std::int32_t rc, benchmark::State& state) {
    if (rc < 0) {
        char text[256] = {};
        Driver::Get().message(rc, text);
        state.SkipWithError(text);
    }
}

void BM_DriverAppend(benchmark::State& state) {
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
    const std::string path = Scratch("quex-bench-driver.dbf").string();
    char message[256];

    for (auto _ : state) {
        Check(d.create(path.c_str(), 6, fields, 0, 1, &tags, 0), state);
        std::int32_t data = -1, memo = -1, index = -1, tag = -1;
        Check(d.open(path.c_str(), nullptr, nullptr, recordNum, &data, &memo, &index, &tag, 1, message),
              state);
        for (int i = 1; i <= kRecords; ++i) {
            const double number = i;
            const double amountValue = Values::Amount(i);
            const double quantityValue = Values::Quantity(i);
            d.put(data, memo, &number, 'N', 0, 0, message);
            d.put(data, memo, v.names[i % kTexts].c_str(), 'C', 1, 0, message);
            d.put(data, memo, v.addresses[i % kTexts].c_str(), 'C', 2, 0, message);
            d.put(data, memo, &amountValue, 'N', 3, 0, message);
            d.put(data, memo, v.dates[i % kTexts].c_str(), 'C', 4, 0, message);
            d.put(data, memo, &quantityValue, 'N', 5, 0, message);
            std::int32_t record = 0;
            if (d.insert(data, 0, &record, 0, tag, message) < 0) {
                state.SkipWithError("insert failed");
                break;
            }
        }
        Check(d.close(&data, &index, &memo, &tag, message), state);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    std::filesystem::remove(Scratch("quex-bench-driver.mdx"));
}

// The bytes of record i as the driver writes them.
std::string RecordBytes(int i, const Values& v) {
    char text[200];
    std::snprintf(text, sizeof text, " %8d%-20.20s%-40.40s%20.5f%-22.22s%8d", i, v.names[i % kTexts].c_str(),
                  v.addresses[i % kTexts].c_str(), Values::Amount(i), v.dates[i % kTexts].c_str(),
                  static_cast<int>(Values::Quantity(i)));
    return text;
}

void BM_BufferedWrite(benchmark::State& state) {
    const Values& v = TheValues();
    std::vector<std::string> records;
    records.reserve(kRecords);
    for (int i = 1; i <= kRecords; ++i) records.push_back(RecordBytes(i, v));
    const std::string path = Scratch("quex-bench-plain.dat").string();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        for (const std::string& r : records) std::fwrite(r.data(), 1, r.size(), f);
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

BENCHMARK(BM_DriverAppend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BufferedWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
