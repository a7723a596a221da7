// table_rebuild.h: changing a table's constraints or columns by building it again.
//
// SQLite cannot add, change or drop a constraint of an existing table. The table is made anew
// from its stored definition with the change applied, its rows copied, its indexes and
// triggers made again, and the old table replaced, all in one transaction with foreign keys
// checked at its end (SQLite's documented procedure for such changes). Rows that break the new
// definition fail the change, and the table stays as it was.
#ifndef OCIW32_TABLE_REBUILD_H
#define OCIW32_TABLE_REBUILD_H

#include <string>
#include <vector>

#include "oracle_errors.h"

namespace ociw32 {

class Session;

// A disabled constraint is taken out of the table's definition and kept in it as a comment,
// so that it travels with the table and ENABLE can put it back; enabling checks the rows as
// adding it would (ORA-02293, 02437, 02296, 02298).
struct TableChange {
    enum class Kind {
        kAddConstraint,
        kModifyColumn,
        kDropConstraint,
        kDropPrimaryKey,
        kDisableConstraint,
        kEnableConstraint,
        kDropForeignKeysTo,
    } kind;
    // kAddConstraint: the SQLite text of a constraint (or of a column) to append; kModifyColumn:
    // the column's Oracle text (name first); kDropConstraint: the constraint's name;
    // kDisableConstraint, kEnableConstraint: the constraint's name, empty for the primary key;
    // kDropForeignKeysTo: the table the dropped foreign keys refer to.
    std::string text;
};

// Disabling a primary or unique key that a foreign key refers to is ORA-02297; a name that no
// constraint of the table has is ORA-02431 (disable) or ORA-02430 (enable).
OraCode RebuildTable(Session* session, const std::string& table, const TableChange& change);

// Into *tables, the tables other than `table` with a foreign key that refers to it; false when
// the schema cannot be read.
bool ReferencingTables(Session* session, const std::string& table,
                       std::vector<std::string>* tables);

// One item of table's column list (a column or a table constraint) in Oracle's terms, written
// as SQLite takes it (ddl_rewriter.h: size checks, defaults, states dropped; its expressions
// typed against the table's columns, ddl_expressions.h).
OraCode ColumnListItemSql(Session* session, const std::string& table, const std::string& oracle,
                          std::string* out);

}  // namespace ociw32

#endif  // OCIW32_TABLE_REBUILD_H
