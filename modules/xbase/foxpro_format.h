// foxpro_format.h: FoxPro and Visual FoxPro tables and their .fpt memo files, as this driver
// reads them (it writes dBASE IV only).
//
// Data file: the dBASE header and 32-byte field descriptors; Visual FoxPro headers end with
// 263 bytes (the database container's path) after the 0x0D that ends the descriptors, which
// the header length counts. Descriptor byte 18 holds field flags. Field types beyond dBASE's:
//   I  32-bit signed integer, little-endian, width 4
//   Y  currency: 64-bit signed integer of ten-thousandths, little-endian, width 8
//   T  date and time: 32-bit Julian day number, then 32-bit milliseconds since midnight
//   B  (Visual FoxPro) 8-byte IEEE double; M, G and P there are 32-bit block numbers (width 4)
//   V, Q  variable-length text and bytes: a field that is not full holds its length in its
//         last byte, as its bit in the null flags says
//   0  "_NullFlags", a system field of bits: one per variable-length field (set when the
//      field is not full), then one per nullable field (set when its value is null), in field
//      order, from the lowest bit of the field's first byte on
//
// FoxBASE tables (0xFB) keep their memos in an .fpt or in a dBASE III .dbt.
//
// Memo file (.fpt), big-endian: bytes 0-3 the next free block, 6-7 the block size. A memo
// starts at its block: a 32-bit type (0 a picture, 1 text, 2 an object), a 32-bit length of the
// data, then the data.
#ifndef QUEX_XBASE_FOXPRO_FORMAT_H
#define QUEX_XBASE_FOXPRO_FORMAT_H

#include <cstddef>
#include <cstdint>

namespace quex::xbase::fpt {

// Version bytes of FoxPro and Visual FoxPro tables.
constexpr std::uint8_t kVisualFoxPro = 0x30;
constexpr std::uint8_t kVisualFoxProAutoIncrement = 0x31;
constexpr std::uint8_t kVisualFoxProVarchar = 0x32;
constexpr std::uint8_t kFoxProMemo = 0xF5;
constexpr std::uint8_t kFoxBaseMemo = 0xFB;

constexpr bool IsFoxPro(std::uint8_t version) {
    return version == kVisualFoxPro || version == kVisualFoxProAutoIncrement ||
           version == kVisualFoxProVarchar || version == kFoxProMemo || version == kFoxBaseMemo;
}
constexpr bool IsVisualFoxPro(std::uint8_t version) {
    return version == kVisualFoxPro || version == kVisualFoxProAutoIncrement ||
           version == kVisualFoxProVarchar;
}

// Field descriptor.
constexpr std::size_t kFieldFlagsAt = 18;
constexpr std::uint8_t kFieldSystem = 0x01;
constexpr std::uint8_t kFieldNullable = 0x02;
constexpr char kNullFlagsType = '0';

// Memo file header.
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kBlockSizeAt = 6;  // 16 bits, big-endian
constexpr std::size_t kMemoHeaderSize = 8;
constexpr std::size_t kMemoLengthAt = 4;  // 32 bits, big-endian

// A date and time whose Julian day is 0 holds no date.
constexpr std::uint32_t kNoDate = 0;

}  // namespace quex::xbase::fpt

#endif  // QUEX_XBASE_FOXPRO_FORMAT_H
