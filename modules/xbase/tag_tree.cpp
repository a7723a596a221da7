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

constexpr int kMaxDepth = 32;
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

std::int32_t TagTree::Insert(const NumericKey& key, std::uint32_t record, std::uint32_t* root) {
    struct Step {
        std::uint32_t page;
        std::uint32_t index;  // the child taken: item index, or the key count for the rightmost
    };
    Step path[kMaxDepth];
    int depth = 0;
    std::uint32_t page = *root;
    std::uint8_t* node = nullptr;
    std::uint32_t count = 0;
    for (;;) {
        std::int32_t rc = cache_->Get(page, &node);
        if (rc != kOk) return rc;
        count = KeyCount(node);
        if (count > keysPerBlock_) {
            return FailFormat(kDamagedIndex, path_.c_str(), "index node at page %u overflows",
                              page);
        }
        if (IsLeaf(node, count)) break;
        if (depth == kMaxDepth) {
            return Fail(kDamagedIndex, "index tree is too deep", path_.c_str());
        }
        // The first child whose highest key is above the new key; equal keys go after.
        const std::uint32_t i = UpperBound(node, count, key);
        path[depth++] = Step{page, i};
        page = PointerAt(node, i);
    }

    const std::uint32_t pos = UpperBound(node, count, key);
    if (count < keysPerBlock_) {
        std::memmove(ItemAt(node, pos + 1), ItemAt(node, pos), (count - pos) * kItem);
        Store32(ItemAt(node, pos), record);
        std::memcpy(KeyAt(node, pos), key.bytes, mdx::kNumericKeyLength);
        Store32(node + mdx::kNodeKeyCountAt, count + 1);
        Store32(ItemAt(node, count + 1), 0);  // keeps it a leaf
        cache_->MarkDirty(page);
        return cache_->Trim();
    }

    // The leaf is full: split it. Appending after the highest key leaves the old leaf full
    // and starts a new one; otherwise each half gets half of the keys.
    std::vector<Item> items;
    items.reserve(count + 1);
    for (std::uint32_t i = 0; i < count; ++i) {
        Item it{PointerAt(node, i), {}};
        std::memcpy(it.key.bytes, KeyAt(node, i), mdx::kNumericKeyLength);
        items.push_back(it);
    }
    items.insert(items.begin() + pos, Item{record, key});
    std::size_t m = pos == count ? count : (count + 1) / 2;
    std::vector<Item> right(items.begin() + static_cast<std::ptrdiff_t>(m), items.end());
    items.resize(m);
    NumericKey separator = items.back().key;
    std::uint32_t leftPage = page;
    std::uint32_t rightPage = 0;
    std::int32_t rc = WriteNode(leftPage, items, 0);
    if (rc == kOk) rc = NewNode(right, 0, &rightPage);
    if (rc != kOk) return rc;

    // Hand the split up: the parent gains the left half with its highest key, and the
    // pointer that named the old node now names the right half.
    while (depth > 0) {
        const Step step = path[--depth];
        rc = cache_->Get(step.page, &node);
        if (rc != kOk) return rc;
        count = KeyCount(node);
        items.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            Item it{PointerAt(node, i), {}};
            std::memcpy(it.key.bytes, KeyAt(node, i), mdx::kNumericKeyLength);
            items.push_back(it);
        }
        std::uint32_t rightmost = PointerAt(node, count);
        items.insert(items.begin() + step.index, Item{leftPage, separator});
        if (step.index < count) {
            items[step.index + 1].pointer = rightPage;
        } else {
            rightmost = rightPage;
        }
        if (items.size() <= keysPerBlock_) {
            rc = WriteNode(step.page, items, rightmost);
            return rc == kOk ? cache_->Trim() : rc;
        }
        // Split the interior node around key m, which moves up as the left part's highest.
        const std::size_t n = items.size();
        m = step.index == count ? n - 2 : n / 2;
        separator = items[m].key;
        const std::uint32_t leftRightmost = items[m].pointer;
        right.assign(items.begin() + static_cast<std::ptrdiff_t>(m) + 1, items.end());
        items.resize(m);
        rc = WriteNode(step.page, items, leftRightmost);
        if (rc == kOk) rc = NewNode(right, rightmost, &rightPage);
        if (rc != kOk) return rc;
        leftPage = step.page;
    }
    // The root itself split: a new root holds the two halves.
    std::uint32_t newRoot = 0;
    rc = NewNode({Item{leftPage, separator}}, rightPage, &newRoot);
    if (rc != kOk) return rc;
    *root = newRoot;
    return cache_->Trim();
}

std::int32_t TagTree::Build(const std::vector<TagEntry>& entries, std::uint32_t* root) {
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
