// plsql_block.h: anonymous blocks that hold only plain statements.
//
// Schema scripts fill tables in blocks such as BEGIN INSERT ...; INSERT ...; END;. Such a
// block runs here statement by statement on a cursor of its own, as one unit: when a statement
// fails, what the block did is undone (as Oracle undoes an unhandled failure of a block) and
// the block fails with that statement's code. A block may hold INSERT, UPDATE, DELETE, COMMIT,
// ROLLBACK and NULL. Anything else (DECLARE sections, variables, control flow, queries, an
// EXCEPTION section, DDL) is PL/SQL this client cannot run: ORA-06550.
#ifndef OCIW32_PLSQL_BLOCK_H
#define OCIW32_PLSQL_BLOCK_H

#include <string>
#include <vector>

#include "oracle_errors.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

class Session;

// The plain statements of a block, in order; 0 or ORA-06550 with *detail saying why.
OraCode SplitBlock(const Nodes& nodes, std::vector<std::string>* statements, std::string* detail);

// Runs a block. 0 or the Oracle code.
OraCode RunBlock(Session* session, const Nodes& nodes);

}  // namespace ociw32

#endif  // OCIW32_PLSQL_BLOCK_H
