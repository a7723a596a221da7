// mdx_format.h: the dBASE IV production index (.mdx) as this driver writes and reads it.
//
// The file is a sequence of 512-byte pages; blocks of two pages (1024 bytes) hold the tag
// header and the B-tree nodes. Page numbers address everything.
//
//   pages 0-3   file header (bytes 0-543) and the tag table (from byte 544, 48 entries of 32
//               bytes, of which the tags in use come first)
//   page 4      the tag header of "RecordNum": root page, key format and type, key length 12,
//               63 keys per block, key item length 16, the key expression (the field name)
//   page 6 ...  B-tree nodes, each one block at a page that is a multiple of 2
//
// A node holds a 32-bit key count, 4 unused bytes, then items of 16 bytes: a 32-bit pointer
// followed by the 12-byte key. In a leaf the pointer is the record number; the node is a leaf
// when the 32-bit value right after its last item is 0. An interior node with n keys has n + 1
// child pointers: item i points at child i, whose highest key is key i, and the pointer right
// after the last item names the rightmost child, which has no key of its own. Keys are in
// ascending order, equal keys in record-number order. Numeric keys are described in
// numeric_key.h.
#ifndef QUEX_XBASE_MDX_FORMAT_H
#define QUEX_XBASE_MDX_FORMAT_H

#include <cstddef>
#include <cstdint>

namespace quex::xbase::mdx {

constexpr std::uint32_t kPageSize = 512;
constexpr std::uint32_t kPagesPerBlock = 2;
constexpr std::uint32_t kBlockSize = kPageSize * kPagesPerBlock;
constexpr std::uint32_t kMaxBlockSize = 32768;  // the largest block this driver reads

// File header.
constexpr std::uint8_t kVersion = 2;
constexpr std::size_t kVersionAt = 0;
constexpr std::size_t kCreatedAt = 1;  // year - 1900, month, day
constexpr std::size_t kTableNameAt = 4;
constexpr std::size_t kTableNameBytes = 16;
constexpr std::size_t kPagesPerBlockAt = 20;  // 16 bits
constexpr std::size_t kBlockSizeAt = 22;      // 16 bits, in bytes
constexpr std::size_t kProductionAt = 24;
constexpr std::size_t kTagEntriesAt = 25;
constexpr std::size_t kTagEntryLengthAt = 26;
constexpr std::size_t kTagsInUseAt = 28;  // 16 bits
constexpr std::size_t kPageCountAt = 32;  // pages in the file; covers the whole file
constexpr std::size_t kFirstFreePageAt = 36;
constexpr std::size_t kFreeBlocksAt = 40;
constexpr std::size_t kUpdatedAt = 44;  // year - 1900, month, day
constexpr std::uint32_t kHeaderPages = 4;
constexpr std::uint8_t kTagEntries = 48;
constexpr std::uint8_t kTagEntryLength = 32;

// Tag table entry, at kTagTableAt + 32 x n.
constexpr std::size_t kTagTableAt = 544;
constexpr std::size_t kTagHeaderPageAt = 0;
constexpr std::size_t kTagNameAt = 4;
constexpr std::size_t kTagNameBytes = 11;  // NUL-padded
constexpr std::size_t kTagKeyFormatAt = 15;
constexpr std::size_t kTagLinkAt = 19;
constexpr std::size_t kTagKeyTypeAt = 20;
constexpr std::uint8_t kTagLink = 0x02;

// Tag header, at its page x 512.
constexpr std::size_t kRootPageAt = 0;
constexpr std::size_t kKeyFormatAt = 8;
constexpr std::size_t kKeyTypeAt = 9;
constexpr std::size_t kTagFlagsAt = 11;
constexpr std::size_t kKeyLengthAt = 12;     // 16 bits
constexpr std::size_t kKeysPerBlockAt = 14;  // 16 bits
constexpr std::size_t kItemLengthAt = 18;    // 16 bits
constexpr std::size_t kExpressionAt = 24;    // NUL-terminated
constexpr std::size_t kExpressionBytes = 220;
constexpr std::uint8_t kKeyFormatNumeric = 0x10;
constexpr std::uint8_t kKeyTypeNumeric = 'N';
constexpr std::uint8_t kTagFlags = 0x1B;
constexpr std::uint32_t kTagHeaderPage = 4;
constexpr std::uint32_t kFirstNodePage = 6;

// B-tree node.
constexpr std::size_t kNodeKeyCountAt = 0;
constexpr std::size_t kNodeItemsAt = 8;
constexpr std::size_t kNumericKeyLength = 12;
constexpr std::size_t kNumericItemLength = 16;  // pointer + key
constexpr std::uint32_t kKeysPerBlock = 63;     // (1024 - 8 - 4) / 16

}  // namespace quex::xbase::mdx

#endif  // QUEX_XBASE_MDX_FORMAT_H
