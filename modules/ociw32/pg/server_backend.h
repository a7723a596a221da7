// server_backend.h: the seam between the client and a database server behind it.
//
// A connect string that is a PostgreSQL connection URI (postgresql://... or postgres://...)
// opens a ServerSession; any other string is an SQLite file. A ServerCursor gives the same
// operations as the SQLite cursor, with the same codes; the Session and ClientCursor hand
// their calls to it when the login is on a server.
#ifndef OCIW32_PG_SERVER_BACKEND_H
#define OCIW32_PG_SERVER_BACKEND_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "column_shape.h"
#include "pg/connect_string.h"
#include "oracle_errors.h"
#include "value_writer.h"

namespace ociw32 {

class Session;

class ServerCursor {
public:
    virtual ~ServerCursor() = default;
    virtual std::uint32_t rowsProcessed() const = 0;
    virtual OraCode Parse(std::string_view text, bool deferred) = 0;
    virtual OraCode Describe(int position, ColumnShape* out) = 0;
    virtual OraCode Define(int position, const ociw32::Define& define) = 0;
    virtual OraCode Execute(std::uint32_t rows, bool cancel, bool exact) = 0;
    virtual OraCode Fetch(std::uint32_t rows) = 0;
    virtual OraCode ReadPiece(int position, void* buffer, std::int32_t length, int dataType,
                              std::uint32_t* returned, std::int32_t offset) = 0;
};

class ServerSession {
public:
    virtual ~ServerSession() = default;
    // A cursor of this login; session is the Session that owns this server session.
    virtual std::unique_ptr<ServerCursor> NewCursor(Session* session) = 0;
};

// Logs on to the server. On failure *out stays empty, the result is the code and *detail the
// server's or the library's words (never the password).
OraCode OpenServerSession(std::string_view connect, std::unique_ptr<ServerSession>* out,
                          std::string* detail);

}  // namespace ociw32

#endif  // OCIW32_PG_SERVER_BACKEND_H
