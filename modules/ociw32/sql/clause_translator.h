// clause_translator.h: the expressions of one SELECT block's clauses through the typed tree.
//
// The select list, WHERE, GROUP BY, HAVING and ORDER BY of the block are parsed into typed
// expressions (expression_parser.h, expression_typer.h) against the tables of its FROM list and
// written back by the emitter. Aliases, ASC/DESC and NULLS after an item stay as written. A
// clause part the tree does not model keeps its text, with / and || rewritten by tokens
// (lexical_rewriter.h), as does the FROM list; subqueries anywhere are translated as queries
// of their own. A hierarchical query's START WITH and CONNECT BY become its FROM item
// (hierarchical_query.h), sorted in hierarchical order unless ORDER BY sorts otherwise. Over
// one table, a ROWNUM limit and the rest of WHERE go into the FROM item too (the first rows
// found, before grouping, DISTINCT and ORDER BY), as do the rows numbered for
// P AND (ROWNUM <= n OR Q) (row_limit.h).
#ifndef OCIW32_CLAUSE_TRANSLATOR_H
#define OCIW32_CLAUSE_TRANSLATOR_H

#include <string>
#include <vector>

#include "oracle_errors.h"
#include "sql/expression_emitter.h"
#include "sql/expression_parser.h"
#include "sql/hierarchical_query.h"
#include "sql/row_limit.h"
#include "sql/schema_lookup.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

struct TranslationContext {
    SchemaLookup* schema = nullptr;
    ExpressionEmitter* emitter = nullptr;
    const SubqueryTranslator* subqueries = nullptr;
    // The target's part of hierarchical queries; without it they are ORA-03001.
    HierarchyTarget* tree = nullptr;
    // A clause part the tree cannot read is refused (ORA-03001) rather than kept as text:
    // for a target whose functions and operators do not mean what Oracle's do.
    bool treeOnly = false;
};

// What the statement must put around a translated block.
struct BlockWrapping {
    // Aggregates of aggregates (nested_aggregates.h): the block is the grouped query, and
    // this select list runs over its rows.
    std::string outerList;
    // ROWNUM limits in WHERE over a join (row_limit.h): the block gives this many rows at
    // most, before outerOrder (the block's own ORDER BY, by select-list position) sorts them.
    // Over one table the limit is applied inside the FROM list instead.
    std::int64_t rowLimit = kNoRowLimit;
    std::string outerOrder;
    // A hierarchical block's sort into hierarchical order, to append to the block when it is
    // the whole query (a branch of UNION or MINUS is not sorted on its own).
    std::string treeOrder;
    // The types of the select items the tree read (kUnknown for one it could not).
    std::vector<ValueType> itemTypes;
};

// *block holds one SELECT block, from its SELECT word to its end. 0 or an Oracle code.
OraCode TranslateBlockExpressions(Nodes* block, const TranslationContext& context,
                                  BlockWrapping* wrapping);

}  // namespace ociw32

#endif  // OCIW32_CLAUSE_TRANSLATOR_H
