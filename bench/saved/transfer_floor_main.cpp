// transfer_floor_main.cpp: the floor of a transfer as a program of its own, for comparing
// whole processes: `transfer_floor DATABASE STATEMENT OUT.dbf` writes OUT.dbf and its .mdx
// beside it for the six-column benchmark statement and prints the rows.
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "saved/floor_writer.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: transfer_floor DATABASE STATEMENT OUT.dbf\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "transfer_floor: cannot open %s\n", argv[1]);
        sqlite3_close(db);
        return 1;
    }
    std::string index = argv[3];
    const std::size_t dot = index.rfind('.');
    index = (dot == std::string::npos ? index : index.substr(0, dot)) + ".mdx";
    const long rows = quex::bench::WriteFloor(db, argv[2], argv[3], index.c_str());
    sqlite3_close(db);
    if (rows < 0) {
        std::fprintf(stderr, "transfer_floor: the transfer failed\n");
        return 1;
    }
    std::printf("%ld\n", rows);
    return 0;
}
