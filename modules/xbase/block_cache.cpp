// block_cache.cpp: index blocks in memory, written back in page order.
#include "block_cache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "failure.h"

namespace quex::xbase {

void BlockCache::Reset(File* file, const std::string& path, std::uint32_t pagesPerBlock,
                       std::uint32_t pageCount) {
    file_ = file;
    path_ = path;
    pagesPerBlock_ = pagesPerBlock;
    pageCount_ = pageCount;
    firstNewPage_ = pageCount;
    blocks_.clear();
    ForgetRecent();
    SystemError ignored;
    fileSize_ = 0;
    file_->Size(&fileSize_, &ignored);
}

std::int32_t BlockCache::Get(std::uint32_t page, std::uint8_t** block) {
    // Each block has one possible slot, so blocks 32 apart compete for it: with 2 pages per block,
    // pages 2 and 66 both land in slot 1. The page is therefore compared before the slot is used.
    Recent& recent = recent_[(page / pagesPerBlock_) % kRecent];
    if (recent.block && recent.page == page) {
        *block = recent.block->bytes.get();
        return kOk;
    }
    auto found = blocks_.find(page);
    if (found != blocks_.end()) {
        *block = found->second.bytes.get();
        // Rehashing an unordered_map does not move its elements, so this pointer holds until
        // blocks_ is cleared; each clear must go with ForgetRecent.
        recent = Recent{page, &found->second};
        return kOk;
    }
    const std::uint64_t start = static_cast<std::uint64_t>(page) * 512;
    // The order matters: page > pageCount_ is ruled out before the unsigned subtraction, which
    // would wrap. With 10 pages in use and 2 per block, page 8 passes and page 9 fails.
    if (page == 0 || page > pageCount_ || pageCount_ - page < pagesPerBlock_ ||
        start + BlockSize() > fileSize_) {
        return FailFormat(kDamagedIndex, path_.c_str(),
                          "index block at page %u lies outside the index file", page);
    }
    Block b;
    b.bytes.reset(new (std::nothrow) std::uint8_t[BlockSize()]);
    if (!b.bytes) return Fail(kOutOfMemory, "out of memory reading index", path_.c_str());
    SystemError error;
    if (!file_->ReadExactly(start, b.bytes.get(), BlockSize(), &error)) {
        return Fail(kCannotRead, "cannot read index file", path_.c_str(), error.reason);
    }
    *block = b.bytes.get();
    blocks_.emplace(page, std::move(b));
    return kOk;
}

void BlockCache::MarkDirty(std::uint32_t page) {
    Recent& recent = recent_[(page / pagesPerBlock_) % kRecent];
    if (recent.block && recent.page == page) {
        recent.block->dirty = true;
        return;
    }
    auto found = blocks_.find(page);
    if (found != blocks_.end()) found->second.dirty = true;
}

std::int32_t BlockCache::Allocate(std::uint32_t* page, std::uint8_t** block) {
    if (pageCount_ > UINT32_MAX - pagesPerBlock_) {
        return Fail(kCannotWrite, "index file is full", path_.c_str());
    }
    Block b;
    b.bytes.reset(new (std::nothrow) std::uint8_t[BlockSize()]);
    if (!b.bytes) return Fail(kOutOfMemory, "out of memory growing index", path_.c_str());
    std::memset(b.bytes.get(), 0, BlockSize());
    // Dirty from the start, so that Flush writes the block even if the caller never marks it.
    b.dirty = true;
    *page = pageCount_;
    *block = b.bytes.get();
    blocks_[pageCount_] = std::move(b);
    pageCount_ += pagesPerBlock_;
    return kOk;
}

std::int32_t BlockCache::Flush() {
    std::vector<std::uint32_t> dirty;
    for (const auto& [page, b] : blocks_) {
        if (b.dirty) dirty.push_back(page);
    }
    std::sort(dirty.begin(), dirty.end());
    // Neighbouring blocks go out in one write.
    std::vector<std::uint8_t> run;
    std::size_t i = 0;
    SystemError error;
    std::uint64_t newFrom = UINT64_MAX;
    std::uint64_t newTo = 0;
    while (i < dirty.size()) {
        std::size_t j = i + 1;
        while (j < dirty.size() && dirty[j] == dirty[j - 1] + pagesPerBlock_ && j - i < 256) ++j;
        run.resize((j - i) * BlockSize());
        for (std::size_t k = i; k < j; ++k) {
            std::memcpy(run.data() + (k - i) * BlockSize(), blocks_[dirty[k]].bytes.get(),
                        BlockSize());
        }
        const std::uint64_t start = static_cast<std::uint64_t>(dirty[i]) * 512;
        if (!file_->WriteAt(start, run.data(), run.size(), &error)) {
            return Fail(kCannotWrite, "cannot write index file", path_.c_str(), error.reason);
        }
        fileSize_ = std::max<std::uint64_t>(fileSize_, start + run.size());
        if (dirty[i] >= firstNewPage_) {
            newFrom = std::min<std::uint64_t>(newFrom, start);
            newTo = start + run.size();
        }
        for (std::size_t k = i; k < j; ++k) blocks_[dirty[k]].dirty = false;
        i = j;
    }
    // The headers and the blocks the file had are left to the sync at the close, which writes
    // them after the data file's records.
    if (newFrom < newTo) file_->StartWriteback(newFrom, newTo - newFrom);
    return kOk;
}

std::int32_t BlockCache::Trim() {
    if (blocks_.size() <= kMaxCachedBlocks) return kOk;
    std::int32_t rc = Flush();
    if (rc == kOk) {
        blocks_.clear();
        ForgetRecent();
    }
    return rc;
}

void BlockCache::ForgetRecent() {
    ++epoch_;
    for (Recent& r : recent_) r = Recent{};
}

void BlockCache::Discard(std::uint32_t pageCount) {
    blocks_.clear();
    ForgetRecent();
    pageCount_ = pageCount;
    firstNewPage_ = pageCount;
}

}  // namespace quex::xbase
