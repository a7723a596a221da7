// tag_tree.cpp: insertion, bulk building and checked walking of a numeric tag's B-tree.
#include "tag_tree.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "byte_order.h"
#include "failure.h"
#include "mdx_format.h"

namespace quex::xbase {
namespace {

constexpr std::size_t kItem = mdx::kNumericItemLength;

std::uint8_t* ItemAt(std::uint8_t* node, std::uint32_t i) {
    return node + mdx::kNodeItemsAt + static_cast<std::size_t>(i) * kItem;
}
std::uint32_t PointerAt(std::uint8_t* node, std::uint32_t i) { return Load32(ItemAt(node, i)); }
std::uint8_t* KeyAt(std::uint8_t* node, std::uint32_t i) { return ItemAt(node, i) + 4; }
std::uint32_t KeyCount(std::uint8_t* node) { return Load32(node + mdx::kNodeKeyCountAt); }
// A node is a leaf when the value right after its last item is 0.
bool IsLeaf(std::uint8_t* node, std::uint32_t count) { return PointerAt(node, count) == 0; }

// The first of the node's count keys that is above key (count when none is): where a new key
// goes among equal ones, and which child holds it. A key after the highest one, the common
// case of records appended in order, costs one comparison.
std::uint32_t UpperBound(std::uint8_t* node, std::uint32_t count, const NumericKey& key) {
    if (count == 0 || CompareKeys(KeyAt(node, count - 1), key.bytes) <= 0) return count;
    std::uint32_t low = 0;
    std::uint32_t high = count - 1;
    while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        if (CompareKeys(KeyAt(node, mid), key.bytes) <= 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

}  // namespace

TagTree::TagTree(BlockCache* cache, std::string path, std::uint32_t keysPerBlock)
    : cache_(cache), path_(std::move(path)), keysPerBlock_(keysPerBlock) {}

std::int32_t TagTree::WriteNode(std::uint32_t page, const std::vector<Item>& items,
                                std::uint32_t rightmost) {
    std::uint8_t* node = nullptr;
    std::int32_t rc = cache_->Get(page, &node);
    if (rc != kOk) return rc;
    std::memset(node, 0, cache_->BlockSize());
    Store32(node + mdx::kNodeKeyCountAt, static_cast<std::uint32_t>(items.size()));
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        Store32(ItemAt(node, i), items[i].pointer);
        std::memcpy(KeyAt(node, i), items[i].key.bytes, mdx::kNumericKeyLength);
    }
    Store32(ItemAt(node, static_cast<std::uint32_t>(items.size())), rightmost);
    cache_->MarkDirty(page);
    return kOk;
}

std::int32_t TagTree::NewNode(const std::vector<Item>& items, std::uint32_t rightmost,
                              std::uint32_t* page) {
    std::uint8_t* node = nullptr;
    std::int32_t rc = cache_->Allocate(page, &node);
    if (rc != kOk) return rc;
    return WriteNode(*page, items, rightmost);
}

std::int32_t TagTree::WriteItems(std::uint32_t page, const std::uint8_t* items, std::uint32_t count,
                                 std::uint32_t rightmost) {
    std::uint8_t* node = nullptr;
    std::int32_t rc = cache_->Get(page, &node);
    if (rc != kOk) return rc;
    std::memset(node, 0, cache_->BlockSize());
    Store32(node + mdx::kNodeKeyCountAt, count);
    std::memcpy(ItemAt(node, 0), items, count * kItem);
    Store32(ItemAt(node, count), rightmost);
    cache_->MarkDirty(page);
    return kOk;
}

std::int32_t TagTree::NewItems(const std::uint8_t* items, std::uint32_t count,
                               std::uint32_t rightmost, std::uint32_t* page) {
    std::uint8_t* node = nullptr;
    std::int32_t rc = cache_->Allocate(page, &node);
    if (rc != kOk) return rc;
    return WriteItems(*page, items, count, rightmost);
}

void TagTree::GatherWith(const std::uint8_t* node, std::uint32_t count, std::uint32_t index,
                         std::uint32_t pointer, const NumericKey& key) {
    scratch_.resize((static_cast<std::size_t>(keysPerBlock_) + 1) * kItem + 4);
    std::uint8_t* out = scratch_.data();
    const std::uint8_t* items = node + mdx::kNodeItemsAt;
    std::memcpy(out, items, index * kItem);
    Store32(out + index * kItem, pointer);
    std::memcpy(out + index * kItem + 4, key.bytes, mdx::kNumericKeyLength);
    // The items from index on and the trailing pointer move one place up.
    std::memcpy(out + (index + 1) * kItem, items + index * kItem, (count - index) * kItem + 4);
}

std::int32_t TagTree::FindLeaf(const NumericKey& key, std::uint32_t root, Path* path,
                               std::uint32_t* leafPage, std::uint8_t** leaf) {
    path->depth = 0;
    std::uint32_t page = root;
    for (;;) {
        std::uint8_t* node = nullptr;
        std::int32_t rc = cache_->Get(page, &node);
        if (rc != kOk) return rc;
        const std::uint32_t count = KeyCount(node);
        if (count > keysPerBlock_) {
            return FailFormat(kDamagedIndex, path_.c_str(), "index node at page %u overflows",
                              page);
        }
        if (IsLeaf(node, count)) {
            *leafPage = page;
            *leaf = node;
            return kOk;
        }
        if (path->depth == kMaxDepth) {
            return Fail(kDamagedIndex, "index tree is too deep", path_.c_str());
        }
        // The first child whose highest key is above the new key; equal keys go after.
        const std::uint32_t i = UpperBound(node, count, key);
        path->steps[path->depth++] = Step{page, i};
        page = PointerAt(node, i);
    }
}

bool TagTree::FollowRightmost(const NumericKey& key, std::uint32_t root, Path* path,
                              std::uint32_t* leafPage, std::uint8_t** leaf) {
    if (rightRoot_ != root) {
        rightRoot_ = 0;
        rightPath_.depth = 0;
        std::uint32_t page = root;
        for (;;) {
            std::uint8_t* node = nullptr;
            if (cache_->Get(page, &node) != kOk) return false;
            const std::uint32_t count = KeyCount(node);
            if (count > keysPerBlock_) return false;
            if (IsLeaf(node, count)) break;
            if (rightPath_.depth == kMaxDepth) return false;
            rightPath_.steps[rightPath_.depth++] = Step{page, count};
            page = PointerAt(node, count);
        }
        rightRoot_ = root;
        rightLeaf_ = page;
    }
    std::uint8_t* node = nullptr;
    if (cache_->Get(rightLeaf_, &node) != kOk) return false;
    const std::uint32_t count = KeyCount(node);
    if (count > keysPerBlock_ || !IsLeaf(node, count)) return false;
    rightBytes_ = node;
    rightEpoch_ = cache_->Epoch();
    if (count > 0 && CompareKeys(KeyAt(node, count - 1), key.bytes) > 0) return false;
    *path = rightPath_;
    *leafPage = rightLeaf_;
    *leaf = node;
    return true;
}

bool TagTree::AppendToRightmost(const NumericKey& key, std::uint32_t record, std::uint32_t root) {
    if (rightRoot_ != root || !rightBytes_ || rightEpoch_ != cache_->Epoch()) return false;
    std::uint8_t* leaf = rightBytes_;
    const std::uint32_t count = KeyCount(leaf);
    if (count >= keysPerBlock_ ||
        (count > 0 && CompareKeys(KeyAt(leaf, count - 1), key.bytes) > 0)) {
        return false;
    }
    Store32(ItemAt(leaf, count), record);
    std::memcpy(KeyAt(leaf, count), key.bytes, mdx::kNumericKeyLength);
    Store32(leaf + mdx::kNodeKeyCountAt, count + 1);
    Store32(ItemAt(leaf, count + 1), 0);  // keeps it a leaf
    cache_->MarkDirty(rightLeaf_);
    // No block was added, so the cache has not grown past its limit.
    return true;
}

std::int32_t TagTree::Insert(const NumericKey& key, std::uint32_t record, std::uint32_t* root) {
    if (AppendToRightmost(key, record, *root)) return kOk;
    Path path;
    std::uint32_t leafPage = 0;
    std::uint8_t* leaf = nullptr;
    if (FollowRightmost(key, *root, &path, &leafPage, &leaf)) {
        return InsertIntoLeaf(path, leafPage, leaf, KeyCount(leaf), key, record, root);
    }
    std::int32_t rc = FindLeaf(key, *root, &path, &leafPage, &leaf);
    if (rc != kOk) return rc;
    const std::uint32_t pos = UpperBound(leaf, KeyCount(leaf), key);
    return InsertIntoLeaf(path, leafPage, leaf, pos, key, record, root);
}

std::int32_t TagTree::InsertIntoLeaf(const Path& path, std::uint32_t leafPage, std::uint8_t* leaf,
                                     std::uint32_t pos, const NumericKey& key, std::uint32_t record,
                                     std::uint32_t* root) {
    const std::uint32_t count = KeyCount(leaf);
    if (count < keysPerBlock_) {
        std::memmove(ItemAt(leaf, pos + 1), ItemAt(leaf, pos), (count - pos) * kItem);
        Store32(ItemAt(leaf, pos), record);
        std::memcpy(KeyAt(leaf, pos), key.bytes, mdx::kNumericKeyLength);
        Store32(leaf + mdx::kNodeKeyCountAt, count + 1);
        Store32(ItemAt(leaf, count + 1), 0);  // keeps it a leaf
        cache_->MarkDirty(leafPage);
        return cache_->Trim();
    }

    // The leaf is full: split it. Appending after the highest key leaves the old leaf full
    // and starts a new one; otherwise each half gets half of the keys.
    rightRoot_ = 0;
    GatherWith(leaf, count, pos, record, key);
    const std::uint32_t m = pos == count ? count : (count + 1) / 2;
    const std::uint8_t* items = scratch_.data();
    NumericKey separator;
    std::memcpy(separator.bytes, items + (m - 1) * kItem + 4, mdx::kNumericKeyLength);
    std::uint32_t rightPage = 0;
    std::int32_t rc = NewItems(items + m * kItem, count + 1 - m, 0, &rightPage);
    if (rc == kOk) rc = WriteItems(leafPage, items, m, 0);
    if (rc != kOk) return rc;
    return RaiseSplit(path, leafPage, separator, rightPage, root);
}

std::int32_t TagTree::RaiseSplit(const Path& path, std::uint32_t leftPage, NumericKey separator,
                                 std::uint32_t rightPage, std::uint32_t* root) {
    for (int depth = path.depth; depth > 0;) {
        const Step step = path.steps[--depth];
        std::uint8_t* node = nullptr;
        std::int32_t rc = cache_->Get(step.page, &node);
        if (rc != kOk) return rc;
        const std::uint32_t count = KeyCount(node);
        // The parent gains the left half with its highest key, and the pointer that named
        // the old node (now one place up) names the right half.
        GatherWith(node, count, step.index, leftPage, separator);
        std::uint8_t* items = scratch_.data();
        Store32(items + (step.index + 1) * kItem, rightPage);
        const std::uint32_t n = count + 1;
        if (n <= keysPerBlock_) {
            rc = WriteItems(step.page, items, n, Load32(items + n * kItem));
            return rc == kOk ? cache_->Trim() : rc;
        }
        // Split the interior node around item m, whose key moves up as the left part's
        // highest and whose pointer becomes the left part's rightmost.
        const std::uint32_t m = step.index == count ? n - 2 : n / 2;
        std::memcpy(separator.bytes, items + m * kItem + 4, mdx::kNumericKeyLength);
        rc = NewItems(items + (m + 1) * kItem, n - m - 1, Load32(items + n * kItem), &rightPage);
        if (rc == kOk) rc = WriteItems(step.page, items, m, Load32(items + m * kItem));
        if (rc != kOk) return rc;
        leftPage = step.page;
    }
    // The root itself split: a new root holds the two halves.
    std::uint8_t item[kItem];
    Store32(item, leftPage);
    std::memcpy(item + 4, separator.bytes, mdx::kNumericKeyLength);
    std::uint32_t newRoot = 0;
    std::int32_t rc = NewItems(item, 1, rightPage, &newRoot);
    if (rc != kOk) return rc;
    *root = newRoot;
    return cache_->Trim();
}

std::int32_t TagTree::Build(const std::vector<TagEntry>& entries, std::uint32_t* root) {
    rightRoot_ = 0;
    std::vector<Item> level;  // each node of the level below: its page and highest key
    std::vector<Item> items;
    std::int32_t rc = kOk;
    if (entries.empty()) return NewNode({}, 0, root);
    for (std::size_t i = 0; i < entries.size(); i += keysPerBlock_) {
        const std::size_t end = std::min(entries.size(), i + keysPerBlock_);
        items.clear();
        for (std::size_t j = i; j < end; ++j)
            items.push_back(Item{entries[j].record, entries[j].key});
        std::uint32_t page = 0;
        if ((rc = NewNode(items, 0, &page)) != kOk || (rc = cache_->Trim()) != kOk) return rc;
        level.push_back(Item{page, items.back().key});
    }
    const std::size_t fan = keysPerBlock_ + 1;  // children of a full interior node
    while (level.size() > 1) {
        std::vector<Item> next;
        std::size_t i = 0;
        while (i < level.size()) {
            std::size_t take = std::min(fan, level.size() - i);
            if (level.size() - i - take == 1) --take;  // the last node gets two children, not one
            items.assign(level.begin() + static_cast<std::ptrdiff_t>(i),
                         level.begin() + static_cast<std::ptrdiff_t>(i + take - 1));
            const Item& last = level[i + take - 1];
            std::uint32_t page = 0;
            if ((rc = NewNode(items, last.pointer, &page)) != kOk || (rc = cache_->Trim()) != kOk) {
                return rc;
            }
            next.push_back(Item{page, last.key});
            i += take;
        }
        level = std::move(next);
    }
    *root = level.front().pointer;
    return kOk;
}

std::int32_t TagTree::Walk(std::uint32_t root, const Visitor& visit, bool* stopped) {
    std::unordered_set<std::uint32_t> seen;
    *stopped = false;

    // Returns the highest key of the subtree in *highest (has = false for an empty leaf).
    std::function<std::int32_t(std::uint32_t, int, NumericKey*, bool*)> walk =
        [&](std::uint32_t page, int depth, NumericKey* highest, bool* has) -> std::int32_t {
        if (depth > kMaxDepth) return Fail(kDamagedIndex, "index tree is too deep", path_.c_str());
        if (!seen.insert(page).second) {
            return FailFormat(kDamagedIndex, path_.c_str(),
                              "index node at page %u is reached twice", page);
        }
        std::uint8_t* node = nullptr;
        std::int32_t rc = cache_->Get(page, &node);
        if (rc != kOk) return rc;
        const std::uint32_t count = KeyCount(node);
        if (count > keysPerBlock_) {
            return FailFormat(kDamagedIndex, path_.c_str(), "index node at page %u overflows",
                              page);
        }
        *has = false;
        if (IsLeaf(node, count)) {
            for (std::uint32_t i = 0; i < count; ++i) {
                if (!visit(KeyAt(node, i), PointerAt(node, i))) {
                    *stopped = true;
                    return kOk;
                }
            }
            if (count > 0) {
                std::memcpy(highest->bytes, KeyAt(node, count - 1), mdx::kNumericKeyLength);
                *has = true;
            }
            return cache_->Trim();
        }
        // Copy the node: the walk below may flush and forget the cached blocks.
        std::vector<Item> items(count + 1);
        for (std::uint32_t i = 0; i <= count; ++i) {
            items[i].pointer = PointerAt(node, i);
            if (i < count) std::memcpy(items[i].key.bytes, KeyAt(node, i), mdx::kNumericKeyLength);
        }
        for (std::uint32_t i = 0; i <= count; ++i) {
            NumericKey childHighest;
            bool childHas = false;
            rc = walk(items[i].pointer, depth + 1, &childHighest, &childHas);
            if (rc != kOk || *stopped) return rc;
            if (i < count &&
                (!childHas || CompareKeys(childHighest.bytes, items[i].key.bytes) != 0)) {
                return FailFormat(kDamagedIndex, path_.c_str(),
                                  "index node at page %u has a key that is not its child's highest",
                                  page);
            }
            if (i == count) {
                *highest = childHighest;
                *has = childHas;
            }
        }
        return kOk;
    };
    NumericKey highest;
    bool has = false;
    return walk(root, 0, &highest, &has);
}

}  // namespace quex::xbase
