// expression_parser.h: Oracle 7 expressions and conditions from a statement's nodes.
//
// Precedence, loosest first: OR; AND; NOT; the comparisons, LIKE, BETWEEN, IN and IS NULL;
// + - and || (one level, left to right, as Oracle 7 binds them); * and /; the signs. The
// parser stops at the first node that cannot continue the expression (an alias, ASC, a
// clause word) and says where. Forms the tree does not model (row-value lists, and PRIOR and
// LEVEL outside a hierarchical query) make Parse give false: the caller keeps the text.
#ifndef OCIW32_EXPRESSION_PARSER_H
#define OCIW32_EXPRESSION_PARSER_H

#include <functional>

#include "oracle_errors.h"
#include "sql/expression.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

// Translates the nodes of a subquery in place (the dialect rewrite of a whole query level).
using SubqueryTranslator = std::function<OraCode(Nodes*)>;

class ExpressionParser {
public:
    // Reads nodes[begin, end) of one level; subqueries met are translated through
    // `subqueries`, in place in *nodes.
    ExpressionParser(Nodes* nodes, size_t begin, size_t end, const SubqueryTranslator* subqueries)
        : nodes_(*nodes), at_(begin), end_(end), subqueries_(subqueries) {}

    // Parses one expression or condition. False when the text holds a form the tree does not
    // model, or when a subquery failed (then error() is its code).
    bool Parse(Expr* out);
    // Reads LEVEL and PRIOR as a hierarchical query's (PRIOR binds as a sign does). Outside
    // one they are names the tree leaves alone.
    void ReadHierarchy() { hierarchy_ = true; }
    // The first node not consumed (end when all were).
    size_t Stop();
    OraCode error() const { return error_; }

private:
    using Step = bool (ExpressionParser::*)(Expr*);
    bool Condition(Expr* out);
    bool Conjunction(Expr* out);
    // operand (word operand)*, as one node of `kind` when the word appears.
    bool Chain(Expr::Kind kind, std::string_view word, Step operand, Expr* out);
    bool Negation(Expr* out);
    bool Predicate(Expr* out);
    bool Sum(Expr* out);
    bool Product(Expr* out);
    bool Factor(Expr* out);
    bool Primary(Expr* out);
    bool NamePrimary(Expr* out);
    bool CaseExpression(Expr* out);
    bool GroupPrimary(Node& group, Expr* out);
    bool Subquery(Node& group, std::string* text);
    bool Arguments(Node& group, Expr* call);
    bool InList(Expr* out);
    // nodes[begin, end) as one whole expression, read as this parser reads.
    bool Whole(Nodes* nodes, size_t begin, size_t end, Expr* out);
    bool Quantified(Expr left, const std::string& op, bool all, Expr* out);

    const Node* Peek();
    Node* Take();
    bool TakeWord(std::string_view upper);
    bool TakeSymbol(std::string_view symbol);

    Nodes& nodes_;
    size_t at_;
    size_t end_;
    const SubqueryTranslator* subqueries_;
    OraCode error_ = ora::kSuccess;
    bool hierarchy_ = false;
};

// Parses the whole of nodes[begin, end) as one expression; false when anything is left over
// or the parser gave up.
bool ParseWhole(Nodes* nodes, size_t begin, size_t end, const SubqueryTranslator* subqueries,
                Expr* out, OraCode* error);

}  // namespace ociw32

#endif  // OCIW32_EXPRESSION_PARSER_H
