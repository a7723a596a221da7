// plsql_block.cpp: splitting a block into its statements and running them.
#include "plsql_block.h"

#include <sqlite3.h>

#include "client_cursor.h"
#include "session.h"

namespace ociw32 {
namespace {

bool Allowed(const Node& first) {
    for (const char* word : {"INSERT", "UPDATE", "DELETE", "COMMIT", "ROLLBACK"}) {
        if (first.IsWord(word)) return true;
    }
    return false;
}

}  // namespace

OraCode SplitBlock(const Nodes& nodes, std::vector<std::string>* statements, std::string* detail) {
    size_t begin = NextSignificant(nodes, 0);
    if (begin >= nodes.size() || !nodes[begin].IsWord("BEGIN")) {
        *detail = "only blocks of plain statements (BEGIN ... END;) can run here";
        return ora::kPlsqlError;
    }
    size_t end = PreviousSignificant(nodes, nodes.size());
    if (end != kNone && nodes[end].IsSymbol(";")) end = PreviousSignificant(nodes, end);
    if (end == kNone || end <= begin || !nodes[end].IsWord("END")) {
        *detail = "the block has no END";
        return ora::kPlsqlError;
    }
    size_t start = begin + 1;
    for (size_t i = start; i <= end; ++i) {
        if (i < end && !nodes[i].IsSymbol(";")) continue;
        size_t first = NextSignificant(nodes, start);
        if (first < i) {
            const Node& word = nodes[first];
            bool empty = word.IsWord("NULL") && NextSignificant(nodes, first + 1) >= i;
            if (!empty) {
                if (!Allowed(word)) {
                    *detail = "PL/SQL beyond plain statements cannot run here: " +
                              Render(nodes, first, i);
                    return ora::kPlsqlError;
                }
                statements->push_back(Render(nodes, first, i));
            }
        }
        start = i + 1;
    }
    return ora::kSuccess;
}

OraCode RunBlock(Session* session, const Nodes& nodes) {
    std::vector<std::string> statements;
    std::string detail;
    OraCode code = SplitBlock(nodes, &statements, &detail);
    if (code != ora::kSuccess) {
        session->SetDetail(detail);
        return code;
    }
    code = session->BeginWork();
    if (code != ora::kSuccess) return code;
    sqlite3* db = session->db();
    sqlite3_exec(db, "SAVEPOINT OCIW32_BLOCK", nullptr, nullptr, nullptr);
    for (const std::string& statement : statements) {
        ClientCursor cursor(session);
        code = cursor.Parse(statement, true);
        if (code == ora::kSuccess) code = cursor.Execute(0, false, false);
        if (code != ora::kSuccess) {
            std::string failed = session->detail();
            // A COMMIT or ROLLBACK in the block ends the savepoint; then there is nothing to
            // undo back to and the statement's failure is all that is left.
            sqlite3_exec(db, "ROLLBACK TO OCIW32_BLOCK; RELEASE OCIW32_BLOCK", nullptr, nullptr,
                         nullptr);
            session->SetDetail(failed + " (in the block's statement: " + statement + ")");
            return code;
        }
    }
    sqlite3_exec(db, "RELEASE OCIW32_BLOCK", nullptr, nullptr, nullptr);
    return ora::kSuccess;
}

}  // namespace ociw32
