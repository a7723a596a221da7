// select_block.cpp: finding clauses, FROM items and conjuncts.
#include "sql/select_block.h"

namespace ociw32 {
namespace {

bool IsCompoundWord(const Node& node) {
    return node.IsWord("UNION") || node.IsWord("INTERSECT") || node.IsWord("EXCEPT") ||
           node.IsWord("MINUS");
}

bool FollowedByBy(const Nodes& level, size_t i) {
    size_t next = NextSignificant(level, i + 1);
    return next < level.size() && level[next].IsWord("BY");
}

}  // namespace

size_t SelectBlock::ClauseEnd(size_t clause) const {
    size_t best = end;
    for (size_t start : {from, where, groupBy, having, orderBy}) {
        if (start != kNone && start > clause && start < best) best = start;
    }
    return best;
}

size_t SelectBlock::ListEnd() const { return ClauseEnd(listBegin); }

std::vector<SelectBlock> FindSelectBlocks(const Nodes& level) {
    std::vector<SelectBlock> blocks;
    SelectBlock* current = nullptr;
    for (size_t i = 0; i < level.size(); ++i) {
        const Node& node = level[i];
        if (node.kind != NodeKind::kWord) continue;
        if (node.IsWord("SELECT")) {
            if (current != nullptr) current->end = i;
            blocks.emplace_back();
            current = &blocks.back();
            current->select = i;
            size_t next = NextSignificant(level, i + 1);
            if (next < level.size() &&
                (level[next].IsWord("DISTINCT") || level[next].IsWord("ALL") ||
                 level[next].IsWord("UNIQUE"))) {
                current->listBegin = next + 1;
            } else {
                current->listBegin = i + 1;
            }
            continue;
        }
        if (current == nullptr) continue;
        if (IsCompoundWord(node)) {
            current->end = i;
            current = nullptr;
        } else if (node.IsWord("FROM") && current->from == kNone) {
            current->from = i;
        } else if (node.IsWord("WHERE") && current->where == kNone) {
            current->where = i;
        } else if (node.IsWord("GROUP") && FollowedByBy(level, i) && current->groupBy == kNone) {
            current->groupBy = i;
        } else if (node.IsWord("HAVING") && current->having == kNone) {
            current->having = i;
        } else if (node.IsWord("ORDER") && FollowedByBy(level, i) && current->orderBy == kNone) {
            current->orderBy = i;
        }
    }
    if (current != nullptr) current->end = level.size();
    return blocks;
}

std::pair<size_t, size_t> Trim(const Nodes& level, size_t begin, size_t end) {
    while (begin < end && !level[begin].Significant()) ++begin;
    while (end > begin && !level[end - 1].Significant()) --end;
    return {begin, end};
}

std::vector<std::pair<size_t, size_t>> SplitList(const Nodes& level, size_t begin, size_t end,
                                                 std::string_view separator) {
    std::vector<std::pair<size_t, size_t>> parts;
    size_t start = begin;
    for (size_t i = begin; i < end; ++i) {
        if (level[i].IsSymbol(separator)) {
            parts.emplace_back(start, i);
            start = i + 1;
        }
    }
    parts.emplace_back(start, end);
    return parts;
}

std::vector<FromItem> ReadFromItems(const Nodes& level, const SelectBlock& block) {
    std::vector<FromItem> items;
    if (block.from == kNone) return items;
    for (auto [b, e] : SplitList(level, block.from + 1, block.ClauseEnd(block.from), ",")) {
        auto [begin, end] = Trim(level, b, e);
        if (begin >= end) continue;
        FromItem item;
        item.begin = begin;
        item.end = end;
        for (size_t i = begin; i < end; ++i) {
            if (level[i].IsWord("JOIN")) item.join = true;
        }
        size_t i = begin;
        if (level[i].IsGroup()) {
            item.subquery = true;
            i = NextSignificant(level, i + 1);
        } else if (level[i].IsName()) {
            // name [. name] [@ link [. link]]
            std::vector<size_t> parts{i};
            i = NextSignificant(level, i + 1);
            while (i < end && level[i].IsSymbol(".")) {
                size_t next = NextSignificant(level, i + 1);
                if (next >= end || !level[next].IsName()) break;
                parts.push_back(next);
                i = NextSignificant(level, next + 1);
            }
            item.name = parts.back();
            item.table = level[parts.back()].Identifier();
            if (parts.size() >= 2) {
                item.ownerBegin = parts.front();
                item.ownerEnd = parts.back();  // the owner parts and the last dot
            }
            if (i < end && level[i].IsSymbol("@")) {
                item.link = i;
                item.linkName =
                    DottedName(level, NextSignificant(level, i + 1), end, &item.linkEnd);
                if (item.linkEnd != kNone) i = NextSignificant(level, item.linkEnd);
            }
        }
        if (i < end && level[i].IsWord("AS")) i = NextSignificant(level, i + 1);
        if (i < end && level[i].IsName() && !item.join && !IsReservedWord(level[i])) {
            item.alias = level[i].Identifier();
        } else {
            item.alias = item.table;
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<std::pair<size_t, size_t>> SplitConjuncts(const Nodes& level, size_t begin, size_t end,
                                                      bool* hasOr) {
    std::vector<std::pair<size_t, size_t>> parts;
    *hasOr = false;
    int caseDepth = 0;
    int betweens = 0;
    size_t start = begin;
    for (size_t i = begin; i < end; ++i) {
        const Node& node = level[i];
        if (node.kind != NodeKind::kWord) continue;
        if (node.IsWord("CASE")) {
            ++caseDepth;
        } else if (node.IsWord("END") && caseDepth > 0) {
            --caseDepth;
        } else if (caseDepth > 0) {
            continue;
        } else if (node.IsWord("BETWEEN")) {
            ++betweens;
        } else if (node.IsWord("OR")) {
            *hasOr = true;
        } else if (node.IsWord("AND")) {
            if (betweens > 0) {
                --betweens;
            } else {
                parts.emplace_back(start, i);
                start = i + 1;
            }
        }
    }
    parts.emplace_back(start, end);
    if (*hasOr) return {{begin, end}};
    return parts;
}

}  // namespace ociw32
