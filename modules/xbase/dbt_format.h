// dbt_format.h: the dBASE IV memo file (.dbt) as this driver writes and reads it.
//
//   block 0     the header: the next free block, the table's name and the block length
//   block n     a memo starts on a block boundary: FF FF 08 00, a 32-bit length that counts
//               these 8 bytes and the data, then the data; it takes as many whole blocks as
//               it needs. The driver ends the data with one 0x1F byte inside the memo's last
//               block (outside the counted length), which readers that count the length
//               without the 8 header bytes take as the end of the memo.
//
// A data file refers to a memo by its first block number, written in 10 characters. Memo
// files of dBASE III (tables with version 0x83) have no block header: a memo runs until its
// first 0x1A byte. The driver reads both and writes dBASE IV memos only.
#ifndef QUEX_XBASE_DBT_FORMAT_H
#define QUEX_XBASE_DBT_FORMAT_H

#include <cstddef>
#include <cstdint>

namespace quex::xbase::dbt {

constexpr std::uint32_t kBlockSize = 512;

// Header, block 0.
constexpr std::size_t kNextFreeBlockAt = 0;
constexpr std::size_t kTableNameAt = 8;  // 8 bytes, NUL-padded
constexpr std::size_t kTableNameBytes = 8;
constexpr std::size_t kBlockLengthAt = 20;  // 16 bits

// Memo block header.
constexpr std::uint8_t kMemoSignature[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr std::size_t kMemoHeaderSize = 8;
constexpr std::size_t kMemoLengthAt = 4;  // counts the 8 header bytes too

constexpr std::uint8_t kDataEnd = 0x1F;        // written after the data of a dBASE IV memo
constexpr std::uint8_t kDbase3MemoEnd = 0x1A;  // ends a dBASE III memo

// Block sizes this driver accepts when it reads a memo file.
constexpr std::uint32_t kMaxBlockSize = 32768;

}  // namespace quex::xbase::dbt

#endif  // QUEX_XBASE_DBT_FORMAT_H
