// transfer_floor_main.cpp: the floor of a transfer as a program of its own, for comparing
// whole processes: `transfer_floor DATABASE STATEMENT OUT.dbf [--durable]` writes OUT.dbf and
// its .mdx beside it for the six-column benchmark statement and prints the rows. With
// --durable it then hands both files and their folder to the device, as the library's close
// of a new table does, so that the cost of durability can be told apart from the transfer's.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "saved/floor_writer.h"

namespace {

// Opens path (a file, or a folder) and flushes it to the device; false on any failure.
bool Flush(const std::string& path, bool folder) {
    const int fd = open(path.c_str(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0) return false;
    const bool flushed = (folder ? fsync(fd) : fdatasync(fd)) == 0;
    return close(fd) == 0 && flushed;
}

}  // namespace

int main(int argc, char** argv) {
    const bool durable = argc == 5 && std::strcmp(argv[4], "--durable") == 0;
    if (argc != 4 && !durable) {
        std::fprintf(stderr, "usage: transfer_floor DATABASE STATEMENT OUT.dbf [--durable]\n");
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
    if (durable) {
        const std::string data = argv[3];
        const std::size_t slash = data.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : data.substr(0, slash + 1);
        if (!Flush(data, false) || !Flush(index, false) || !Flush(folder, true)) {
            std::fprintf(stderr, "transfer_floor: cannot flush the files to the device\n");
            return 1;
        }
    }
    std::printf("%ld\n", rows);
    return 0;
}
