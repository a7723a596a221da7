// clause_translator.cpp: clause ranges of a block, each parsed, typed and written back.
#include "sql/clause_translator.h"

#include "sql/expression_typer.h"
#include "sql/lexical_rewriter.h"
#include "sql/select_block.h"

namespace ociw32 {
namespace {

enum class ClauseForm { kItems, kItemsWithTail, kCondition, kFromList };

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
    OraCode Expression(size_t begin, size_t end, bool tail, Nodes* out);
    OraCode Tokens(size_t begin, size_t end, Nodes* out);

    const Nodes& block_;
    const TranslationContext& context_;
    SelectBlock positions_;
    std::vector<ScopeTable> scope_;
};

std::vector<Clause> BlockTranslator::Clauses() const {
    const SelectBlock& p = positions_;
    std::vector<Clause> clauses;
    auto afterBy = [&](size_t word) {
        size_t by = NextSignificant(block_, word + 1);
        return by < p.end && block_[by].IsWord("BY") ? by + 1 : word + 1;
    };
    if (p.listBegin != kNone)
        clauses.push_back({p.listBegin, p.ListEnd(), ClauseForm::kItemsWithTail});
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

OraCode BlockTranslator::Expression(size_t begin, size_t end, bool tail, Nodes* out) {
    auto [first, last] = Trim(block_, begin, end);
    if (first >= last) {
        out->insert(out->end(), block_.begin() + static_cast<std::ptrdiff_t>(begin),
                    block_.begin() + static_cast<std::ptrdiff_t>(end));
        return ora::kSuccess;
    }
    Nodes work(block_.begin() + static_cast<std::ptrdiff_t>(first),
               block_.begin() + static_cast<std::ptrdiff_t>(last));
    ExpressionParser parser(&work, 0, work.size(), context_.subqueries);
    Expr expr;
    bool parsed = parser.Parse(&expr);
    if (parser.error() != ora::kSuccess) return parser.error();
    size_t stop = parser.Stop();
    if (parsed && stop < work.size()) {
        parsed = tail;
        for (size_t i = stop; i < work.size() && parsed; ++i) parsed = !work[i].IsGroup();
    }
    if (!parsed) return Tokens(begin, end, out);
    TypeExpression(&expr, scope_, context_.schema);
    std::string text;
    OraCode code = context_.emitter->Emit(expr, &text);
    if (code != ora::kSuccess) return code;
    if (stop < work.size()) text += " " + Render(work, stop, work.size());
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

}  // namespace

OraCode TranslateBlockExpressions(Nodes* block, const TranslationContext& context) {
    Nodes out;
    OraCode code = BlockTranslator(*block, context).Translate(&out);
    if (code != ora::kSuccess) return code;
    *block = std::move(out);
    return ora::kSuccess;
}

}  // namespace ociw32
