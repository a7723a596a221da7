// lexical_rewriter.cpp: escapes, SYSDATE, empty texts, operators and concatenation by tokens.
#include "sql/lexical_rewriter.h"

#include <cctype>

#include "format/date_time.h"

namespace ociw32 {
namespace {

// An empty text is refused, so a caller for which nothing left is acceptable has to test for that
// itself, as the fraction check in EscapeDate does. The cast matters because isdigit is undefined
// for a negative char.
bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Whether level[i], a '+' or '-', is a sign rather than an operator: nothing that ends an
// operand stands before it.
bool IsUnary(const Nodes& level, size_t i) {
    size_t before = PreviousSignificant(level, i);
    if (before == kNone) return true;
    const Node& node = level[before];
    // The start of a level counts as a sign position too, so the minus in (-1) is a sign just like
    // the one in a * -1.
    if (node.kind == NodeKind::kSymbol) return true;
    // END closes a CASE, and NULL and SYSDATE are values, so a sign after one of them is an
    // operator although the word is reserved.
    if (node.kind == NodeKind::kWord)
        return IsReservedWord(node) && !node.IsWord("END") && !node.IsWord("NULL") &&
               !node.IsWord("SYSDATE");
    return false;
}

// First node of the operand that ends just before `end`, or kNone.
size_t OperandStart(const Nodes& level, size_t end) {
    size_t i = PreviousSignificant(level, end);
    if (i == kNone) return kNone;
    const Node& last = level[i];
    // A CASE expression is walked backwards to its own CASE, counting nested ones: for CASE ..
    // CASE .. END END the depth runs 1, 2, 1, 0 and stops at the outer CASE. An END without its
    // CASE gives kNone.
    if (last.IsWord("END")) {
        int depth = 0;
        for (size_t k = i + 1; k-- > 0;) {
            if (level[k].IsWord("END")) ++depth;
            if (level[k].IsWord("CASE") && --depth == 0) {
                i = k;
                break;
            }
        }
        if (depth != 0) return kNone;
    } else if (last.IsGroup()) {
        size_t before = PreviousSignificant(level, i);
        // A group after an unreserved word is the argument list of a call, so the operand starts
        // at the function's name. After a reserved word the group stands alone.
        if (before != kNone && level[before].kind == NodeKind::kWord &&
            !IsReservedWord(level[before])) {
            i = before;
        }
    } else if (last.IsName()) {
        // Walks back over a qualified name such as E.ENAME. The start moves only when both the dot
        // and a name before it are found, so it can't end up on a dot.
        for (;;) {
            size_t dot = PreviousSignificant(level, i);
            if (dot == kNone || !level[dot].IsSymbol(".")) break;
            size_t name = PreviousSignificant(level, dot);
            if (name == kNone || !level[name].IsName()) break;
            i = name;
        }
    } else if (last.kind != NodeKind::kString && last.kind != NodeKind::kNumber &&
               last.kind != NodeKind::kEscape) {
        return kNone;
    }
    // Takes in the signs in front of the operand, however many there are. IsUnary stops the walk
    // at a plus or minus that has an operand of its own on the left.
    for (;;) {
        size_t sign = PreviousSignificant(level, i);
        if (sign == kNone || !(level[sign].IsSymbol("-") || level[sign].IsSymbol("+")) ||
            !IsUnary(level, sign)) {
            break;
        }
        i = sign;
    }
    return i;
}

// One past the last node of the operand that starts at or after `begin`, or kNone.
size_t OperandEnd(const Nodes& level, size_t begin) {
    // The two searches report failure differently: the backward one gives kNone, the forward one
    // an index that is not below level.size(), hence the different tests here and in OperandStart.
    size_t i = NextSignificant(level, begin);
    // The signs are skipped only to find the operand behind them. The caller copies from just
    // after the operator, so they stay in the text.
    while (i < level.size() && (level[i].IsSymbol("-") || level[i].IsSymbol("+"))) {
        i = NextSignificant(level, i + 1);
    }
    if (i >= level.size()) return kNone;
    const Node& first = level[i];
    if (first.IsWord("CASE")) {
        int depth = 0;
        for (size_t k = i; k < level.size(); ++k) {
            if (level[k].IsWord("CASE")) ++depth;
            if (level[k].IsWord("END") && --depth == 0) return k + 1;
        }
        return kNone;
    }
    if (first.IsName()) {
        size_t last = i;
        for (;;) {
            size_t dot = NextSignificant(level, last + 1);
            if (dot >= level.size() || !level[dot].IsSymbol(".")) break;
            size_t name = NextSignificant(level, dot + 1);
            if (name >= level.size() || !level[name].IsName()) break;
            last = name;
        }
        size_t call = NextSignificant(level, last + 1);
        // A group after the name is its argument list and belongs to the operand, but "(+)" is a
        // mark on a column, and the operand ends before it.
        if (call < level.size() && level[call].IsGroup() && !level[call].IsOuterJoinMark()) {
            return call + 1;
        }
        return last + 1;
    }
    if (first.IsGroup() || first.kind == NodeKind::kString || first.kind == NodeKind::kNumber ||
        first.kind == NodeKind::kEscape) {
        return i + 1;
    }
    return kNone;
}

// Folds each run of || on one level into a single call and does not descend into groups;
// RewriteOperators has done those before it calls this. For a || b || c the first operator finds a
// as the start, and the inner loop then adds b and c, each after a comma.
void RewriteConcatenation(Nodes* nodes) {
    Nodes& level = *nodes;
    for (size_t i = 0; i < level.size(); ++i) {
        if (!level[i].IsSymbol("||")) continue;
        size_t start = OperandStart(level, i);
        if (start == kNone) continue;
        Nodes arguments(level.begin() + static_cast<std::ptrdiff_t>(start),
                        level.begin() + static_cast<std::ptrdiff_t>(i));
        size_t at = i;
        size_t end = kNone;
        for (;;) {
            size_t operandEnd = OperandEnd(level, at + 1);
            // A missing right operand ends the run. What was read before it is still folded, and
            // the dangling || stays in the text.
            if (operandEnd == kNone) break;
            arguments.push_back(MakeSymbol(","));
            arguments.insert(arguments.end(), level.begin() + static_cast<std::ptrdiff_t>(at + 1),
                             level.begin() + static_cast<std::ptrdiff_t>(operandEnd));
            end = operandEnd;
            size_t next = NextSignificant(level, operandEnd);
            if (next >= level.size() || !level[next].IsSymbol("||")) break;
            at = next;
        }
        // Not even one right operand was found, so nothing has been changed and the operator is
        // left as it stands.
        if (end == kNone) continue;
        Nodes call;
        call.push_back(MakeWord("OCIW32_CONCAT"));
        call.push_back(MakeGroup(std::move(arguments)));
        // The operands were copied into the call beforehand, so the whole run can be erased and
        // the two new nodes put in its place.
        level.erase(level.begin() + static_cast<std::ptrdiff_t>(start),
                    level.begin() + static_cast<std::ptrdiff_t>(end));
        level.insert(level.begin() + static_cast<std::ptrdiff_t>(start), call.begin(), call.end());
        // The name now stands at start and its group at start + 1; the loop's increment goes on
        // behind them. The old i could lie past text that is still to be read, since the level has
        // become shorter.
        i = start + 1;
    }
}

}  // namespace

// The value is what stands between the first and the last quote; the letters before it matter only
// to tell a time from a date. '1995-07-04 10:20:30.0' is eaten from the left: 1995, 07, 04, a
// space, 10, 20, 30, and the fraction is dropped. *stored is written only on success.
bool EscapeDate(const Node& escape, std::string* stored) {
    const std::string& text = escape.text;
    size_t open = text.find('\'');
    size_t close = text.rfind('\'');
    if (open == std::string::npos || close <= open) return false;
    std::string value = text.substr(open + 1, close - open - 1);
    // Index 0 is taken to be the brace. The closing quote found above lies at index 1 or later and
    // is no space, so the loop stops inside the text.
    size_t word = 1;
    while (word < text.size() && std::isspace(static_cast<unsigned char>(text[word]))) ++word;
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text[word])));
    // T alone is a time, TS a timestamp. Any other letter is read by the date rules.
    bool timeOnly =
        kind == 'T' && !(word + 1 < text.size() &&
                         std::toupper(static_cast<unsigned char>(text[word + 1])) == 'S');
    DateTime v;
    std::string_view rest = value;
    // Takes exactly count digits off the front of rest, so 1995-7-4 fails at the month. With at
    // most four digits stoi can't overflow.
    auto number = [&](size_t count, int* out) {
        if (rest.size() < count || !IsDigits(rest.substr(0, count))) return false;
        *out = std::stoi(std::string(rest.substr(0, count)));
        rest.remove_prefix(count);
        return true;
    };
    auto separator = [&](char c) {
        if (rest.empty() || rest[0] != c) return false;
        rest.remove_prefix(1);
        return true;
    };
    // A time escape names no day, so it gets today's.
    if (timeOnly) {
        DateTime now = CurrentDateTime();
        v.year = now.year;
        v.month = now.month;
        v.day = now.day;
    } else {
        if (!number(4, &v.year) || !separator('-') || !number(2, &v.month) || !separator('-') ||
            !number(2, &v.day)) {
            return false;
        }
        // The time is optional whatever the letter, so a d escape may carry one as well.
        if (!rest.empty() && !separator(' ')) return false;
    }
    if (!rest.empty()) {
        // Hour and minute come together or not at all; the seconds may be missing, as in 10:20.
        if (!number(2, &v.hour) || !separator(':') || !number(2, &v.minute)) return false;
        if (!rest.empty()) {
            if (!separator(':') || !number(2, &v.second)) return false;
            // Fractions of a second: a DATE keeps none.
            if (!rest.empty()) {
                if (!separator('.') || (!rest.empty() && !IsDigits(rest))) return false;
                rest = {};
            }
        }
    }
    // Until here only the shape was checked, and a month of 13 gets this far.
    if (!ValidDate(v)) return false;
    *stored = StoredDate(v);
    return true;
}

// Every group is entered, subqueries included. The first bad escape ends the work, and the nodes
// before it stay rewritten.
OraCode RewriteLexical(Nodes* nodes) {
    Nodes& level = *nodes;
    for (size_t i = 0; i < level.size(); ++i) {
        Node& node = level[i];
        switch (node.kind) {
            case NodeKind::kGroup: {
                OraCode code = RewriteLexical(&node.inner);
                if (code != ora::kSuccess) return code;
                break;
            }
            case NodeKind::kEscape: {
                std::string stored;
                if (!EscapeDate(node, &stored)) return ora::kLiteralDoesNotMatchFormat;
                // Still an escape: the expression tree reads it as a DATE, not as a text.
                node.text = MakeString(stored).text;
                break;
            }
            case NodeKind::kString:
                if (node.text == "''") node = MakeWord("NULL");
                break;
            case NodeKind::kSymbol:
                if (node.text == "^=" || node.text == "~=") node.text = "<>";
                break;
            case NodeKind::kWord: {
                // Tested before SYSDATE, and only for plain words: a name already in quotes is of
                // another kind and does not get a second pair.
                if (node.text.find('#') != std::string::npos) {
                    node.kind = NodeKind::kQuoted;
                    node.text = "\"" + node.Identifier() + "\"";
                    break;
                }
                if (!node.IsWord("SYSDATE")) break;
                size_t before = PreviousSignificant(level, i);
                size_t after = NextSignificant(level, i + 1);
                // After a dot SYSDATE is a column's name, and before a group it is already a call.
                // The second test also lets nodes that were rewritten once pass through unchanged.
                bool qualified = before != kNone && level[before].IsSymbol(".");
                bool called = after < level.size() && level[after].IsGroup();
                if (!qualified && !called) {
                    // The insertion may move the level's storage, so `node` must not be used after
                    // it. The extra step passes over the new empty group.
                    level.insert(level.begin() + static_cast<std::ptrdiff_t>(i + 1), MakeGroup({}));
                    ++i;
                }
                break;
            }
            default:
                break;
        }
    }
    return ora::kSuccess;
}

OraCode RewriteOperators(Nodes* nodes, const SubqueryTranslator* subqueries) {
    Nodes& level = *nodes;
    for (size_t i = 0; i < level.size(); ++i) {
        Node& node = level[i];
        if (node.IsGroup()) {
            // A subquery has clauses of its own, so it goes whole to the translator instead of
            // being read as plain tokens.
            OraCode code = node.IsSubquery() ? (*subqueries)(&node.inner)
                                             : RewriteOperators(&node.inner, subqueries);
            if (code != ora::kSuccess) return code;
        } else if (node.IsSymbol("/")) {
            // Multiplying the left side by 1.0 first makes the division a decimal one: 7 / 2
            // becomes 7 * 1.0 / 2, which is 3.5 and not 3.
            Nodes product{MakeSymbol("*"), MakeSpace(), MakeNode(NodeKind::kNumber, "1.0"),
                          MakeSpace()};
            level.insert(level.begin() + static_cast<std::ptrdiff_t>(i), product.begin(),
                         product.end());
            // Brings i back to the same slash, now four nodes further on. Without this the loop
            // would meet it again and insert without end.
            i += product.size();
        }
    }
    // Comes after the loop, so groups that become part of a call's arguments have already been
    // rewritten inside.
    RewriteConcatenation(nodes);
    return ora::kSuccess;
}

OraCode AppendRewrittenOperators(const Nodes& nodes, size_t begin, size_t end,
                                 const SubqueryTranslator* subqueries, Nodes* out) {
    // Works on a copy: `nodes` stays as it is, and *out receives nothing when a subquery fails.
    Nodes part(nodes.begin() + static_cast<std::ptrdiff_t>(begin),
               nodes.begin() + static_cast<std::ptrdiff_t>(end));
    OraCode code = RewriteOperators(&part, subqueries);
    if (code != ora::kSuccess) return code;
    out->insert(out->end(), part.begin(), part.end());
    return ora::kSuccess;
}

}  // namespace ociw32
