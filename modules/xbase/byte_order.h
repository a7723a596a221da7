// byte_order.h: little-endian loads and stores on byte buffers.
//
// Every integer in the dBASE files is little-endian whatever the machine; these helpers read
// and write them a byte at a time, so they need no alignment and no knowledge of the host.
#ifndef QUEX_XBASE_BYTE_ORDER_H
#define QUEX_XBASE_BYTE_ORDER_H

#include <cstdint>

namespace quex::xbase {

inline std::uint16_t Load16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t Load32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void Store16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Store32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace quex::xbase

#endif  // QUEX_XBASE_BYTE_ORDER_H
