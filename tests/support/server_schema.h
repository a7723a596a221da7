// server_schema.h: a schema of a test's own on the PostgreSQL server that pg_virtualenv gives
// (PGHOST, PGPORT, PGUSER, PGPASSWORD, PGDATABASE), filled with the tables of an SQLite file
// the client wrote.
//
// Each ServerSchema makes a schema with a unique name and drops it with everything in it when
// destroyed, so test processes running at once never meet. CopyTables carries every table of
// the file with its rows in their stored order, each column with the server type that the
// client describes as the column's declared Oracle type: NUMBER(p,s) numeric(p,s), VARCHAR2(n)
// varchar(n), CHAR(n) char(n), DATE timestamp(0), LONG text, RAW and LONG RAW bytea, FLOAT
// double precision; NOT NULL is kept. ConnectString logs on with that schema first in the
// search path.
#ifndef QUEX_TESTS_SUPPORT_SERVER_SCHEMA_H
#define QUEX_TESTS_SUPPORT_SERVER_SCHEMA_H

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace quex_test {

inline std::string EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Whether the environment names a server; otherwise *why says so (and whether that is a
// failure: QUEX_REQUIRE_POSTGRESQL is set where the server tests must run).
inline bool ServerGiven(std::string* why, bool* required) {
    *required = !EnvText("QUEX_REQUIRE_POSTGRESQL").empty();
    if (!EnvText("PGHOST").empty() && !EnvText("PGPORT").empty()) return true;
    *why = *required ? "QUEX_REQUIRE_POSTGRESQL is set but no server is given (PGHOST)"
                     : "no PostgreSQL server: run under pg_virtualenv to test the client on one";
    return false;
}

// The server type for an Oracle type as the client's CREATE TABLE declared it.
inline std::string ServerTypeOf(std::string declared) {
    std::transform(declared.begin(), declared.end(), declared.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::string name = declared.substr(0, declared.find('('));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::string size = declared.size() > name.size() ? declared.substr(declared.find('(')) : "";
    if (name == "NUMBER" || name == "DECIMAL" || name == "NUMERIC") return "numeric" + size;
    if (name == "INTEGER" || name == "INT" || name == "SMALLINT") return "numeric(38)";
    if (name == "FLOAT" || name == "REAL" || name == "DOUBLE PRECISION") return "double precision";
    if (name == "VARCHAR2" || name == "VARCHAR") return "varchar" + size;
    if (name == "CHAR" || name == "CHARACTER") return "char" + (size.empty() ? "(1)" : size);
    if (name == "DATE") return "timestamp(0)";
    if (name == "RAW" || name == "LONG RAW" || name == "BLOB") return "bytea";
    return "text";  // LONG, and any other type the client keeps as text
}

class ServerSchema {
public:
    ServerSchema() {
        server_ = PQconnectdb("");
        if (PQstatus(server_) != CONNECTION_OK) {
            error_ = PQerrorMessage(server_);
            return;
        }
        // Unique among test processes running at once: the clock and a random number.
        auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        name_ = "quex_test_" + std::to_string(now % 1000000000) + "_" +
                std::to_string(std::random_device{}() % 1000000);
        Exec("SET client_min_messages = warning");
        if (Exec("CREATE SCHEMA " + name_)) Exec("SET search_path = " + name_);
    }
    ~ServerSchema() {
        if (!name_.empty() && PQstatus(server_) == CONNECTION_OK) {
            PGresult* result = PQexec(server_, ("DROP SCHEMA " + name_ + " CASCADE").c_str());
            PQclear(result);
        }
        PQfinish(server_);
    }
    ServerSchema(const ServerSchema&) = delete;
    ServerSchema& operator=(const ServerSchema&) = delete;

    // Empty while every step so far worked; else what failed.
    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }
    PGconn* connection() const { return server_; }

    // A connect string for the client, the password as the environment gives it.
    std::string ConnectString() const {
        return "postgresql://" + EnvText("PGUSER") + ":" + EnvText("PGPASSWORD") + "@" +
               EnvText("PGHOST") + ":" + EnvText("PGPORT") + "/" + EnvText("PGDATABASE") +
               "?options=-csearch_path%3D" + name_;
    }

    // Runs one statement in the schema (the search path of this connection); false (with error())
    // when it fails.
    bool Exec(const std::string& sql) {
        PGresult* result = PQexec(server_, sql.c_str());
        ExecStatusType status = PQresultStatus(result);
        bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok && error_.empty()) error_ = sql + ": " + PQerrorMessage(server_);
        PQclear(result);
        return ok;
    }

    // Copies every table of the SQLite database with its rows; false (with error()) on a fault.
    bool CopyTables(sqlite3* db) {
        for (const std::string& table : Tables(db)) {
            if (!CopyTable(db, table)) return false;
        }
        return error_.empty();
    }

private:
    struct Column {
        std::string name, type;
        bool notNull = false, bytes = false;
    };

    static std::string Text(sqlite3_stmt* statement, int column) {
        const unsigned char* text = sqlite3_column_text(statement, column);
        return text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }

    static std::vector<std::string> Tables(sqlite3* db) {
        std::vector<std::string> tables;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                           "'sqlite^_%' ESCAPE '^' ORDER BY rowid",
                           -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) tables.push_back(Text(statement, 0));
        sqlite3_finalize(statement);
        return tables;
    }

    bool Fail(const std::string& what) {
        if (error_.empty()) error_ = what;
        return false;
    }

    bool CopyTable(sqlite3* db, const std::string& table) {
        std::vector<Column> columns;
        sqlite3_stmt* info = nullptr;
        std::string pragma = "PRAGMA table_info(\"" + table + "\")";
        if (sqlite3_prepare_v2(db, pragma.c_str(), -1, &info, nullptr) != SQLITE_OK) {
            return Fail(pragma + ": " + sqlite3_errmsg(db));
        }
        while (sqlite3_step(info) == SQLITE_ROW) {
            Column column;
            column.name = Text(info, 1);
            column.type = ServerTypeOf(Text(info, 2));
            column.notNull = sqlite3_column_int(info, 3) != 0;
            column.bytes = column.type == "bytea";
            columns.push_back(column);
        }
        sqlite3_finalize(info);
        std::string create = "CREATE TABLE \"" + Folded(table) + "\" (";
        std::string insert = "INSERT INTO \"" + Folded(table) + "\" VALUES (";
        for (size_t i = 0; i < columns.size(); ++i) {
            create += (i ? ", \"" : "\"") + Folded(columns[i].name) + "\" " + columns[i].type +
                      (columns[i].notNull ? " NOT NULL" : "");
            insert += (i ? ", $" : "$") + std::to_string(i + 1);
        }
        if (!Exec(create + ")")) return false;
        sqlite3_stmt* rows = nullptr;
        std::string select = "SELECT * FROM \"" + table + "\" ORDER BY rowid";
        if (sqlite3_prepare_v2(db, select.c_str(), -1, &rows, nullptr) != SQLITE_OK) {
            return Fail(select + ": " + sqlite3_errmsg(db));
        }
        insert += ")";
        bool ok = true;
        while (ok && sqlite3_step(rows) == SQLITE_ROW) ok = CopyRow(rows, columns, insert);
        sqlite3_finalize(rows);
        return ok;
    }

    bool CopyRow(sqlite3_stmt* row, const std::vector<Column>& columns, const std::string& insert) {
        int count = static_cast<int>(columns.size());
        std::vector<std::string> values(columns.size());
        std::vector<const char*> pointers(columns.size());
        std::vector<int> lengths(columns.size()), formats(columns.size());
        for (int i = 0; i < count; ++i) {
            size_t k = static_cast<size_t>(i);
            if (sqlite3_column_type(row, i) == SQLITE_NULL) continue;
            if (columns[k].bytes) {
                const char* blob = static_cast<const char*>(sqlite3_column_blob(row, i));
                values[k].assign(blob != nullptr ? blob : "",
                                 static_cast<size_t>(sqlite3_column_bytes(row, i)));
                formats[k] = 1;
            } else {
                values[k] = Text(row, i);
            }
            pointers[k] = values[k].data();
            lengths[k] = static_cast<int>(values[k].size());
        }
        PGresult* result = PQexecParams(server_, insert.c_str(), count, nullptr, pointers.data(),
                                        lengths.data(), formats.data(), 0);
        bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok) Fail(insert + ": " + PQerrorMessage(server_));
        PQclear(result);
        return ok;
    }

    // The server's folded form of a name Oracle folded to upper case.
    static std::string Folded(std::string name) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return name;
    }

    PGconn* server_ = nullptr;
    std::string name_;
    std::string error_;
};

}  // namespace quex_test

#endif  // QUEX_TESTS_SUPPORT_SERVER_SCHEMA_H
