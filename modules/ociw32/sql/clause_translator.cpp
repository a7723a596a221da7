// clause_translator.cpp: clause ranges of a block, each parsed, typed and written back.
#include "sql/clause_translator.h"

#include "sql/expression_typer.h"
#include "sql/lexical_rewriter.h"
#include "sql/nested_aggregates.h"
#include "sql/select_block.h"

namespace ociw32 {
namespace {

enum class ClauseForm { kSelectList, kItems, kItemsWithTail, kCondition, kFromList };

struct Clause {
    size_t begin;  // first node after the clause's keywords
    size_t end;
    ClauseForm form;
};

std::vector<ScopeTable> ScopeOf(const Nodes& block, const SelectBlock& positions) {
    std::vector<ScopeTable> scope;
    if (positions.from == kNone) return scope;
    for (const FromItem& item : ReadFromItems(block, positions)) {
        ScopeTable table;
        table.alias = item.alias;
        if (!item.subquery && !item.join) {
            table.table = item.table;
            table.database = item.linkName;
        }
        scope.push_back(std::move(table));
    }
    return scope;
}

class BlockTranslator {
public:
    BlockTranslator(const Nodes& block, const TranslationContext& context)
        : block_(block), context_(context) {}

    OraCode Translate(Nodes* out);

private:
    std::vector<Clause> Clauses() const;
    OraCode Items(size_t begin, size_t end, bool tail, Nodes* out);
    OraCode SelectList(size_t begin, size_t end, Nodes* out);
    OraCode NestedSelectList(size_t begin, size_t end, Nodes* out);
    // Parses [begin, end) into *expr (types it), leaving any tail in *tail; false when the
    // tree cannot read it.
    bool Read(size_t begin, size_t end, bool allowTail, Expr* expr, std::string* tail,
              OraCode* error);
    OraCode Append(std::string text, size_t begin, size_t end, Nodes* out);
    OraCode Expression(size_t begin, size_t end, bool tail, Nodes* out);
    OraCode Tokens(size_t begin, size_t end, Nodes* out);

    const Nodes& block_;
    const TranslationContext& context_;
    SelectBlock positions_;
    std::vector<ScopeTable> scope_;

public:
    std::string outerList;  // set by a select list of nested aggregates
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
        clauses.push_back({p.where + 1, p.ClauseEnd(p.where), ClauseForm::kCondition});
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

OraCode BlockTranslator::Translate(Nodes* out) {
    positions_ = FindSelectBlocks(block_).front();
    scope_ = ScopeOf(block_, positions_);
    size_t at = 0;
    for (const Clause& clause : Clauses()) {
        if (clause.begin < at || clause.end < clause.begin) return ora::kInternalError;
        out->insert(out->end(), block_.begin() + static_cast<std::ptrdiff_t>(at),
                    block_.begin() + static_cast<std::ptrdiff_t>(clause.begin));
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
            case ClauseForm::kCondition:
                code = Expression(clause.begin, clause.end, false, out);
                break;
            case ClauseForm::kFromList:
                code = Tokens(clause.begin, clause.end, out);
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

OraCode BlockTranslator::Expression(size_t begin, size_t end, bool tail, Nodes* out) {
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
    if (!rest.empty()) text += " " + rest;
    return Append(std::move(text), begin, end, out);
}

OraCode BlockTranslator::SelectList(size_t begin, size_t end, Nodes* out) {
    if (HasNestedAggregate(block_, begin, end)) return NestedSelectList(begin, end, out);
    return Items(begin, end, true, out);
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
    for (auto [b, e] : SplitList(block_, begin, end, ",")) {
        auto [first, last] = Trim(block_, b, e);
        Expr item;
        std::string tail;
        OraCode code = ora::kSuccess;
        if (first >= last || !Read(first, last, true, &item, &tail, &code)) {
            return code != ora::kSuccess ? code : Items(begin, end, true, out);
        }
        code = SplitNestedAggregates(&item, &inner);
        if (code != ora::kSuccess) return code;
        std::string text;
        code = context_.emitter->Emit(item, &text);
        if (code != ora::kSuccess) return code;
        outer += (outer.empty() ? "" : ", ") + text + (tail.empty() ? "" : " " + tail);
    }
    std::string list;
    for (size_t i = 0; i < inner.size(); ++i) {
        std::string text;
        OraCode code = context_.emitter->Emit(inner[i], &text);
        if (code != ora::kSuccess) return code;
        list += (i ? ", " : "") + text + " AS " + GroupItemName(i);
    }
    outerList = std::move(outer);
    return Append(std::move(list), begin, end, out);
}

}  // namespace

OraCode TranslateBlockExpressions(Nodes* block, const TranslationContext& context,
                                  std::string* outerList) {
    Nodes out;
    BlockTranslator translator(*block, context);
    OraCode code = translator.Translate(&out);
    if (code != ora::kSuccess) return code;
    *block = std::move(out);
    *outerList = std::move(translator.outerList);
    return ora::kSuccess;
}

}  // namespace ociw32
