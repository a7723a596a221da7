// ddl_statement.cpp: one Oracle DDL statement as the SQLite statements that do its work.
#include "sql/ddl_statement.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sequence_store.h"
#include "session.h"
#include "sql/ddl_rewriter.h"
#include "sql/constraint_ddl.h"
#include "sql/dialect_rewriter.h"
#include "sql/physical_clauses.h"
#include "sql/table_rebuild.h"
#include "sqlite_errors.h"

namespace ociw32 {
namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

OraCode Fail(Session* session, OraCode code, std::string detail) {
    session->SetDetail(std::move(detail));
    return code;
}

OraCode Exec(Session* session, const std::string& sql) {
    sqlite3* db = session->db();
    const char* at = sql.c_str();
    while (*at != '\0') {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db, at, -1, &raw, &tail);
        std::unique_ptr<sqlite3_stmt, StatementDeleter> stmt(raw);
        if (rc == SQLITE_OK && stmt) {
            while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) {
            session->NoteSqliteFailure();
            return MapSqliteFailure(db, rc, at);
        }
        at = tail;
    }
    return ora::kSuccess;
}

// Runs work in a savepoint: all of it takes effect, or none.
OraCode Atomically(Session* session, const std::function<OraCode()>& work) {
    OraCode code = Exec(session, "SAVEPOINT OCIW32_DDL");
    if (code != ora::kSuccess) return code;
    code = work();
    if (code == ora::kSuccess) return Exec(session, "RELEASE OCIW32_DDL");
    std::string detail = session->detail();
    sqlite3_exec(session->db(), "ROLLBACK TO OCIW32_DDL; RELEASE OCIW32_DDL", nullptr, nullptr,
                 nullptr);
    session->SetDetail(std::move(detail));
    return code;
}

// The statement as ddl_rewriter.h and the dialect rewrite write it for SQLite.
OraCode Translate(Session* session, Nodes nodes, std::string* sql) {
    OraCode code =
        RewriteDialect(&nodes, StatementKind::kDdl, &session->schema(), session->dateFormat(), sql);
    if (code != ora::kSuccess) return Fail(session, code, "the statement could not be rewritten");
    while (!sql->empty() &&
           (sql->back() == ';' || std::isspace(static_cast<unsigned char>(sql->back())))) {
        sql->pop_back();
    }
    return ora::kSuccess;
}

OraCode Passthrough(Session* session, const Nodes& nodes) {
    std::string sql;
    OraCode code = Translate(session, nodes, &sql);
    return code != ora::kSuccess ? code : Exec(session, sql);
}

std::string Quoted(std::string_view name) { return MakeQuoted(name).text; }

// The significant nodes of the statement's level, for reading its words in order.
class Words {
public:
    explicit Words(const Nodes& nodes) : nodes_(nodes) {
        for (size_t i = NextSignificant(nodes, 0); i < nodes.size();
             i = NextSignificant(nodes, i + 1)) {
            if (!nodes[i].IsSymbol(";")) at_.push_back(i);
        }
    }
    size_t size() const { return at_.size(); }
    bool Is(size_t k, std::string_view word) const {
        return k < at_.size() && nodes_[at_[k]].IsWord(word);
    }
    const Node& operator[](size_t k) const { return nodes_[at_[k]]; }
    size_t Index(size_t k) const { return k < at_.size() ? at_[k] : nodes_.size(); }
    // The object name at word k, owner dropped; *next is the word after it.
    std::string Name(size_t k, size_t* next) const {
        if (k >= at_.size() || !(*this)[k].IsName()) return {};
        std::string name = (*this)[k].Identifier();
        *next = k + 1;
        if (k + 2 < at_.size() && (*this)[k + 1].IsSymbol(".") && (*this)[k + 2].IsName()) {
            name = (*this)[k + 2].Identifier();
            *next = k + 3;
        }
        return name;
    }

private:
    const Nodes& nodes_;
    std::vector<size_t> at_;
};

// A number of a sequence option, clamped to the 64 bits (Oracle's bounds reach 28 digits).
bool OptionNumber(const Words& w, size_t* k, std::int64_t* out) {
    bool negative = false;
    if (*k < w.size() && (w[*k].IsSymbol("-") || w[*k].IsSymbol("+"))) {
        negative = w[*k].IsSymbol("-");
        ++*k;
    }
    if (*k >= w.size() || w[*k].kind != NodeKind::kNumber) return false;
    double value = std::strtod(w[*k].text.c_str(), nullptr);
    if (negative) value = -value;
    ++*k;
    if (value >= 9.2e18) {
        *out = INT64_MAX;
    } else if (value <= -9.2e18) {
        *out = INT64_MIN;
    } else {
        *out = static_cast<std::int64_t>(std::trunc(value));
    }
    return true;
}

OraCode ReadSequenceOptions(const Words& w, size_t k, SequenceDefinition* d, bool* incrementGiven,
                            bool* cycleGiven) {
    while (k < w.size()) {
        bool ok = true;
        if (w.Is(k, "INCREMENT") && w.Is(k + 1, "BY")) {
            k += 2;
            ok = OptionNumber(w, &k, &d->increment);
            *incrementGiven = true;
        } else if (w.Is(k, "START") && w.Is(k + 1, "WITH")) {
            k += 2;
            ok = OptionNumber(w, &k, &d->start);
            d->startGiven = true;
        } else if (w.Is(k, "MAXVALUE")) {
            ++k;
            ok = OptionNumber(w, &k, &d->maxValue);
            d->maxGiven = true;
        } else if (w.Is(k, "MINVALUE")) {
            ++k;
            ok = OptionNumber(w, &k, &d->minValue);
            d->minGiven = true;
        } else if (w.Is(k, "CYCLE") || w.Is(k, "NOCYCLE")) {
            d->cycle = w.Is(k, "CYCLE");
            *cycleGiven = true;
            ++k;
        } else if (w.Is(k, "CACHE")) {
            ++k;
            std::int64_t ignored;
            ok = OptionNumber(w, &k, &ignored);
        } else if (w.Is(k, "NOMAXVALUE") || w.Is(k, "NOMINVALUE") || w.Is(k, "NOCACHE") ||
                   w.Is(k, "ORDER") || w.Is(k, "NOORDER")) {
            ++k;
        } else {
            return ora::kMissingKeyword;
        }
        if (!ok) return ora::kMissingExpression;
    }
    return ora::kSuccess;
}

OraCode RunSequence(Session* session, const Words& w) {
    size_t next = 0;
    std::string name = w.Name(2, &next);
    if (name.empty()) return Fail(session, ora::kMissingExpression, "a sequence needs a name");
    if (w.Is(0, "DROP")) return DropSequence(session->db(), name);
    SequenceDefinition d;
    bool incrementGiven = false, cycleGiven = false;
    OraCode code = ReadSequenceOptions(w, next, &d, &incrementGiven, &cycleGiven);
    if (code != ora::kSuccess) return Fail(session, code, "an option of the sequence is wrong");
    if (w.Is(0, "CREATE")) {
        code = CompleteDefinition(&d);
        if (code != ora::kSuccess) return Fail(session, code, "the sequence's values conflict");
        return CreateSequence(session->db(), name, d);
    }
    // ALTER: the options given change, the others stay (their stored values are read back).
    sqlite3_stmt* raw = nullptr;
    std::string sql = std::string("SELECT INCREMENT_BY, MIN_VALUE, MAX_VALUE, CYCLE_FLAG FROM ") +
                      kSequenceTable + " WHERE NAME = ?";
    if (sqlite3_prepare_v2(session->db(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        return ora::kSequenceNotFound;
    }
    std::unique_ptr<sqlite3_stmt, StatementDeleter> read(raw);
    sqlite3_bind_text(raw, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(raw) != SQLITE_ROW) return ora::kSequenceNotFound;
    if (!incrementGiven) d.increment = sqlite3_column_int64(raw, 0);
    if (!d.minGiven) d.minValue = sqlite3_column_int64(raw, 1);
    if (!d.maxGiven) d.maxValue = sqlite3_column_int64(raw, 2);
    if (!cycleGiven) d.cycle = sqlite3_column_int(raw, 3) != 0;
    read.reset();
    if (d.increment == 0 || d.minValue >= d.maxValue) return ora::kBadSequenceOption;
    return AlterSequence(session->db(), name, d);
}

bool IsConstraintStart(const Node& node) {
    return node.IsWord("CONSTRAINT") || node.IsWord("PRIMARY") || node.IsWord("UNIQUE") ||
           node.IsWord("CHECK") || node.IsWord("FOREIGN");
}

// The items of a group's list, each rendered.
std::vector<std::string> GroupItems(const Node& group) {
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t i = 0; i <= group.inner.size(); ++i) {
        if (i == group.inner.size() || group.inner[i].IsSymbol(",")) {
            std::string item = Render(group.inner, start, i);
            if (item.find_first_not_of(" \t\r\n") != std::string::npos) items.push_back(item);
            start = i + 1;
        }
    }
    return items;
}

OraCode AddToTable(Session* session, const std::string& table, const std::string& item) {
    Nodes nodes;
    OraCode code = Tokenize(item, &nodes);
    if (code != ora::kSuccess) return code;
    size_t first = NextSignificant(nodes, 0);
    if (first < nodes.size() && IsConstraintStart(nodes[first])) {
        std::string text;
        code = ColumnListItemSql(session, table, item, &text);
        if (code != ora::kSuccess) return code;
        return RebuildTable(session, table, {TableChange::Kind::kAddConstraint, text});
    }
    Nodes add;
    code = Tokenize("ALTER TABLE " + Quoted(table) + " ADD (" + item + ")", &add);
    if (code != ora::kSuccess) return code;
    code = Passthrough(session, add);
    // SQLite adds no column whose default is an expression (DEFAULT SYSDATE); the table is
    // built again with it, which gives the rows there the default, as Oracle does.
    if (code == ora::kInvalidStatement &&
        session->detail().find("non-constant default") != std::string::npos) {
        std::string text;
        code = ColumnListItemSql(session, table, item, &text);
        if (code != ora::kSuccess) return code;
        return RebuildTable(session, table, {TableChange::Kind::kAddConstraint, text});
    }
    return code;
}

OraCode RunAlterTable(Session* session, const Nodes& nodes, const Words& w) {
    size_t k = 0;
    std::string table = w.Name(2, &k);
    if (table.empty()) return Fail(session, ora::kInvalidTableName, "ALTER TABLE needs a table");
    if (k >= w.size()) return ora::kSuccess;
    // Storage clauses only, or the state of a constraint: nothing to do here.
    Nodes rest(nodes.begin() + static_cast<std::ptrdiff_t>(w.Index(k)), nodes.end());
    StripPhysicalClauses(&rest, 0, rest.size());
    size_t left = NextSignificant(rest, 0);
    if (left >= rest.size() || rest[left].IsSymbol(";")) return ora::kSuccess;
    bool handled = false;
    OraCode state = RunConstraintState(session, table, nodes, w.Index(k), &handled);
    if (handled) return state;
    if (w.Is(k, "ADD")) {
        if (k + 1 < w.size() && w[k + 1].IsGroup()) {
            for (const std::string& item : GroupItems(w[k + 1])) {
                OraCode code = AddToTable(session, table, item);
                if (code != ora::kSuccess) return code;
            }
            return ora::kSuccess;
        }
        return AddToTable(session, table, Render(nodes, w.Index(k + 1), nodes.size()));
    }
    if (w.Is(k, "MODIFY")) {
        std::vector<std::string> items;
        if (k + 1 < w.size() && w[k + 1].IsGroup()) {
            items = GroupItems(w[k + 1]);
        } else {
            items.push_back(Render(nodes, w.Index(k + 1), nodes.size()));
        }
        for (const std::string& item : items) {
            OraCode code = RebuildTable(session, table, {TableChange::Kind::kModifyColumn, item});
            if (code != ora::kSuccess) return code;
        }
        return ora::kSuccess;
    }
    if (w.Is(k, "DROP") && w.Is(k + 1, "CONSTRAINT") && k + 2 < w.size() && w[k + 2].IsName()) {
        return RebuildTable(session, table,
                            {TableChange::Kind::kDropConstraint, w[k + 2].Identifier()});
    }
    if (w.Is(k, "DROP") && w.Is(k + 1, "PRIMARY") && w.Is(k + 2, "KEY")) {
        return RebuildTable(session, table, {TableChange::Kind::kDropPrimaryKey, {}});
    }
    if (w.Is(k, "DROP") && (w.Is(k + 1, "COLUMN") || (k + 1 < w.size() && w[k + 1].IsGroup()))) {
        std::vector<std::string> columns;
        if (w.Is(k + 1, "COLUMN")) {
            if (k + 2 < w.size()) columns.push_back(w[k + 2].text);
        } else {
            columns = GroupItems(w[k + 1]);
        }
        for (const std::string& column : columns) {
            OraCode code = Exec(session, "ALTER TABLE " + Quoted(table) + " DROP COLUMN " + column);
            if (code != ora::kSuccess) return code;
        }
        return ora::kSuccess;
    }
    return Passthrough(session, nodes);
}

// Blank-pads CHAR(n) values on every insert and update, as Oracle stores them. The trigger is
// written in SQLite's own functions so that any program writing the table keeps the rule.
OraCode PadCharColumns(Session* session, const std::string& table) {
    session->schema().Forget();
    const std::vector<ColumnInfo>* columns = session->schema().Columns(table);
    if (columns == nullptr) return ora::kSuccess;
    std::string sets, names, when;
    for (const ColumnInfo& column : *columns) {
        std::string type;
        for (char c : column.declared)
            type += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        bool isChar = type.rfind("CHAR", 0) == 0 || type.rfind("NCHAR", 0) == 0 ||
                      type.rfind("CHARACTER", 0) == 0;
        if (!isChar || type.find("VARYING") != std::string::npos) continue;
        size_t open = type.find('(');
        long size =
            open == std::string::npos ? 1 : std::strtol(type.c_str() + open + 1, nullptr, 10);
        if (size < 1) continue;
        std::string c = Quoted(column.name);
        std::string n = std::to_string(size);
        std::string shorter = "length(CAST(NEW." + c + " AS BLOB)) < " + n;
        sets += (sets.empty() ? "" : ", ") + c + " = CASE WHEN length(CAST(" + c + " AS BLOB)) < " +
                n + " THEN printf('%-" + n + "s', " + c + ") ELSE " + c + " END";
        names += (names.empty() ? "" : ", ") + c;
        when += (when.empty() ? "" : " OR ") + shorter;
    }
    if (sets.empty()) return ora::kSuccess;
    std::string body = " WHEN " + when + " BEGIN UPDATE " + Quoted(table) + " SET " + sets +
                       " WHERE rowid = NEW.rowid; END";
    std::string trigger = "CREATE TRIGGER " + Quoted("OCIW32_PAD_" + table);
    OraCode code = Exec(session, trigger.substr(0, trigger.size() - 1) + "_I\" AFTER INSERT ON " +
                                     Quoted(table) + body);
    if (code != ora::kSuccess) return code;
    return Exec(session, trigger.substr(0, trigger.size() - 1) + "_U\" AFTER UPDATE OF " + names +
                             " ON " + Quoted(table) + body);
}

OraCode RunCreateTable(Session* session, const Nodes& nodes, const Words& w, size_t tableWord) {
    size_t next = 0;
    std::string table = w.Name(tableWord + 1, &next);
    OraCode code = Passthrough(session, nodes);
    if (code != ora::kSuccess || table.empty()) return code;
    return PadCharColumns(session, table);
}

bool IsPlsqlUnit(const Words& w, size_t k) {
    return w.Is(k, "PROCEDURE") || w.Is(k, "FUNCTION") || w.Is(k, "PACKAGE") ||
           w.Is(k, "TRIGGER") || w.Is(k, "TYPE") || w.Is(k, "LIBRARY");
}

OraCode RunStatement(Session* session, const Nodes& nodes) {
    Words w(nodes);
    if (w.size() < 2) return Passthrough(session, nodes);
    bool create = w.Is(0, "CREATE");
    size_t k = 1;
    bool replace = create && w.Is(1, "OR") && w.Is(2, "REPLACE");
    if (replace) k = 3;
    if (create && (w.Is(k, "FORCE") || w.Is(k, "NOFORCE"))) ++k;
    if (w.Is(k, "SEQUENCE") && (create || w.Is(0, "ALTER") || w.Is(0, "DROP"))) {
        if (k != 1) return Fail(session, ora::kInvalidStatement, "OR REPLACE SEQUENCE");
        return RunSequence(session, w);
    }
    if (create && IsPlsqlUnit(w, k)) {
        return Fail(session, ora::kPlsqlError,
                    "PL/SQL units (procedures, functions, packages, triggers, types) cannot be "
                    "created in this client");
    }
    bool isPublic = w.Is(k, "PUBLIC");
    size_t synonym = isPublic ? k + 1 : k;
    if (w.Is(synonym, "SYNONYM") && (create || w.Is(0, "DROP"))) {
        size_t after = 0;
        std::string name = w.Name(synonym + 1, &after);
        if (name.empty()) return Fail(session, ora::kMissingExpression, "a synonym needs a name");
        if (!create) return Exec(session, "DROP VIEW " + Quoted(name));
        size_t target = 0;
        std::string object = w.Is(after, "FOR") ? w.Name(after + 1, &target) : std::string();
        if (object.empty()) return Fail(session, ora::kMissingKeyword, "CREATE SYNONYM ... FOR");
        std::string sql = "CREATE VIEW " + Quoted(name) + " AS SELECT * FROM " + Quoted(object);
        if (replace) sql = "DROP VIEW IF EXISTS " + Quoted(name) + "; " + sql;
        return Exec(session, sql);
    }
    if (create && w.Is(k, "VIEW")) {
        size_t after = 0;
        std::string name = w.Name(k + 1, &after);
        if (replace && !name.empty()) {
            OraCode code = Exec(session, "DROP VIEW IF EXISTS " + Quoted(name));
            if (code != ora::kSuccess) return code;
        }
        return Passthrough(session, nodes);
    }
    if (create && (w.Is(k, "TABLE") || (w.Is(k, "GLOBAL") && w.Is(k + 2, "TABLE")))) {
        return RunCreateTable(session, nodes, w, w.Is(k, "TABLE") ? k : k + 2);
    }
    if (w.Is(0, "ALTER") && w.Is(1, "TABLE")) return RunAlterTable(session, nodes, w);
    if (w.Is(0, "DROP") && w.Is(1, "TABLE")) {
        size_t after = 0;
        std::string table = w.Name(2, &after);
        if (!table.empty()) {
            OraCode code = ReleaseForeignKeysTo(
                session, table, w.Is(after, "CASCADE") && w.Is(after + 1, "CONSTRAINTS"));
            if (code != ora::kSuccess) return code;
        }
        return Passthrough(session, nodes);
    }
    if (w.Is(0, "ALTER") && w.Is(1, "INDEX")) return ora::kSuccess;
    return Passthrough(session, nodes);
}

}  // namespace

OraCode RunDdl(Session* session, const Nodes& given) {
    Nodes nodes = given;
    SchemaLookup& schema = session->schema();
    StripDdlOwners(&nodes, [&](std::string_view name) { return schema.IsDatabaseName(name); });
    // The table rebuild manages its own transaction (foreign keys can only be switched off
    // outside one); everything else runs in a savepoint.
    Words w(nodes);
    bool rebuilds = (w.Is(0, "ALTER") || w.Is(0, "DROP")) && w.Is(1, "TABLE");
    if (rebuilds) return RunStatement(session, nodes);
    return Atomically(session, [&] { return RunStatement(session, nodes); });
}

}  // namespace ociw32
