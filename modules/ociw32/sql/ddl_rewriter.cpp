// ddl_rewriter.cpp: column types, size checks and Oracle-only DDL forms.
#include "sql/ddl_rewriter.h"

#include <string>

#include "sql/select_block.h"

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

// Rewrites one column definition [begin, end) of a CREATE TABLE or ALTER TABLE ADD.
void RewriteColumn(Nodes* level, size_t begin, size_t end) {
    Nodes& nodes = *level;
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
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(next + 1), MakeSpace(check));
}

void RewriteColumnList(Node* group) {
    Nodes& inner = group->inner;
    auto parts = SplitList(inner, 0, inner.size(), ",");
    for (size_t k = parts.size(); k-- > 0;) RewriteColumn(&inner, parts[k].first, parts[k].second);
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

    if (level[first].IsWord("CREATE") && level[second].IsWord("TABLE")) {
        for (Node& node : level) {
            if (node.IsGroup()) {
                RewriteColumnList(&node);
                break;
            }
            if (node.IsWord("AS")) break;  // CREATE TABLE ... AS SELECT
        }
        return;
    }
    if (level[first].IsWord("TRUNCATE") && level[second].IsWord("TABLE")) {
        level[first].text = "DELETE";
        level[second].text = "FROM";
        return;
    }
    if (level[first].IsWord("DROP") && level[second].IsWord("TABLE")) {
        size_t cascade = FindWord(level, second, level.size(), "CASCADE");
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
