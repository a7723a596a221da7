// sqlite_errors.cpp: reading SQLite's failures.
#include "sqlite_errors.h"

#include <sqlite3.h>

#include <string>

#include "sql/ddl_rewriter.h"
#include "sql/sql_tokens.h"

namespace ociw32 {
namespace {

// Turns one failed SQLite call into a single code, trying the most specific source first: a code
// carried in the message text, the extended result code, the primary code, and the message wording
// for plain SQLITE_ERROR. Wording tests run in order and the first match wins, so their sequence
// is part of the logic. Syntax errors alone also look at the SQL, tokenizing what stands before
// the reported offset. Nothing is kept between calls, but the connection's last error is read, so
// the mapping has to run before another call on that connection replaces it.
bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Whether a token ends an operand, so that what follows it may not be an expression.
bool EndsOperand(const Node& node) {
    switch (node.kind) {
        case NodeKind::kQuoted:
        case NodeKind::kString:
        case NodeKind::kNumber:
        case NodeKind::kGroup:
        case NodeKind::kEscape:
            return true;
        case NodeKind::kWord:
            // These three words pass although reserved, because each can finish a value, as END
            // does for a CASE expression.
            return !IsReservedWord(node) || node.IsWord("NULL") || node.IsWord("END") ||
                   node.IsWord("SYSDATE");
        case NodeKind::kSymbol:
            return node.text == ")" || node.text == "*";
        default:
            return false;
    }
}

OraCode SyntaxError(sqlite3* db, std::string_view message, std::string_view sql) {
    bool atEnd = Contains(message, "incomplete input");
    int offset = atEnd ? static_cast<int>(sql.size()) : sqlite3_error_offset(db);
    // sqlite3_error_offset gives -1 when the error has no place in the text, and the check also
    // keeps the casts below in range.
    if (offset < 0 || static_cast<size_t>(offset) > sql.size()) return ora::kNotProperlyEnded;
    Nodes before;
    if (Tokenize(sql.substr(0, static_cast<size_t>(offset)), &before) != ora::kSuccess) {
        // The text before the error ends inside an open parenthesis: look at its last level.
        std::string_view head = sql.substr(0, static_cast<size_t>(offset));
        size_t open = head.rfind('(');
        if (open == std::string_view::npos ||
            Tokenize(head.substr(open + 1), &before) != ora::kSuccess) {
            return ora::kMissingRightParenthesis;
        }
        // Nothing follows the last open parenthesis, as in "SELECT f(", so an expression was due
        // there.
        if (before.empty() || PreviousSignificant(before, before.size()) == kNone) {
            return ora::kMissingExpression;
        }
    }
    size_t last = PreviousSignificant(before, before.size());
    if (last == kNone) return ora::kInvalidStatement;
    // Tested before the operand check, so that a text ending in ORDER or GROUP is reported as
    // lacking BY and not judged as an operand.
    if (before[last].IsWord("ORDER") || before[last].IsWord("GROUP")) return ora::kMissingBy;
    // In "SELECT a FROM t WHERE a =" the last token is the symbol "=", which ends no operand, so
    // the result is a missing expression.
    if (!EndsOperand(before[last])) return ora::kMissingExpression;
    return atEnd ? ora::kUnexpectedEnd : ora::kNotProperlyEnded;
}

// Whether `table` declares a foreign key of its own (a table that does not can only break one
// as a parent). True when that cannot be read.
bool HasForeignKeys(sqlite3* db, const std::string& table) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_foreign_key_list(?1)", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        return true;
    }
    sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    bool has = sqlite3_step(stmt) != SQLITE_DONE;
    sqlite3_finalize(stmt);
    return has;
}

// A foreign key broken by a statement: a DELETE can only break one by leaving child rows
// without their parent (ORA-02292), as can an UPDATE of a table without foreign keys of its
// own; an INSERT, or an UPDATE of a table that has them, is taken as a row without a parent
// (ORA-02291).
OraCode ForeignKeyCode(sqlite3* db, std::string_view sql) {
    Nodes nodes;
    if (Tokenize(sql, &nodes) != ora::kSuccess) return ora::kParentKeyNotFound;
    size_t first = NextSignificant(nodes, 0);
    if (first >= nodes.size()) return ora::kParentKeyNotFound;
    if (nodes[first].IsWord("DELETE")) return ora::kChildRecordFound;
    if (nodes[first].IsWord("UPDATE") && db != nullptr) {
        size_t last = kNone;
        std::string table =
            DottedName(nodes, NextSignificant(nodes, first + 1), nodes.size(), &last);
        size_t dot = table.rfind('.');
        if (dot != std::string::npos) table = table.substr(dot + 1);
        if (!table.empty() && !HasForeignKeys(db, table)) return ora::kChildRecordFound;
    }
    return ora::kParentKeyNotFound;
}

}  // namespace

OraCode MapSqliteFailure(sqlite3* db, int rc, std::string_view sql) {
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (OraCode own = CodeFromText(message); own != 0) return own;
    int primary = rc & 0xFF;
    switch (rc) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return ora::kUniqueViolated;
        case SQLITE_CONSTRAINT_NOTNULL:
            return ora::kNotNullViolated;
        case SQLITE_CONSTRAINT_CHECK:
            return Contains(message, kSizeCheckPrefix) ? ora::kValueTooLarge : ora::kCheckViolated;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return ForeignKeyCode(db, sql);
        default:
            break;
    }
    switch (primary) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ora::kResourceBusy;
        case SQLITE_NOMEM:
            return ora::kOutOfProcessMemory;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return ora::kInsufficientPrivileges;
        case SQLITE_INTERRUPT:
            return ora::kCancelled;
        case SQLITE_CONSTRAINT:
            return ora::kUniqueViolated;
        case SQLITE_TOOBIG:
            return ora::kValueTooLarge;
        case SQLITE_MISMATCH:
            return ora::kInconsistentTypes;
        case SQLITE_RANGE:
            return ora::kNotAllVariablesBound;
        case SQLITE_ERROR:
            break;
        default:
            return ora::kInternalError;
    }
    if (StartsWith(message, "no such table") || StartsWith(message, "no such view")) {
        return ora::kTableNotFound;
    }
    if (StartsWith(message, "no such column") || StartsWith(message, "no such function")) {
        return ora::kInvalidColumnName;
    }
    if (StartsWith(message, "ambiguous column name")) return ora::kColumnAmbiguous;
    if (Contains(message, "already exists")) return ora::kNameInUse;
    if (StartsWith(message, "wrong number of arguments")) return ora::kInvalidArgumentCount;
    if (StartsWith(message, "misuse of aggregate") ||
        Contains(message, "aggregate functions are not allowed")) {
        return ora::kGroupFunctionNotAllowed;
    }
    if (Contains(message, "GROUP BY") || Contains(message, "HAVING"))
        return ora::kNotGroupByExpression;
    if (StartsWith(message, "unknown database")) return ora::kTableNotFound;
    if (Contains(message, "integer overflow")) return ora::kNumericOverflow;
    if (Contains(message, "unrecognized token")) return ora::kInvalidCharacter;
    if (Contains(message, "syntax error") || Contains(message, "incomplete input")) {
        return SyntaxError(db, message, sql);
    }
    if (Contains(message, "ORDER BY term") || Contains(message, "1st ORDER BY"))
        return ora::kOrderByItemNumber;
    if (Contains(message, "SELECTs to the left and right")) return ora::kResultColumnCount;
    return ora::kInvalidStatement;
}

}  // namespace ociw32
