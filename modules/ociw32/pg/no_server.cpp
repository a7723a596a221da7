// no_server.cpp: the logon of a build without a PostgreSQL client library.
#include "pg/server_backend.h"

namespace ociw32 {

OraCode OpenServerSession(std::string_view connect, std::unique_ptr<ServerSession>* out,
                          std::string* detail) {
    out->reset();
    *detail =
        "this build of the client has no PostgreSQL support: " + RedactConnectString(connect) +
        " cannot be reached";
    return ora::kCannotResolveServiceName;
}

}  // namespace ociw32
