// expression_parser.cpp: recursive descent over the significant nodes of one level.
#include "sql/expression_parser.h"

#include "sql/select_block.h"

namespace ociw32 {
namespace {

bool IsComparison(const Node& node) {
    if (node.kind != NodeKind::kSymbol) return false;
    const std::string& t = node.text;
    return t == "=" || t == "<>" || t == "!=" || t == "<" || t == ">" || t == "<=" || t == ">=";
}

// Words that stand for a value or a construct the tree does not model.
bool IsUnmodelledWord(const Node& node) {
    return node.IsWord("PRIOR") || node.IsWord("LEVEL") || node.IsWord("ANY") ||
           node.IsWord("ALL") || node.IsWord("SOME");
}

}  // namespace

// Looking also moves: at_ skips to the next significant node, so after a non-null result a caller
// consumes that node with a plain ++at_. NextSignificant is not told about end_ and may land
// beyond it, so at_ is pulled back to end_ and never points into a neighbouring range.
const Node* ExpressionParser::Peek() {
    at_ = NextSignificant(nodes_, at_);
    if (at_ >= end_) {
        at_ = end_;
        return nullptr;
    }
    return &nodes_[at_];
}

// Gives a mutable node, unlike Peek, because a group taken here may have its subquery rewritten in
// place.
Node* ExpressionParser::Take() {
    if (Peek() == nullptr) return nullptr;
    return &nodes_[at_++];
}

bool ExpressionParser::TakeWord(std::string_view upper) {
    const Node* node = Peek();
    if (node == nullptr || !node->IsWord(upper)) return false;
    ++at_;
    return true;
}

bool ExpressionParser::TakeSymbol(std::string_view symbol) {
    const Node* node = Peek();
    if (node == nullptr || !node->IsSymbol(symbol)) return false;
    ++at_;
    return true;
}

// Peek runs first so that insignificant nodes at the tail count as consumed; ParseWhole relies on
// this when it compares the result with its end.
size_t ExpressionParser::Stop() {
    Peek();
    return at_;
}

bool ExpressionParser::Parse(Expr* out) { return Condition(out); }

bool ExpressionParser::Condition(Expr* out) {
    return Chain(Expr::Kind::kOr, "OR", &ExpressionParser::Conjunction, out);
}

bool ExpressionParser::Conjunction(Expr* out) {
    return Chain(Expr::Kind::kAnd, "AND", &ExpressionParser::Negation, out);
}

// A lone operand is handed on unwrapped, and a run of the same word makes one flat node: a OR b OR
// c is a kOr with three args, not two nested pairs. *out is assigned only on success.
bool ExpressionParser::Chain(Expr::Kind kind, std::string_view word, Step operand, Expr* out) {
    Expr first;
    if (!(this->*operand)(&first)) return false;
    if (!TakeWord(word)) {
        *out = std::move(first);
        return true;
    }
    Expr chain;
    chain.kind = kind;
    chain.args.push_back(std::move(first));
    do {
        Expr next;
        if (!(this->*operand)(&next)) return false;
        chain.args.push_back(std::move(next));
    } while (TakeWord(word));
    *out = std::move(chain);
    return true;
}

// Recurses into itself, so NOT NOT a gives two nested kNot nodes. The operand goes down to
// Predicate, which makes NOT a = b the negation of the whole comparison. Like the other steps that
// append to out->args, it needs a fresh *out.
bool ExpressionParser::Negation(Expr* out) {
    if (!TakeWord("NOT")) return Predicate(out);
    Expr inner;
    if (!Negation(&inner)) return false;
    out->kind = Expr::Kind::kNot;
    out->args.push_back(std::move(inner));
    return true;
}

bool ExpressionParser::Predicate(Expr* out) {
    const Node* first = Peek();
    if (first != nullptr && first->IsWord("EXISTS")) {
        ++at_;
        Node* group = Take();
        if (group == nullptr || !group->IsSubquery()) return false;
        out->kind = Expr::Kind::kExists;
        return Subquery(*group, &out->text);
    }
    Expr left;
    if (!Sum(&left)) return false;
    const Node* next = Peek();
    if (next == nullptr) {
        *out = std::move(left);
        return true;
    }
    if (IsComparison(*next)) {
        std::string op = next->text == "!=" ? "<>" : next->text;
        ++at_;
        const Node* after = Peek();
        if (after == nullptr) return false;
        if (after->IsWord("ANY") || after->IsWord("SOME") || after->IsWord("ALL")) {
            bool all = after->IsWord("ALL");
            ++at_;
            return Quantified(std::move(left), op, all, out);
        }
        bool hierarchyWord = after->IsWord("PRIOR") || after->IsWord("LEVEL");
        if (IsUnmodelledWord(*after) && !(hierarchy_ && hierarchyWord)) return false;
        Expr right;
        if (!Sum(&right)) return false;
        out->kind = Expr::Kind::kCompare;
        out->text = op;
        out->args.push_back(std::move(left));
        out->args.push_back(std::move(right));
        return true;
    }
    if (next->IsWord("IS")) {
        ++at_;
        out->negated = TakeWord("NOT");
        if (!TakeWord("NULL")) return false;
        out->kind = Expr::Kind::kIsNull;
        out->args.push_back(std::move(left));
        return true;
    }
    size_t mark = at_;
    bool negated = TakeWord("NOT");
    out->negated = negated;
    out->args.push_back(std::move(left));
    if (TakeWord("LIKE")) {
        out->kind = Expr::Kind::kLike;
        Expr pattern;
        if (!Sum(&pattern)) return false;
        out->args.push_back(std::move(pattern));
        if (TakeWord("ESCAPE")) {
            Expr escape;
            if (!Sum(&escape)) return false;
            out->args.push_back(std::move(escape));
        }
        return true;
    }
    if (TakeWord("BETWEEN")) {
        out->kind = Expr::Kind::kBetween;
        Expr low, high;
        if (!Sum(&low) || !TakeWord("AND") || !Sum(&high)) return false;
        out->args.push_back(std::move(low));
        out->args.push_back(std::move(high));
        return true;
    }
    if (TakeWord("IN")) return InList(out);
    if (negated) return false;
    at_ = mark;
    Expr plain = std::move(out->args.front());
    *out = std::move(plain);
    return true;
}

bool ExpressionParser::Quantified(Expr left, const std::string& op, bool all, Expr* out) {
    Node* group = Take();
    if (group == nullptr || !group->IsGroup() || group->IsOuterJoinMark()) return false;
    if (group->IsSubquery()) {
        Expr subquery;
        subquery.kind = Expr::Kind::kSubquery;
        if (!Subquery(*group, &subquery.text)) return false;
        out->kind = Expr::Kind::kQuantified;
        out->text = op;
        out->all = all;
        out->args.push_back(std::move(left));
        out->args.push_back(std::move(subquery));
        return true;
    }
    // Over a list, ANY is an OR of the comparisons and ALL their AND.
    Expr chain;
    chain.kind = all ? Expr::Kind::kAnd : Expr::Kind::kOr;
    Nodes& inner = group->inner;
    for (auto [begin, end] : SplitList(inner, 0, inner.size(), ",")) {
        Expr comparison;
        comparison.kind = Expr::Kind::kCompare;
        comparison.text = op;
        comparison.args.push_back(left);
        Expr item;
        if (!Whole(&inner, begin, end, &item)) return false;
        comparison.args.push_back(std::move(item));
        chain.args.push_back(std::move(comparison));
    }
    out->kind = Expr::Kind::kGroup;
    out->args.push_back(std::move(chain));
    return true;
}

bool ExpressionParser::InList(Expr* out) {
    Node* group = Take();
    if (group == nullptr || !group->IsGroup()) return false;
    if (group->IsSubquery()) {
        out->kind = Expr::Kind::kInQuery;
        return Subquery(*group, &out->text);
    }
    out->kind = Expr::Kind::kIn;
    Nodes& inner = group->inner;
    for (auto [begin, end] : SplitList(inner, 0, inner.size(), ",")) {
        Expr item;
        if (!Whole(&inner, begin, end, &item)) return false;
        out->args.push_back(std::move(item));
    }
    return out->args.size() > 1;
}

// Folds to the left, so 10 - 3 - 2 is (10 - 3) - 2. The three operators share one level: a || b +
// 1 is an addition whose left operand is the concatenation.
bool ExpressionParser::Sum(Expr* out) {
    Expr left;
    if (!Product(&left)) return false;
    for (;;) {
        const Node* op = Peek();
        if (op == nullptr || !(op->IsSymbol("+") || op->IsSymbol("-") || op->IsSymbol("||"))) {
            break;
        }
        std::string symbol = op->text;
        ++at_;
        Expr right;
        if (!Product(&right)) return false;
        if (symbol == "||") {
            // A run of || grows one node: a || b || c is a kConcat with three args. A
            // parenthesised concatenation arrives as kGroup and therefore stays nested.
            if (left.kind != Expr::Kind::kConcat) {
                Expr chain;
                chain.kind = Expr::Kind::kConcat;
                chain.args.push_back(std::move(left));
                left = std::move(chain);
            }
            left.args.push_back(std::move(right));
            continue;
        }
        Expr sum;
        sum.kind = Expr::Kind::kArithmetic;
        sum.text = symbol;
        sum.args.push_back(std::move(left));
        sum.args.push_back(std::move(right));
        left = std::move(sum);
    }
    *out = std::move(left);
    return true;
}

// Also folds to the left: 8 / 4 * 2 is (8 / 4) * 2, which is 4.
bool ExpressionParser::Product(Expr* out) {
    Expr left;
    if (!Factor(&left)) return false;
    for (;;) {
        const Node* op = Peek();
        if (op == nullptr || !(op->IsSymbol("*") || op->IsSymbol("/"))) break;
        std::string symbol = op->text;
        ++at_;
        Expr right;
        if (!Factor(&right)) return false;
        Expr product;
        product.kind = Expr::Kind::kArithmetic;
        product.text = symbol;
        product.args.push_back(std::move(left));
        product.args.push_back(std::move(right));
        left = std::move(product);
    }
    *out = std::move(left);
    return true;
}

bool ExpressionParser::Factor(Expr* out) {
    if (TakeSymbol("+")) return Factor(out);
    if (hierarchy_ && TakeWord("PRIOR")) {
        Expr operand;
        if (!Factor(&operand)) return false;
        out->kind = Expr::Kind::kPrior;
        out->args.push_back(std::move(operand));
        return true;
    }
    if (!TakeSymbol("-")) return Primary(out);
    Expr inner;
    if (!Factor(&inner)) return false;
    out->kind = Expr::Kind::kNegate;
    out->args.push_back(std::move(inner));
    return true;
}

bool ExpressionParser::Primary(Expr* out) {
    Node* node = Take();
    if (node == nullptr) return false;
    switch (node->kind) {
        case NodeKind::kNumber:
            out->kind = Expr::Kind::kNumber;
            out->text = node->text;
            return true;
        case NodeKind::kString:
            out->kind = Expr::Kind::kString;
            out->text = node->text;
            return true;
        case NodeKind::kEscape:
            out->kind = Expr::Kind::kDate;
            out->text = node->text;
            return true;
        case NodeKind::kGroup:
            return GroupPrimary(*node, out);
        case NodeKind::kSymbol:
            if (!node->IsSymbol("*")) return false;
            out->kind = Expr::Kind::kStar;
            out->text = "*";
            return true;
        case NodeKind::kWord:
            if (node->IsWord("NULL")) {
                out->kind = Expr::Kind::kNull;
                return true;
            }
            if (node->IsWord("CASE")) return CaseExpression(out);
            if (node->IsWord("ROWNUM")) {
                out->kind = Expr::Kind::kRowNumber;
                return true;
            }
            if (hierarchy_ && node->IsWord("LEVEL")) {
                out->kind = Expr::Kind::kLevel;
                return true;
            }
            [[fallthrough]];
        case NodeKind::kQuoted:
            --at_;
            return NamePrimary(out);
        default:
            return false;
    }
}

bool ExpressionParser::NamePrimary(Expr* out) {
    size_t start = at_;
    Node& first = nodes_[at_];
    // SYSDATE, USER and UID arrive here as calls (the lexical rewrite adds their parentheses).
    if (first.kind == NodeKind::kWord && IsReservedWord(first) && !first.IsWord("SYSDATE") &&
        !first.IsWord("USER") && !first.IsWord("UID")) {
        return false;
    }
    ++at_;
    std::vector<std::string> parts{first.Identifier()};
    std::vector<size_t> partNodes{start};
    size_t last = start;
    for (;;) {
        size_t dot = NextSignificant(nodes_, at_);
        if (dot >= end_ || !nodes_[dot].IsSymbol(".")) break;
        size_t name = NextSignificant(nodes_, dot + 1);
        if (name >= end_) return false;
        if (nodes_[name].IsSymbol("*")) {
            out->kind = Expr::Kind::kStar;
            out->text = Render(nodes_, start, name + 1);
            at_ = name + 1;
            return true;
        }
        if (!nodes_[name].IsName()) return false;
        parts.push_back(nodes_[name].Identifier());
        partNodes.push_back(name);
        last = name;
        at_ = name + 1;
    }
    const Node* next = Peek();
    if (next != nullptr && next->IsGroup() && !next->IsOuterJoinMark()) {
        if (parts.size() != 1) return false;
        out->kind = Expr::Kind::kCall;
        out->text = parts.front();
        Node* group = Take();
        return Arguments(*group, out);
    }
    if (parts.front() == "SYSDATE" && parts.size() == 1) return false;
    out->kind = Expr::Kind::kColumn;
    // OWNER.TABLE.COLUMN: a connection is one schema, so the owner goes.
    size_t from = parts.size() > 2 ? partNodes[parts.size() - 2] : start;
    out->text = Render(nodes_, from, last + 1);
    out->column = parts.back();
    if (parts.size() >= 2) out->qualifier = parts[parts.size() - 2];
    if (next != nullptr && next->IsOuterJoinMark()) {
        ++at_;
        out->outerMark = true;
    }
    return true;
}

bool ExpressionParser::Arguments(Node& group, Expr* call) {
    Nodes& inner = group.inner;
    size_t begin = NextSignificant(inner, 0);
    if (begin >= inner.size()) return true;
    if (inner[begin].IsWord("DISTINCT") || inner[begin].IsWord("UNIQUE")) {
        call->distinct = true;
        ++begin;
    } else if (inner[begin].IsWord("ALL")) {
        ++begin;
    }
    for (auto [b, e] : SplitList(inner, begin, inner.size(), ",")) {
        Expr argument;
        if (!Whole(&inner, b, e, &argument)) return false;
        call->args.push_back(std::move(argument));
    }
    return true;
}

bool ExpressionParser::GroupPrimary(Node& group, Expr* out) {
    if (group.IsOuterJoinMark()) return false;
    if (group.IsSubquery()) {
        out->kind = Expr::Kind::kSubquery;
        return Subquery(group, &out->text);
    }
    Expr inner;
    if (!Whole(&group.inner, 0, group.inner.size(), &inner)) {
        return false;
    }
    out->kind = Expr::Kind::kGroup;
    out->args.push_back(std::move(inner));
    return true;
}

// Without a translator the subquery is refused and error_ stays at success; a translator's failure
// is recorded in error_. The text is rendered after the translation, so it holds the rewritten
// SQL. That rewrite stays in the nodes even if the surrounding expression is refused later.
bool ExpressionParser::Subquery(Node& group, std::string* text) {
    if (subqueries_ == nullptr) return false;
    OraCode code = (*subqueries_)(&group.inner);
    if (code != ora::kSuccess) {
        error_ = code;
        return false;
    }
    *text = "(" + Render(group.inner) + ")";
    return true;
}

// Primary has consumed CASE. The args are flat: the optional operand, then WHEN and THEN in pairs,
// then the optional ELSE. CASE x WHEN 1 THEN 'a' ELSE 'b' END gives x, 1, 'a', 'b', and hasOperand
// and hasElse tell how to read them.
bool ExpressionParser::CaseExpression(Expr* out) {
    out->kind = Expr::Kind::kCase;
    const Node* next = Peek();
    if (next == nullptr) return false;
    if (!next->IsWord("WHEN")) {
        Expr operand;
        if (!Sum(&operand)) return false;
        out->args.push_back(std::move(operand));
        out->hasOperand = true;
    }
    bool any = false;
    while (TakeWord("WHEN")) {
        Expr when, then;
        if (!Condition(&when) || !TakeWord("THEN") || !Condition(&then)) return false;
        out->args.push_back(std::move(when));
        out->args.push_back(std::move(then));
        any = true;
    }
    if (!any) return false;
    if (TakeWord("ELSE")) {
        Expr otherwise;
        if (!Condition(&otherwise)) return false;
        out->args.push_back(std::move(otherwise));
        out->hasElse = true;
    }
    return TakeWord("END");
}

bool ExpressionParser::Whole(Nodes* nodes, size_t begin, size_t end, Expr* out) {
    ExpressionParser parser(nodes, begin, end, subqueries_);
    parser.hierarchy_ = hierarchy_;
    bool parsed = parser.Parse(out);
    if (parser.error() != ora::kSuccess) error_ = parser.error();
    return parsed && parser.Stop() >= end;
}

bool ParseWhole(Nodes* nodes, size_t begin, size_t end, const SubqueryTranslator* subqueries,
                Expr* out, OraCode* error) {
    ExpressionParser parser(nodes, begin, end, subqueries);
    bool parsed = parser.Parse(out);
    // *error is written only for a failed subquery, so a caller's earlier code is not reset by a
    // success. On a false result with *error unchanged, the form was simply not understood. *out
    // may be filled even then, when nodes were left over.
    if (parser.error() != ora::kSuccess) *error = parser.error();
    return parsed && parser.Stop() >= end;
}

}  // namespace ociw32
