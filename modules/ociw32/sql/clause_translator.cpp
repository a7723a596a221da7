// clause_translator.cpp: clause ranges of a block, each parsed, typed and written back.
#include "sql/clause_translator.h"

#include <functional>

#include "sql/block_scope.h"
#include "sql/expression_typer.h"
#include "sql/lexical_rewriter.h"
#include "sql/nested_aggregates.h"
#include "sql/row_limit.h"
#include "sql/select_block.h"

namespace ociw32 {
namespace {

// Whether e is a condition (true, false or unknown) rather than a value.
bool IsCondition(const Expr& e) {
    switch (e.kind) {
        case Expr::Kind::kCompare:
        case Expr::Kind::kLike:
        case Expr::Kind::kBetween:
        case Expr::Kind::kIn:
        case Expr::Kind::kInQuery:
        case Expr::Kind::kQuantified:
        case Expr::Kind::kIsNull:
        case Expr::Kind::kNot:
        case Expr::Kind::kAnd:
        case Expr::Kind::kOr:
        case Expr::Kind::kExists:
            return true;
        case Expr::Kind::kGroup:
            return IsCondition(e.args[0]);
        default:
            return false;
    }
}

// Rewrites one SELECT block by walking its clauses in textual order and copying the nodes between
// them unchanged. A clause is parsed from a copy, typed against the FROM list, emitted as text and
// tokenized back into nodes; what the tree cannot read goes through the token rewriter instead.
// Results that belong outside the block, such as a row limit, its ordering or an outer select
// list, gather in a BlockWrapping. The order matters: the select list and WHERE must be done
// before ORDER BY, which relies on both.
enum class ClauseForm { kSelectList, kItems, kItemsWithTail, kWhere, kCondition, kFromList };

// A half-open range of node indexes into the block, with the way it is to be translated.
struct Clause {
    size_t begin;  // first node after the clause's keywords
    size_t end;
    ClauseForm form;
};

class BlockTranslator {
public:
    BlockTranslator(const Nodes& block, const TranslationContext& context,
                    const HierarchyClauses& hierarchy)
        : block_(block), context_(context), hierarchy_(hierarchy) {}

    OraCode Translate(Nodes* out);

private:
    std::vector<Clause> Clauses() const;
    OraCode Items(size_t begin, size_t end, bool tail, Nodes* out);
    // A select item as written for the target, and the name its column gets.
    struct SelectItem {
        std::string text;
        std::string name;
        ValueType type = ValueType::kUnknown;
    };
    OraCode SelectList(size_t begin, size_t end, Nodes* out);
    OraCode Where(size_t begin, size_t end, Nodes* out);
    // The ORDER BY of a block with a row limit, by positions, into wrapping.outerOrder.
    OraCode OuterOrder(size_t begin, size_t end);
    // Reads every item of the list [begin, end) and hands it to `each` with its tail; stops
    // at the first failure. *readable is cleared when an item cannot be read by the tree.
    OraCode EachItem(size_t begin, size_t end, bool* readable,
                     const std::function<OraCode(Expr&, const std::string&)>& each);
    OraCode NestedSelectList(size_t begin, size_t end, Nodes* out);
    // Parses [begin, end) into *expr (types it), leaving any tail in *tail; false when the
    // tree cannot read it.
    bool Read(size_t begin, size_t end, bool allowTail, Expr* expr, std::string* tail,
              OraCode* error);
    bool ReadNodes(Nodes work, bool allowTail, Expr* expr, std::string* tail, OraCode* error);
    // The WHERE clause, read before the FROM list is written: a row limit may move it into
    // the FROM list.
    OraCode ReadWhereAhead();
    // The FROM list of one table whose rows are a hierarchy's or limited by ROWNUM.
    OraCode OneTableFrom(size_t begin, size_t end, Nodes* out);
    // The rows of the FROM list's one table (with its alias): the table, or its tree.
    OraCode TableRows(std::string* text);
    // The one table of the FROM list, as the target reads it (owner dropped).
    OraCode Source(const FromItem& item, std::string* text);
    bool GroupedRows() const;
    // One of the hierarchical conditions, resolved (connect: CONNECT BY) and written.
    OraCode TreeCondition(const Nodes& condition, bool connect, std::string* text);
    // What a select-list, WHERE, GROUP BY, HAVING or ORDER BY expression of a hierarchical
    // query needs before it is written.
    OraCode InTree(Expr* expr);
    // The select items that * stands for, over the tree (which has columns of its own).
    OraCode TreeColumns(const Expr& star, std::string* text);
    bool Grouped() const;
    // The name the block's clauses refer to its one table by, as written.
    std::string TableAlias() const;
    OraCode Append(std::string text, size_t begin, size_t end, Nodes* out);
    // inGroups: a select item or HAVING condition of a grouped block.
    OraCode Expression(size_t begin, size_t end, bool tail, Nodes* out, SelectItem* item = nullptr,
                       bool inGroups = false);
    OraCode Tokens(size_t begin, size_t end, Nodes* out);

    const Nodes& block_;
    const TranslationContext& context_;
    const HierarchyClauses& hierarchy_;
    std::string treeAlias_;  // the name the block's clauses refer to the tree's rows by
    // The WHERE clause as read ahead: its condition without the ROWNUM limit, written.
    struct WhereClause {
        bool read = false;
        std::string text;
        std::int64_t limit = kNoRowLimit;
    };
    WhereClause where_;
    // The block reads one table and has a row limit: the table's rows are limited (after
    // WHERE, before grouping, DISTINCT and ORDER BY) inside the FROM list.
    bool limitInFrom_ = false;
    // The block reads one table and its WHERE is P AND (ROWNUM <= n OR Q): the rows that pass
    // P are numbered inside the FROM list (numberedBy: P written), WHERE reads the numbers.
    bool numberInFrom_ = false;
    std::string numberedBy_;
    // PRIOR in the select list reads a value the tree computes from the parent row.
    bool inSelectList_ = false;
    std::vector<std::string> parentValues_;
    SelectBlock positions_;
    std::vector<ScopeTable> scope_;

    // Filled by SelectList in list order and searched by OuterOrder, where index k stands for
    // position k + 1. It stays empty when the list went through NestedSelectList.
    std::vector<SelectItem> selectItems_;

public:
    BlockWrapping wrapping;
};

std::vector<Clause> BlockTranslator::Clauses() const {
    const SelectBlock& p = positions_;
    std::vector<Clause> clauses;
    // Gives the node after BY, or the one after the keyword itself when BY does not follow within
    // the block.
    auto afterBy = [&](size_t word) {
        size_t by = NextSignificant(block_, word + 1);
        return by < p.end && block_[by].IsWord("BY") ? by + 1 : word + 1;
    };
    if (p.listBegin != kNone)
        clauses.push_back({p.listBegin, p.ListEnd(), ClauseForm::kSelectList});
    if (p.from != kNone)
        clauses.push_back({p.from + 1, p.ClauseEnd(p.from), ClauseForm::kFromList});
    if (p.where != kNone)
        clauses.push_back({p.where + 1, p.ClauseEnd(p.where), ClauseForm::kWhere});
    if (p.groupBy != kNone) {
        clauses.push_back({afterBy(p.groupBy), p.ClauseEnd(p.groupBy), ClauseForm::kItems});
    }
    if (p.having != kNone)
        clauses.push_back({p.having + 1, p.ClauseEnd(p.having), ClauseForm::kCondition});
    if (p.orderBy != kNone) {
        clauses.push_back({afterBy(p.orderBy), p.ClauseEnd(p.orderBy), ClauseForm::kItemsWithTail});
    }
    // Translate copies the gaps between clauses from left to right, so it needs them as they stand
    // in the text. Oracle accepts HAVING before GROUP BY, which the pushes above would put the
    // wrong way round.
    std::sort(clauses.begin(), clauses.end(),
              [](const Clause& a, const Clause& b) { return a.begin < b.begin; });
    return clauses;
}

OraCode BlockTranslator::Translate(Nodes* out) {
    positions_ = FindSelectBlocks(block_).front();
    scope_ = ScopeOf(block_, positions_, context_.schema);
    treeAlias_ = TableAlias();
    OraCode ahead = ReadWhereAhead();
    if (ahead != ora::kSuccess) return ahead;
    size_t at = 0;
    for (const Clause& clause : Clauses()) {
        if (clause.begin < at || clause.end < clause.begin) return ora::kInternalError;
        bool outerOrder = clause.begin > positions_.orderBy && wrapping.rowLimit != kNoRowLimit;
        // With a row limit the block's ORDER BY sorts the limited rows, outside the block.
        size_t gapEnd = outerOrder ? positions_.orderBy : clause.begin;
        out->insert(out->end(), block_.begin() + static_cast<std::ptrdiff_t>(at),
                    block_.begin() + static_cast<std::ptrdiff_t>(gapEnd));
        if (outerOrder) {
            OraCode code = OuterOrder(clause.begin, clause.end);
            if (code != ora::kSuccess) return code;
            at = clause.end;
            continue;
        }
        OraCode code = ora::kSuccess;
        switch (clause.form) {
            case ClauseForm::kSelectList:
                code = SelectList(clause.begin, clause.end, out);
                break;
            case ClauseForm::kItems:
            case ClauseForm::kItemsWithTail:
                code =
                    Items(clause.begin, clause.end, clause.form == ClauseForm::kItemsWithTail, out);
                break;
            case ClauseForm::kWhere:
                code = Where(clause.begin, clause.end, out);
                break;
            case ClauseForm::kCondition:
                code = Expression(clause.begin, clause.end, false, out, nullptr, true);
                break;
            case ClauseForm::kFromList:
                // Table names, aliases and subqueries (translated as queries of their own);
                // one table whose rows are a hierarchy's, limited or numbered, as those.
                code = hierarchy_.present || limitInFrom_ || numberInFrom_
                           ? OneTableFrom(clause.begin, clause.end, out)
                           : AppendRewrittenOperators(block_, clause.begin, clause.end,
                                                      context_.subqueries, out);
                break;
        }
        if (code != ora::kSuccess) return code;
        at = clause.end;
    }
    out->insert(out->end(), block_.begin() + static_cast<std::ptrdiff_t>(at), block_.end());
    if (hierarchy_.present && !Grouped()) {
        // Hierarchical order: alone, or after the block's own keys (as Oracle's sort leaves
        // rows of equal keys).
        std::string key = treeAlias_ + "." + std::string(kPathColumn);
        wrapping.treeOrder = (positions_.orderBy != kNone ? ", " : " ORDER BY ") + key;
    }
    return ora::kSuccess;
}

std::string BlockTranslator::TableAlias() const {
    std::vector<FromItem> items = ReadFromItems(block_, positions_);
    if (items.empty()) return {};
    const FromItem& item = items.front();
    size_t last = PreviousSignificant(block_, item.end);
    bool aliased = last != kNone && last > item.begin && last != item.name &&
                   (item.linkEnd == kNone || last != item.linkEnd - 1) && block_[last].IsName() &&
                   !item.alias.empty();
    if (aliased) return block_[last].text;
    if (!item.subquery && item.name != kNone) return block_[item.name].text;
    return "ociw32_from";
}

bool BlockTranslator::GroupedRows() const {
    return positions_.groupBy != kNone || positions_.having != kNone ||
           HasAggregate(block_, positions_.listBegin, positions_.ListEnd());
}

OraCode BlockTranslator::ReadWhereAhead() {
    if (positions_.where == kNone) return ora::kSuccess;
    auto [first, last] = Trim(block_, positions_.where + 1, positions_.ClauseEnd(positions_.where));
    Expr condition;
    std::string rest;
    OraCode code = ora::kSuccess;
    // A condition the tree cannot read keeps its text (Where writes it by tokens).
    if (first >= last || !Read(first, last, false, &condition, &rest, &code)) return code;
    std::vector<FromItem> items = ReadFromItems(block_, positions_);
    bool oneTable = items.size() == 1 && !items.front().join;
    Expr written = condition;
    code = TakeRowLimit(&condition, &where_.limit);
    if (code == ora::kUnimplementedFeature && oneTable) {
        Expr before;
        if (!SplitFirstRowsOr(&written, treeAlias_ + ".ociw32_position", &before)) return code;
        code = context_.emitter->Emit(before, &numberedBy_);
        if (code != ora::kSuccess) return code;
        numberInFrom_ = true;
        condition = std::move(written);
    }
    if (code != ora::kSuccess) return code;
    code = context_.emitter->Emit(condition, &where_.text);
    if (code != ora::kSuccess) return code;
    where_.read = true;
    if (where_.limit == kNoRowLimit) return ora::kSuccess;
    limitInFrom_ = oneTable;
    if (limitInFrom_) return ora::kSuccess;
    // Over a join the limit is applied to the block's result, which is only right when no
    // grouping or DISTINCT comes between the rows and the result.
    if (Grouped()) return ora::kUnimplementedFeature;
    wrapping.rowLimit = where_.limit;
    return ora::kSuccess;
}

bool BlockTranslator::Grouped() const {
    bool quantified = positions_.listBegin != positions_.select + 1;
    return positions_.groupBy != kNone || positions_.having != kNone || quantified ||
           HasAggregate(block_, positions_.listBegin, positions_.ListEnd());
}

OraCode BlockTranslator::Source(const FromItem& item, std::string* text) {
    if (item.subquery) {
        Nodes inner = block_[item.begin].inner;
        OraCode code = (*context_.subqueries)(&inner);
        if (code != ora::kSuccess) return code;
        *text = "(" + Render(inner) + ")";
        return ora::kSuccess;
    }
    if (item.name == kNone) return ora::kUnimplementedFeature;
    *text = block_[item.name].text;
    if (item.link != kNone) {
        // A database link names an attached database (CREATE DATABASE LINK attaches it).
        if (item.linkEnd == kNone || !context_.schema->IsDatabaseName(item.linkName)) {
            return ora::kRemoteDatabaseNotFound;
        }
        *text = MakeQuoted(item.linkName).text + "." + *text;
    }
    return ora::kSuccess;
}

OraCode BlockTranslator::TableRows(std::string* text) {
    std::vector<FromItem> items = ReadFromItems(block_, positions_);
    if (items.size() != 1 || items.front().join) {
        return hierarchy_.present ? ora::kJoinWithConnectBy : ora::kInternalError;
    }
    TreeParts parts;
    OraCode code = Source(items.front(), &parts.source);
    if (code != ora::kSuccess) return code;
    if (!hierarchy_.present) {
        *text = parts.source + " " + treeAlias_;
        return ora::kSuccess;
    }
    if (context_.tree == nullptr) return ora::kUnimplementedFeature;
    parts.alias = treeAlias_;
    parts.parentValues = parentValues_;
    code = TreeCondition(hierarchy_.startWith, false, &parts.startWith);
    if (code != ora::kSuccess) return code;
    code = TreeCondition(hierarchy_.connectBy, true, &parts.connectBy);
    if (code != ora::kSuccess) return code;
    *text = WriteTree(parts, context_.tree);
    return ora::kSuccess;
}

OraCode BlockTranslator::OneTableFrom(size_t begin, size_t end, Nodes* out) {
    std::string rows;
    OraCode code = TableRows(&rows);
    if (code != ora::kSuccess) return code;
    if (limitInFrom_) {
        // The first rows that pass WHERE, in the order they are found (a hierarchy's in its
        // own order). The OFFSET keeps SQLite from flattening the limited query into the
        // block, where the limit would apply to the block's result.
        std::string order =
            hierarchy_.present ? " ORDER BY " + treeAlias_ + "." + std::string(kPathColumn) : "";
        rows = "(SELECT * FROM " + rows + " WHERE " + where_.text + order + " LIMIT " +
               std::to_string(where_.limit) + " OFFSET 0) " + treeAlias_;
    } else if (numberInFrom_) {
        // Each row's place among those that pass P, in the order they are found.
        std::string order =
            hierarchy_.present ? "ORDER BY " + treeAlias_ + "." + std::string(kPathColumn) : "";
        rows = "(SELECT ROW_NUMBER() OVER (" + order + ") AS ociw32_position, " + treeAlias_ +
               ".* FROM " + rows + " WHERE " + numberedBy_ + ") " + treeAlias_;
    }
    return Append(std::move(rows), begin, end, out);
}

OraCode BlockTranslator::TreeCondition(const Nodes& condition, bool connect, std::string* text) {
    text->clear();
    if (condition.empty()) return ora::kSuccess;
    Expr expr;
    std::string rest;
    OraCode code = ora::kSuccess;
    if (!ReadNodes(condition, false, &expr, &rest, &code)) {
        return code != ora::kSuccess ? code : ora::kUnimplementedFeature;
    }
    code = connect ? PrepareConnectBy(&expr, treeAlias_) : PrepareStartWith(&expr);
    if (code != ora::kSuccess) return code;
    return context_.emitter->Emit(expr, text);
}

OraCode BlockTranslator::InTree(Expr* expr) {
    if (!hierarchy_.present) return ora::kSuccess;
    if (expr->kind == Expr::Kind::kPrior) {
        // Oracle takes PRIOR in CONNECT BY and in the select list.
        if (!inSelectList_) return ora::kUnimplementedFeature;
        Expr operand = expr->args[0];
        OraCode code = PrepareParentValue(&operand);
        if (code != ora::kSuccess) return code;
        std::string value;
        code = context_.emitter->Emit(operand, &value);
        if (code != ora::kSuccess) return code;
        parentValues_.push_back(std::move(value));
        Expr column;
        column.kind = Expr::Kind::kColumn;
        column.text = treeAlias_ + "." + std::string(kParentValueColumn) +
                      std::to_string(parentValues_.size());
        column.type = expr->args[0].type;
        column.size = expr->args[0].size;
        *expr = std::move(column);
        return ora::kSuccess;
    }
    // ROWNUM numbers the rows as they come, in hierarchical order.
    if (expr->kind == Expr::Kind::kRowNumber)
        expr->text = treeAlias_ + "." + std::string(kPathColumn);
    for (Expr& arg : expr->args) {
        OraCode code = InTree(&arg);
        if (code != ora::kSuccess) return code;
    }
    return ora::kSuccess;
}

OraCode BlockTranslator::TreeColumns(const Expr& star, std::string* text) {
    std::vector<std::string> names;
    const ScopeTable& table = scope_.front();
    if (table.derived) {
        for (const ScopeTable::Column& column : table.columns) names.push_back(column.name);
    } else if (const std::vector<ColumnInfo>* columns =
                   table.table.empty() ? nullptr
                                       : context_.schema->Columns(table.table, table.database)) {
        for (const ColumnInfo& column : *columns) names.push_back(column.name);
    }
    if (names.empty() || (star.text != "*" && star.text.back() != '*')) {
        return ora::kUnimplementedFeature;
    }
    text->clear();
    for (const std::string& name : names) {
        *text += (text->empty() ? "" : ", ") + treeAlias_ + "." + MakeQuoted(name).text;
    }
    return ora::kSuccess;
}

OraCode BlockTranslator::Items(size_t begin, size_t end, bool tail, Nodes* out) {
    bool first = true;
    for (auto [b, e] : SplitList(block_, begin, end, ",")) {
        // SplitList starts an item just after its comma, so the separator is the node before b.
        // Copying that node keeps the original one.
        if (!first) out->push_back(block_[b - 1]);  // the comma
        first = false;
        OraCode code = Expression(b, e, tail, out);
        if (code != ora::kSuccess) return code;
    }
    return ora::kSuccess;
}

OraCode BlockTranslator::Tokens(size_t begin, size_t end, Nodes* out) {
    // An empty clause part is left for the server to report as the syntax error it is.
    auto [first, last] = Trim(block_, begin, end);
    if (context_.treeOnly && first < last) return ora::kUnimplementedFeature;
    return AppendRewrittenOperators(block_, begin, end, context_.subqueries, out);
}

bool BlockTranslator::Read(size_t begin, size_t end, bool allowTail, Expr* expr, std::string* tail,
                           OraCode* error) {
    if (!ReadNodes(Nodes(block_.begin() + static_cast<std::ptrdiff_t>(begin),
                         block_.begin() + static_cast<std::ptrdiff_t>(end)),
                   allowTail, expr, tail, error)) {
        return false;
    }
    *error = InTree(expr);
    return *error == ora::kSuccess;
}

bool BlockTranslator::ReadNodes(Nodes work, bool allowTail, Expr* expr, std::string* tail,
                                OraCode* error) {
    ExpressionParser parser(&work, 0, work.size(), context_.subqueries);
    if (hierarchy_.present) parser.ReadHierarchy();
    bool parsed = parser.Parse(expr);
    *error = parser.error();
    if (!parsed || *error != ora::kSuccess) return false;
    size_t stop = parser.Stop();
    if (stop < work.size()) {
        if (!allowTail) return false;
        for (size_t i = stop; i < work.size(); ++i) {
            if (work[i].IsGroup()) return false;
        }
        *tail = Render(work, stop, work.size());
    }
    TypeExpression(expr, scope_, context_.schema);
    return true;
}

// Appends text in place of [begin, end), keeping the blanks around the range.
OraCode BlockTranslator::Append(std::string text, size_t begin, size_t end, Nodes* out) {
    auto [first, last] = Trim(block_, begin, end);
    Nodes written;
    // The output is a list of nodes, so the emitted text is tokenized again. Text from the emitter
    // that does not tokenize is an internal error and not the user's.
    if (Tokenize(text, &written) != ora::kSuccess) return ora::kInternalError;
    out->insert(out->end(), block_.begin() + static_cast<std::ptrdiff_t>(begin),
                block_.begin() + static_cast<std::ptrdiff_t>(first));
    // The added blanks keep the new text off its neighbours. In SELECT(A)FROM no blank surrounds
    // the range, and an emitted A would otherwise run into both keywords.
    out->push_back(MakeSpace());
    out->insert(out->end(), written.begin(), written.end());
    out->push_back(MakeSpace());
    out->insert(out->end(), block_.begin() + static_cast<std::ptrdiff_t>(last),
                block_.begin() + static_cast<std::ptrdiff_t>(end));
    return ora::kSuccess;
}

OraCode BlockTranslator::Expression(size_t begin, size_t end, bool tail, Nodes* out,
                                    SelectItem* item, bool inGroups) {
    auto [first, last] = Trim(block_, begin, end);
    if (first >= last) {
        out->insert(out->end(), block_.begin() + static_cast<std::ptrdiff_t>(begin),
                    block_.begin() + static_cast<std::ptrdiff_t>(end));
        return ora::kSuccess;
    }
    Expr expr;
    std::string rest;
    OraCode code = ora::kSuccess;
    if (!Read(first, last, tail, &expr, &rest, &code)) {
        return code != ora::kSuccess ? code : Tokens(begin, end, out);
    }
    // A condition has no value in Oracle 7: Oracle reads the select list as ending before it.
    if (item != nullptr && IsCondition(expr)) return ora::kFromKeywordNotFound;
    if (inGroups) {
        code = CheckRowNumberInGroups(expr, positions_.groupBy != kNone);
        if (code != ora::kSuccess) return code;
    }
    std::string text;
    code = (hierarchy_.present || numberInFrom_) && expr.kind == Expr::Kind::kStar
               ? TreeColumns(expr, &text)
               : context_.emitter->Emit(expr, &text);
    if (code != ora::kSuccess) return code;
    if (item != nullptr) {
        item->text = text;
        item->name = expr.column;
        item->type = expr.type;
        Nodes alias;
        if (!rest.empty() && Tokenize(rest, &alias) == ora::kSuccess) {
            size_t last = PreviousSignificant(alias, alias.size());
            if (last != kNone && alias[last].IsName()) item->name = alias[last].Identifier();
        }
    }
    // Oracle names the column LEVEL; the tree's own name for it must not show.
    if (item != nullptr && expr.kind == Expr::Kind::kLevel && rest.empty()) text += " AS LEVEL";
    // A column the target wrote as an expression keeps its name, which an enclosing query may
    // refer to.
    if (item != nullptr && expr.kind == Expr::Kind::kColumn && rest.empty() && text != expr.text &&
        !expr.outerMark) {
        size_t dot = expr.text.rfind('.');
        text += " AS " + (dot == std::string::npos ? expr.text : expr.text.substr(dot + 1));
    }
    if (!rest.empty()) text += " " + rest;
    return Append(std::move(text), begin, end, out);
}

OraCode BlockTranslator::SelectList(size_t begin, size_t end, Nodes* out) {
    if (HasNestedAggregate(block_, begin, end)) return NestedSelectList(begin, end, out);
    bool first = true;
    inSelectList_ = true;
    for (auto [b, e] : SplitList(block_, begin, end, ",")) {
        if (!first) out->push_back(block_[b - 1]);  // the comma
        first = false;
        SelectItem item;
        OraCode code = Expression(b, e, true, out, &item, GroupedRows());
        if (code != ora::kSuccess) return code;
        wrapping.itemTypes.push_back(item.type);
        selectItems_.push_back(std::move(item));
    }
    inSelectList_ = false;
    return ora::kSuccess;
}

OraCode BlockTranslator::Where(size_t begin, size_t end, Nodes* out) {
    if (!where_.read) return Tokens(begin, end, out);
    // A condition that went into the FROM list with the limit leaves every row through here.
    return Append(limitInFrom_ ? "1 = 1" : where_.text, begin, end, out);
}

OraCode BlockTranslator::OuterOrder(size_t begin, size_t end) {
    std::string order;
    bool readable = true;
    OraCode code = EachItem(begin, end, &readable, [&](Expr& key, const std::string& tail) {
        OraCode code = ora::kSuccess;
        std::string position;
        // A number is already a position in the select list and is passed on as it is.
        if (key.kind == Expr::Kind::kNumber) {
            position = key.text;
        } else {
            std::string text;
            code = context_.emitter->Emit(key, &text);
            if (code != ora::kSuccess) return code;
            // The first item that matches wins, by name for a plain unqualified column and
            // otherwise by equal emitted text. For the list ENAME, SAL * 12 PAY, the key PAY DESC
            // becomes position 2 and is written as ORDER BY 2 DESC NULLS FIRST.
            for (size_t k = 0; k < selectItems_.size() && position.empty(); ++k) {
                bool named = key.kind == Expr::Kind::kColumn && key.qualifier.empty() &&
                             !selectItems_[k].name.empty() &&
                             SameName(selectItems_[k].name, key.column);
                if (named || selectItems_[k].text == text) position = std::to_string(k + 1);
            }
        }
        // A key that is no select item cannot be sorted on outside the block.
        if (position.empty()) return ora::kUnimplementedFeature;
        Nodes words;
        if (Tokenize(tail, &words) != ora::kSuccess) return ora::kInternalError;
        bool descending = false, nulls = false;
        for (const Node& word : words) {
            descending |= word.IsWord("DESC");
            nulls |= word.IsWord("NULLS");
        }
        order += (order.empty() ? "ORDER BY " : ", ") + position + (tail.empty() ? "" : " " + tail);
        // Oracle sorts NULL as the highest value and SQLite as the lowest, so the place of the
        // NULLs is spelled out unless the statement already does so.
        if (!nulls) order += descending ? " NULLS FIRST" : " NULLS LAST";
        return ora::kSuccess;
    });
    if (code != ora::kSuccess) return code;
    // EachItem reports an unreadable key with a success code, so this flag needs a check of its
    // own.
    if (!readable) return ora::kUnimplementedFeature;
    wrapping.outerOrder = std::move(order);
    return ora::kSuccess;
}

OraCode BlockTranslator::EachItem(size_t begin, size_t end, bool* readable,
                                  const std::function<OraCode(Expr&, const std::string&)>& each) {
    for (auto [b, e] : SplitList(block_, begin, end, ",")) {
        auto [first, last] = Trim(block_, b, e);
        Expr item;
        std::string tail;
        OraCode code = ora::kSuccess;
        if (first >= last || !Read(first, last, true, &item, &tail, &code)) {
            *readable = false;
            // The code may be success here. The caller then decides by *readable, as the list was
            // left unfinished.
            return code;
        }
        code = each(item, tail);
        if (code != ora::kSuccess) return code;
    }
    return ora::kSuccess;
}

OraCode BlockTranslator::NestedSelectList(size_t begin, size_t end, Nodes* out) {
    // An aggregate of an aggregate works on the values of the groups, so it has no meaning without
    // GROUP BY.
    if (positions_.groupBy == kNone) return ora::kNestedGroupWithoutGroupBy;
    // A DISTINCT of the block would apply to the groups' values; the text keeps it (and
    // SQLite then refuses the nesting) rather than give other rows.
    if (positions_.listBegin != positions_.select + 1) {
        return Items(begin, end, true, out);
    }
    std::vector<Expr> inner;
    std::string outer;
    bool readable = true;
    OraCode listCode = EachItem(begin, end, &readable, [&](Expr& item, const std::string& tail) {
        // Separates an item into two levels: the inner expressions collect in one list shared by
        // all items, and what remains of the item runs over the grouped rows.
        OraCode code = SplitNestedAggregates(&item, &inner);
        if (code != ora::kSuccess) return code;
        std::string text;
        code = context_.emitter->Emit(item, &text);
        if (code != ora::kSuccess) return code;
        // The tail goes to the outer list, since an alias must name a column of the final result.
        outer += (outer.empty() ? "" : ", ") + text + (tail.empty() ? "" : " " + tail);
        return ora::kSuccess;
    });
    if (listCode != ora::kSuccess) return listCode;
    // The lists built so far are dropped and the whole select list is written at one level.
    if (!readable) return Items(begin, end, true, out);
    std::string list;
    for (size_t i = 0; i < inner.size(); ++i) {
        std::string text;
        OraCode code = context_.emitter->Emit(inner[i], &text);
        if (code != ora::kSuccess) return code;
        // The index gives the name, so the order of the inner list must not change after the
        // split. For MAX(SUM(SAL)) the block selects SUM(SAL) under the name of item 0, and the
        // outer list takes its maximum.
        list += (i ? ", " : "") + text + " AS " + GroupItemName(i);
    }
    wrapping.outerList = std::move(outer);
    return Append(std::move(list), begin, end, out);
}

}  // namespace

OraCode TranslateBlockExpressions(Nodes* block, const TranslationContext& context,
                                  BlockWrapping* wrapping) {
    Nodes plain = *block;
    HierarchyClauses hierarchy;
    OraCode cut = CutHierarchy(&plain, &hierarchy);
    if (cut != ora::kSuccess) return cut;
    Nodes out;
    BlockTranslator translator(plain, context, hierarchy);
    OraCode code = translator.Translate(&out);
    if (code != ora::kSuccess) return code;
    *block = std::move(out);
    *wrapping = std::move(translator.wrapping);
    return ora::kSuccess;
}

}  // namespace ociw32
