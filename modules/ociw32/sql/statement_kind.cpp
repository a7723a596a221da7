// statement_kind.cpp: classifying statements by their leading words.
#include "sql/statement_kind.h"

namespace ociw32 {

StatementKind ClassifyStatement(const Nodes& nodes) {
    size_t i = NextSignificant(nodes, 0);
    if (i >= nodes.size()) return StatementKind::kInvalid;
    const Node& first = nodes[i];
    if (first.IsGroup())
        return first.IsSubquery() ? StatementKind::kQuery : StatementKind::kInvalid;
    if (first.IsWord("SELECT") || first.IsWord("WITH")) return StatementKind::kQuery;
    if (first.IsWord("INSERT") || first.IsWord("UPDATE") || first.IsWord("DELETE")) {
        return StatementKind::kDml;
    }
    if (first.IsWord("ALTER")) {
        size_t next = NextSignificant(nodes, i + 1);
        if (next < nodes.size() && nodes[next].IsWord("SESSION")) return StatementKind::kSession;
        return StatementKind::kDdl;
    }
    if (first.IsWord("CREATE") || first.IsWord("DROP") || first.IsWord("TRUNCATE") ||
        first.IsWord("RENAME")) {
        return StatementKind::kDdl;
    }
    if (first.IsWord("BEGIN") || first.IsWord("DECLARE")) return StatementKind::kBlock;
    if (first.IsWord("COMMIT")) return StatementKind::kCommit;
    if (first.IsWord("ROLLBACK")) return StatementKind::kRollback;
    if (first.IsWord("GRANT") || first.IsWord("REVOKE") || first.IsWord("COMMENT") ||
        first.IsWord("AUDIT") || first.IsWord("NOAUDIT") || first.IsWord("ANALYZE")) {
        return StatementKind::kNoEffect;
    }
    return StatementKind::kInvalid;
}

}  // namespace ociw32
