// statement_kind.h: what kind of statement a text is, from its first words.
#ifndef OCIW32_STATEMENT_KIND_H
#define OCIW32_STATEMENT_KIND_H

#include "sql/sql_tokens.h"

namespace ociw32 {

enum class StatementKind {
    kQuery,    // SELECT, WITH: rows to fetch
    kDml,      // INSERT, UPDATE, DELETE: opens a transaction
    kDdl,      // CREATE, DROP, ALTER (not SESSION), TRUNCATE, RENAME: commits first
    kSession,  // ALTER SESSION SET ...
    kCommit,
    kRollback,
    kBlock,     // BEGIN ... END; (plsql_block.h), DECLARE ...: ORA-06550 there
    kNoEffect,  // GRANT, REVOKE, COMMENT, AUDIT, NOAUDIT, ANALYZE: accepted, nothing to do
    kInvalid,   // anything else: ORA-00900
};

StatementKind ClassifyStatement(const Nodes& nodes);

}  // namespace ociw32

#endif  // OCIW32_STATEMENT_KIND_H
