// sql_tokens.h: the lexical view of a statement that the dialect rewrite and the describe
// work on.
//
// A statement becomes a list of nodes: words, quoted identifiers, string literals, numbers,
// symbols, blanks and comments, each with its exact source text, and one node per
// parenthesised group holding the nodes inside it. Rendering the nodes gives back the source
// text byte for byte, so a rewrite only touches what it changes. An ODBC escape such as
// {ts '1995-07-04 10:20:30'} is one node.
#ifndef OCIW32_SQL_TOKENS_H
#define OCIW32_SQL_TOKENS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "oracle_errors.h"

namespace ociw32 {

enum class NodeKind : unsigned char {
    kWord,    // identifier or keyword, unquoted
    kQuoted,  // "identifier"
    kString,  // 'literal'
    kNumber,
    kSymbol,  // operator or punctuation, one to two characters
    kSpace,
    kComment,
    kEscape,  // {ts '...'}, {d '...'}, {t '...'}
    kGroup,   // ( inner )
};

struct Node {
    NodeKind kind = NodeKind::kSpace;
    std::string text;         // source text; empty for a group
    std::vector<Node> inner;  // a group's contents

    bool Significant() const { return kind != NodeKind::kSpace && kind != NodeKind::kComment; }
    // A word equal to `upper` (given in upper case) without regard to case.
    bool IsWord(std::string_view upper) const;
    bool IsSymbol(std::string_view symbol) const {
        return kind == NodeKind::kSymbol && text == symbol;
    }
    bool IsGroup() const { return kind == NodeKind::kGroup; }
    // A word or a quoted identifier.
    bool IsName() const { return kind == NodeKind::kWord || kind == NodeKind::kQuoted; }
    // The identifier a word or quoted identifier names: quotes removed, a word upper-cased
    // (as Oracle folds unquoted names).
    std::string Identifier() const;
    // "(+)": a group holding only a plus sign.
    bool IsOuterJoinMark() const;
    // A group whose first significant node is SELECT or WITH.
    bool IsSubquery() const;
};

using Nodes = std::vector<Node>;

// Splits text into nodes. 0, or 907 for a missing ')', 933 for a ')' too many, 1756 for an
// unterminated string and 1740 for an unterminated quoted identifier.
OraCode Tokenize(std::string_view text, Nodes* out);

void RenderTo(const Nodes& nodes, std::string* out);
std::string Render(const Nodes& nodes);
std::string Render(const Nodes& nodes, size_t begin, size_t end);

// Index of the first significant node at or after i (nodes.size() when none).
size_t NextSignificant(const Nodes& nodes, size_t i);
// Index of the last significant node before i, or npos.
size_t PreviousSignificant(const Nodes& nodes, size_t i);
// The index of the first significant node in [begin, end) that is the word `upper`, or npos.
size_t FindWord(const Nodes& nodes, size_t begin, size_t end, std::string_view upper);

constexpr size_t kNone = static_cast<size_t>(-1);

// The name that starts at nodes[begin]: name (. name)* before end, its identifiers joined by
// dots; *last is one past it (kNone, and the result empty, when no name starts there).
std::string DottedName(const Nodes& nodes, size_t begin, size_t end, size_t* last);

// New nodes for generated text.
Node MakeNode(NodeKind kind, std::string text);
Node MakeWord(std::string text);
Node MakeSymbol(std::string text);
Node MakeSpace(std::string text = " ");
Node MakeString(std::string_view value);  // quotes added, inner quotes doubled
// The value of a text literal's text: quotes removed, doubled quotes made single.
std::string StringValue(std::string_view literal);
Node MakeQuoted(std::string_view name);  // a quoted identifier, inner quotes doubled
Node MakeGroup(Nodes inner);

// The words that can never be column names in a condition (reserved in Oracle 7).
bool IsReservedWord(const Node& node);

}  // namespace ociw32

#endif  // OCIW32_SQL_TOKENS_H
