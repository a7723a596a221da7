// ddl_rewriter.h: Oracle DDL in SQLite's terms.
//
//   - CREATE TABLE keeps the Oracle type names (describe reads them back) but a LONG column is
//     declared LONG VARCHAR, which Oracle takes as the same type and which gives it SQLite's
//     text affinity (a plain LONG would turn '007' into 7);
//   - VARCHAR2(n), VARCHAR(n), CHAR(n) and RAW(n) columns get a check that their values fit in
//     n bytes, so an insert of a longer value fails with ORA-01401 as on Oracle and a described
//     size always holds the column's values;
//   - ALTER TABLE t ADD (column definition) becomes ALTER TABLE t ADD COLUMN ...;
//   - a DEFAULT that is an expression is put in parentheses (SYSDATE as SQLite's local time in
//     the stored date form); constraint states and storage clauses are dropped
//     (physical_clauses.h); BITMAP indexes are plain ones; GLOBAL TEMPORARY tables are SQLite's
//     TEMP tables; CREATE [OR REPLACE] [FORCE] VIEW loses OR REPLACE, FORCE and WITH READ ONLY
//     or WITH CHECK OPTION;
//   - TRUNCATE TABLE t [REUSE | DROP STORAGE] becomes DELETE FROM t; DROP TABLE t CASCADE
//     CONSTRAINTS [PURGE] drops t;
//   - CREATE [PUBLIC] DATABASE LINK name ... USING 'connect string' attaches the SQLite
//     database of that connect string under the link's name (tables then read as T@name);
//     DROP [PUBLIC] DATABASE LINK name detaches it.
#ifndef OCIW32_DDL_REWRITER_H
#define OCIW32_DDL_REWRITER_H

#include <functional>
#include <string_view>

#include "oracle_errors.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

// The name prefix of the size checks; a failed check whose name starts so is ORA-01401.
constexpr const char* kSizeCheckPrefix = "OCIW32_SIZE_";
// The name prefix of the NOT NULL that a primary key puts on each of its columns.
constexpr const char* kKeyNotNullPrefix = "OCIW32_KEY_";

void RewriteDdl(Nodes* nodes);

// Whether a name is that of an attached database (kept before a dot: it is no owner).
using OwnerTest = std::function<bool(std::string_view)>;

// Drops the owner before every object name of a DDL statement (OWNER.TABLE, REFERENCES
// OWNER.T, ON OWNER.T, ...): the database is one schema, and SQLite would read the owner as an
// attached database.
void StripDdlOwners(Nodes* nodes, const OwnerTest& isDatabase);

}  // namespace ociw32

#endif  // OCIW32_DDL_REWRITER_H
