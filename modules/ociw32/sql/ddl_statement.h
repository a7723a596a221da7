// ddl_statement.h: running the DDL of an Oracle schema script on SQLite.
//
// One Oracle DDL statement may take several SQLite statements; they run together in a
// savepoint, so that a statement either takes full effect or none. What each form becomes:
//   - CREATE TABLE: the rewritten table (ddl_rewriter.h; storage clauses dropped, physical_
//     clauses.h) and, for CHAR(n) columns, triggers that blank-pad every stored value to n
//     characters, as Oracle stores CHAR;
//   - ALTER TABLE t ADD (column, ...): one SQLite ADD COLUMN per column; ADD constraint, ADD
//     (CONSTRAINT ...), MODIFY (column ...) and DROP CONSTRAINT / PRIMARY KEY: the table is built
//     again with its new definition and its rows copied, so every constraint SQLite knows is
//     enforced as if declared at CREATE TABLE (rows that break it fail the statement:
//     ORA-02437, ORA-02293, ORA-02296, ORA-02298); DROP COLUMN c and DROP (c, ...) drop
//     columns; ENABLE / DISABLE / MODIFY CONSTRAINT as constraint_ddl.h says; ALTER TABLE
//     with storage clauses only and ALTER INDEX have no effect;
//   - DROP TABLE: as constraint_ddl.h says for the foreign keys that refer to the table;
//   - CREATE / ALTER / DROP SEQUENCE: the sequence store (sequence_store.h);
//   - CREATE OR REPLACE VIEW: the view dropped, if present, and created;
//   - CREATE [PUBLIC] SYNONYM s FOR t: a view of t named s; DROP SYNONYM drops it;
//   - CREATE PROCEDURE, FUNCTION, PACKAGE, TRIGGER, TYPE: ORA-06550 (no PL/SQL here);
//   - anything else as ddl_rewriter.h writes it.
#ifndef OCIW32_DDL_STATEMENT_H
#define OCIW32_DDL_STATEMENT_H

#include "oracle_errors.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

class Session;

// Runs one DDL statement (the session has committed first). 0 or the Oracle code; the
// session's detail says what failed.
OraCode RunDdl(Session* session, const Nodes& nodes);

}  // namespace ociw32

#endif  // OCIW32_DDL_STATEMENT_H
