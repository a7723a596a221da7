// constraint_ddl.cpp: ENABLE, DISABLE and MODIFY CONSTRAINT, and the foreign keys of DROP TABLE.
#include "sql/constraint_ddl.h"

#include <vector>

#include "session.h"
#include "sql/table_rebuild.h"

namespace ociw32 {
namespace {

OraCode Fail(Session* session, OraCode code, std::string detail) {
    session->SetDetail(std::move(detail));
    return code;
}

// The significant nodes from begin on, the closing semicolon left out.
std::vector<const Node*> SignificantFrom(const Nodes& nodes, size_t begin) {
    std::vector<const Node*> words;
    for (size_t i = NextSignificant(nodes, begin); i < nodes.size();
         i = NextSignificant(nodes, i + 1)) {
        if (!nodes[i].IsSymbol(";")) words.push_back(&nodes[i]);
    }
    return words;
}

bool Is(const std::vector<const Node*>& w, size_t k, std::string_view word) {
    return k < w.size() && w[k]->IsWord(word);
}

}  // namespace

OraCode RunConstraintState(Session* session, const std::string& table, const Nodes& nodes,
                           size_t begin, bool* handled) {
    std::vector<const Node*> w = SignificantFrom(nodes, begin);
    *handled = false;
    bool enable = false;
    size_t target = 0;  // the word CONSTRAINT, PRIMARY, UNIQUE or ALL
    size_t after = 0;   // the words after the constraint
    auto targetEnd = [&](size_t k) {
        if (Is(w, k, "CONSTRAINT")) return k + 2;
        if (Is(w, k, "PRIMARY")) return k + 2;
        return k + 1;
    };
    if (Is(w, 0, "ENABLE") || Is(w, 0, "DISABLE")) {
        enable = Is(w, 0, "ENABLE");
        target = Is(w, 1, "VALIDATE") || Is(w, 1, "NOVALIDATE") ? 2 : 1;
        after = targetEnd(target);
    } else if (Is(w, 0, "MODIFY") && (Is(w, 1, "CONSTRAINT") || Is(w, 1, "PRIMARY"))) {
        target = 1;
        size_t state = targetEnd(target);
        if (!Is(w, state, "ENABLE") && !Is(w, state, "DISABLE")) return ora::kSuccess;
        enable = Is(w, state, "ENABLE");
        after = state + 1;
    } else {
        return ora::kSuccess;
    }
    bool known =
        Is(w, target, "CONSTRAINT") || (Is(w, target, "PRIMARY") && Is(w, target + 1, "KEY"));
    if (!known && !Is(w, target, "UNIQUE") && !Is(w, target, "ALL")) return ora::kSuccess;
    *handled = true;
    if (Is(w, target, "ALL")) {
        if (!Is(w, target + 1, "TRIGGERS"))
            return Fail(session, ora::kMissingKeyword, "ALL TRIGGERS");
        return ora::kSuccess;
    }
    if (Is(w, target, "UNIQUE")) {
        return Fail(session, ora::kUnimplementedFeature,
                    "a UNIQUE key is enabled or disabled here by its constraint name only");
    }
    std::string name;
    if (Is(w, target, "CONSTRAINT")) {
        if (target + 1 >= w.size() || !w[target + 1]->IsName()) {
            return Fail(session, ora::kMissingExpression, "CONSTRAINT needs a name");
        }
        name = w[target + 1]->Identifier();
    }
    bool cascade = false;
    for (size_t k = after; k < w.size(); ++k) cascade |= w[k]->IsWord("CASCADE");
    TableChange change{
        enable ? TableChange::Kind::kEnableConstraint : TableChange::Kind::kDisableConstraint,
        name};
    OraCode code = RebuildTable(session, table, change);
    if (code == ora::kDependenciesExist) {
        std::string detail = "foreign keys refer to the key of table " + table;
        if (cascade) {
            return Fail(session, ora::kUnimplementedFeature,
                        detail + "; DISABLE ... CASCADE of it is not supported here");
        }
        return Fail(session, code, detail);
    }
    if (code == ora::kNoConstraintToEnable || code == ora::kNoConstraintToDisable) {
        return Fail(
            session, code,
            "table " + table + " has no constraint " + (name.empty() ? "PRIMARY KEY" : name));
    }
    return code;
}

OraCode ReleaseForeignKeysTo(Session* session, const std::string& table, bool cascade) {
    std::vector<std::string> children;
    if (!ReferencingTables(session, table, &children)) {
        session->NoteSqliteFailure();
        return ora::kInternalError;
    }
    if (children.empty()) return ora::kSuccess;
    if (!cascade) {
        return Fail(session, ora::kReferencedByForeignKeys,
                    "foreign keys of table " + children.front() + " refer to table " + table);
    }
    for (const std::string& child : children) {
        OraCode code = RebuildTable(session, child, {TableChange::Kind::kDropForeignKeysTo, table});
        if (code != ora::kSuccess) return code;
    }
    return ora::kSuccess;
}

}  // namespace ociw32
