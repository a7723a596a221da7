// physical_clauses.cpp: dropping the storage clauses and constraint states.
#include "sql/physical_clauses.h"

#include <string_view>

namespace ociw32 {
namespace {

bool IsAnyWord(const Node& node, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        if (node.IsWord(word)) return true;
    }
    return false;
}

bool IsValue(const Node& node) {
    return node.kind == NodeKind::kNumber || node.IsName() || node.kind == NodeKind::kString;
}

class Stripper {
public:
    Stripper(Nodes* nodes, size_t end) : nodes_(*nodes), end_(end) {}

    size_t end() const { return end_; }

    // The index of the next significant node after i within the range, or end_.
    size_t Next(size_t i) const {
        size_t n = NextSignificant(nodes_, i + 1);
        return n < end_ ? n : end_;
    }
    bool Is(size_t i, std::string_view word) const { return i < end_ && nodes_[i].IsWord(word); }
    bool IsGroup(size_t i) const { return i < end_ && nodes_[i].IsGroup(); }

    // Removes [from, to) and returns from.
    size_t Erase(size_t from, size_t to) {
        nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(from),
                     nodes_.begin() + static_cast<std::ptrdiff_t>(to));
        end_ -= to - from;
        return from;
    }

    // The end of a constraint state that starts at i, or i when none does.
    size_t ConstraintState(size_t i) const {
        const Node& n = nodes_[i];
        if (IsAnyWord(n, {"ENABLE", "DISABLE", "VALIDATE", "NOVALIDATE", "RELY", "NORELY",
                          "DEFERRABLE"})) {
            return Next(i);
        }
        if (n.IsWord("NOT") && Is(Next(i), "DEFERRABLE")) return Next(Next(i));
        if (n.IsWord("INITIALLY") && (Is(Next(i), "IMMEDIATE") || Is(Next(i), "DEFERRED"))) {
            return Next(Next(i));
        }
        if (n.IsWord("USING") && Is(Next(i), "INDEX")) {
            size_t after = Next(Next(i));
            if (IsGroup(after)) return Next(after);
            return PhysicalRun(after);
        }
        return i;
    }

    // The end of the physical clauses that start at i (i when none does).
    size_t PhysicalRun(size_t i) const {
        for (size_t next; i < end_ && (next = Physical(i)) != i;) i = next;
        return i;
    }

    // The end of one physical clause at i, or i.
    size_t Physical(size_t i) const {
        const Node& n = nodes_[i];
        size_t next = Next(i);
        if (IsAnyWord(n, {"TABLESPACE", "PCTFREE", "PCTUSED", "INITRANS", "MAXTRANS",
                          "PCTTHRESHOLD", "FREELISTS"})) {
            return next < end_ && IsValue(nodes_[next]) ? Next(next) : next;
        }
        if (n.IsWord("STORAGE") && IsGroup(next)) return Next(next);
        if (IsAnyWord(n, {"PARALLEL", "COMPRESS"})) {
            if (IsGroup(next) || (next < end_ && nodes_[next].kind == NodeKind::kNumber)) {
                return Next(next);
            }
            return next;
        }
        if (IsAnyWord(n, {"LOGGING", "NOLOGGING", "CACHE", "NOCACHE", "NOPARALLEL", "NOCOMPRESS",
                          "MONITORING", "NOMONITORING", "ROWDEPENDENCIES", "NOROWDEPENDENCIES",
                          "ONLINE", "NOSORT", "REVERSE", "OVERFLOW"})) {
            return next;
        }
        if (n.IsWord("ORGANIZATION") && (Is(next, "INDEX") || Is(next, "HEAP"))) return Next(next);
        if (n.IsWord("COMPUTE") && Is(next, "STATISTICS")) return Next(next);
        if ((n.IsWord("ENABLE") || n.IsWord("DISABLE")) && Is(next, "ROW") &&
            Is(Next(next), "MOVEMENT")) {
            return Next(Next(next));
        }
        if (n.IsWord("SEGMENT") && Is(next, "CREATION")) return Next(Next(next));
        if (n.IsWord("LOB") && IsGroup(next) && Is(Next(next), "STORE") &&
            Is(Next(Next(next)), "AS")) {
            size_t at = Next(Next(Next(next)));
            if (at < end_ && nodes_[at].IsName() && !IsGroup(at)) at = Next(at);
            if (IsGroup(at)) at = Next(at);
            return at;
        }
        if (n.IsWord("ON") && Is(next, "COMMIT") &&
            (Is(Next(next), "DELETE") || Is(Next(next), "PRESERVE")) &&
            Is(Next(Next(next)), "ROWS")) {
            return Next(Next(Next(next)));
        }
        return ConstraintState(i);
    }

private:
    Nodes& nodes_;
    size_t end_;
};

// Erases the run found at significant node i, with the blank before it.
size_t Strip(Nodes* nodes, size_t begin, size_t end, bool physical) {
    Stripper s(nodes, end);
    size_t i = NextSignificant(*nodes, begin);
    if (!physical && i < s.end()) i = s.Next(i);  // an item's first word is its name
    while (i < s.end()) {
        size_t stop = physical ? s.Physical(i) : s.ConstraintState(i);
        if (stop == i) {
            i = s.Next(i);
            continue;
        }
        // stop is the next significant node after the clause: keep the blank before it.
        size_t to = stop < s.end() ? stop : s.end();
        while (to > i && !(*nodes)[to - 1].Significant()) --to;
        i = s.Erase(i, to);
        i = NextSignificant(*nodes, i);
        if (i > s.end()) i = s.end();
    }
    return s.end();
}

}  // namespace

size_t StripPhysicalClauses(Nodes* nodes, size_t begin, size_t end) {
    return Strip(nodes, begin, end, true);
}

size_t StripConstraintStates(Nodes* nodes, size_t begin, size_t end) {
    return Strip(nodes, begin, end, false);
}

}  // namespace ociw32
