// physical_clauses.h: the storage and physical clauses of Oracle DDL, accepted and dropped.
//
// Oracle scripts of every version place clauses about storage after a table's column list,
// an index's column list or a constraint: TABLESPACE name, STORAGE (...), PCTFREE n, PCTUSED n,
// INITRANS n, MAXTRANS n, LOGGING, NOLOGGING, CACHE, NOCACHE, PARALLEL [n], NOPARALLEL,
// COMPRESS [n], NOCOMPRESS, MONITORING, ORGANIZATION INDEX | HEAP, OVERFLOW, SEGMENT CREATION
// ..., LOB (...) STORE AS ..., USING INDEX [...], COMPUTE STATISTICS, ONLINE, NOSORT, REVERSE,
// ENABLE / DISABLE ROW MOVEMENT, and the states of a constraint (ENABLE, DISABLE, VALIDATE,
// NOVALIDATE, RELY, NORELY, [NOT] DEFERRABLE, INITIALLY IMMEDIATE | DEFERRED). SQLite has no
// use for any of them; they change nothing about what a statement stores or finds.
#ifndef OCIW32_PHYSICAL_CLAUSES_H
#define OCIW32_PHYSICAL_CLAUSES_H

#include "sql/sql_tokens.h"

namespace ociw32 {

// Removes every physical clause and constraint state from nodes[begin, end) of one level;
// returns the new end.
size_t StripPhysicalClauses(Nodes* nodes, size_t begin, size_t end);

// Only the constraint states and USING INDEX (for the items of a column list, where a word such
// as CACHE may be a column's name); the item's first word is never taken.
size_t StripConstraintStates(Nodes* nodes, size_t begin, size_t end);

}  // namespace ociw32

#endif  // OCIW32_PHYSICAL_CLAUSES_H
