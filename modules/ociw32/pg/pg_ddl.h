// pg_ddl.h: Oracle schema statements written for a PostgreSQL server.
//
// What each form becomes:
//   - CREATE [GLOBAL TEMPORARY] TABLE: each column's Oracle type as the server type that
//     describe maps back to it (pg_column_types.h): NUMBER(p,s) numeric(p,s), INTEGER
//     numeric(38), FLOAT and REAL double precision, VARCHAR2(n) varchar(n), CHAR(n) char(n),
//     DATE timestamp(0), LONG and CLOB text, LONG RAW and BLOB bytea, RAW(n) bytea with a check
//     that a value holds at most n bytes. DEFAULT SYSDATE is the server's local time to the
//     second; constraints stay, their states and every storage clause are dropped
//     (physical_clauses.h). A CHECK condition may compare columns and literals (with AND, OR,
//     NOT, IN, BETWEEN, IS NULL); anything more is ORA-03001 for now. CREATE TABLE ... AS
//     query is ORA-03001 too (the server would type the new columns by its own rules);
//   - CREATE [UNIQUE | BITMAP] INDEX: a plain or unique index, storage clauses dropped;
//   - CREATE [OR REPLACE] [FORCE] VIEW v [(columns)] AS query [WITH READ ONLY | WITH CHECK
//     OPTION]: CREATE [OR REPLACE] VIEW, its query translated as any query;
//   - CREATE / ALTER SEQUENCE: a server sequence; NOMAXVALUE, NOMINVALUE, NOCYCLE become the
//     server's NO forms, NOCACHE and ORDER / NOORDER are dropped, and a MAXVALUE beyond the
//     server's 64-bit range is no limit there;
//   - ALTER TABLE t ADD (column | constraint, ...), ADD CONSTRAINT ... (a primary or unique
//     key named as a unique index of t made before takes that index, as on Oracle), MODIFY (column
//     [type] [DEFAULT x] [NOT NULL | NULL], ...), DROP CONSTRAINT c, DROP COLUMN c, DROP (c, ...);
//   - DROP TABLE t [CASCADE CONSTRAINTS] [PURGE]: the foreign keys that point to t go first
//     when CASCADE CONSTRAINTS asks (as Oracle drops them; the server's own CASCADE would drop
//     the views on t as well); DROP VIEW, INDEX, SEQUENCE;
//   - TRUNCATE TABLE t [REUSE | DROP STORAGE], RENAME a TO b.
// Any other form (synonyms, database links, PL/SQL units, ENABLE / DISABLE CONSTRAINT, ...) is
// ORA-03001 with a reason.
#ifndef OCIW32_PG_PG_DDL_H
#define OCIW32_PG_PG_DDL_H

#include <string>
#include <vector>

#include "oracle_errors.h"
#include "pg/pg_dml.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

struct ServerDdl {
    std::string sql;    // the statement(s) for the server
    std::string table;  // ALTER TABLE: the table
    // ALTER TABLE ADD CONSTRAINT k PRIMARY KEY | UNIQUE: the action as written in sql, and the
    // one that takes the unique index k of the table, when there is one, as the key's index.
    struct KeyIndex {
        std::string name, action, usingIndex;
    };
    std::vector<KeyIndex> keyIndexes;
    // DROP TABLE ... CASCADE CONSTRAINTS: the table (the server's name) whose referring
    // foreign keys are dropped first.
    std::string dropReferencesTo;
};

// Writes the DDL statement `nodes` for the server, its queries through `query`; bytewise: the
// server's collation orders text as Oracle does. 0, or the code with *detail saying why.
OraCode TranslateDdlForServer(const Nodes& nodes, bool bytewise, const QueryWriter& query,
                              ServerDdl* out, std::string* detail);

}  // namespace ociw32

#endif  // OCIW32_PG_PG_DDL_H
