// area_layout.h: the client's fields in the host's 64-byte cursor and login areas (the first
// two are those of the call interface, oci7.h).
//
//   offset  width  field
//   4       4      rows processed by the statement (cursor area only)
//   12      2      return code of the last operation, unsigned
//   40      4      the tag 'Q' 'O' 'C' 'U' (cursor) or 'Q' 'O' 'L' 'O' (login)
//   44      4      the handle of the client's state (handle_registry.h)
// Fields are little-endian. Every other byte is left as the host wrote it. A byte copy of an
// area carries the tag and handle, and so drives the same state.
#ifndef OCIW32_AREA_LAYOUT_H
#define OCIW32_AREA_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ociw32/oci7.h"

namespace ociw32::area {

constexpr size_t kSize = OCI7_AREA_SIZE;
constexpr size_t kRowsProcessed = OCI7_ROWS_PROCESSED_OFFSET;
constexpr size_t kReturnCode = OCI7_RETURN_CODE_OFFSET;
constexpr size_t kTag = 40;
constexpr size_t kHandle = 44;

constexpr std::uint32_t kCursorTag = 0x55434F51;  // "QOCU"
constexpr std::uint32_t kLoginTag = 0x4F4C4F51;   // "QOLO"

inline std::uint32_t Read32(const void* areaBytes, size_t offset) {
    std::uint32_t value;
    std::memcpy(&value, static_cast<const std::uint8_t*>(areaBytes) + offset, sizeof value);
    return value;
}

inline void Write32(void* areaBytes, size_t offset, std::uint32_t value) {
    std::memcpy(static_cast<std::uint8_t*>(areaBytes) + offset, &value, sizeof value);
}

inline void Write16(void* areaBytes, size_t offset, std::uint16_t value) {
    std::memcpy(static_cast<std::uint8_t*>(areaBytes) + offset, &value, sizeof value);
}

inline void WriteReturnCode(void* areaBytes, std::uint16_t code) {
    Write16(areaBytes, kReturnCode, code);
}

}  // namespace ociw32::area

#endif  // OCIW32_AREA_LAYOUT_H
