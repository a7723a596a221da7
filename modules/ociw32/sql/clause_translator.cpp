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

enum class ClauseForm { kSelectList, kItems, kItemsWithTail, kWhere, kCondition, kFromList };

struct Clause {
    size_t begin;  // first node after the clause's keywords
    size_t end;
    ClauseForm form;
};

class BlockTranslator {
public:
    BlockTranslator(const Nodes& block, const TranslationContext& context)
        : block_(block), context_(context) {}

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
    OraCode Append(std::string text, size_t begin, size_t end, Nodes* out);
    OraCode Expression(size_t begin, size_t end, bool tail, Nodes* out, SelectItem* item = nullptr);
    OraCode Tokens(size_t begin, size_t end, Nodes* out);

    const Nodes& block_;
    const TranslationContext& context_;
    SelectBlock positions_;
    std::vector<ScopeTable> scope_;

    std::vector<SelectItem> selectItems_;

public:
    BlockWrapping wrapping;
};

std::vector<Clause> BlockTranslator::Clauses() const {
    const SelectBlock& p = positions_;
    std::vector<Clause> clauses;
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
    std::sort(clauses.begin(), clauses.end(),
              [](const Clause& a, const Clause& b) { return a.begin < b.begin; });
    return clauses;
}

// CONNECT BY and START WITH of a hierarchical query.
bool IsHierarchical(const Nodes& block) {
    for (size_t i = 0; i < block.size(); ++i) {
        if (!block[i].IsWord("CONNECT") && !block[i].IsWord("START")) continue;
        size_t next = NextSignificant(block, i + 1);
        if (next < block.size() && (block[next].IsWord("BY") || block[next].IsWord("WITH"))) {
            return true;
        }
    }
    return false;
}

OraCode BlockTranslator::Translate(Nodes* out) {
    // Hierarchical queries are not given; SQLite would read CONNECT as a table alias and
    // report a syntax error that says nothing of the reason.
    if (IsHierarchical(block_)) return ora::kUnimplementedFeature;
    positions_ = FindSelectBlocks(block_).front();
    scope_ = ScopeOf(block_, positions_, context_.schema);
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
                code = Expression(clause.begin, clause.end, false, out);
                break;
            case ClauseForm::kFromList:
                // Table names, aliases and subqueries (translated as queries of their own).
                code = AppendRewrittenOperators(block_, clause.begin, clause.end,
                                                context_.subqueries, out);
                break;
        }
        if (code != ora::kSuccess) return code;
        at = clause.end;
    }
    out->insert(out->end(), block_.begin() + static_cast<std::ptrdiff_t>(at), block_.end());
    return ora::kSuccess;
}

OraCode BlockTranslator::Items(size_t begin, size_t end, bool tail, Nodes* out) {
    bool first = true;
    for (auto [b, e] : SplitList(block_, begin, end, ",")) {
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
    Nodes work(block_.begin() + static_cast<std::ptrdiff_t>(begin),
               block_.begin() + static_cast<std::ptrdiff_t>(end));
    ExpressionParser parser(&work, 0, work.size(), context_.subqueries);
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
    if (Tokenize(text, &written) != ora::kSuccess) return ora::kInternalError;
    out->insert(out->end(), block_.begin() + static_cast<std::ptrdiff_t>(begin),
                block_.begin() + static_cast<std::ptrdiff_t>(first));
    out->push_back(MakeSpace());
    out->insert(out->end(), written.begin(), written.end());
    out->push_back(MakeSpace());
    out->insert(out->end(), block_.begin() + static_cast<std::ptrdiff_t>(last),
                block_.begin() + static_cast<std::ptrdiff_t>(end));
    return ora::kSuccess;
}

OraCode BlockTranslator::Expression(size_t begin, size_t end, bool tail, Nodes* out,
                                    SelectItem* item) {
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
    std::string text;
    code = context_.emitter->Emit(expr, &text);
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
    if (!rest.empty()) text += " " + rest;
    return Append(std::move(text), begin, end, out);
}

OraCode BlockTranslator::SelectList(size_t begin, size_t end, Nodes* out) {
    if (HasNestedAggregate(block_, begin, end)) return NestedSelectList(begin, end, out);
    bool first = true;
    for (auto [b, e] : SplitList(block_, begin, end, ",")) {
        if (!first) out->push_back(block_[b - 1]);  // the comma
        first = false;
        SelectItem item;
        OraCode code = Expression(b, e, true, out, &item);
        if (code != ora::kSuccess) return code;
        wrapping.itemTypes.push_back(item.type);
        selectItems_.push_back(std::move(item));
    }
    return ora::kSuccess;
}

OraCode BlockTranslator::Where(size_t begin, size_t end, Nodes* out) {
    auto [first, last] = Trim(block_, begin, end);
    Expr condition;
    std::string rest;
    OraCode code = ora::kSuccess;
    if (first >= last || !Read(first, last, false, &condition, &rest, &code)) {
        return code != ora::kSuccess ? code : Tokens(begin, end, out);
    }
    code = TakeRowLimit(&condition, &wrapping.rowLimit);
    if (code != ora::kSuccess) return code;
    if (wrapping.rowLimit != kNoRowLimit) {
        // ROWNUM counts the rows before they are grouped or made distinct; the limit is
        // applied to the block's result, so those forms are not given.
        bool quantified = positions_.listBegin != positions_.select + 1;
        if (positions_.groupBy != kNone || positions_.having != kNone || quantified ||
            HasAggregate(block_, positions_.listBegin, positions_.ListEnd())) {
            return ora::kUnimplementedFeature;
        }
    }
    std::string text;
    code = context_.emitter->Emit(condition, &text);
    if (code != ora::kSuccess) return code;
    return Append(std::move(text), begin, end, out);
}

OraCode BlockTranslator::OuterOrder(size_t begin, size_t end) {
    std::string order;
    bool readable = true;
    OraCode code = EachItem(begin, end, &readable, [&](Expr& key, const std::string& tail) {
        OraCode code = ora::kSuccess;
        std::string position;
        if (key.kind == Expr::Kind::kNumber) {
            position = key.text;
        } else {
            std::string text;
            code = context_.emitter->Emit(key, &text);
            if (code != ora::kSuccess) return code;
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
        if (!nulls) order += descending ? " NULLS FIRST" : " NULLS LAST";
        return ora::kSuccess;
    });
    if (code != ora::kSuccess) return code;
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
            return code;
        }
        code = each(item, tail);
        if (code != ora::kSuccess) return code;
    }
    return ora::kSuccess;
}

OraCode BlockTranslator::NestedSelectList(size_t begin, size_t end, Nodes* out) {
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
        OraCode code = SplitNestedAggregates(&item, &inner);
        if (code != ora::kSuccess) return code;
        std::string text;
        code = context_.emitter->Emit(item, &text);
        if (code != ora::kSuccess) return code;
        outer += (outer.empty() ? "" : ", ") + text + (tail.empty() ? "" : " " + tail);
        return ora::kSuccess;
    });
    if (listCode != ora::kSuccess) return listCode;
    if (!readable) return Items(begin, end, true, out);
    std::string list;
    for (size_t i = 0; i < inner.size(); ++i) {
        std::string text;
        OraCode code = context_.emitter->Emit(inner[i], &text);
        if (code != ora::kSuccess) return code;
        list += (i ? ", " : "") + text + " AS " + GroupItemName(i);
    }
    wrapping.outerList = std::move(outer);
    return Append(std::move(list), begin, end, out);
}

}  // namespace

OraCode TranslateBlockExpressions(Nodes* block, const TranslationContext& context,
                                  BlockWrapping* wrapping) {
    Nodes out;
    BlockTranslator translator(*block, context);
    OraCode code = translator.Translate(&out);
    if (code != ora::kSuccess) return code;
    *block = std::move(out);
    *wrapping = std::move(translator.wrapping);
    return ora::kSuccess;
}

}  // namespace ociw32
