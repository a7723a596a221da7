// foxpro_bytes.h: FoxPro and Visual FoxPro tables and .fpt memo files built byte by byte from
// the published layouts, without any code of the driver, for tests and the fuzz target's seeds.
#ifndef QUEX_TESTS_XBASE_FOXPRO_BYTES_H
#define QUEX_TESTS_XBASE_FOXPRO_BYTES_H

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace quex::test {

inline void Put32(std::string* b, std::size_t at, std::uint32_t v, bool bigEndian = false) {
    for (int i = 0; i < 4; ++i) {
        (*b)[at + static_cast<std::size_t>(i)] =
            static_cast<char>(v >> (bigEndian ? 24 - 8 * i : 8 * i));
    }
}

struct FoxField {
    const char* name;
    char type;
    int width;
    int decimals;
    std::uint8_t flags;
};

// A FoxPro table's bytes: header, descriptors, 0x0D, the backlink of Visual FoxPro, records.
inline std::string FoxProTable(std::uint8_t version, const std::vector<FoxField>& fields,
                               const std::vector<std::string>& records) {
    const bool visual = (version & 0xF0) == 0x30;
    const std::size_t headerLength = 32 + 32 * fields.size() + 1 + (visual ? 263 : 0);
    std::size_t recordLength = 1;
    for (const FoxField& f : fields) recordLength += static_cast<std::size_t>(f.width);
    std::string b(headerLength, '\0');
    b[0] = static_cast<char>(version);
    b[1] = 124;
    b[2] = 1;
    b[3] = 1;
    Put32(&b, 4, static_cast<std::uint32_t>(records.size()));
    b[8] = static_cast<char>(headerLength & 0xFF);
    b[9] = static_cast<char>(headerLength >> 8);
    b[10] = static_cast<char>(recordLength & 0xFF);
    b[11] = static_cast<char>(recordLength >> 8);
    b[29] = 0x03;
    std::size_t offset = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t d = 32 + 32 * i;
        std::memcpy(&b[d], fields[i].name, std::strlen(fields[i].name));
        b[d + 11] = fields[i].type;
        Put32(&b, d + 12, static_cast<std::uint32_t>(offset));
        b[d + 16] = static_cast<char>(fields[i].width);
        b[d + 17] = static_cast<char>(fields[i].decimals);
        b[d + 18] = static_cast<char>(fields[i].flags);
        offset += static_cast<std::size_t>(fields[i].width);
    }
    b[32 + 32 * fields.size()] = 0x0D;
    for (const std::string& r : records) b += r.substr(0, recordLength);
    return b + "\x1a";
}

// An .fpt file with 64-byte blocks holding the memos, which start at block 8.
inline std::string FoxProMemos(const std::vector<std::pair<std::uint32_t, std::string>>& memos) {
    std::string b(512, '\0');
    b[7] = 64;
    for (const auto& [type, data] : memos) {
        std::string memo(8, '\0');
        Put32(&memo, 0, type, true);
        Put32(&memo, 4, static_cast<std::uint32_t>(data.size()), true);
        memo += data;
        memo.resize((memo.size() + 63) / 64 * 64, '\0');
        b += memo;
    }
    Put32(&b, 0, static_cast<std::uint32_t>(b.size() / 64), true);
    return b;
}

inline std::string Le(std::uint64_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
    return out;
}

inline std::string Padded(const std::string& text, int width) {
    std::string out = text.substr(0, static_cast<std::size_t>(width));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

}  // namespace quex::test

#endif  // QUEX_TESTS_XBASE_FOXPRO_BYTES_H
