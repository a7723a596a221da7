// oracle_session.cpp: logging on, opening the host cursor, and logging off again.
#include "oracle_session.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pg/connect_string.h"
#include "tool_failure.h"

namespace quex::tool {

void CheckDatabaseFile(const std::string& path) {
    // A server's connection URI names no file; the logon checks it.
    if (ociw32::IsServerConnectString(path)) return;
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) FailInput("--db " + path + ": no such database file");
    if (!std::filesystem::is_regular_file(status)) FailInput("--db " + path + ": not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) FailInput("--db " + path + ": cannot be read: " + std::strerror(errno));
    char header[16] = {};
    in.read(header, sizeof header);
    // An empty file is an empty database to SQLite; anything else must carry its header.
    if (in.gcount() != 0 &&
        (in.gcount() != sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0)) {
        FailInput("--db " + path + ": not a SQLite database");
    }
}

OracleSession::OracleSession(const std::string& databasePath) {
    // A server's connection URI goes to the client as it is; its password is never shown.
    CheckDatabaseFile(databasePath);
    const std::string shown = ociw32::IsServerConnectString(databasePath)
                                  ? ociw32::RedactConnectString(databasePath)
                                  : databasePath;
    int code = OciLogOn(&login_, databasePath.c_str());
    if (code != 0) {
        char detail[512] = {};
        OciErrorDetail(&login_, detail, sizeof detail);
        FailInput("--db " + shown + ": cannot be opened (Oracle code " + std::to_string(code) +
                  (detail[0] ? std::string(", ") + detail : std::string()) + ")");
    }
    loggedOn_ = true;
    HostCursorRecord& cursor = server_.cursor;
    code = OciOpenCursor(cursor.cursorArea, &login_);
    if (code != 0) {
        // The destructor does not run for a session that was never made.
        OciLogOff(&login_);
        FailEntry("cannot open a cursor on " + shown + " (Oracle code " + std::to_string(code) +
                  ")");
    }
    cursorOpen_ = true;
    cursor.loginArea = &login_;
    cursor.connected = 1;
    connection_.server = &server_;
    connection_.options = &options_;
}

OracleSession::~OracleSession() {
    if (cursorOpen_) OciCloseCursor(server_.cursor.cursorArea);
    if (loggedOn_) OciLogOff(&login_);
}

}  // namespace quex::tool
