// block_scope.cpp: FROM items as scope tables, inline views typed from their select lists.
#include "sql/block_scope.h"

#include "sql/expression_parser.h"

namespace ociw32 {
namespace {

// The columns of a subquery in a FROM list, typed from its first block's select list; false
// when they cannot all be told (a *, an item the tree cannot read).
bool DerivedColumns(const Nodes& query, SchemaLookup* schema,
                    std::vector<ScopeTable::Column>* columns) {
    std::vector<SelectBlock> blocks = FindSelectBlocks(query);
    if (blocks.empty()) return false;
    const SelectBlock& block = blocks.front();
    std::vector<ScopeTable> scope = ScopeOf(query, block, schema);
    for (auto [b, e] : SplitList(query, block.listBegin, block.ListEnd(), ",")) {
        auto [first, last] = Trim(query, b, e);
        if (first >= last) return false;
        // A copy: the parse must not change the statement (its subqueries are not read).
        Nodes work(query.begin() + static_cast<std::ptrdiff_t>(first),
                   query.begin() + static_cast<std::ptrdiff_t>(last));
        ExpressionParser parser(&work, 0, work.size(), nullptr);
        Expr item;
        if (!parser.Parse(&item) || item.kind == Expr::Kind::kStar) return false;
        TypeExpression(&item, scope, schema);
        ScopeTable::Column column;
        column.name = item.column;
        size_t alias = PreviousSignificant(work, work.size());
        if (parser.Stop() < work.size() && work[alias].IsName()) {
            column.name = work[alias].Identifier();
        }
        column.type = item.type;
        column.size = item.size;
        columns->push_back(std::move(column));
    }
    return true;
}

}  // namespace

std::vector<ScopeTable> ScopeOf(const Nodes& block, const SelectBlock& positions,
                                SchemaLookup* schema) {
    std::vector<ScopeTable> scope;
    if (positions.from == kNone) return scope;
    for (const FromItem& item : ReadFromItems(block, positions)) {
        ScopeTable table;
        table.alias = item.alias;
        if (!item.subquery && !item.join) {
            table.table = item.table;
            table.database = item.linkName;
        } else if (item.subquery && !item.join && block[item.begin].IsGroup()) {
            table.derived = DerivedColumns(block[item.begin].inner, schema, &table.columns);
        }
        scope.push_back(std::move(table));
    }
    return scope;
}

}  // namespace ociw32
