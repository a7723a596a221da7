// block_cache.h: the blocks of an index file held in memory between writes.
//
// The tree of an index changes with every appended record, so its blocks are kept here and
// written back together by Flush (when the table is closed, and whenever the cache holds more
// than kMaxCachedBlocks). The index file is therefore only up to date after a flush; a table
// opened after its process died brings its index back in line from the data file (see
// index_file.h). A pointer from Get stays valid until the next Flush or Trim.
//
// The File given to Reset must stay open while the cache is used.
#ifndef QUEX_XBASE_BLOCK_CACHE_H
#define QUEX_XBASE_BLOCK_CACHE_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "file.h"

namespace quex::xbase {

class BlockCache {
public:
    // path names the file in messages. Blocks of blockSize bytes start at multiples of
    // pagesPerBlock pages of 512 bytes; pageCount pages are in use.
    void Reset(File* file, const std::string& path, std::uint32_t pagesPerBlock,
               std::uint32_t pageCount);

    // The block that starts at page, read on first use; 0 or a failure code (a page outside
    // the pages in use is a damaged index).
    std::int32_t Get(std::uint32_t page, std::uint8_t** block);
    void MarkDirty(std::uint32_t page);
    // A new zero-filled block at the end of the pages in use.
    std::int32_t Allocate(std::uint32_t* page, std::uint8_t** block);

    // Writes every changed block; 0 or a failure code. The blocks added since Reset or Discard
    // are then handed to the device (File::StartWriteback), so that the sync at the close has
    // less to wait for.
    std::int32_t Flush();
    // Flushes and forgets every block when the cache has grown past its limit.
    std::int32_t Trim();
    // Forgets every block without writing, and sets the pages in use.
    void Discard(std::uint32_t pageCount);

    std::uint32_t PageCount() const { return pageCount_; }
    // Changes whenever blocks are forgotten: a pointer from Get stays valid while this
    // stays the same.
    std::uint64_t Epoch() const { return epoch_; }
    std::uint32_t BlockSize() const { return pagesPerBlock_ * 512; }

    static constexpr std::size_t kMaxCachedBlocks = 2048;

private:
    struct Block {
        bool dirty = false;
        std::unique_ptr<std::uint8_t[]> bytes;
    };

    File* file_ = nullptr;
    std::string path_;
    std::uint32_t pagesPerBlock_ = 2;
    std::uint32_t pageCount_ = 0;
    // Blocks from this page on were added since Reset or Discard: nothing on the device points
    // at them before the index's headers are written, so they may go to the device early.
    std::uint32_t firstNewPage_ = 0;
    std::uint64_t fileSize_ = 0;
    std::uint64_t epoch_ = 0;
    std::unordered_map<std::uint32_t, Block> blocks_;
    // Blocks found lately, by page: appends in order use the same few blocks (the path from
    // the root to the last leaf) again and again.
    struct Recent {
        std::uint32_t page = 0;
        Block* block = nullptr;
    };
    static constexpr std::size_t kRecent = 32;
    Recent recent_[kRecent];
    void ForgetRecent();
};

}  // namespace quex::xbase

#endif  // QUEX_XBASE_BLOCK_CACHE_H
