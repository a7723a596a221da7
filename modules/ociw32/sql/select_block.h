// select_block.h: the clauses of one SELECT at one level of a statement's nodes, and the
// items of its FROM list.
//
// A level is the node list of the statement or of one parenthesised group. A SELECT block runs
// from its SELECT word to the next UNION, INTERSECT, EXCEPT or MINUS of the same level, or to
// the level's end. Clause positions are node indices in that level; kNone marks a clause that
// is missing.
#ifndef OCIW32_SELECT_BLOCK_H
#define OCIW32_SELECT_BLOCK_H

#include <string>
#include <utility>
#include <vector>

#include "sql/sql_tokens.h"

namespace ociw32 {

struct SelectBlock {
    size_t select = kNone;     // the SELECT word
    size_t listBegin = kNone;  // first node of the select list (after DISTINCT, ALL, UNIQUE)
    size_t from = kNone;
    size_t where = kNone;
    size_t groupBy = kNone;  // the GROUP word
    size_t having = kNone;
    size_t orderBy = kNone;  // the ORDER word
    size_t end = 0;          // one past the block's last node

    // End of the clause that starts at `clause` (the next clause's start, or end).
    size_t ClauseEnd(size_t clause) const;
    size_t ListEnd() const;
};

// Every SELECT block of the level, in order.
std::vector<SelectBlock> FindSelectBlocks(const Nodes& level);

struct FromItem {
    size_t begin = 0;  // the item's nodes in the level, blanks around it excluded
    size_t end = 0;
    std::string table;  // the table's identifier; empty for a subquery
    std::string alias;  // the alias, or the table identifier when there is none
    bool subquery = false;
    bool join = false;          // the item holds ANSI JOIN syntax
    size_t ownerBegin = kNone;  // the owner part and its dot, [ownerBegin, ownerEnd)
    size_t ownerEnd = kNone;
    size_t name = kNone;     // the table's name node
    size_t link = kNone;     // the "@" of a database link
    size_t linkEnd = kNone;  // one past the link's name
    std::string linkName;    // its parts joined by dots
};

// The items of the FROM clause of block, separated by commas at the level.
std::vector<FromItem> ReadFromItems(const Nodes& level, const SelectBlock& block);

// Splits [begin, end) into the ranges between the given separator symbol at this level.
std::vector<std::pair<size_t, size_t>> SplitList(const Nodes& level, size_t begin, size_t end,
                                                 std::string_view separator);

// Splits a condition [begin, end) at its ANDs of this level: those of BETWEEN ... AND and those
// inside CASE ... END do not split. *hasOr is set when an OR stands at this level, in which case
// the condition is one range (AND binds tighter than OR).
std::vector<std::pair<size_t, size_t>> SplitConjuncts(const Nodes& level, size_t begin, size_t end,
                                                      bool* hasOr);

// [begin, end) narrowed to its first and last significant nodes.
std::pair<size_t, size_t> Trim(const Nodes& level, size_t begin, size_t end);

}  // namespace ociw32

#endif  // OCIW32_SELECT_BLOCK_H
