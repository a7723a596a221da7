// sql_tokens.cpp: the tokenizer and the node helpers.
#include "sql/sql_tokens.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ociw32 {
namespace {

bool IsWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsWordPart(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

bool EqualsUpper(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != upper[i]) return false;
    }
    return true;
}

// Reads a quoted run starting at text[i] (the quote), doubled quotes standing for one.
// Returns the index after the closing quote, or npos when it is missing.
size_t QuotedEnd(std::string_view text, size_t i, char quote) {
    for (size_t j = i + 1; j < text.size(); ++j) {
        if (text[j] != quote) continue;
        if (j + 1 < text.size() && text[j + 1] == quote) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return std::string_view::npos;
}

// An ODBC escape at text[i] == '{': "{" blanks word blanks 'literal' blanks "}".
size_t EscapeEnd(std::string_view text, size_t i) {
    size_t j = i + 1;
    auto skipBlanks = [&] {
        while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    };
    skipBlanks();
    size_t wordStart = j;
    while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
    std::string_view word = text.substr(wordStart, j - wordStart);
    if (!EqualsUpper(word, "TS") && !EqualsUpper(word, "D") && !EqualsUpper(word, "T")) {
        return std::string_view::npos;
    }
    skipBlanks();
    if (j >= text.size() || text[j] != '\'') return std::string_view::npos;
    j = QuotedEnd(text, j, '\'');
    if (j == std::string_view::npos) return j;
    skipBlanks();
    if (j >= text.size() || text[j] != '}') return std::string_view::npos;
    return j + 1;
}

size_t NumberEnd(std::string_view text, size_t i) {
    size_t j = i;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j < text.size() && text[j] == '.') {
        ++j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    }
    if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        size_t k = j + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        if (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) {
            while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
            j = k;
        }
    }
    return j;
}

constexpr std::array<std::string_view, 12> kTwoCharSymbols = {
    "||", "<=", ">=", "<>", "!=", "^=", "~=", "==", "<<", ">>", "=>", ":="};

}  // namespace

bool Node::IsWord(std::string_view upper) const {
    return kind == NodeKind::kWord && EqualsUpper(text, upper);
}

std::string Node::Identifier() const {
    if (kind == NodeKind::kQuoted) {
        std::string name;
        for (size_t i = 1; i + 1 < text.size(); ++i) {
            name += text[i];
            if (text[i] == '"') ++i;
        }
        return name;
    }
    std::string name = text;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

bool Node::IsOuterJoinMark() const {
    if (kind != NodeKind::kGroup) return false;
    size_t i = NextSignificant(inner, 0);
    if (i >= inner.size() || !inner[i].IsSymbol("+")) return false;
    return NextSignificant(inner, i + 1) >= inner.size();
}

bool Node::IsSubquery() const {
    if (kind != NodeKind::kGroup) return false;
    size_t i = NextSignificant(inner, 0);
    if (i >= inner.size()) return false;
    if (inner[i].IsWord("SELECT") || inner[i].IsWord("WITH")) return true;
    return inner[i].IsGroup() && inner[i].IsSubquery();
}

OraCode Tokenize(std::string_view text, Nodes* out) {
    std::vector<Nodes> stack(1);
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        Node node;
        size_t end = i + 1;
        if (std::isspace(c)) {
            while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end]))) ++end;
            node.kind = NodeKind::kSpace;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            while (end < text.size() && text[end] != '\n') ++end;
            node.kind = NodeKind::kComment;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t close = text.find("*/", i + 2);
            end = close == std::string_view::npos ? text.size() : close + 2;
            node.kind = NodeKind::kComment;
        } else if (c == '\'') {
            end = QuotedEnd(text, i, '\'');
            if (end == std::string_view::npos) return ora::kQuotedStringNotTerminated;
            node.kind = NodeKind::kString;
        } else if (c == '"') {
            end = QuotedEnd(text, i, '"');
            if (end == std::string_view::npos) return ora::kMissingDoubleQuote;
            node.kind = NodeKind::kQuoted;
        } else if (IsWordStart(c)) {
            while (end < text.size() && IsWordPart(static_cast<unsigned char>(text[end]))) ++end;
            node.kind = NodeKind::kWord;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < text.size() &&
                                       std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            end = NumberEnd(text, i);
            node.kind = NodeKind::kNumber;
        } else if (c == '{' && EscapeEnd(text, i) != std::string_view::npos) {
            end = EscapeEnd(text, i);
            node.kind = NodeKind::kEscape;
        } else if (c == '(') {
            stack.emplace_back();
            ++i;
            continue;
        } else if (c == ')') {
            if (stack.size() == 1) return ora::kNotProperlyEnded;
            Node group = MakeGroup(std::move(stack.back()));
            stack.pop_back();
            stack.back().push_back(std::move(group));
            ++i;
            continue;
        } else {
            node.kind = NodeKind::kSymbol;
            std::string_view two = text.substr(i, 2);
            if (std::find(kTwoCharSymbols.begin(), kTwoCharSymbols.end(), two) !=
                kTwoCharSymbols.end()) {
                end = i + 2;
            }
        }
        node.text.assign(text.substr(i, end - i));
        stack.back().push_back(std::move(node));
        i = end;
    }
    if (stack.size() != 1) return ora::kMissingRightParenthesis;
    *out = std::move(stack.front());
    return ora::kSuccess;
}

void RenderTo(const Nodes& nodes, std::string* out) {
    for (const Node& node : nodes) {
        if (node.kind == NodeKind::kGroup) {
            *out += '(';
            RenderTo(node.inner, out);
            *out += ')';
        } else {
            *out += node.text;
        }
    }
}

std::string Render(const Nodes& nodes) {
    std::string out;
    RenderTo(nodes, &out);
    return out;
}

std::string Render(const Nodes& nodes, size_t begin, size_t end) {
    Nodes slice(nodes.begin() + static_cast<std::ptrdiff_t>(begin),
                nodes.begin() + static_cast<std::ptrdiff_t>(end));
    return Render(slice);
}

size_t NextSignificant(const Nodes& nodes, size_t i) {
    while (i < nodes.size() && !nodes[i].Significant()) ++i;
    return i;
}

size_t PreviousSignificant(const Nodes& nodes, size_t i) {
    while (i > 0) {
        --i;
        if (nodes[i].Significant()) return i;
    }
    return kNone;
}

size_t FindWord(const Nodes& nodes, size_t begin, size_t end, std::string_view upper) {
    for (size_t i = begin; i < end && i < nodes.size(); ++i) {
        if (nodes[i].IsWord(upper)) return i;
    }
    return kNone;
}

std::string DottedName(const Nodes& nodes, size_t begin, size_t end, size_t* last) {
    *last = kNone;
    std::string name;
    size_t i = begin;
    while (i < end && nodes[i].IsName()) {
        name += nodes[i].Identifier();
        *last = i + 1;
        size_t dot = NextSignificant(nodes, i + 1);
        if (dot >= end || !nodes[dot].IsSymbol(".")) break;
        size_t next = NextSignificant(nodes, dot + 1);
        if (next >= end || !nodes[next].IsName()) break;
        name += '.';
        i = next;
    }
    return name;
}

Node MakeNode(NodeKind kind, std::string text) {
    Node node;
    node.kind = kind;
    node.text = std::move(text);
    return node;
}

Node MakeWord(std::string text) { return MakeNode(NodeKind::kWord, std::move(text)); }
Node MakeSymbol(std::string text) { return MakeNode(NodeKind::kSymbol, std::move(text)); }
Node MakeSpace(std::string text) { return MakeNode(NodeKind::kSpace, std::move(text)); }

namespace {

Node Enclosed(NodeKind kind, std::string_view value, char quote) {
    Node node;
    node.kind = kind;
    node.text = quote;
    for (char c : value) {
        node.text += c;
        if (c == quote) node.text += quote;
    }
    node.text += quote;
    return node;
}

}  // namespace

Node MakeString(std::string_view value) { return Enclosed(NodeKind::kString, value, '\''); }
std::string StringValue(std::string_view literal) {
    std::string value;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        value += literal[i];
        if (literal[i] == '\'') ++i;
    }
    return value;
}

Node MakeQuoted(std::string_view name) { return Enclosed(NodeKind::kQuoted, name, '"'); }

Node MakeGroup(Nodes inner) {
    Node node;
    node.kind = NodeKind::kGroup;
    node.inner = std::move(inner);
    return node;
}

bool IsReservedWord(const Node& node) {
    static constexpr std::string_view kReserved[] = {
        "ALL",    "AND",      "ANY",   "AS",     "ASC",    "BETWEEN", "BY",        "CASE",
        "DESC",   "DISTINCT", "ELSE",  "END",    "ESCAPE", "EXISTS",  "FROM",      "GROUP",
        "HAVING", "IN",       "IS",    "LIKE",   "NOT",    "NULL",    "OR",        "ORDER",
        "PRIOR",  "SELECT",   "SOME",  "THEN",   "UNION",  "WHEN",    "WHERE",     "SYSDATE",
        "ROWNUM", "USER",     "TRUE",  "FALSE",  "NULLS",  "FIRST",   "LAST",      "ON",
        "JOIN",   "LEFT",     "RIGHT", "INNER",  "OUTER",  "CROSS",   "INTERSECT", "MINUS",
        "EXCEPT", "COLLATE",  "GLOB",  "REGEXP", "MATCH",  "CAST"};
    if (node.kind != NodeKind::kWord) return false;
    for (std::string_view word : kReserved) {
        if (node.IsWord(word)) return true;
    }
    return false;
}

}  // namespace ociw32
