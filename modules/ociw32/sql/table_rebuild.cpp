// table_rebuild.cpp: a table made again with a changed definition.
#include "sql/table_rebuild.h"

#include <sqlite3.h>

#include <algorithm>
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

// The tables with a foreign key that refers to `table` (itself only with `self`).
bool ReadReferencingTables(Session* session, const std::string& table, bool self,
                           std::vector<std::string>* tables) {
    tables->clear();
    std::string sql =
        "SELECT DISTINCT m.name FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE "
        "m.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE";
    if (!self) sql += " AND m.name <> ?1 COLLATE NOCASE";
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(session->db(), sql.c_str(), -1, &raw, nullptr);
    Statement read(raw);
    if (!read) return false;
    sqlite3_bind_text(raw, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        tables->emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    }
    return rc == SQLITE_DONE;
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

// A constraint taken out of the definition by DISABLE: the column it was declared on (empty
// for a table constraint) and its text.
struct DisabledConstraint {
    std::string column;
    std::string text;
};

// The items of the column list: table constraints and column definitions, as text.
struct Definition {
    std::vector<Nodes> items;
    std::string tail;  // after the list (WITHOUT ROWID, ...)
    std::vector<DisabledConstraint> disabled;
};

// A disabled constraint is kept in the definition as a comment; its parts are written in hex,
// so that no text of the constraint can end the comment.
constexpr std::string_view kDisabledMark = "/* OCIW32_DISABLED ";

std::string Hex(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out.empty() ? "-" : out;
}

bool Unhex(std::string_view hex, std::string* out) {
    out->clear();
    if (hex == "-") return true;
    if (hex.size() % 2 != 0) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (char c : hex.substr(i, 2)) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
            value = value * 16 + (std::isdigit(static_cast<unsigned char>(c))
                                      ? c - '0'
                                      : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
        }
        *out += static_cast<char>(value);
    }
    return true;
}

std::string DisabledComment(const DisabledConstraint& disabled) {
    return std::string(kDisabledMark) + Hex(disabled.column) + " " + Hex(disabled.text) + " */";
}

bool ReadDisabledComment(const Node& comment, DisabledConstraint* out) {
    std::string_view text = comment.text;
    if (text.rfind(kDisabledMark, 0) != 0 || text.size() < kDisabledMark.size() + 2) return false;
    text = text.substr(kDisabledMark.size(), text.size() - kDisabledMark.size() - 2);
    size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return false;
    size_t end = text.find(' ', blank + 1);
    return Unhex(text.substr(0, blank), &out->column) &&
           Unhex(text.substr(blank + 1, end == std::string_view::npos ? end : end - blank - 1),
                 &out->text);
}

bool ReadDefinition(const std::string& sql, Definition* out) {
    Nodes nodes;
    if (Tokenize(sql, &nodes) != ora::kSuccess) return false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].IsGroup()) continue;
        Nodes current;
        for (const Node& node : nodes[i].inner) {
            DisabledConstraint disabled;
            if (node.kind == NodeKind::kComment && ReadDisabledComment(node, &disabled)) {
                out->disabled.push_back(std::move(disabled));
            } else if (node.IsSymbol(",")) {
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

// The word that says what a constraint (or a column clause) is, after its CONSTRAINT name.
const Node* ConstraintKind(const Nodes& item) {
    size_t i = NextSignificant(item, 0);
    if (i < item.size() && item[i].IsWord("CONSTRAINT")) {
        i = NextSignificant(item, NextSignificant(item, i + 1) + 1);
    }
    return i < item.size() ? &item[i] : nullptr;
}

bool IsKey(const Nodes& item) {
    const Node* kind = ConstraintKind(item);
    return kind != nullptr && (kind->IsWord("PRIMARY") || kind->IsWord("UNIQUE"));
}

// The table a foreign key (FOREIGN KEY ... REFERENCES t, or a column's REFERENCES t) refers
// to, or empty for any other constraint.
std::string ReferencedTable(const Nodes& item) {
    const Node* kind = ConstraintKind(item);
    if (kind == nullptr || !(kind->IsWord("FOREIGN") || kind->IsWord("REFERENCES"))) return {};
    size_t references = FindWord(item, 0, item.size(), "REFERENCES");
    if (references == kNone) return {};
    size_t name = NextSignificant(item, references + 1);
    return name < item.size() && item[name].IsName() ? item[name].Identifier() : std::string();
}

// Whether a constraint's text is the one named `name` (empty: the primary key).
bool IsNamed(const Nodes& item, const std::string& name) {
    return name.empty() ? HasPrimaryKey(item) && IsKey(item) : SameName(ConstraintName(item), name);
}

Nodes Tokens(const std::string& text) {
    Nodes nodes;
    if (Tokenize(text, &nodes) != ora::kSuccess) nodes.clear();
    return nodes;
}

// Whether a foreign key of any table (this one included) refers to `table`. A schema that
// cannot be read counts as referenced: a key then stays.
bool IsReferenced(Session* session, const std::string& table) {
    std::vector<std::string> tables;
    return !ReadReferencingTables(session, table, true, &tables) || !tables.empty();
}

// Takes the constraint `name` (empty: the primary key) out of the items into d->disabled.
// *found is cleared when the table has no such enabled constraint.
OraCode Disable(Session* session, const std::string& table, const std::string& name, Definition* d,
                bool* found) {
    *found = true;
    std::vector<Nodes>& items = d->items;
    auto dependents = [&](const Nodes& constraint) {
        return IsKey(constraint) && IsReferenced(session, table);
    };
    for (size_t k = 0; k < items.size(); ++k) {
        if (IsTableConstraint(items[k])) {
            if (!IsNamed(items[k], name)) continue;
            if (dependents(items[k])) return ora::kDependenciesExist;
            d->disabled.push_back({{}, Render(items[k])});
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(k));
            return ora::kSuccess;
        }
        Column column = ReadColumn(items[k]);
        for (size_t c = 0; c < column.clauses.size(); ++c) {
            Nodes clause = Tokens(column.clauses[c].text);
            if (!IsNamed(clause, name)) continue;
            if (dependents(clause)) return ora::kDependenciesExist;
            d->disabled.push_back({column.name, column.clauses[c].text});
            column.clauses.erase(column.clauses.begin() + static_cast<std::ptrdiff_t>(c));
            items[k] = Tokens(WriteColumn(column));
            return ora::kSuccess;
        }
    }
    *found = false;
    return ora::kSuccess;
}

bool IsDisabled(const Definition& d, const std::string& name) {
    return std::any_of(d.disabled.begin(), d.disabled.end(), [&](const DisabledConstraint& off) {
        return IsNamed(Tokens(off.text), name);
    });
}

bool IsEnabled(const Definition& d, const std::string& name) {
    for (const Nodes& item : d.items) {
        if (IsTableConstraint(item)) {
            if (IsNamed(item, name)) return true;
            continue;
        }
        for (const Column::Clause& clause : ReadColumn(item).clauses) {
            if (IsNamed(Tokens(clause.text), name)) return true;
        }
    }
    return false;
}

// A column's name as written, as an identifier.
std::string ColumnIdentifier(const std::string& written) {
    Nodes nodes = Tokens(written);
    size_t first = NextSignificant(nodes, 0);
    return first < nodes.size() ? nodes[first].Identifier() : written;
}

// Puts the disabled constraint `name` back into the items; *found is cleared when there is
// none of that name.
OraCode Enable(const std::string& name, Definition* d, bool* found) {
    *found = false;
    for (size_t k = 0; k < d->disabled.size(); ++k) {
        DisabledConstraint disabled = d->disabled[k];
        if (!IsNamed(Tokens(disabled.text), name)) continue;
        *found = true;
        d->disabled.erase(d->disabled.begin() + static_cast<std::ptrdiff_t>(k));
        if (disabled.column.empty()) {
            d->items.push_back(Tokens(disabled.text));
            return ora::kSuccess;
        }
        for (Nodes& item : d->items) {
            if (IsTableConstraint(item)) continue;
            Column column = ReadColumn(item);
            if (!SameName(ColumnIdentifier(column.name), ColumnIdentifier(disabled.column))) {
                continue;
            }
            Column::Clause clause;
            clause.text = disabled.text;
            column.clauses.push_back(std::move(clause));
            item = Tokens(WriteColumn(column));
            return ora::kSuccess;
        }
        return ora::kInvalidColumnName;  // the column was dropped while the constraint was off
    }
    return ora::kSuccess;
}

// Drops every foreign key (enabled or disabled) that refers to `parent`.
void DropForeignKeysTo(const std::string& parent, Definition* d) {
    std::vector<Nodes>& items = d->items;
    for (size_t k = items.size(); k-- > 0;) {
        if (IsTableConstraint(items[k])) {
            if (SameName(ReferencedTable(items[k]), parent)) {
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(k));
            }
            continue;
        }
        Column column = ReadColumn(items[k]);
        size_t before = column.clauses.size();
        std::erase_if(column.clauses, [&](const Column::Clause& clause) {
            return SameName(ReferencedTable(Tokens(clause.text)), parent);
        });
        if (column.clauses.size() != before) items[k] = Tokens(WriteColumn(column));
    }
    std::erase_if(d->disabled, [&](const DisabledConstraint& disabled) {
        return SameName(ReferencedTable(Tokens(disabled.text)), parent);
    });
}

// Applies the change to the items; 0 or the Oracle code of a change that does not fit.
OraCode Apply(Session* session, const std::string& table, const TableChange& change,
              Definition* d) {
    std::vector<Nodes>& items = d->items;
    switch (change.kind) {
        case TableChange::Kind::kDisableConstraint: {
            bool found = false;
            OraCode code = Disable(session, table, change.text, d, &found);
            if (code != ora::kSuccess || found) return code;
            // Disabling a disabled constraint changes nothing.
            return IsDisabled(*d, change.text) ? ora::kSuccess : ora::kNoConstraintToDisable;
        }
        case TableChange::Kind::kEnableConstraint: {
            bool found = false;
            OraCode code = Enable(change.text, d, &found);
            if (code != ora::kSuccess || found) return code;
            // Enabling an enabled constraint changes nothing.
            return IsEnabled(*d, change.text) ? ora::kSuccess : ora::kNoConstraintToEnable;
        }
        case TableChange::Kind::kDropForeignKeysTo:
            DropForeignKeysTo(change.text, d);
            return ora::kSuccess;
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
                code = ColumnListItemSql(session, table, WriteColumn(merged), &sql);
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

// The columns of the table's enabled primary key, as identifiers.
std::vector<std::string> PrimaryKeyColumns(const Definition& d) {
    std::vector<std::string> keys;
    for (const Nodes& item : d.items) {
        if (!IsTableConstraint(item)) {
            Column column = ReadColumn(item);
            for (const Column::Clause& clause : column.clauses) {
                if (clause.isPrimaryKey) keys.push_back(ColumnIdentifier(column.name));
            }
            continue;
        }
        if (!IsKey(item) || !HasPrimaryKey(item)) continue;
        size_t key = FindWord(item, 0, item.size(), "KEY");
        size_t list = key == kNone ? kNone : NextSignificant(item, key + 1);
        if (list == kNone || list >= item.size() || !item[list].IsGroup()) continue;
        for (const Node& node : item[list].inner) {
            if (node.IsName()) keys.push_back(node.Identifier());
        }
    }
    return keys;
}

// Oracle makes the columns of a primary key NOT NULL, which SQLite does not do for a table
// with row ids. Each key column gets a NOT NULL of its own under a name of ours, so that the
// NOT NULL goes again with the key (dropped or disabled) while one declared by the user stays.
void HoldKeyColumnsNotNull(const std::vector<std::string>& keys, Definition* d) {
    for (Nodes& item : d->items) {
        if (IsTableConstraint(item)) continue;
        Column column = ReadColumn(item);
        std::string name = ColumnIdentifier(column.name);
        size_t before = column.clauses.size();
        std::erase_if(column.clauses, [](const Column::Clause& clause) {
            return clause.constraintName.rfind(kKeyNotNullPrefix, 0) == 0;
        });
        bool changed = column.clauses.size() != before;
        bool declared = std::any_of(column.clauses.begin(), column.clauses.end(),
                                    [](const Column::Clause& clause) { return clause.isNotNull; });
        bool key = std::any_of(keys.begin(), keys.end(),
                               [&](const std::string& k) { return SameName(k, name); });
        if (key && !declared) {
            Column::Clause clause;
            clause.constraintName = kKeyNotNullPrefix + name;
            clause.isNotNull = true;
            clause.text = "CONSTRAINT " + MakeQuoted(clause.constraintName).text + " NOT NULL";
            column.clauses.push_back(clause);
            changed = true;
        }
        if (changed) item = Tokens(WriteColumn(column));
    }
}

// ORA-01449 when rows of the table have no value in a column of the key (Oracle's code for
// a primary key added over such rows), before the copy would name it a NOT NULL failure.
OraCode CheckKeyColumnsHaveValues(Session* session, const std::string& quoted,
                                  const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        std::string sql =
            "SELECT 1 FROM " + quoted + " WHERE " + MakeQuoted(key).text + " IS NULL LIMIT 1";
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(session->db(), sql.c_str(), -1, &raw, nullptr);
        Statement read(raw);
        if (!read) return ora::kInternalError;
        int rc = sqlite3_step(raw);
        if (rc == SQLITE_ROW) {
            session->SetDetail("column " + key + " of the primary key has rows without a value");
            return ora::kColumnHasNulls;
        }
        if (rc != SQLITE_DONE) return ora::kInternalError;
    }
    return ora::kSuccess;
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
                Definition d) {
    sqlite3* db = session->db();
    std::string quoted = MakeQuoted(table).text;
    std::vector<std::string> keys = PrimaryKeyColumns(d);
    HoldKeyColumnsNotNull(keys, &d);
    if (OraCode code = CheckKeyColumnsHaveValues(session, quoted, keys); code != ora::kSuccess) {
        return code;
    }
    std::string create = std::string("CREATE TABLE \"") + kNewTable + "\" (";
    for (size_t k = 0; k < d.items.size(); ++k) create += (k ? "," : "") + Render(d.items[k]);
    for (const DisabledConstraint& disabled : d.disabled) create += " " + DisabledComment(disabled);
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

OraCode ColumnListItemSql(Session* session, const std::string& table, const std::string& oracle,
                          std::string* out) {
    Nodes nodes;
    OraCode code = Tokenize("CREATE TABLE " + MakeQuoted(table).text + " (" + oracle + ")", &nodes);
    if (code != ora::kSuccess) return code;
    std::string sql;
    code = RewriteDialect(&nodes, StatementKind::kDdl, &session->schema(), session->dateFormat(),
                          &sql);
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
    OraCode code = Apply(session, table, change, &definition);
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

bool ReferencingTables(Session* session, const std::string& table,
                       std::vector<std::string>* tables) {
    return ReadReferencingTables(session, table, false, tables);
}

}  // namespace ociw32
