// table_rebuild.cpp: a table made again with a changed definition.
#include "sql/table_rebuild.h"

#include <sqlite3.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "session.h"
#include "sql/ddl_rewriter.h"
#include "sql/dialect_rewriter.h"
#include "sql/schema_lookup.h"
#include "sqlite_errors.h"

namespace ociw32 {
namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

constexpr const char* kNewTable = "OCIW32_REBUILT";

OraCode Exec(Session* session, const std::string& sql) {
    if (sqlite3_exec(session->db(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        return ora::kSuccess;
    }
    session->NoteSqliteFailure();
    return MapSqliteFailure(session->db(), sqlite3_extended_errcode(session->db()), sql);
}

bool IsClauseStart(const Node& node) {
    for (const char* word : {"CONSTRAINT", "NOT", "NULL", "DEFAULT", "PRIMARY", "UNIQUE", "CHECK",
                             "REFERENCES", "COLLATE"}) {
        if (node.IsWord(word)) return true;
    }
    return false;
}

// One column definition: its name, its type and its clauses (each with the CONSTRAINT name
// that leads it, if any).
struct Column {
    std::string name;  // as written
    std::string type;
    struct Clause {
        std::string text;
        std::string constraintName;  // identifier, empty when unnamed
        bool isDefault = false, isNotNull = false, isNull = false, isPrimaryKey = false;
    };
    std::vector<Clause> clauses;
};

Column ReadColumn(const Nodes& nodes) {
    Column column;
    size_t i = NextSignificant(nodes, 0);
    if (i >= nodes.size()) return column;
    column.name = nodes[i].text;
    size_t typeBegin = i + 1;
    size_t k = NextSignificant(nodes, typeBegin);
    while (k < nodes.size() && !IsClauseStart(nodes[k])) k = NextSignificant(nodes, k + 1);
    column.type = Render(nodes, typeBegin, k);
    while (k < nodes.size()) {
        Column::Clause clause;
        size_t start = k;
        if (nodes[k].IsWord("CONSTRAINT")) {
            size_t name = NextSignificant(nodes, k + 1);
            if (name < nodes.size()) clause.constraintName = nodes[name].Identifier();
            k = NextSignificant(nodes, name + 1);
        }
        if (k >= nodes.size()) break;
        clause.isDefault = nodes[k].IsWord("DEFAULT");
        clause.isNotNull = nodes[k].IsWord("NOT");
        clause.isNull = nodes[k].IsWord("NULL");
        clause.isPrimaryKey = nodes[k].IsWord("PRIMARY");
        // The clause's own words: NOT NULL, PRIMARY KEY, and what follows up to the next clause.
        size_t next = NextSignificant(nodes, k + 1);
        if ((clause.isNotNull || clause.isPrimaryKey) && next < nodes.size()) {
            next = NextSignificant(nodes, next + 1);
        }
        while (next < nodes.size() && !IsClauseStart(nodes[next])) {
            next = NextSignificant(nodes, next + 1);
        }
        clause.text = Render(nodes, start, next);
        column.clauses.push_back(clause);
        k = next;
    }
    return column;
}

std::string WriteColumn(const Column& column) {
    std::string text = column.name + " " + column.type;
    for (const Column::Clause& clause : column.clauses) text += " " + clause.text;
    return text;
}

bool IsSizeCheck(const Column::Clause& clause) {
    return clause.constraintName.rfind(kSizeCheckPrefix, 0) == 0;
}

// The items of the column list: table constraints and column definitions, as text.
struct Definition {
    std::vector<Nodes> items;
    std::string tail;  // after the list (WITHOUT ROWID, ...)
};

bool ReadDefinition(const std::string& sql, Definition* out) {
    Nodes nodes;
    if (Tokenize(sql, &nodes) != ora::kSuccess) return false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].IsGroup()) continue;
        Nodes current;
        for (const Node& node : nodes[i].inner) {
            if (node.IsSymbol(",")) {
                out->items.push_back(std::move(current));
                current.clear();
            } else {
                current.push_back(node);
            }
        }
        out->items.push_back(std::move(current));
        out->tail = Render(nodes, i + 1, nodes.size());
        return true;
    }
    return false;
}

const Node* FirstWord(const Nodes& item) {
    size_t i = NextSignificant(item, 0);
    return i < item.size() ? &item[i] : nullptr;
}

bool IsTableConstraint(const Nodes& item) {
    const Node* first = FirstWord(item);
    return first != nullptr &&
           (first->IsWord("CONSTRAINT") || first->IsWord("PRIMARY") || first->IsWord("UNIQUE") ||
            first->IsWord("CHECK") || first->IsWord("FOREIGN"));
}

std::string ConstraintName(const Nodes& item) {
    size_t i = NextSignificant(item, 0);
    if (i >= item.size() || !item[i].IsWord("CONSTRAINT")) return {};
    size_t name = NextSignificant(item, i + 1);
    return name < item.size() ? item[name].Identifier() : std::string();
}

bool HasPrimaryKey(const Nodes& item) { return FindWord(item, 0, item.size(), "PRIMARY") != kNone; }

// Applies the change to the items; 0 or the Oracle code of a change that does not fit.
OraCode Apply(Session* session, const TableChange& change, Definition* d) {
    std::vector<Nodes>& items = d->items;
    switch (change.kind) {
        case TableChange::Kind::kAddConstraint: {
            Nodes added;
            OraCode code = Tokenize(change.text, &added);
            if (code != ora::kSuccess) return code;
            if (HasPrimaryKey(added)) {
                for (const Nodes& item : items) {
                    if (HasPrimaryKey(item)) return ora::kOnePrimaryKey;
                }
            }
            std::string name = ConstraintName(added);
            for (const Nodes& item : items) {
                if (!name.empty() && SameName(ConstraintName(item), name)) {
                    return ora::kConstraintNameInUse;
                }
            }
            if (IsTableConstraint(added)) {
                items.push_back(std::move(added));
                return ora::kSuccess;
            }
            // A column goes before the table constraints, as SQLite's syntax wants it.
            size_t at = 0;
            while (at < items.size() && !IsTableConstraint(items[at])) ++at;
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
            return ora::kSuccess;
        }
        case TableChange::Kind::kDropConstraint:
        case TableChange::Kind::kDropPrimaryKey: {
            bool primary = change.kind == TableChange::Kind::kDropPrimaryKey;
            for (size_t k = 0; k < items.size(); ++k) {
                if (IsTableConstraint(items[k])) {
                    if (primary ? HasPrimaryKey(items[k])
                                : SameName(ConstraintName(items[k]), change.text)) {
                        items.erase(items.begin() + static_cast<std::ptrdiff_t>(k));
                        return ora::kSuccess;
                    }
                    continue;
                }
                Column column = ReadColumn(items[k]);
                for (size_t c = 0; c < column.clauses.size(); ++c) {
                    const Column::Clause& clause = column.clauses[c];
                    if (primary ? clause.isPrimaryKey
                                : SameName(clause.constraintName, change.text)) {
                        column.clauses.erase(column.clauses.begin() +
                                             static_cast<std::ptrdiff_t>(c));
                        Nodes rewritten;
                        Tokenize(WriteColumn(column), &rewritten);
                        items[k] = std::move(rewritten);
                        return ora::kSuccess;
                    }
                }
            }
            return ora::kNonexistentConstraint;
        }
        case TableChange::Kind::kModifyColumn: {
            Nodes given;
            OraCode code = Tokenize(change.text, &given);
            if (code != ora::kSuccess) return code;
            Column update = ReadColumn(given);
            const Node* name = FirstWord(given);
            if (name == nullptr) return ora::kMissingExpression;
            for (Nodes& item : items) {
                if (IsTableConstraint(item)) continue;
                const Node* first = FirstWord(item);
                if (first == nullptr || !SameName(first->Identifier(), name->Identifier()))
                    continue;
                Column old = ReadColumn(item);
                Column merged;
                merged.name = old.name;
                merged.type = update.type.find_first_not_of(" \t\r\n") == std::string::npos
                                  ? old.type
                                  : update.type;
                bool nullGiven = false, defaultGiven = false;
                for (const Column::Clause& clause : update.clauses) {
                    nullGiven |= clause.isNull || clause.isNotNull;
                    defaultGiven |= clause.isDefault;
                }
                for (const Column::Clause& clause : old.clauses) {
                    if (IsSizeCheck(clause)) continue;  // written again for the new type
                    if (nullGiven && (clause.isNull || clause.isNotNull)) continue;
                    if (defaultGiven && clause.isDefault) continue;
                    merged.clauses.push_back(clause);
                }
                for (const Column::Clause& clause : update.clauses) {
                    if (!clause.isNull) merged.clauses.push_back(clause);
                }
                std::string sql;
                code = ColumnListItemSql(session, WriteColumn(merged), &sql);
                if (code != ora::kSuccess) return code;
                Nodes rewritten;
                code = Tokenize(sql, &rewritten);
                if (code != ora::kSuccess) return code;
                item = std::move(rewritten);
                return ora::kSuccess;
            }
            return ora::kInvalidColumnName;
        }
    }
    return ora::kInternalError;
}

// A failure while copying the rows, as Oracle names a constraint the rows do not meet.
OraCode ValidationCode(OraCode code) {
    switch (code) {
        case ora::kCheckViolated:
            return ora::kCannotValidateCheck;
        case ora::kUniqueViolated:
            return ora::kCannotValidatePrimaryKey;
        case ora::kNotNullViolated:
            return ora::kCannotEnableNotNull;
        case ora::kValueTooLarge:
            return ora::kCannotDecreaseLength;
        default:
            return code;
    }
}

OraCode Rebuild(Session* session, const std::string& table, const std::string& stored,
                const Definition& d) {
    sqlite3* db = session->db();
    std::string quoted = MakeQuoted(table).text;
    std::string create = std::string("CREATE TABLE \"") + kNewTable + "\" (";
    for (size_t k = 0; k < d.items.size(); ++k) create += (k ? "," : "") + Render(d.items[k]);
    create += ")" + d.tail;

    // The table's own indexes and triggers, made again after the swap.
    std::vector<std::string> dependents;
    {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT sql FROM sqlite_master WHERE tbl_name = ?1 COLLATE NOCASE AND "
                           "type IN ('index', 'trigger') AND sql IS NOT NULL",
                           -1, &raw, nullptr);
        Statement read(raw);
        if (!read) return ora::kInternalError;
        sqlite3_bind_text(raw, 1, stored.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(raw) == SQLITE_ROW) {
            dependents.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
        }
    }
    std::string columns;
    const std::vector<ColumnInfo>* info = session->schema().Columns(table);
    if (info == nullptr) return ora::kTableNotFound;
    for (const ColumnInfo& column : *info) {
        columns += (columns.empty() ? "" : ", ") + MakeQuoted(column.name).text;
    }
    OraCode code = Exec(session, create);
    if (code != ora::kSuccess) return code;
    code = Exec(session, std::string("INSERT INTO \"") + kNewTable + "\" (" + columns +
                             ") SELECT " + columns + " FROM " + quoted);
    if (code != ora::kSuccess) return ValidationCode(code);
    code = Exec(session, "DROP TABLE " + quoted);
    if (code == ora::kSuccess) {
        code = Exec(session, std::string("ALTER TABLE \"") + kNewTable + "\" RENAME TO " +
                                 MakeQuoted(stored).text);
    }
    for (size_t k = 0; k < dependents.size() && code == ora::kSuccess; ++k) {
        code = Exec(session, dependents[k]);
    }
    if (code != ora::kSuccess) return code;
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA foreign_key_check", -1, &raw, nullptr);
    Statement check(raw);
    if (check && sqlite3_step(raw) == SQLITE_ROW) {
        session->SetDetail("rows of " +
                           std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))) +
                           " have no parent row");
        return ora::kCannotValidateForeignKey;
    }
    return ora::kSuccess;
}

}  // namespace

OraCode ColumnListItemSql(Session* session, const std::string& oracle, std::string* out) {
    Nodes nodes;
    OraCode code = Tokenize("CREATE TABLE OCIW32_X (" + oracle + ")", &nodes);
    if (code != ora::kSuccess) return code;
    std::string sql;
    code = RewriteDialect(&nodes, StatementKind::kDdl, &session->schema(), session->dateFormat(), &sql);
    if (code != ora::kSuccess) return code;
    size_t open = sql.find('(');
    size_t close = sql.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return ora::kMissingRightParenthesis;
    }
    *out = sql.substr(open + 1, close - open - 1);
    return ora::kSuccess;
}

OraCode RebuildTable(Session* session, const std::string& table, const TableChange& change) {
    sqlite3* db = session->db();
    std::string stored, sql;
    {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                           "COLLATE NOCASE",
                           -1, &raw, nullptr);
        Statement read(raw);
        if (!read) return ora::kInternalError;
        sqlite3_bind_text(raw, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(raw) != SQLITE_ROW) {
            session->SetDetail("no table " + table);
            return ora::kTableNotFound;
        }
        stored = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        sql = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
    }
    Definition definition;
    if (!ReadDefinition(sql, &definition)) return ora::kInternalError;
    session->schema().Forget();
    OraCode code = Apply(session, change, &definition);
    if (code != ora::kSuccess) {
        session->SetDetail("the constraint does not fit table " + table);
        return code;
    }
    // Foreign keys are switched off for the swap (only possible outside a transaction) and
    // checked before the commit; the legacy rename leaves the views on the table as they are.
    Exec(session, "PRAGMA foreign_keys = OFF; PRAGMA legacy_alter_table = ON");
    code = Exec(session, "BEGIN");
    if (code == ora::kSuccess) {
        code = Rebuild(session, table, stored, definition);
        if (code == ora::kSuccess) {
            code = Exec(session, "COMMIT");
        } else {
            std::string detail = session->detail();
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            session->SetDetail(detail);
        }
    }
    sqlite3_exec(db, "PRAGMA legacy_alter_table = OFF; PRAGMA foreign_keys = ON", nullptr, nullptr,
                 nullptr);
    session->schema().Forget();
    return code;
}

}  // namespace ociw32
