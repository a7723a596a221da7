// schema_lookup.h: the columns of tables and views, as the rewrite and the describe need them.
//
// Answers come from SQLite's table_info pragma, or from a column source a back end gives (a
// server's catalog), and are cached until Forget, which the client calls before each
// statement is prepared (DDL in between may change them).
#ifndef OCIW32_SCHEMA_LOOKUP_H
#define OCIW32_SCHEMA_LOOKUP_H

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace ociw32 {

struct ColumnInfo {
    std::string name;      // as declared
    std::string declared;  // the declared type text
    bool notNull = false;
};

// The columns of a table (empty when there is none), as a back end other than SQLite reads
// them; declared holds an Oracle type text (declared_type.h).
using ColumnSource = std::function<std::vector<ColumnInfo>(std::string_view table)>;

class SchemaLookup {
public:
    // db must outlive the lookup.
    explicit SchemaLookup(sqlite3* db) : db_(db) {}
    // Tables of one schema read through source; no other database is known.
    explicit SchemaLookup(ColumnSource source) : db_(nullptr), source_(std::move(source)) {}

    // The columns of table (a table or view; names compared without regard to case), in
    // schema `database` when given. Null when there is no such table.
    const std::vector<ColumnInfo>* Columns(std::string_view table, std::string_view database = {});
    // The column of table named `column`, or null.
    const ColumnInfo* Column(std::string_view table, std::string_view column);
    // main, temp and the attached databases.
    bool IsDatabaseName(std::string_view name);

    void Forget();

private:
    std::vector<ColumnInfo> Read(std::string_view table, std::string_view database);

    sqlite3* db_;
    ColumnSource source_;
    std::map<std::string, std::vector<ColumnInfo>> tables_;  // key: DATABASE.TABLE upper-cased
    std::map<std::string, bool> missing_;
    std::vector<std::string> databases_;
    bool databasesRead_ = false;
};

// Case-insensitive equality of names (ASCII), as SQLite compares identifiers.
bool SameName(std::string_view a, std::string_view b);

}  // namespace ociw32

#endif  // OCIW32_SCHEMA_LOOKUP_H
