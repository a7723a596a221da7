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

#include "oracle_errors.h"

namespace ociw32 {

class Session;

struct TableChange {
    enum class Kind { kAddConstraint, kModifyColumn, kDropConstraint, kDropPrimaryKey } kind;
    // kAddConstraint: the SQLite text of a constraint (or of a column) to append; kModifyColumn:
    // the column's Oracle text (name first); kDropConstraint: the constraint's name.
    std::string text;
};

OraCode RebuildTable(Session* session, const std::string& table, const TableChange& change);

// One item of a CREATE TABLE column list (a column or a table constraint) in Oracle's terms,
// written as SQLite takes it (ddl_rewriter.h: size checks, defaults, states dropped).
OraCode ColumnListItemSql(Session* session, const std::string& oracle, std::string* out);

}  // namespace ociw32

#endif  // OCIW32_TABLE_REBUILD_H
