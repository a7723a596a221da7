// dml_translator.cpp: the table, the WHERE clause and the stored values of one DML statement.
#include "sql/dml_translator.h"

#include "column_shape.h"
#include "sql/declared_type.h"
#include "sql/expression_parser.h"
#include "sql/expression_typer.h"
#include "sql/lexical_rewriter.h"
#include "sql/select_block.h"
#include "sql/select_describer.h"

namespace ociw32 {
namespace {

class DmlTranslator {
public:
    DmlTranslator(const Nodes& nodes, const TranslationContext& context)
        : nodes_(nodes), context_(context) {}

    OraCode Run(Nodes* out, bool* handled);

private:
    // The declared type of a column of the table, with a CHAR column's length.
    struct Target {
        ValueType type = ValueType::kUnknown;
        std::int32_t charSize = 0;
    };
    // Reads the table name at `at` and an alias after it; the index after them, or kNone.
    size_t Table(size_t at);
    OraCode Delete(size_t at, Nodes* out, bool* handled);
    OraCode Update(size_t at, Nodes* out, bool* handled);
    OraCode Insert(size_t at, Nodes* out, bool* handled);
    // INSERT INTO t [(columns)] query, from the query at nodes_[query].
    OraCode InsertQuery(size_t after, size_t query, const std::vector<std::string>& columns,
                        Nodes* out, bool* handled);
    OraCode SetFromQuery(size_t begin, size_t end, Nodes* out, bool* converted);
    // Appends the query in rows, its items stored into columns; *converted is false (and
    // nothing appended) when its items cannot be matched with them.
    OraCode StoredRows(Nodes rows, const std::vector<std::string>& columns, Nodes* out,
                       bool* converted);
    // Writes nodes_[begin, end) as one typed expression, stored into a column of type target
    // when `store` is set; the text the tree cannot read keeps its tokens.
    OraCode Expression(size_t begin, size_t end, bool store, const Target& target, Nodes* out);
    Target ColumnType(const std::string& column);
    void Copy(size_t begin, size_t end, Nodes* out) const {
        out->insert(out->end(), nodes_.begin() + static_cast<std::ptrdiff_t>(begin),
                    nodes_.begin() + static_cast<std::ptrdiff_t>(end));
    }

    const Nodes& nodes_;
    const TranslationContext& context_;
    std::string table_;
    std::vector<ScopeTable> scope_;
    Nodes head_;           // the statement up to and with its table (Table)
    bool values_ = false;  // the items of INSERT ... VALUES, where no column may stand
};

// Whether a column is named in e outside its subqueries (which the tree keeps as text).
bool HasColumn(const Expr& e) {
    if (e.kind == Expr::Kind::kColumn) return true;
    for (const Expr& arg : e.args) {
        if (HasColumn(arg)) return true;
    }
    return false;
}

// The last part of a dotted name (an owner goes: a connection is one schema).
std::string LastPart(const std::string& dotted) {
    size_t dot = dotted.rfind('.');
    return dot == std::string::npos ? dotted : dotted.substr(dot + 1);
}

size_t DmlTranslator::Table(size_t at) {
    size_t last = kNone;
    std::string name = DottedName(nodes_, at, nodes_.size(), &last);
    if (name.empty()) return kNone;
    size_t next = NextSignificant(nodes_, last);
    if (next < nodes_.size() && nodes_[next].IsSymbol("@")) return kNone;  // a database link
    table_ = LastPart(name);
    ScopeTable scope;
    scope.alias = table_;
    scope.table = table_;
    // The statement up to the table, then the table's name without its owner.
    Copy(0, at, &head_);
    head_.push_back(nodes_[PreviousSignificant(nodes_, last)]);
    if (next < nodes_.size() && nodes_[next].IsName() && !IsReservedWord(nodes_[next]) &&
        !nodes_[next].IsWord("SET") && !nodes_[next].IsWord("VALUES")) {
        scope.alias = nodes_[next].Identifier();
        // SQLite names the alias of a changed table after AS.
        head_.insert(head_.end(), {MakeSpace(), MakeWord("AS"), MakeSpace(), nodes_[next]});
        next = NextSignificant(nodes_, next + 1);
    }
    head_.push_back(MakeSpace());
    scope_.push_back(std::move(scope));
    return next;
}

DmlTranslator::Target DmlTranslator::ColumnType(const std::string& column) {
    Target target;
    const ColumnInfo* info = context_.schema->Column(table_, column);
    if (info == nullptr) return target;
    target.type = DeclaredValueType(info->declared);
    ColumnShape shape;
    ShapeFromDeclaredType(info->declared, &shape);
    if (target.type == ValueType::kChar && shape.sizeKnown) target.charSize = shape.size;
    return target;
}

OraCode DmlTranslator::Expression(size_t begin, size_t end, bool store, const Target& target,
                                  Nodes* out) {
    auto [first, last] = Trim(nodes_, begin, end);
    Nodes work(nodes_.begin() + static_cast<std::ptrdiff_t>(first),
               nodes_.begin() + static_cast<std::ptrdiff_t>(last));
    Expr expr;
    OraCode code = ora::kSuccess;
    if (first >= last || !ParseWhole(&work, 0, work.size(), context_.subqueries, &expr, &code)) {
        if (code != ora::kSuccess) return code;
        return AppendRewrittenOperators(nodes_, begin, end, context_.subqueries, out);
    }
    TypeExpression(&expr, scope_, context_.schema);
    if (values_ && HasColumn(expr)) return ora::kColumnNotAllowedHere;
    std::string text;
    code = store ? context_.emitter->EmitAs(expr, target.type, target.charSize, &text)
                 : context_.emitter->Emit(expr, &text);
    if (code != ora::kSuccess) return code;
    Nodes written;
    if (Tokenize(" " + text + " ", &written) != ora::kSuccess) return ora::kInternalError;
    out->insert(out->end(), written.begin(), written.end());
    return ora::kSuccess;
}

OraCode DmlTranslator::Delete(size_t at, Nodes* out, bool* handled) {
    if (at < nodes_.size() && nodes_[at].IsWord("FROM")) at = NextSignificant(nodes_, at + 1);
    size_t after = Table(at);
    if (after == kNone) return ora::kSuccess;
    *handled = true;
    size_t where = FindWord(nodes_, after, nodes_.size(), "WHERE");
    out->insert(out->end(), head_.begin(), head_.end());
    if (where == kNone) {
        Copy(after, nodes_.size(), out);
        return ora::kSuccess;
    }
    Copy(after, where + 1, out);
    return Expression(where + 1, nodes_.size(), false, Target{}, out);
}

OraCode DmlTranslator::Update(size_t at, Nodes* out, bool* handled) {
    size_t after = Table(at);
    if (after == kNone || after >= nodes_.size() || !nodes_[after].IsWord("SET")) {
        return ora::kSuccess;
    }
    size_t where = FindWord(nodes_, after, nodes_.size(), "WHERE");
    size_t setEnd = where == kNone ? nodes_.size() : where;
    *handled = true;
    out->insert(out->end(), head_.begin(), head_.end());
    Copy(after, after + 1, out);
    bool firstItem = true;
    for (auto [b, e] : SplitList(nodes_, after + 1, setEnd, ",")) {
        if (!firstItem) Copy(b - 1, b, out);  // the comma
        firstItem = false;
        size_t nameEnd = kNone;
        std::string column = LastPart(DottedName(nodes_, NextSignificant(nodes_, b), e, &nameEnd));
        size_t equals = nameEnd == kNone ? kNone : NextSignificant(nodes_, nameEnd);
        if (column.empty() || equals >= e || !nodes_[equals].IsSymbol("=")) {
            bool converted = false;
            OraCode code = SetFromQuery(b, e, out, &converted);
            // Another form the tree does not read: its tokens stay.
            if (code == ora::kSuccess && !converted) {
                code = AppendRewrittenOperators(nodes_, b, e, context_.subqueries, out);
            }
            if (code != ora::kSuccess) return code;
            continue;
        }
        // The column alone: SQLite takes no qualifier before a column that is set.
        out->insert(out->end(), {MakeSpace(), nodes_[PreviousSignificant(nodes_, nameEnd)],
                                 MakeSpace(), MakeSymbol("=")});
        OraCode code = Expression(equals + 1, e, true, ColumnType(column), out);
        if (code != ora::kSuccess) return code;
    }
    if (where == kNone) return ora::kSuccess;
    Copy(where, where + 1, out);
    return Expression(where + 1, nodes_.size(), false, Target{}, out);
}

OraCode DmlTranslator::Insert(size_t at, Nodes* out, bool* handled) {
    if (at >= nodes_.size() || !nodes_[at].IsWord("INTO")) return ora::kSuccess;
    size_t after = Table(NextSignificant(nodes_, at + 1));
    if (after == kNone || after >= nodes_.size()) return ora::kSuccess;
    std::vector<std::string> columns;
    size_t values = after;
    if (nodes_[after].IsGroup() && !nodes_[after].IsSubquery()) {
        const Nodes& list = nodes_[after].inner;
        for (auto [b, e] : SplitList(list, 0, list.size(), ",")) {
            auto [first, last] = Trim(list, b, e);
            if (last != first + 1 || !list[first].IsName()) return ora::kSuccess;
            columns.push_back(list[first].Identifier());
        }
        values = NextSignificant(nodes_, after + 1);
    } else if (const auto* all = context_.schema->Columns(table_)) {
        for (const ColumnInfo& info : *all) columns.push_back(info.name);
    }
    if (values < nodes_.size() &&
        (nodes_[values].IsWord("SELECT") || nodes_[values].IsSubquery())) {
        return InsertQuery(after, values, columns, out, handled);
    }
    if (values >= nodes_.size() || !nodes_[values].IsWord("VALUES")) return ora::kSuccess;
    size_t group = NextSignificant(nodes_, values + 1);
    if (group >= nodes_.size() || !nodes_[group].IsGroup()) return ora::kSuccess;
    DmlTranslator items(nodes_[group].inner, context_);
    items.table_ = table_;
    items.scope_ = scope_;
    items.values_ = true;
    auto ranges = SplitList(items.nodes_, 0, items.nodes_.size(), ",");
    if (ranges.size() != columns.size()) return ora::kSuccess;
    *handled = true;
    Nodes inner;
    for (size_t k = 0; k < ranges.size(); ++k) {
        if (k > 0) inner.push_back(MakeSymbol(","));
        OraCode code = items.Expression(ranges[k].first, ranges[k].second, true,
                                        ColumnType(columns[k]), &inner);
        if (code != ora::kSuccess) return code;
    }
    out->insert(out->end(), head_.begin(), head_.end());
    Copy(after, group, out);
    out->push_back(MakeGroup(std::move(inner)));
    Copy(group + 1, nodes_.size(), out);
    return ora::kSuccess;
}

// The query's rows are stored as VALUES are: each item converted to its column's type. The
// translated query becomes a common table expression whose columns the conversions read.
OraCode DmlTranslator::StoredRows(Nodes rows, const std::vector<std::string>& columns, Nodes* out,
                                  bool* converted) {
    *converted = false;
    // A query in parentheses is the one described.
    size_t only = NextSignificant(rows, 0);
    if (only < rows.size() && rows[only].IsSubquery() &&
        NextSignificant(rows, only + 1) >= rows.size()) {
        rows = Nodes(rows[only].inner);
    }
    std::vector<ValueType> types =
        SelectItemTypes(rows, context_.schema, static_cast<int>(columns.size()));
    // A query whose items cannot be matched with the columns is left to SQLite, which then
    // refuses the count.
    if (types.empty()) return ora::kSuccess;
    *converted = true;
    OraCode code = (*context_.subqueries)(&rows);
    if (code != ora::kSuccess) return code;
    std::string names, list;
    for (size_t k = 0; k < columns.size(); ++k) {
        Expr item;
        item.kind = Expr::Kind::kColumn;
        item.text = item.column = "OCIW32_C" + std::to_string(k + 1);
        item.type = types[k];
        Target target = ColumnType(columns[k]);
        std::string text;
        code = context_.emitter->EmitAs(item, target.type, target.charSize, &text);
        if (code != ora::kSuccess) return code;
        names += (k ? ", " : "") + item.text;
        list += (k ? ", " : "") + text;
    }
    Nodes with, select;
    if (Tokenize(" WITH OCIW32_ROWS (" + names + ") AS ", &with) != ora::kSuccess ||
        Tokenize(" SELECT " + list + " FROM OCIW32_ROWS", &select) != ora::kSuccess) {
        return ora::kInternalError;
    }
    out->insert(out->end(), with.begin(), with.end());
    out->push_back(MakeGroup(std::move(rows)));
    out->insert(out->end(), select.begin(), select.end());
    return ora::kSuccess;
}

OraCode DmlTranslator::InsertQuery(size_t after, size_t query,
                                   const std::vector<std::string>& columns, Nodes* out,
                                   bool* handled) {
    Nodes rows(nodes_.begin() + static_cast<std::ptrdiff_t>(query), nodes_.end());
    while (!rows.empty() && (!rows.back().Significant() || rows.back().IsSymbol(";"))) {
        rows.pop_back();
    }
    Nodes stored;
    OraCode code = StoredRows(std::move(rows), columns, &stored, handled);
    if (code != ora::kSuccess || !*handled) return code;
    out->insert(out->end(), head_.begin(), head_.end());
    Copy(after, query, out);
    out->insert(out->end(), stored.begin(), stored.end());
    return ora::kSuccess;
}

// SET (a, b) = (query): the query's row converted to the columns' types; false in *converted
// when the item has another form or the query cannot be matched with the columns.
OraCode DmlTranslator::SetFromQuery(size_t begin, size_t end, Nodes* out, bool* converted) {
    *converted = false;
    size_t names = NextSignificant(nodes_, begin);
    size_t equals = names < end ? NextSignificant(nodes_, names + 1) : end;
    size_t query = equals < end ? NextSignificant(nodes_, equals + 1) : end;
    if (query >= end || !nodes_[names].IsGroup() || nodes_[names].IsSubquery() ||
        !nodes_[equals].IsSymbol("=") || !nodes_[query].IsSubquery() ||
        NextSignificant(nodes_, query + 1) < end) {
        return ora::kSuccess;
    }
    std::vector<std::string> columns;
    const Nodes& list = nodes_[names].inner;
    for (auto [b, e] : SplitList(list, 0, list.size(), ",")) {
        auto [first, last] = Trim(list, b, e);
        if (last != first + 1 || !list[first].IsName()) return ora::kSuccess;
        columns.push_back(list[first].Identifier());
    }
    Nodes stored;
    OraCode code = StoredRows(nodes_[query].inner, columns, &stored, converted);
    if (code != ora::kSuccess || !*converted) return code;
    Copy(begin, equals + 1, out);
    out->push_back(MakeSpace());
    out->push_back(MakeGroup(std::move(stored)));
    return ora::kSuccess;
}

OraCode DmlTranslator::Run(Nodes* out, bool* handled) {
    *handled = false;
    size_t first = NextSignificant(nodes_, 0);
    if (first >= nodes_.size()) return ora::kSuccess;
    size_t at = NextSignificant(nodes_, first + 1);
    if (nodes_[first].IsWord("DELETE")) return Delete(at, out, handled);
    if (nodes_[first].IsWord("UPDATE")) return Update(at, out, handled);
    if (nodes_[first].IsWord("INSERT")) return Insert(at, out, handled);
    return ora::kSuccess;
}

}  // namespace

OraCode TranslateDml(Nodes* nodes, const TranslationContext& context, bool* handled) {
    Nodes out;
    OraCode code = DmlTranslator(*nodes, context).Run(&out, handled);
    if (code != ora::kSuccess || !*handled) return code;
    *nodes = std::move(out);
    return ora::kSuccess;
}

}  // namespace ociw32
