// constraint_ddl.h: the DDL that changes which constraints hold: the state of a constraint,
// and dropping a table other tables' foreign keys refer to.
//
//   - ALTER TABLE t ENABLE|DISABLE [VALIDATE|NOVALIDATE] CONSTRAINT c [CASCADE], the same with
//     PRIMARY KEY, and ALTER TABLE t MODIFY CONSTRAINT c|PRIMARY KEY ENABLE|DISABLE: the
//     constraint is taken out of the table or put back by the checked rebuild (table_rebuild.h);
//     ENABLE checks the rows that are there, NOVALIDATE included (the client cannot keep a
//     constraint that old rows break). DISABLE UNIQUE (columns), and DISABLE ... CASCADE of a
//     key that foreign keys refer to, are ORA-03001. ENABLE|DISABLE ALL TRIGGERS changes
//     nothing: a table here has no triggers of its own.
//   - DROP TABLE t: ORA-02449 while another table's foreign key refers to t; with CASCADE
//     CONSTRAINTS those foreign keys are dropped first (their rows stay).
#ifndef OCIW32_CONSTRAINT_DDL_H
#define OCIW32_CONSTRAINT_DDL_H

#include <string>

#include "oracle_errors.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

class Session;

// *handled is set when nodes[begin...] (what follows ALTER TABLE t) is a change of a
// constraint's state; then the code says how it went.
OraCode RunConstraintState(Session* session, const std::string& table, const Nodes& nodes,
                           size_t begin, bool* handled);

// What DROP TABLE `table` does before the table goes: with `cascade` (CASCADE CONSTRAINTS),
// the other tables' foreign keys to it are dropped; without, any is ORA-02449.
OraCode ReleaseForeignKeysTo(Session* session, const std::string& table, bool cascade);

}  // namespace ociw32

#endif  // OCIW32_CONSTRAINT_DDL_H
