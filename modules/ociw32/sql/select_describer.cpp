// select_describer.cpp: select lists read through the tree, block by block and branch by
// branch.
#include "sql/select_describer.h"

#include <cctype>

#include "sql/block_scope.h"
#include "sql/declared_type.h"
#include "sql/expression_typer.h"
#include "sql/expression_parser.h"
#include "sql/hierarchical_query.h"
#include "sql/item_shape.h"
#include "sql/lexical_rewriter.h"
#include "sql/select_block.h"

namespace ociw32 {
namespace {

// Oracle's heading of an expression: its text without blanks, upper-cased but for quoted
// names. The empty parentheses the lexical rewrite gives SYSDATE, USER and UID are
// not part of it.
void Heading(const Nodes& nodes, size_t begin, size_t end, std::string* out) {
    for (size_t i = begin; i < end; ++i) {
        const Node& node = nodes[i];
        if (!node.Significant()) continue;
        if (node.IsGroup()) {
            size_t before = PreviousSignificant(nodes, i);
            bool added = NextSignificant(node.inner, 0) >= node.inner.size() && before != kNone &&
                         before >= begin &&
                         (nodes[before].IsWord("SYSDATE") || nodes[before].IsWord("USER") ||
                          nodes[before].IsWord("UID"));
            if (added) continue;
            *out += '(';
            Heading(node.inner, 0, node.inner.size(), out);
            *out += ')';
        } else if (node.kind == NodeKind::kQuoted) {
            *out += node.text;
        } else {
            for (char c : node.text) {
                *out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
    }
}

// Where the value of an item the tree cannot read ends: before its alias, when the last name
// is one (after AS, or after anything but an operator or a keyword).
size_t ValueEnd(const Nodes& n, size_t begin, size_t end) {
    size_t last = PreviousSignificant(n, end);
    if (last == kNone || last <= begin || !n[last].IsName() || IsReservedWord(n[last])) return end;
    size_t before = PreviousSignificant(n, last);
    if (before == kNone || before < begin) return end;
    const Node& prior = n[before];
    if (prior.IsWord("AS")) return before;
    if (prior.kind == NodeKind::kSymbol) return end;
    if (prior.kind == NodeKind::kWord && IsReservedWord(prior) && !prior.IsWord("END") &&
        !prior.IsWord("NULL")) {
        return end;
    }
    return last;
}

class Describer {
public:
    Describer(SchemaLookup* schema, const DateFormat& dateFormat)
        : schema_(schema), dateFormat_(dateFormat) {}

    // The shapes of the query at this level, its set branches folded; false when its first
    // branch cannot be matched with its columns.
    bool Query(Nodes* level, std::vector<ColumnShape>* shapes);

private:
    bool Block(Nodes* level, const SelectBlock& block, std::vector<ColumnShape>* shapes);
    void DescribeInlineViews(const Nodes& level, const SelectBlock& block,
                             std::vector<ScopeTable>* scope);
    bool Star(const Expr& star, const std::vector<ScopeTable>& scope,
              std::vector<ColumnShape>* shapes);

    SchemaLookup* schema_;
    const DateFormat& dateFormat_;
    SubqueryShapes subqueries_;
};

bool Describer::Query(Nodes* level, std::vector<ColumnShape>* shapes) {
    std::vector<SelectBlock> blocks = FindSelectBlocks(*level);
    if (blocks.empty() || !Block(level, blocks.front(), shapes)) return false;
    // UNION, INTERSECT, MINUS: every branch's values come out in the same columns.
    for (size_t k = 1; k < blocks.size(); ++k) {
        std::vector<ColumnShape> other;
        bool read = Block(level, blocks[k], &other) && other.size() == shapes->size();
        for (size_t i = 0; i < shapes->size(); ++i) {
            if (read) {
                FoldBranch(other[i], &(*shapes)[i]);
            } else {
                (*shapes)[i].sizeKnown = false;  // a branch not read: its values are measured
            }
        }
    }
    return true;
}

void Describer::DescribeInlineViews(const Nodes& level, const SelectBlock& block,
                                    std::vector<ScopeTable>* scope) {
    std::vector<FromItem> items = ReadFromItems(level, block);
    if (items.size() != scope->size()) return;
    for (size_t k = 0; k < items.size(); ++k) {
        const FromItem& item = items[k];
        if (!item.subquery || item.join || !level[item.begin].IsGroup()) continue;
        Nodes inner = level[item.begin].inner;
        std::vector<ColumnShape> shapes;
        if (!Query(&inner, &shapes)) continue;
        ScopeTable& table = (*scope)[k];
        if (table.derived && table.columns.size() != shapes.size()) continue;
        if (!table.derived) table.columns.assign(shapes.size(), ScopeTable::Column{});
        // The view's own describe, which also reads a * and every branch of a set operation.
        for (size_t i = 0; i < shapes.size(); ++i) {
            ScopeTable::Column& column = table.columns[i];
            if (!table.derived) {
                column.name = shapes[i].name;
                column.type = OracleValueType(shapes[i].oracleType);
                if (shapes[i].sizeKnown) column.size = shapes[i].size;
            }
            column.shape = shapes[i];
            column.shape.name.clear();
        }
        table.derived = true;
    }
}

// SQLite keeps a column's name as the CREATE TABLE wrote it, while Oracle upper-cases a name
// written without quotes. A name all in lower case is taken for such a name; one in mixed
// case can only have been quoted, and keeps its case.
std::string HeadingOfDeclaredName(const std::string& declared) {
    bool lower = false;
    for (size_t i = 0; i < declared.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(declared[i]);
        bool letter = std::islower(c) != 0;
        bool other = std::isdigit(c) != 0 || c == '_' || c == '$' || c == '#';
        if (std::isupper(c) != 0 || (!letter && !other) || (i == 0 && !letter)) return declared;
        lower |= letter;
    }
    if (!lower) return declared;
    std::string heading = declared;
    for (char& c : heading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return heading;
}

bool Describer::Star(const Expr& star, const std::vector<ScopeTable>& scope,
                     std::vector<ColumnShape>* shapes) {
    std::string qualifier;
    if (star.text != "*") {
        Nodes parts;
        if (Tokenize(star.text, &parts) != ora::kSuccess) return false;
        size_t dot = PreviousSignificant(parts, PreviousSignificant(parts, parts.size()));
        size_t name = dot == kNone ? kNone : PreviousSignificant(parts, dot);
        if (name == kNone) return false;
        qualifier = parts[name].Identifier();
    }
    bool found = false;
    for (const ScopeTable& table : scope) {
        if (!qualifier.empty() && !SameName(table.alias, qualifier)) continue;
        found = true;
        if (table.derived) {
            for (const ScopeTable::Column& column : table.columns) {
                ColumnShape s = column.shape;
                s.name = column.name;
                shapes->push_back(std::move(s));
            }
            continue;
        }
        const auto* columns =
            table.table.empty() ? nullptr : schema_->Columns(table.table, table.database);
        if (columns == nullptr) return false;
        for (const ColumnInfo& info : *columns) {
            ColumnShape s;
            ShapeFromDeclaredType(info.declared, &s);
            s.nullable = !info.notNull;
            s.name = HeadingOfDeclaredName(info.name);
            shapes->push_back(std::move(s));
        }
    }
    return found;
}

bool Describer::Block(Nodes* level, const SelectBlock& block, std::vector<ColumnShape>* shapes) {
    if (block.listBegin == kNone) return false;
    std::vector<ScopeTable> scope = ScopeOf(*level, block, schema_);
    DescribeInlineViews(*level, block, &scope);
    // A scalar subquery is described where the parser meets it, and left as it is.
    SubqueryTranslator subqueries = [this](Nodes* inner) {
        std::vector<ColumnShape> shapes;
        Nodes copy = *inner;
        if (Query(&copy, &shapes) && shapes.size() == 1) {
            subqueries_["(" + Render(*inner) + ")"] = shapes.front();
        }
        return ora::kSuccess;
    };
    // LEVEL and PRIOR are read as the translation reads them.
    bool hierarchical = IsHierarchical(*level, block.select, block.end);
    for (auto [b, e] : SplitList(*level, block.listBegin, block.ListEnd(), ",")) {
        auto [first, last] = Trim(*level, b, e);
        if (first >= last) return false;
        ExpressionParser parser(level, first, last, &subqueries);
        if (hierarchical) parser.ReadHierarchy();
        Expr item;
        bool parsed = parser.Parse(&item);
        size_t stop = parsed ? parser.Stop() : last;
        if (parsed && item.kind == Expr::Kind::kStar) {
            if (stop < last || !Star(item, scope, shapes)) return false;
            continue;
        }
        ColumnShape shape;
        if (parsed) {
            TypeExpression(&item, scope, schema_);
            shape = ShapeOfExpression(item, dateFormat_, &subqueries_);
        }
        size_t alias = PreviousSignificant(*level, last);
        if (parsed && stop < last && (*level)[alias].IsName()) {
            shape.name = (*level)[alias].Identifier();
        } else if (parsed && stop >= last && item.kind == Expr::Kind::kColumn) {
            shape.name = item.column;
        } else if (parsed) {
            Heading(*level, first, stop, &shape.name);
        } else {
            size_t valueEnd = ValueEnd(*level, first, last);
            if (valueEnd < last) {
                shape.name = (*level)[alias].Identifier();
            } else {
                Heading(*level, first, last, &shape.name);
            }
        }
        shapes->push_back(std::move(shape));
    }
    return true;
}

}  // namespace

namespace {

std::vector<ColumnShape> DescribeLexed(Nodes work, SchemaLookup* schema,
                                       const DateFormat& dateFormat, int resultColumns) {
    std::vector<ColumnShape> shapes;
    Describer describer(schema, dateFormat);
    if (!describer.Query(&work, &shapes)) return {};
    if (static_cast<int>(shapes.size()) != resultColumns) return {};
    return shapes;
}

}  // namespace

std::vector<ColumnShape> DescribeSelectItems(const Nodes& nodes, SchemaLookup* schema,
                                             const DateFormat& dateFormat, int resultColumns) {
    // The expressions are read as the translation reads them: after the lexical rewrites.
    Nodes work = nodes;
    if (RewriteLexical(&work) != ora::kSuccess) return {};
    return DescribeLexed(std::move(work), schema, dateFormat, resultColumns);
}

std::vector<ValueType> SelectItemTypes(const Nodes& lexed, SchemaLookup* schema,
                                       int resultColumns) {
    // Types do not depend on the session's date format; only text sizes would.
    DateFormat anyFormat;
    std::vector<ValueType> types;
    for (const ColumnShape& shape : DescribeLexed(lexed, schema, anyFormat, resultColumns)) {
        // A NULL item takes the column's type: it is stored as it is.
        bool null = shape.oracleType == oratype::kVarchar2 && shape.sizeKnown && shape.size == 0;
        types.push_back(null ? ValueType::kNull : OracleValueType(shape.oracleType));
    }
    return types;
}

}  // namespace ociw32
