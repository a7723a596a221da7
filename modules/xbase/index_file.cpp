// index_file.cpp: the production index (.mdx) of a saved-data table.
//
// The file this driver writes: four header pages (the file header with block size 1024 and
// two pages per block, one tag in use, and the tag table at byte 544 whose first entry names
// "RecordNum" with its tag header page 4, key format 0x10 and key type 'N'); the tag header
// at page 4 (root page, key length 12, 63 keys per block, key item length 16, the key
// expression "RecordNum"); and from page 6 on the B-tree nodes, one 1024-byte block each,
// whose items are a 32-bit record number or child page and a 12-byte BCD key. The header's
// page count always covers the whole file. mdx_format.h and numeric_key.h give every byte.
#include "index_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "byte_order.h"
#include "calendar.h"
#include "failure.h"
#include "mdx_format.h"
#include "tag_tree.h"

namespace quex::xbase {
namespace {

constexpr std::size_t kHeaderBytes = mdx::kHeaderPages * mdx::kPageSize;

bool SameNameIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
        char cb = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}

// The text in bytes[0, n) up to its first NUL, without blanks at its end.
std::string TrimmedText(const std::uint8_t* bytes, std::size_t n) {
    std::size_t len = 0;
    while (len < n && bytes[len] != 0) ++len;
    while (len > 0 && bytes[len - 1] == ' ') --len;
    return std::string(reinterpret_cast<const char*>(bytes), len);
}

void CopyName(std::uint8_t* to, std::size_t room, const char* name) {
    std::size_t n = std::strlen(name);
    std::memcpy(to, name, n < room ? n : room);
}

}  // namespace

std::int32_t IndexFile::Create(const char* path, const char* tableName, const char* tagName,
                               const char* fieldName) {
    constexpr std::uint32_t kPages = mdx::kFirstNodePage + mdx::kPagesPerBlock;
    std::vector<std::uint8_t> bytes(kPages * mdx::kPageSize, 0);
    std::uint8_t* h = bytes.data();
    const Date today = Today();
    h[mdx::kVersionAt] = mdx::kVersion;
    StoreDate(h + mdx::kCreatedAt, today);
    CopyName(h + mdx::kTableNameAt, mdx::kTableNameBytes, tableName);
    Store16(h + mdx::kPagesPerBlockAt, mdx::kPagesPerBlock);
    Store16(h + mdx::kBlockSizeAt, mdx::kBlockSize);
    h[mdx::kProductionAt] = 1;
    h[mdx::kTagEntriesAt] = mdx::kTagEntries;
    h[mdx::kTagEntryLengthAt] = mdx::kTagEntryLength;
    Store16(h + mdx::kTagsInUseAt, 1);
    Store32(h + mdx::kPageCountAt, kPages);
    Store32(h + mdx::kFirstFreePageAt, kPages);
    StoreDate(h + mdx::kUpdatedAt, today);

    std::uint8_t* tag = h + mdx::kTagTableAt;
    Store32(tag + mdx::kTagHeaderPageAt, mdx::kTagHeaderPage);
    CopyName(tag + mdx::kTagNameAt, mdx::kTagNameBytes - 1, tagName);
    tag[mdx::kTagKeyFormatAt] = mdx::kKeyFormatNumeric;
    tag[mdx::kTagLinkAt] = mdx::kTagLink;
    tag[mdx::kTagKeyTypeAt] = mdx::kKeyTypeNumeric;

    std::uint8_t* th = h + mdx::kTagHeaderPage * mdx::kPageSize;
    Store32(th + mdx::kRootPageAt, mdx::kFirstNodePage);
    th[mdx::kKeyFormatAt] = mdx::kKeyFormatNumeric;
    th[mdx::kKeyTypeAt] = mdx::kKeyTypeNumeric;
    th[mdx::kTagFlagsAt] = mdx::kTagFlags;
    Store16(th + mdx::kKeyLengthAt, mdx::kNumericKeyLength);
    Store16(th + mdx::kKeysPerBlockAt, mdx::kKeysPerBlock);
    Store16(th + mdx::kItemLengthAt, mdx::kNumericItemLength);
    CopyName(th + mdx::kExpressionAt, mdx::kExpressionBytes - 1, fieldName);
    // The root at page 6 is an empty leaf: all zero.

    File file;
    SystemError error;
    if (!file.Create(path, &error)) {
        return Fail(kCannotCreate, "cannot create index file", path, error.reason);
    }
    if (!file.WriteAt(0, bytes.data(), bytes.size(), &error)) {
        return Fail(kCannotWrite, "cannot write index file", path, error.reason);
    }
    if (!file.Sync(&error)) {
        return Fail(kCannotFlush, "cannot flush index file to the device", path, error.reason);
    }
    return kOk;
}

std::int32_t IndexFile::Open(const char* path, bool writable, const char* tagName,
                             bool* tagMissing) {
    *tagMissing = false;
    path_ = path;
    writable_ = writable;
    changed_ = false;
    unsynced_ = false;
    SystemError error;
    if (!file_.Open(path, writable, &error)) {
        return Fail(kCannotOpen, "cannot open index file", path, error.reason);
    }
    std::uint64_t size = 0;
    if (!file_.Size(&size, &error)) {
        return Fail(kCannotRead, "cannot read index file", path, error.reason);
    }
    if (size < kHeaderBytes) {
        return Fail(kDamagedIndex, "index file is too short for a dBASE IV index", path);
    }
    std::uint8_t h[kHeaderBytes];
    if (!file_.ReadExactly(0, h, sizeof h, &error)) {
        return Fail(kCannotRead, "cannot read index file", path, error.reason);
    }
    pagesPerBlock_ = Load16(h + mdx::kPagesPerBlockAt);
    const std::uint32_t blockSize = Load16(h + mdx::kBlockSizeAt);
    if (pagesPerBlock_ == 0 || blockSize != pagesPerBlock_ * mdx::kPageSize ||
        blockSize > mdx::kMaxBlockSize) {
        return FailFormat(kDamagedIndex, path, "index file has an unusable block size (%u)",
                          blockSize);
    }
    tagsInUse_ = Load16(h + mdx::kTagsInUseAt);
    // Entries past the header pages cannot be: 47 fit, whatever the entry count says.
    constexpr std::uint32_t kFit = (kHeaderBytes - mdx::kTagTableAt) / mdx::kTagEntryLength;
    if (h[mdx::kTagEntryLengthAt] != mdx::kTagEntryLength || tagsInUse_ == 0 || tagsInUse_ > kFit) {
        return Fail(kDamagedIndex, "index file has no usable tag table", path);
    }
    const std::uint8_t* entry = nullptr;
    for (std::uint32_t i = 0; i < tagsInUse_ && !entry; ++i) {
        const std::uint8_t* e = h + mdx::kTagTableAt + i * mdx::kTagEntryLength;
        if (SameNameIgnoringCase(TrimmedText(e + mdx::kTagNameAt, mdx::kTagNameBytes).c_str(),
                                 tagName)) {
            entry = e;
        }
    }
    if (!entry) {
        *tagMissing = true;
        return FailFormat(kIndexMismatch, path, "index has no tag \"%.20s\"", tagName);
    }

    tagHeaderPage_ = Load32(entry + mdx::kTagHeaderPageAt);
    if (tagHeaderPage_ < mdx::kHeaderPages ||
        (static_cast<std::uint64_t>(tagHeaderPage_) + pagesPerBlock_) * mdx::kPageSize > size) {
        return Fail(kDamagedIndex, "index tag header lies outside the index file", path);
    }
    std::uint8_t th[mdx::kPageSize];
    if (!file_.ReadExactly(static_cast<std::uint64_t>(tagHeaderPage_) * mdx::kPageSize, th,
                           sizeof th, &error)) {
        return Fail(kCannotRead, "cannot read index file", path, error.reason);
    }
    if (th[mdx::kKeyTypeAt] != 'N' && th[mdx::kKeyTypeAt] != 'F') {
        return FailFormat(kIndexMismatch, path, "index tag \"%.20s\" has no numeric key", tagName);
    }
    keysPerBlock_ = Load16(th + mdx::kKeysPerBlockAt);
    if (Load16(th + mdx::kKeyLengthAt) != mdx::kNumericKeyLength ||
        Load16(th + mdx::kItemLengthAt) != mdx::kNumericItemLength || keysPerBlock_ < 3 ||
        mdx::kNodeItemsAt + keysPerBlock_ * mdx::kNumericItemLength + 4 > blockSize) {
        return FailFormat(kDamagedIndex, path, "index tag \"%.20s\" has an unusable key layout",
                          tagName);
    }
    expression_ = TrimmedText(th + mdx::kExpressionAt, mdx::kExpressionBytes);
    root_ = Load32(th + mdx::kRootPageAt);

    // Pages past the end of the file are not there, whatever the header says; the count is
    // kept a whole number of blocks so that new blocks start where blocks may.
    std::uint32_t pages = Load32(h + mdx::kPageCountAt);
    const std::uint64_t filePages = size / mdx::kPageSize;
    if (pages > filePages) pages = static_cast<std::uint32_t>(filePages);
    pages -= pages % pagesPerBlock_;
    std::memcpy(header_, h, sizeof header_);
    cache_.Reset(&file_, path_, pagesPerBlock_, pages);
    tree_ = std::make_unique<TagTree>(&cache_, path_, keysPerBlock_);
    return kOk;
}

std::int32_t IndexFile::Reconcile(KeySource* source) {
    const std::uint32_t count = source->RecordCount();
    std::vector<bool> seen(count, false);
    std::uint32_t visited = 0;
    bool inLine = true;
    bool hasPrevious = false;
    NumericKey previous;
    std::uint32_t previousRecord = 0;
    std::int32_t readFailure = kOk;
    auto visit = [&](const std::uint8_t* key, std::uint32_t record) {
        if (record == 0 || record > count || seen[record - 1] || ++visited > count) {
            inLine = false;
            return false;
        }
        seen[record - 1] = true;
        if (hasPrevious) {
            const int c = CompareKeys(previous.bytes, key);
            if (c > 0 || (c == 0 && previousRecord > record)) {
                inLine = false;
                return false;
            }
        }
        NumericKey expected;
        readFailure = source->KeyOf(record, &expected);
        if (readFailure != kOk) return false;
        if (CompareKeys(expected.bytes, key) != 0) {
            inLine = false;
            return false;
        }
        std::memcpy(previous.bytes, key, mdx::kNumericKeyLength);
        previousRecord = record;
        hasPrevious = true;
        return true;
    };
    bool stopped = false;
    const std::int32_t walked = tree_->Walk(root_, visit, &stopped);
    if (readFailure != kOk) return readFailure;
    if (walked != kOk || visited != count) inLine = false;
    if (inLine) return kOk;
    if (!writable_) {
        return Fail(kIndexMismatch, "index is out of line with its table (opened read-only)",
                    path_.c_str());
    }
    return Rebuild(source);
}

std::int32_t IndexFile::Rebuild(KeySource* source) {
    const std::uint32_t count = source->RecordCount();
    std::vector<TagEntry> entries(count);
    for (std::uint32_t r = 1; r <= count; ++r) {
        std::int32_t rc = source->KeyOf(r, &entries[r - 1].key);
        if (rc != kOk) return rc;
        entries[r - 1].record = r;
    }
    auto less = [](const TagEntry& a, const TagEntry& b) {
        return CompareKeys(a.key.bytes, b.key.bytes) < 0;
    };
    // Records in key order already (a table written by this driver) need no sort; a stable
    // sort keeps equal keys in record order.
    if (!std::is_sorted(entries.begin(), entries.end(), less)) {
        std::stable_sort(entries.begin(), entries.end(), less);
    }
    // With its only tag, the file keeps nothing past the tag header: the tree starts anew
    // there. Otherwise the new tree goes after everything else.
    std::uint32_t pages = cache_.PageCount();
    if (tagsInUse_ == 1) {
        pages = tagHeaderPage_ + pagesPerBlock_;
        pages += (pagesPerBlock_ - pages % pagesPerBlock_) % pagesPerBlock_;
    }
    cache_.Discard(pages);
    std::int32_t rc = tree_->Build(entries, &root_);
    if (rc != kOk) return rc;
    changed_ = true;
    return WriteHeaders();
}

std::int32_t IndexFile::Insert(const NumericKey& key, std::uint32_t record) {
    const std::uint32_t before = root_;
    std::int32_t rc = tree_->Insert(key, record, &root_);
    changed_ = true;
    if (rc != kOk || root_ == before) return rc;
    std::uint8_t* th = nullptr;
    rc = cache_.Get(tagHeaderPage_, &th);
    if (rc != kOk) return rc;
    Store32(th + mdx::kRootPageAt, root_);
    cache_.MarkDirty(tagHeaderPage_);
    return kOk;
}

// Writes every cached block, the root into the tag header and the page count and date into
// the file header, then cuts the file to its pages.
std::int32_t IndexFile::WriteHeaders() {
    std::uint8_t* th = nullptr;
    std::int32_t rc = cache_.Get(tagHeaderPage_, &th);
    if (rc != kOk) return rc;
    Store32(th + mdx::kRootPageAt, root_);
    cache_.MarkDirty(tagHeaderPage_);
    if ((rc = cache_.Flush()) != kOk) return rc;
    const std::uint32_t pages = cache_.PageCount();
    Store32(header_ + mdx::kPageCountAt, pages);
    Store32(header_ + mdx::kFirstFreePageAt, pages);
    StoreDate(header_ + mdx::kUpdatedAt, Today());
    SystemError error;
    if (!file_.WriteAt(0, header_, mdx::kUpdatedAt + 3, &error) ||
        !file_.Resize(static_cast<std::uint64_t>(pages) * mdx::kPageSize, &error)) {
        return Fail(kCannotWrite, "cannot write index file", path_.c_str(), error.reason);
    }
    changed_ = false;
    unsynced_ = true;
    return kOk;
}

std::int32_t IndexFile::Close() {
    if (writable_ && changed_) {
        std::int32_t rc = WriteHeaders();
        if (rc != kOk) return rc;
    }
    if (unsynced_) {
        SystemError error;
        if (!file_.Sync(&error)) {
            return Fail(kCannotFlush, "cannot flush index file to the device", path_.c_str(),
                        error.reason);
        }
        unsynced_ = false;
    }
    Abandon();
    return kOk;
}

void IndexFile::Abandon() {
    tree_.reset();
    file_.Close();
}

}  // namespace quex::xbase
