// ddl_rewriter.cpp: column types, size checks and Oracle-only DDL forms.
#include "sql/ddl_rewriter.h"

#include <string>
#include <utility>
#include <vector>

#include "sql/physical_clauses.h"
#include "sql/schema_lookup.h"

namespace ociw32 {
namespace {

bool IsTableConstraint(const Node& node) {
    return node.IsWord("CONSTRAINT") || node.IsWord("PRIMARY") || node.IsWord("UNIQUE") ||
           node.IsWord("CHECK") || node.IsWord("FOREIGN");
}

// The number inside a type's "(n)" or "(n, s)", or empty.
std::string FirstNumber(const Node& group) {
    size_t i = NextSignificant(group.inner, 0);
    if (i < group.inner.size() && group.inner[i].kind == NodeKind::kNumber) {
        return group.inner[i].text;
    }
    return {};
}

// The items of a list at one level: [begin, end) ranges between top-level commas.
std::vector<std::pair<size_t, size_t>> SplitItems(const Nodes& nodes, size_t begin, size_t end) {
    std::vector<std::pair<size_t, size_t>> items;
    size_t start = begin;
    for (size_t i = begin; i < end; ++i) {
        if (nodes[i].IsSymbol(",")) {
            items.emplace_back(start, i);
            start = i + 1;
        }
    }
    items.emplace_back(start, end);
    return items;
}

bool IsAnyWord(const Node& node, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        if (node.IsWord(word)) return true;
    }
    return false;
}

// DEFAULT followed by anything but a literal: SQLite takes an expression there only in
// parentheses. SYSDATE is written in SQLite's own terms (the stored date form, local time), so
// that the default holds for any program that writes the table.
size_t WrapDefault(Nodes* level, size_t begin, size_t end) {
    Nodes& nodes = *level;
    size_t at = FindWord(nodes, begin, end, "DEFAULT");
    if (at == kNone) return end;
    size_t first = NextSignificant(nodes, at + 1);
    if (first >= end) return end;
    size_t stop = first;
    // The expression runs to the next constraint keyword of the column.
    while (stop < end && !IsAnyWord(nodes[stop], {"NOT", "NULL", "CONSTRAINT", "PRIMARY", "UNIQUE",
                                                  "CHECK", "REFERENCES", "COLLATE"})) {
        stop = NextSignificant(nodes, stop + 1);
    }
    size_t last = PreviousSignificant(nodes, stop);
    bool literal = last == first && (nodes[first].kind == NodeKind::kNumber ||
                                     nodes[first].kind == NodeKind::kString ||
                                     nodes[first].IsWord("NULL") || nodes[first].IsGroup());
    if (literal) return end;
    Nodes expression;
    if (last == first && nodes[first].IsWord("SYSDATE")) {
        Tokenize("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')", &expression);
    } else {
        expression.assign(nodes.begin() + static_cast<std::ptrdiff_t>(first),
                          nodes.begin() + static_cast<std::ptrdiff_t>(last + 1));
    }
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(first),
                nodes.begin() + static_cast<std::ptrdiff_t>(last + 1));
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(first),
                 MakeGroup(std::move(expression)));
    return end - (last + 1 - first) + 1;
}

// Rewrites one column definition [begin, end) of a CREATE TABLE or ALTER TABLE ADD.
void RewriteColumn(Nodes* level, size_t begin, size_t end) {
    Nodes& nodes = *level;
    end = StripConstraintStates(level, begin, end);
    end = WrapDefault(level, begin, end);
    size_t name = NextSignificant(nodes, begin);
    if (name >= end || !nodes[name].IsName() || IsTableConstraint(nodes[name])) return;
    size_t type = NextSignificant(nodes, name + 1);
    if (type >= end || nodes[type].kind != NodeKind::kWord) return;
    size_t next = NextSignificant(nodes, type + 1);
    if (nodes[type].IsWord("LONG")) {
        bool qualified = next < end && (nodes[next].IsWord("RAW") || nodes[next].IsWord("VARCHAR"));
        if (!qualified) nodes[type].text += " VARCHAR";
        return;
    }
    bool sized = nodes[type].IsWord("VARCHAR2") || nodes[type].IsWord("VARCHAR") ||
                 nodes[type].IsWord("CHAR") || nodes[type].IsWord("NCHAR") ||
                 nodes[type].IsWord("NVARCHAR2") || nodes[type].IsWord("RAW");
    if (!sized || next >= end || !nodes[next].IsGroup()) return;
    std::string size = FirstNumber(nodes[next]);
    if (size.empty()) return;
    std::string column = nodes[name].text;
    std::string check = " CONSTRAINT " +
                        MakeQuoted(std::string(kSizeCheckPrefix) + nodes[name].Identifier()).text +
                        " CHECK (length(CAST(" + column + " AS BLOB)) <= " + size + ")";
    // Last in the column: SQLite gives a constraint name to the unnamed constraints after it
    // too, and a CHECK of the column's own would then be reported as a size failure.
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(end), MakeSpace(check));
}

// The name of the column a column definition [begin, end) declares as its primary key, or
// the names a PRIMARY KEY (...) table constraint lists; added to *keys.
void ReadPrimaryKey(const Nodes& nodes, size_t begin, size_t end, std::vector<std::string>* keys) {
    size_t primary = FindWord(nodes, begin, end, "PRIMARY");
    if (primary == kNone) return;
    size_t first = NextSignificant(nodes, begin);
    if (first >= end) return;
    if (!IsTableConstraint(nodes[first])) {
        keys->push_back(nodes[first].Identifier());
        return;
    }
    size_t key = NextSignificant(nodes, primary + 1);
    size_t list = key < end ? NextSignificant(nodes, key + 1) : end;
    if (list >= end || !nodes[list].IsGroup()) return;
    for (const Node& node : nodes[list].inner) {
        if (node.IsName()) keys->push_back(node.Identifier());
    }
}

void RewriteColumnList(Node* group) {
    Nodes& inner = group->inner;
    auto parts = SplitItems(inner, 0, inner.size());
    std::vector<std::string> keys;
    for (const auto& [begin, end] : parts) ReadPrimaryKey(inner, begin, end, &keys);
    for (size_t k = parts.size(); k-- > 0;) {
        auto [begin, end] = parts[k];
        // Oracle makes a key column NOT NULL; SQLite does not for a table with row ids. The
        // NOT NULL carries a name of ours so that a rebuild can tell it from a declared one.
        size_t name = NextSignificant(inner, begin);
        bool column = name < end && inner[name].IsName() && !IsTableConstraint(inner[name]);
        if (column && FindWord(inner, begin, end, "NOT") == kNone) {
            std::string identifier = inner[name].Identifier();
            for (const std::string& key : keys) {
                if (!SameName(key, identifier)) continue;
                inner.insert(
                    inner.begin() + static_cast<std::ptrdiff_t>(end),
                    MakeSpace(" CONSTRAINT " +
                              MakeQuoted(std::string(kKeyNotNullPrefix) + identifier).text +
                              " NOT NULL"));
                break;
            }
        }
        RewriteColumn(&inner, begin, end);
    }
}

// Drops "OWNER." before the object name at nodes[i], unless the owner names an attached
// database.
void StripOwner(Nodes* level, size_t i, const OwnerTest& isDatabase) {
    Nodes& nodes = *level;
    if (i >= nodes.size() || !nodes[i].IsName() || isDatabase(nodes[i].Identifier())) return;
    size_t dot = NextSignificant(nodes, i + 1);
    if (dot >= nodes.size() || !nodes[dot].IsSymbol(".")) return;
    size_t name = NextSignificant(nodes, dot + 1);
    if (name >= nodes.size() || !nodes[name].IsName()) return;
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i),
                nodes.begin() + static_cast<std::ptrdiff_t>(name));
}

// Owners of the names after the words that introduce an object, at every level.
void StripOwnersAt(Nodes* level, const OwnerTest& isDatabase, bool top) {
    for (size_t i = 0; i < level->size(); ++i) {
        Node& node = (*level)[i];
        // The query of a view or of CREATE TABLE ... AS names its tables as any query does.
        if (top && (node.IsWord("AS") || node.IsWord("SELECT"))) return;
        if (node.IsGroup() && !node.IsSubquery()) StripOwnersAt(&node.inner, isDatabase, false);
        bool introduces =
            node.IsWord("REFERENCES") ||
            (top && (node.IsWord("TABLE") || node.IsWord("INDEX") || node.IsWord("VIEW") ||
                     node.IsWord("ON") || node.IsWord("SEQUENCE") || node.IsWord("SYNONYM") ||
                     node.IsWord("FOR") || node.IsWord("COLUMN")));
        if (introduces) StripOwner(level, NextSignificant(*level, i + 1), isDatabase);
    }
}

// The first group of the level at or after i, or kNone.
size_t FindGroup(const Nodes& nodes, size_t i) {
    for (; i < nodes.size(); ++i) {
        if (nodes[i].IsGroup()) return i;
        if (nodes[i].IsWord("AS")) return kNone;  // CREATE TABLE ... AS SELECT
    }
    return kNone;
}

void RewriteCreateTable(Nodes* level, size_t second) {
    Nodes& nodes = *level;
    size_t name = NextSignificant(nodes, second + 1);
    size_t group = FindGroup(nodes, name);
    size_t as = FindWord(nodes, name, nodes.size(), "AS");
    if (group != kNone && (as == kNone || group < as)) {
        RewriteColumnList(&nodes[group]);
        as = FindWord(nodes, group, nodes.size(), "AS");
        StripPhysicalClauses(level, group + 1, as == kNone ? nodes.size() : as);
    } else if (as != kNone) {
        StripPhysicalClauses(level, name + 1, as);
    }
}

// CREATE [UNIQUE | BITMAP] INDEX [owner.]name ON [owner.]table (columns) physical clauses.
void RewriteCreateIndex(Nodes* level, size_t second) {
    Nodes& nodes = *level;
    if (nodes[second].IsWord("BITMAP")) {
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(second));
        second = NextSignificant(nodes, second);
    } else if (nodes[second].IsWord("UNIQUE")) {
        second = NextSignificant(nodes, second + 1);
    }
    size_t on = FindWord(nodes, second, nodes.size(), "ON");
    if (on == kNone) return;
    size_t group = FindGroup(nodes, on);
    if (group != kNone) StripPhysicalClauses(level, group + 1, nodes.size());
}

// CREATE [OR REPLACE] [FORCE | NOFORCE] VIEW name [(columns)] AS query
// [WITH READ ONLY | WITH CHECK OPTION [CONSTRAINT name]]: the replacing is done by the caller
// (it drops the view first); a view in SQLite is read-only and checks nothing.
void RewriteCreateView(Nodes* level, size_t second) {
    Nodes& nodes = *level;
    size_t view = FindWord(nodes, second, nodes.size(), "VIEW");
    if (view == kNone) return;
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(second),
                nodes.begin() + static_cast<std::ptrdiff_t>(view));
    size_t last = PreviousSignificant(nodes, nodes.size());
    size_t with = kNone;
    for (size_t i = last; i != kNone && i > second; i = PreviousSignificant(nodes, i)) {
        if (nodes[i].IsWord("WITH")) {
            size_t next = NextSignificant(nodes, i + 1);
            if (next < nodes.size() &&
                (nodes[next].IsWord("READ") || nodes[next].IsWord("CHECK"))) {
                with = i;
            }
            break;
        }
        if (nodes[i].IsWord("SELECT") || nodes[i].IsGroup()) break;
    }
    if (with != kNone) nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(with), nodes.end());
}

// The name of the link that starts at nodes[i]: its parts joined by dots; *end is one past it.
std::string LinkName(const Nodes& nodes, size_t i, size_t* end) {
    return DottedName(nodes, i, nodes.size(), end);
}

// CREATE [PUBLIC] DATABASE LINK name [CONNECT TO u IDENTIFIED BY p] USING 'x' and
// DROP [PUBLIC] DATABASE LINK name, as ATTACH and DETACH. False for any other statement.
bool RewriteDatabaseLink(Nodes* nodes, size_t first) {
    Nodes& level = *nodes;
    size_t i = NextSignificant(level, first + 1);
    if (i < level.size() && (level[i].IsWord("PUBLIC") || level[i].IsWord("SHARED"))) {
        i = NextSignificant(level, i + 1);
    }
    if (i >= level.size() || !level[i].IsWord("DATABASE")) return false;
    size_t link = NextSignificant(level, i + 1);
    if (link >= level.size() || !level[link].IsWord("LINK")) return false;
    size_t end = kNone;
    std::string name = LinkName(level, NextSignificant(level, link + 1), &end);
    if (name.empty()) return false;
    std::string sql;
    if (level[first].IsWord("DROP")) {
        sql = "DETACH DATABASE " + MakeQuoted(name).text;
    } else {
        size_t using_ = FindWord(level, end, level.size(), "USING");
        size_t target = using_ == kNone ? level.size() : NextSignificant(level, using_ + 1);
        if (target >= level.size() || level[target].kind != NodeKind::kString) return false;
        sql = "ATTACH DATABASE " + level[target].text + " AS " + MakeQuoted(name).text;
    }
    Nodes rewritten;
    if (Tokenize(sql, &rewritten) != ora::kSuccess) return false;
    *nodes = std::move(rewritten);
    return true;
}

}  // namespace

void StripDdlOwners(Nodes* nodes, const OwnerTest& isDatabase) {
    StripOwnersAt(nodes, isDatabase, true);
}

void RewriteDdl(Nodes* nodes) {
    Nodes& level = *nodes;
    size_t first = NextSignificant(level, 0);
    if (first >= level.size()) return;
    size_t second = NextSignificant(level, first + 1);
    if (second >= level.size()) return;
    if ((level[first].IsWord("CREATE") || level[first].IsWord("DROP")) &&
        RewriteDatabaseLink(nodes, first)) {
        return;
    }

    if (level[first].IsWord("CREATE") && level[second].IsWord("GLOBAL")) {
        size_t temporary = NextSignificant(level, second + 1);
        if (temporary < level.size() && level[temporary].IsWord("TEMPORARY")) {
            level.erase(level.begin() + static_cast<std::ptrdiff_t>(second),
                        level.begin() + static_cast<std::ptrdiff_t>(temporary));
            level[second].text = "TEMP";
            second = NextSignificant(level, second + 1);
        }
    }
    if (level[first].IsWord("CREATE") && level[second].IsWord("TABLE")) {
        return RewriteCreateTable(nodes, second);
    }
    if (level[first].IsWord("CREATE") &&
        (level[second].IsWord("INDEX") || level[second].IsWord("UNIQUE") ||
         level[second].IsWord("BITMAP"))) {
        return RewriteCreateIndex(nodes, second);
    }
    if (level[first].IsWord("CREATE") &&
        (level[second].IsWord("OR") || level[second].IsWord("VIEW") ||
         level[second].IsWord("FORCE") || level[second].IsWord("NOFORCE"))) {
        return RewriteCreateView(nodes, second);
    }
    if (level[first].IsWord("TRUNCATE") && level[second].IsWord("TABLE")) {
        level[first].text = "DELETE";
        level[second].text = "FROM";
        size_t name = NextSignificant(level, second + 1);
        size_t storage = FindWord(level, name, level.size(), "STORAGE");
        if (storage != kNone) {
            size_t mode = PreviousSignificant(level, storage);
            level.erase(level.begin() + static_cast<std::ptrdiff_t>(mode), level.end());
        }
        return;
    }
    if (level[first].IsWord("DROP") &&
        (level[second].IsWord("TABLE") || level[second].IsWord("VIEW") ||
         level[second].IsWord("INDEX"))) {
        size_t cascade = FindWord(level, second, level.size(), "CASCADE");
        if (cascade == kNone) cascade = FindWord(level, second, level.size(), "PURGE");
        if (cascade != kNone)
            level.erase(level.begin() + static_cast<std::ptrdiff_t>(cascade), level.end());
        return;
    }
    if (level[first].IsWord("ALTER") && level[second].IsWord("TABLE")) {
        size_t add = FindWord(level, second, level.size(), "ADD");
        if (add == kNone) return;
        size_t group = NextSignificant(level, add + 1);
        if (group >= level.size() || !level[group].IsGroup()) return;
        Nodes column = level[group].inner;
        RewriteColumn(&column, 0, column.size());
        level.erase(level.begin() + static_cast<std::ptrdiff_t>(group));
        level.insert(level.begin() + static_cast<std::ptrdiff_t>(group), column.begin(),
                     column.end());
        level.insert(level.begin() + static_cast<std::ptrdiff_t>(group), MakeSpace("COLUMN "));
    }
}

}  // namespace ociw32
