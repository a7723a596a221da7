// tag_tree.h: the B-tree of one numeric index tag, on the blocks of a BlockCache.
//
// The node layout is described in mdx_format.h. Insert keeps the tree ordered by key and,
// among equal keys, by record number; a key appended after the highest one leaves the full
// nodes full, so a table written in record-number order gets a tree of full nodes, as Build
// makes it from sorted entries. Walk checks the tree it visits and reports a broken one.
//
// Keys usually come in rising order (records appended with their numbers), so the tree keeps
// the pages of its rightmost path and its highest key at hand: a key at or above the highest
// goes straight to the rightmost leaf without a search. A split works on the node bytes
// through one scratch area, without building lists of items.
//
// The BlockCache must outlive the TagTree.
#ifndef QUEX_XBASE_TAG_TREE_H
#define QUEX_XBASE_TAG_TREE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "block_cache.h"
#include "numeric_key.h"

namespace quex::xbase {

struct TagEntry {
    NumericKey key;
    std::uint32_t record = 0;
};

class TagTree {
public:
    // keysPerBlock: the most keys a node holds (63 in a 1024-byte block).
    TagTree(BlockCache* cache, std::string path, std::uint32_t keysPerBlock);

    // Adds a key for a record; root may change. 0 or a failure code.
    std::int32_t Insert(const NumericKey& key, std::uint32_t record, std::uint32_t* root);

    // Builds a new tree from entries in tree order and gives its root. 0 or a failure code.
    std::int32_t Build(const std::vector<TagEntry>& entries, std::uint32_t* root);

    // Visits every leaf entry in order. visit returns false to stop the walk (Walk then
    // returns 0 with *stopped set). A tree whose nodes overflow, loop, or whose interior keys
    // are not the highest keys of their children gives kDamagedIndex.
    using Visitor = std::function<bool(const std::uint8_t* key, std::uint32_t record)>;
    std::int32_t Walk(std::uint32_t root, const Visitor& visit, bool* stopped);

private:
    struct Item {
        std::uint32_t pointer;
        NumericKey key;
    };
    // One node on the way down: its page and the child taken (an item index, or the key
    // count for the rightmost child).
    struct Step {
        std::uint32_t page;
        std::uint32_t index;
    };
    static constexpr int kMaxDepth = 32;
    struct Path {
        Step steps[kMaxDepth];
        int depth = 0;
    };

    std::int32_t WriteNode(std::uint32_t page, const std::vector<Item>& items,
                           std::uint32_t rightmost);
    std::int32_t NewNode(const std::vector<Item>& items, std::uint32_t rightmost,
                         std::uint32_t* page);
    // Writes count items of 16 bytes from items and then the pointer rightmost into the node
    // at page (or into a new node, whose page is given), clearing the rest of the block.
    std::int32_t WriteItems(std::uint32_t page, const std::uint8_t* items, std::uint32_t count,
                            std::uint32_t rightmost);
    std::int32_t NewItems(const std::uint8_t* items, std::uint32_t count, std::uint32_t rightmost,
                          std::uint32_t* page);

    // The steps from the root to the leaf where key goes, and that leaf's page and bytes.
    std::int32_t FindLeaf(const NumericKey& key, std::uint32_t root, Path* path,
                          std::uint32_t* leafPage, std::uint8_t** leaf);
    // The rightmost leaf and the path to it, known or followed from root; false when the
    // tree's highest key is above key (or the path cannot be followed), so that key must
    // take the searching way down.
    bool FollowRightmost(const NumericKey& key, std::uint32_t root, Path* path,
                         std::uint32_t* leafPage, std::uint8_t** leaf);
    // Puts the item after the last one of the rightmost leaf when the leaf is at hand, has
    // room and its highest key is not above key; false otherwise, having changed nothing.
    bool AppendToRightmost(const NumericKey& key, std::uint32_t record, std::uint32_t root);
    // Puts the item (record, key) at pos of the leaf, splitting it when it is full.
    std::int32_t InsertIntoLeaf(const Path& path, std::uint32_t leafPage, std::uint8_t* leaf,
                                std::uint32_t pos, const NumericKey& key, std::uint32_t record,
                                std::uint32_t* root);
    // Hands a split up the path: each parent gains the left half under its highest key and
    // the right half where the old node was, splitting in turn when full; a new root when
    // the root split.
    std::int32_t RaiseSplit(const Path& path, std::uint32_t leftPage, NumericKey separator,
                            std::uint32_t rightPage, std::uint32_t* root);
    // Copies the node's count items and its trailing pointer into scratch_, with the item
    // (pointer, key) put in at index.
    void GatherWith(const std::uint8_t* node, std::uint32_t count, std::uint32_t index,
                    std::uint32_t pointer, const NumericKey& key);

    BlockCache* cache_;
    std::string path_;
    std::uint32_t keysPerBlock_;
    std::vector<std::uint8_t> scratch_;  // a node's items and one more, for a split
    // The rightmost path and leaf of the tree whose root is rightRoot_ (0: not known; a
    // split or a new tree forgets them).
    std::uint32_t rightRoot_ = 0;
    Path rightPath_;
    std::uint32_t rightLeaf_ = 0;
    // The rightmost leaf's bytes in the cache, valid while the cache's epoch is rightEpoch_.
    std::uint8_t* rightBytes_ = nullptr;
    std::uint64_t rightEpoch_ = 0;
};

}  // namespace quex::xbase

#endif  // QUEX_XBASE_TAG_TREE_H
