// block_scope.h: the tables a SELECT block's expressions can name, from its FROM list.
//
// One ScopeTable per FROM item, in order: a table by its alias and name (and the database a
// link names), an inline view by its alias with its columns typed from its first block's
// select list. A join written with ANSI syntax, and an inline view whose columns cannot all be
// read (a *, an item the tree does not model), give a table whose columns are not known.
#ifndef OCIW32_BLOCK_SCOPE_H
#define OCIW32_BLOCK_SCOPE_H

#include <vector>

#include "sql/expression_typer.h"
#include "sql/schema_lookup.h"
#include "sql/select_block.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

std::vector<ScopeTable> ScopeOf(const Nodes& block, const SelectBlock& positions,
                                SchemaLookup* schema);

}  // namespace ociw32

#endif  // OCIW32_BLOCK_SCOPE_H
