// hierarchical_query.cpp: cutting the clauses out, resolving PRIOR and LEVEL, writing the tree.
#include "sql/hierarchical_query.h"

#include <algorithm>

namespace ociw32 {
namespace {

bool FollowedBy(const Nodes& level, size_t i, std::string_view word) {
    size_t next = NextSignificant(level, i + 1);
    return next < level.size() && level[next].IsWord(word);
}

// Whether a clause of the block starts at i, and where its condition or list begins.
bool ClauseStart(const Nodes& level, size_t i, size_t* body) {
    const Node& node = level[i];
    if (node.kind != NodeKind::kWord) return false;
    bool pair = (node.IsWord("START") && FollowedBy(level, i, "WITH")) ||
                (node.IsWord("CONNECT") && FollowedBy(level, i, "BY")) ||
                (node.IsWord("GROUP") && FollowedBy(level, i, "BY")) ||
                (node.IsWord("ORDER") && FollowedBy(level, i, "BY"));
    if (pair) {
        *body = NextSignificant(level, i + 1) + 1;
        return true;
    }
    if (node.IsWord("WHERE") || node.IsWord("HAVING") || node.IsWord("UNION") ||
        node.IsWord("INTERSECT") || node.IsWord("MINUS") || node.IsWord("EXCEPT") ||
        node.IsWord("FOR")) {
        *body = i + 1;
        return true;
    }
    return false;
}

// The part of a column's text after its qualifier, as written (a quoted name may hold dots).
std::string NameAsWritten(const std::string& text) {
    if (!text.empty() && text.back() == '"') {
        size_t open = text.size() - 1;
        while (open > 0) {
            --open;
            if (text[open] != '"') continue;
            if (open > 0 && text[open - 1] == '"') {
                --open;  // a doubled quote inside the name
                continue;
            }
            break;
        }
        return text.substr(open);
    }
    size_t dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(dot + 1);
}

void Requalify(Expr* e, std::string_view qualifier) {
    if (e->kind == Expr::Kind::kColumn) {
        e->text = std::string(qualifier) + "." + NameAsWritten(e->text);
        e->qualifier = std::string(qualifier);
    }
    for (Expr& arg : e->args) Requalify(&arg, qualifier);
}

Expr NumberLiteral(const char* text) {
    Expr one;
    one.kind = Expr::Kind::kNumber;
    one.text = text;
    one.type = ValueType::kNumber;
    return one;
}

bool HasSubquery(const Expr& e) {
    if (e.kind == Expr::Kind::kExists || e.kind == Expr::Kind::kSubquery ||
        e.kind == Expr::Kind::kInQuery || e.kind == Expr::Kind::kQuantified) {
        return true;
    }
    return std::any_of(e.args.begin(), e.args.end(), HasSubquery);
}

// Resolves the hierarchy's words in a condition; `underPrior` while inside PRIOR's operand.
OraCode Resolve(Expr* e, const std::string* child, bool underPrior) {
    switch (e->kind) {
        case Expr::Kind::kRowNumber:
            // ROWNUM counts rows as they pass WHERE, which the hierarchy is built before.
            return ora::kUnimplementedFeature;
        case Expr::Kind::kPrior: {
            if (child == nullptr || underPrior) return ora::kUnimplementedFeature;  // PRIOR PRIOR
            Expr operand = std::move(e->args[0]);
            OraCode code = Resolve(&operand, child, true);
            if (code != ora::kSuccess) return code;
            Requalify(&operand, kParentAlias);
            *e = std::move(operand);
            return ora::kSuccess;
        }
        case Expr::Kind::kLevel: {
            if (underPrior) {
                Expr parent;
                parent.kind = Expr::Kind::kColumn;
                parent.text = std::string(kParentAlias) + "." + std::string(kLevelColumn);
                parent.type = ValueType::kNumber;
                *e = std::move(parent);
                return ora::kSuccess;
            }
            if (child == nullptr) {
                *e = NumberLiteral("1");
                return ora::kSuccess;
            }
            // The child's level: one below the parent's.
            Expr parent;
            parent.kind = Expr::Kind::kColumn;
            parent.text = std::string(kParentAlias) + "." + std::string(kLevelColumn);
            parent.type = ValueType::kNumber;
            Expr sum;
            sum.kind = Expr::Kind::kArithmetic;
            sum.text = "+";
            sum.type = ValueType::kNumber;
            sum.args = {std::move(parent), NumberLiteral("1")};
            Expr group;
            group.kind = Expr::Kind::kGroup;
            group.type = ValueType::kNumber;
            group.args.push_back(std::move(sum));
            *e = std::move(group);
            return ora::kSuccess;
        }
        case Expr::Kind::kColumn:
            if (child != nullptr && !underPrior) Requalify(e, *child);
            return ora::kSuccess;
        default:
            for (Expr& arg : e->args) {
                OraCode code = Resolve(&arg, child, underPrior);
                if (code != ora::kSuccess) return code;
            }
            return ora::kSuccess;
    }
}

}  // namespace

OraCode CutHierarchy(Nodes* block, HierarchyClauses* clauses) {
    Nodes& level = *block;
    for (int round = 0; round < 2; ++round) {
        size_t start = kNone;
        bool connect = false;
        for (size_t i = 0; i < level.size(); ++i) {
            if (level[i].IsWord("START") && FollowedBy(level, i, "WITH")) {
                start = i;
                break;
            }
            if (level[i].IsWord("CONNECT") && FollowedBy(level, i, "BY")) {
                start = i;
                connect = true;
                break;
            }
        }
        if (start == kNone) break;
        size_t body = NextSignificant(level, start + 1) + 1;
        size_t end = body;
        size_t ignored;
        while (end < level.size() && !ClauseStart(level, end, &ignored)) ++end;
        Nodes& condition = connect ? clauses->connectBy : clauses->startWith;
        if (!condition.empty()) return ora::kMissingKeyword;  // the clause written twice
        condition.assign(level.begin() + static_cast<std::ptrdiff_t>(body),
                         level.begin() + static_cast<std::ptrdiff_t>(end));
        if (NextSignificant(condition, 0) >= condition.size()) return ora::kMissingExpression;
        level.erase(level.begin() + static_cast<std::ptrdiff_t>(start),
                    level.begin() + static_cast<std::ptrdiff_t>(end));
        level.insert(level.begin() + static_cast<std::ptrdiff_t>(start), MakeSpace());
        clauses->present = true;
    }
    // START WITH alone builds no hierarchy: Oracle 7 asks for its CONNECT BY.
    if (clauses->present && clauses->connectBy.empty()) return ora::kMissingKeyword;
    return ora::kSuccess;
}

bool IsHierarchical(const Nodes& level, size_t begin, size_t end) {
    for (size_t i = begin; i < end && i < level.size(); ++i) {
        if (level[i].IsWord("CONNECT") && FollowedBy(level, i, "BY")) return true;
    }
    return false;
}

OraCode PrepareParentValue(Expr* operand) {
    if (HasSubquery(*operand)) return ora::kUnimplementedFeature;
    OraCode code = Resolve(operand, nullptr, true);
    if (code != ora::kSuccess) return code;
    Requalify(operand, kParentAlias);
    return ora::kSuccess;
}

OraCode PrepareStartWith(Expr* condition) { return Resolve(condition, nullptr, false); }

OraCode PrepareConnectBy(Expr* condition, const std::string& alias) {
    if (HasSubquery(*condition)) return ora::kSubqueryInConnectBy;
    return Resolve(condition, &alias, false);
}

std::string WriteTree(const TreeParts& parts, HierarchyTarget* target) {
    const std::string& a = parts.alias;
    const std::string parent(kParentAlias);
    const std::string level(kLevelColumn);
    const std::string path(kPathColumn);
    // The source is numbered once, in the order its rows are found: the numbers tell rows
    // apart (a view or a query has no row identity of its own) and order siblings.
    std::string rows =
        "ociw32_rows AS MATERIALIZED (SELECT ROW_NUMBER() OVER () AS ociw32_row, "
        "ociw32_source.* FROM " +
        parts.source + " ociw32_source)";
    std::string rootValues, childValues;
    for (size_t k = 0; k < parts.parentValues.size(); ++k) {
        // A root has no parent: its value is NULL, of the type the value has on the other
        // rows (a server's recursive query requires it of both of its terms), taken from a
        // parent row with the tree's columns that is never found.
        rootValues += ", (SELECT " + parts.parentValues[k] + " FROM (SELECT ociw32_rows.*, 0 AS " +
                      level + " FROM ociw32_rows) " + parent + " WHERE 1 = 0) AS " +
                      std::string(kParentValueColumn) + std::to_string(k + 1);
        childValues += ", " + parts.parentValues[k];
    }
    std::string roots = "SELECT " + a + ".*, 1 AS " + level + ", " +
                        target->RootPath(a + ".ociw32_row") + " AS " + path + rootValues +
                        " FROM ociw32_rows " + a +
                        (parts.startWith.empty() ? "" : " WHERE " + parts.startWith);
    std::string children = "SELECT " + a + ".*, " + parent + "." + level + " + 1, " +
                           target->ChildPath(parent + "." + path, a + ".ociw32_row") + childValues +
                           " FROM ociw32_tree " + parent + " JOIN ociw32_rows " + a + " ON " +
                           parts.connectBy;
    return "(WITH RECURSIVE " + rows + ", ociw32_tree AS (" + roots + " UNION ALL " + children +
           ") SELECT * FROM ociw32_tree) " + a;
}

}  // namespace ociw32
