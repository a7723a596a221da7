// host_records.h: the records a host fills to run a query: a connection record naming its
// server record, whose cursor record holds the host's open cursor and login areas, and an
// option block.
#ifndef QUEX_TESTS_SUPPORT_HOST_RECORDS_H
#define QUEX_TESTS_SUPPORT_HOST_RECORDS_H

#include <cstring>
#include <string>

#include "quex/quex.h"

namespace quex::test {

struct HostRecords {
    HostRecords() {
        std::memset(&server, 0, sizeof server);
        server.cursor.loginArea = login;
        server.cursor.connected = 1;
        std::memset(&connection, 0, sizeof connection);
        connection.server = &server;
        connection.options = &options;
    }
    HostRecords(const HostRecords&) = delete;
    HostRecords& operator=(const HostRecords&) = delete;

    // The host's cursor area, which the host opens on its login before the first query.
    unsigned char* CursorArea() { return server.cursor.cursorArea; }

    ServerRecord server;
    ConnectionRecord connection;
    OptionBlock options{};
    alignas(8) unsigned char login[64] = {};
};

// A saved-data descriptor naming path.
inline SavedDataDescriptor DescriptorOf(const std::string& path) {
    SavedDataDescriptor descriptor{};
    std::strncpy(descriptor.dataPath, path.c_str(), sizeof descriptor.dataPath - 1);
    return descriptor;
}

}  // namespace quex::test

#endif  // QUEX_TESTS_SUPPORT_HOST_RECORDS_H
