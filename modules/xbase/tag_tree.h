// tag_tree.h: the B-tree of one numeric index tag, on the blocks of a BlockCache.
//
// The node layout is described in mdx_format.h. Insert keeps the tree ordered by key and,
// among equal keys, by record number; a key appended after the highest one leaves the full
// nodes full, so a table written in record-number order gets a tree of full nodes, as Build
// makes it from sorted entries. Walk checks the tree it visits and reports a broken one.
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
    std::int32_t WriteNode(std::uint32_t page, const std::vector<Item>& items,
                           std::uint32_t rightmost);
    std::int32_t NewNode(const std::vector<Item>& items, std::uint32_t rightmost,
                         std::uint32_t* page);

    BlockCache* cache_;
    std::string path_;
    std::uint32_t keysPerBlock_;
};

}  // namespace quex::xbase

#endif  // QUEX_XBASE_TAG_TREE_H
