// schema_lookup.cpp: table columns from SQLite's pragmas, cached per statement.
#include "sql/schema_lookup.h"

#include <sqlite3.h>

#include <cctype>

namespace ociw32 {
namespace {

std::string Key(std::string_view database, std::string_view table) {
    std::string key;
    for (char c : database) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    key += '.';
    for (char c : table) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

const std::vector<ColumnInfo>* SchemaLookup::Columns(std::string_view table,
                                                     std::string_view database) {
    std::string key = Key(database, table);
    if (auto it = tables_.find(key); it != tables_.end()) return &it->second;
    if (missing_.count(key) != 0) return nullptr;

    std::vector<ColumnInfo> columns = Read(table, database);
    if (columns.empty()) {
        missing_[key] = true;
        return nullptr;
    }
    return &(tables_[key] = std::move(columns));
}

std::vector<ColumnInfo> SchemaLookup::Read(std::string_view table, std::string_view database) {
    std::vector<ColumnInfo> columns;
    if (db_ == nullptr) {
        if (source_ && database.empty()) columns = source_(table);
        return columns;
    }
    const char* sql = database.empty()
                          ? "SELECT name, type, \"notnull\" FROM pragma_table_info(?1)"
                          : "SELECT name, type, \"notnull\" FROM pragma_table_info(?1, ?2)";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        if (!database.empty()) {
            sqlite3_bind_text(stmt, 2, database.data(), static_cast<int>(database.size()),
                              SQLITE_TRANSIENT);
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ColumnInfo info;
            if (auto* name = sqlite3_column_text(stmt, 0))
                info.name = reinterpret_cast<const char*>(name);
            if (auto* type = sqlite3_column_text(stmt, 1))
                info.declared = reinterpret_cast<const char*>(type);
            info.notNull = sqlite3_column_int(stmt, 2) != 0;
            columns.push_back(std::move(info));
        }
    }
    sqlite3_finalize(stmt);
    return columns;
}

const ColumnInfo* SchemaLookup::Column(std::string_view table, std::string_view column) {
    const auto* columns = Columns(table);
    if (columns == nullptr) return nullptr;
    for (const ColumnInfo& info : *columns) {
        if (SameName(info.name, column)) return &info;
    }
    return nullptr;
}

bool SchemaLookup::IsDatabaseName(std::string_view name) {
    if (db_ == nullptr) return false;
    if (!databasesRead_) {
        databasesRead_ = true;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_database_list", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                if (auto* text = sqlite3_column_text(stmt, 0)) {
                    databases_.emplace_back(reinterpret_cast<const char*>(text));
                }
            }
        }
        sqlite3_finalize(stmt);
        databases_.emplace_back("temp");
    }
    for (const std::string& database : databases_) {
        if (SameName(database, name)) return true;
    }
    return false;
}

void SchemaLookup::Forget() {
    tables_.clear();
    missing_.clear();
    databases_.clear();
    databasesRead_ = false;
}

}  // namespace ociw32
