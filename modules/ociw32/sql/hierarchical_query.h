// hierarchical_query.h: START WITH / CONNECT BY / PRIOR / LEVEL of an Oracle 7 query, as a
// recursive common table expression.
//
// Oracle 7 builds the hierarchy from the one table of the FROM list: the rows START WITH picks
// are the roots (every row when it is missing), and a row's children are the rows for which
// the CONNECT BY condition holds, PRIOR naming the parent's values. LEVEL is 1 for a root and
// one more for each step down. The rows come each followed by its descendants (depth first,
// siblings in the order they are found); WHERE then filters them without cutting off their
// descendants, and an ORDER BY, when given, sorts them. A row that would be its own ancestor is
// ORA-01436, a join ORA-01437, a subquery in CONNECT BY ORA-01473.
//
// The tree is one FROM item written in standard SQL, the same for every target:
//   (WITH RECURSIVE rows AS MATERIALIZED (the source numbered in the order it is found),
//        tree AS (roots with level 1 UNION ALL children joined to their parent)
//    SELECT * FROM tree) alias
// Its rows carry the source's columns, kLevelColumn, kPathColumn and the parent's values that
// PRIOR in the select list reads (kParentValueColumn 1, 2, ...). What a target writes its
// own way is the path (HierarchyTarget): a key that sorts the rows in hierarchical order and
// that tells when a row is already among its ancestors.
#ifndef OCIW32_HIERARCHICAL_QUERY_H
#define OCIW32_HIERARCHICAL_QUERY_H

#include <string>
#include <vector>

#include "oracle_errors.h"
#include "sql/expression.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

// The target's part of the tree. Row numbers are positive integers below 10^12.
class HierarchyTarget {
public:
    virtual ~HierarchyTarget() = default;
    // The path of a root whose row number is `row` (an integer expression).
    virtual std::string RootPath(const std::string& row) = 0;
    // The path of a child: parentPath followed by row. It raises ORA-01436 when row is
    // already on parentPath. Paths must sort a parent before its children and siblings in
    // the order of their row numbers.
    virtual std::string ChildPath(const std::string& parentPath, const std::string& row) = 0;
};

// The hierarchical clauses of one SELECT block, cut out of its nodes.
struct HierarchyClauses {
    bool present = false;
    Nodes startWith;  // the condition's nodes; empty when every row is a root
    Nodes connectBy;
};

// Moves START WITH and CONNECT BY (in either order, at the block's own level) out of *block
// into *clauses. 0, or ORA-00905/00936 for a clause without its condition.
OraCode CutHierarchy(Nodes* block, HierarchyClauses* clauses);

// Whether the SELECT block level[begin, end) has a CONNECT BY clause at its own level.
bool IsHierarchical(const Nodes& level, size_t begin, size_t end);

// The alias under which the CONNECT BY condition sees the parent row.
inline constexpr std::string_view kParentAlias = "ociw32_prior";

// The START WITH condition as the roots are tested: LEVEL is 1. 0, or the code of a form
// that cannot stand there (PRIOR, ROWNUM).
OraCode PrepareStartWith(Expr* condition);

// The CONNECT BY condition as a child row is joined to its parent: columns under PRIOR are
// the parent's, other columns are the child's under `alias`, LEVEL is the child's. 0, or
// ORA-01473 for a subquery, or the code of another form that cannot stand there.
OraCode PrepareConnectBy(Expr* condition, const std::string& alias);

// PRIOR's operand in a select item, as the child row's parent value is computed from the
// parent row: its columns are the parent's, LEVEL the parent's. 0, or ORA-03001 for a form
// that cannot stand there (PRIOR again, ROWNUM, a subquery).
OraCode PrepareParentValue(Expr* operand);

struct TreeParts {
    std::string source;     // the table's name or a parenthesised query, in the target's SQL
    std::string alias;      // the name the block refers to the rows by
    std::string startWith;  // the written conditions (startWith empty: every row)
    std::string connectBy;
    // Values of the parent row that select items read (PRIOR in the select list), written;
    // the tree's rows carry them as kParentValueColumn 1, 2, ... (NULL for a root).
    std::vector<std::string> parentValues;
};

inline constexpr std::string_view kParentValueColumn = "ociw32_prior_";

// The FROM item that gives the hierarchy's rows, with its alias.
std::string WriteTree(const TreeParts& parts, HierarchyTarget* target);

}  // namespace ociw32

#endif  // OCIW32_HIERARCHICAL_QUERY_H
