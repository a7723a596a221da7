// dbf_format.h: the dBASE IV data file (.dbf) as this driver writes and reads it.
//
//   header      32 bytes: version, date of last update, record count, header length, record
//               length, production-index flag, language driver
//   descriptors 32 bytes per field: name, type letter, width, decimals, index-tag flag
//   terminator  0x0D
//   records     record length bytes each: a deletion byte (' ' live, '*' deleted), then the
//               fields as text in descriptor order
//   end of file 0x1A
//
// All integers are little-endian. The header length is 32 + 32 x fields + 1 and the record
// length 1 + the sum of the widths; readers take the field count from the header length.
#ifndef QUEX_XBASE_DBF_FORMAT_H
#define QUEX_XBASE_DBF_FORMAT_H

#include <cstddef>
#include <cstdint>

namespace quex::xbase::dbf {

// Version byte. The low three bits are 3 for every dBASE III and IV table.
constexpr std::uint8_t kVersionNoMemo = 0x03;
constexpr std::uint8_t kVersionWithMemo = 0x8B;    // dBASE IV with a .dbt memo file
constexpr std::uint8_t kVersionDbase3Memo = 0x83;  // dBASE III with a .dbt memo file
constexpr std::uint8_t kVersionFamilyMask = 0x07;
constexpr std::uint8_t kVersionFamily = 0x03;

// Offsets in the fixed header.
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kVersionAt = 0;
constexpr std::size_t kDateAt = 1;  // year - 1900, month, day
constexpr std::size_t kRecordCountAt = 4;
constexpr std::size_t kHeaderLengthAt = 8;
constexpr std::size_t kRecordLengthAt = 10;
constexpr std::size_t kProductionIndexAt = 28;  // 1 when a production .mdx belongs to the table
constexpr std::size_t kLanguageDriverAt = 29;

// Windows ANSI (code page 1252): the texts of the library are single-byte ANSI.
constexpr std::uint8_t kLanguageDriverAnsi = 0x57;

// A field descriptor.
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kNameAt = 0;
constexpr std::size_t kNameBytes = 11;  // NUL-padded, at most 10 characters
constexpr std::size_t kTypeAt = 11;
constexpr std::size_t kWidthAt = 16;
constexpr std::size_t kDecimalsAt = 17;
constexpr std::size_t kIndexFlagAt = 31;  // 1 when the field has a tag in the production index

constexpr std::uint8_t kHeaderTerminator = 0x0D;
constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr std::uint8_t kLiveRecord = ' ';
constexpr std::uint8_t kDeletedRecord = '*';

constexpr int kMaxNameLength = 10;
constexpr int kMaxCharWidth = 254;
constexpr int kMaxNumericWidth = 20;
constexpr int kMaxDecimals = 15;
constexpr int kMemoWidth = 10;  // a block number right-aligned in 10 characters
constexpr int kDateWidth = 8;   // YYYYMMDD
constexpr int kLogicalWidth = 1;

// The header length field is 16 bits: (65535 - 33) / 32 fields at most.
constexpr int kMaxFields = 2046;
constexpr int kMaxRecordLength = 65535;

constexpr std::uint32_t HeaderLength(int fields) {
    return static_cast<std::uint32_t>(kHeaderSize + kDescriptorSize * fields + 1);
}

}  // namespace quex::xbase::dbf

#endif  // QUEX_XBASE_DBF_FORMAT_H
