// sequence_store.cpp: the rows of OCIW32_SEQUENCES.
#include "sequence_store.h"

#include <sqlite3.h>

#include <memory>

namespace ociw32 {
namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return nullptr;
    return Statement(raw);
}

bool TableExists(sqlite3* db) {
    Statement query = Prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    if (!query) return false;
    sqlite3_bind_text(query.get(), 1, kSequenceTable, -1, SQLITE_STATIC);
    return sqlite3_step(query.get()) == SQLITE_ROW;
}

OraCode Failure(sqlite3* db) {
    int rc = sqlite3_extended_errcode(db);
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) return ora::kResourceBusy;
    return ora::kInternalError;
}

void BindDefinition(sqlite3_stmt* stmt, const SequenceDefinition& d) {
    sqlite3_bind_int64(stmt, 2, d.increment);
    sqlite3_bind_int64(stmt, 3, d.minValue);
    sqlite3_bind_int64(stmt, 4, d.maxValue);
    sqlite3_bind_int(stmt, 5, d.cycle ? 1 : 0);
}

}  // namespace

OraCode CompleteDefinition(SequenceDefinition* d) {
    if (d->increment == 0) return ora::kBadSequenceOption;
    bool ascending = d->increment > 0;
    if (!d->minGiven) d->minValue = ascending ? 1 : INT64_MIN + 1;
    if (!d->maxGiven) d->maxValue = ascending ? INT64_MAX - 1 : -1;
    if (d->minValue < INT64_MIN + 1) d->minValue = INT64_MIN + 1;
    if (d->maxValue > INT64_MAX - 1) d->maxValue = INT64_MAX - 1;
    if (!d->startGiven) d->start = ascending ? d->minValue : d->maxValue;
    if (d->minValue >= d->maxValue || d->start < d->minValue || d->start > d->maxValue) {
        return ora::kBadSequenceOption;
    }
    return ora::kSuccess;
}

OraCode CreateSequence(sqlite3* db, const std::string& name, const SequenceDefinition& d) {
    if (!TableExists(db)) {
        std::string create = std::string("CREATE TABLE ") + kSequenceTable +
                             " (NAME TEXT PRIMARY KEY, NEXT_VALUE INTEGER NOT NULL, INCREMENT_BY "
                             "INTEGER NOT NULL, MIN_VALUE INTEGER NOT NULL, MAX_VALUE INTEGER NOT "
                             "NULL, CYCLE_FLAG INTEGER NOT NULL)";
        if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            return Failure(db);
        }
    }
    std::string sql = std::string("INSERT INTO ") + kSequenceTable +
                      " (NAME, INCREMENT_BY, MIN_VALUE, MAX_VALUE, CYCLE_FLAG, NEXT_VALUE) "
                      "VALUES (?, ?, ?, ?, ?, ?)";
    Statement insert = Prepare(db, sql.c_str());
    if (!insert) return Failure(db);
    sqlite3_bind_text(insert.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    BindDefinition(insert.get(), d);
    sqlite3_bind_int64(insert.get(), 6, d.start);
    int rc = sqlite3_step(insert.get());
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) return ora::kNameInUse;
    return rc == SQLITE_DONE ? ora::kSuccess : Failure(db);
}

OraCode DropSequence(sqlite3* db, const std::string& name) {
    if (!TableExists(db)) return ora::kSequenceNotFound;
    std::string sql = std::string("DELETE FROM ") + kSequenceTable + " WHERE NAME = ?";
    Statement erase = Prepare(db, sql.c_str());
    if (!erase) return Failure(db);
    sqlite3_bind_text(erase.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(erase.get()) != SQLITE_DONE) return Failure(db);
    return sqlite3_changes(db) == 1 ? ora::kSuccess : ora::kSequenceNotFound;
}

OraCode AlterSequence(sqlite3* db, const std::string& name, const SequenceDefinition& d) {
    if (!TableExists(db)) return ora::kSequenceNotFound;
    std::string sql = std::string("UPDATE ") + kSequenceTable +
                      " SET INCREMENT_BY = ?2, MIN_VALUE = ?3, MAX_VALUE = ?4, CYCLE_FLAG = ?5 "
                      "WHERE NAME = ?1";
    Statement update = Prepare(db, sql.c_str());
    if (!update) return Failure(db);
    sqlite3_bind_text(update.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    BindDefinition(update.get(), d);
    if (sqlite3_step(update.get()) != SQLITE_DONE) return Failure(db);
    return sqlite3_changes(db) == 1 ? ora::kSuccess : ora::kSequenceNotFound;
}

OraCode NextSequenceValue(sqlite3* db, const std::string& name, std::int64_t* value, bool advance) {
    if (!TableExists(db)) return ora::kSequenceNotFound;
    std::string sql = std::string("SELECT NEXT_VALUE, INCREMENT_BY, MIN_VALUE, MAX_VALUE, ") +
                      "CYCLE_FLAG FROM " + kSequenceTable + " WHERE NAME = ?";
    Statement read = Prepare(db, sql.c_str());
    if (!read) return Failure(db);
    sqlite3_bind_text(read.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(read.get());
    if (rc == SQLITE_DONE) return ora::kSequenceNotFound;
    if (rc != SQLITE_ROW) return Failure(db);
    std::int64_t next = sqlite3_column_int64(read.get(), 0);
    std::int64_t increment = sqlite3_column_int64(read.get(), 1);
    std::int64_t minValue = sqlite3_column_int64(read.get(), 2);
    std::int64_t maxValue = sqlite3_column_int64(read.get(), 3);
    bool cycle = sqlite3_column_int(read.get(), 4) != 0;
    read.reset();
    if (next > maxValue || next < minValue) {
        if (!cycle) return ora::kSequenceLimit;
        next = increment > 0 ? minValue : maxValue;
    }
    if (!advance) {
        *value = next;
        return ora::kSuccess;
    }
    // The bounds stay inside the 64 bits (CompleteDefinition), so a step that leaves them has
    // passed its bound.
    std::int64_t after;
    if (__builtin_add_overflow(next, increment, &after))
        after = increment > 0 ? INT64_MAX : INT64_MIN;
    std::string store =
        std::string("UPDATE ") + kSequenceTable + " SET NEXT_VALUE = ? WHERE NAME = ?";
    Statement update = Prepare(db, store.c_str());
    if (!update) return Failure(db);
    sqlite3_bind_int64(update.get(), 1, after);
    sqlite3_bind_text(update.get(), 2, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(update.get()) != SQLITE_DONE) return Failure(db);
    *value = next;
    return ora::kSuccess;
}

}  // namespace ociw32
