// bench_database.h: the SQLite databases the benchmarks read, made by running a script on a
// fresh file. A database that cannot be made ends the benchmark with the reason.
#ifndef QUEX_BENCH_BENCH_DATABASE_H
#define QUEX_BENCH_BENCH_DATABASE_H

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quex::bench {

// Creates the database at path by running script (several statements) on it.
inline void CreateDatabase(const std::string& path, const std::string& script) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot build the database %s: %s\n", path.c_str(),
                     db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        std::exit(1);
    }
    sqlite3_close(db);
}

}  // namespace quex::bench

#endif  // QUEX_BENCH_BENCH_DATABASE_H
