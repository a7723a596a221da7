// file_bytes.h: the tests' own reading of the driver's files, byte by byte, by the published
// dBASE IV layouts and without any code of the driver: the data file's header and records,
// and a walk through a production index's tag.
#ifndef QUEX_TESTS_XBASE_FILE_BYTES_H
#define QUEX_TESTS_XBASE_FILE_BYTES_H

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace quex::test {

inline std::uint32_t Le16(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
}

inline std::uint32_t Le32(const std::string& b, std::size_t at) {
    return Le16(b, at) | (Le16(b, at + 2) << 16);
}

inline std::uint8_t Byte(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]);
}

struct DbfHeader {
    std::uint8_t version = 0;
    int year = 0, month = 0, day = 0;
    std::uint32_t count = 0;
    std::uint32_t headerLength = 0;
    std::uint32_t recordLength = 0;
    std::uint8_t productionIndex = 0;
    std::uint8_t language = 0;
};

inline DbfHeader ReadDbfHeader(const std::string& b) {
    DbfHeader h;
    h.version = Byte(b, 0);
    h.year = 1900 + Byte(b, 1);
    h.month = Byte(b, 2);
    h.day = Byte(b, 3);
    h.count = Le32(b, 4);
    h.headerLength = Le16(b, 8);
    h.recordLength = Le16(b, 10);
    h.productionIndex = Byte(b, 28);
    h.language = Byte(b, 29);
    return h;
}

// Record n (from 1) of a data file's bytes, deletion byte included.
inline std::string RecordBytes(const std::string& b, std::uint32_t n) {
    const DbfHeader h = ReadDbfHeader(b);
    return b.substr(h.headerLength + (n - 1) * h.recordLength, h.recordLength);
}

// The number a 12-byte numeric key holds, as decimal text ("0", "100", "-2.5"): byte 0 is
// 0x34 plus the digits before the point, byte 1 the digit count << 2 | 1 (0x80 negative),
// then packed BCD digits.
inline std::string DecodeNumericKey(const std::array<std::uint8_t, 12>& k) {
    const int before = static_cast<int>(k[0]) - 0x34;
    const int count = (k[1] >> 2) & 0x1F;
    std::string digits;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t b = k[2 + i / 2];
        digits += static_cast<char>('0' + (i % 2 == 0 ? b >> 4 : b & 0x0F));
    }
    if (count == 0) return "0";
    std::string text;
    if (before >= count) {
        text = digits + std::string(static_cast<std::size_t>(before - count), '0');
    } else if (before > 0) {
        text = digits.substr(0, static_cast<std::size_t>(before)) + "." +
               digits.substr(static_cast<std::size_t>(before));
    } else {
        text = "0." + std::string(static_cast<std::size_t>(-before), '0') + digits;
    }
    return (k[1] & 0x80) ? "-" + text : text;
}

struct IndexEntry {
    std::uint32_t record = 0;
    std::array<std::uint8_t, 12> key{};
};

struct IndexWalk {
    std::string problem;  // empty when the file and its tree follow the layout
    std::vector<IndexEntry> entries;
    int depth = 0;
    std::uint32_t nodes = 0;
};

// Walks the tag named tag of an .mdx file's bytes: the file header (block size, pages per
// block, page count covering the file), the tag table at 544, the tag header (key format
// 0x10, type 'N', key length 12, item length 16, the key expression) and every node: 32-bit
// key count, items of 16 bytes from +8, a leaf when the value after its last item is 0, and in
// an interior node key i equal to the highest key of child i.
inline IndexWalk WalkIndex(const std::string& b, const std::string& tag,
                           const std::string& expression) {
    IndexWalk w;
    if (b.size() < 2048) {
        w.problem = "shorter than the four header pages";
        return w;
    }
    const std::uint32_t pagesPerBlock = Le16(b, 20);
    const std::uint32_t blockSize = Le16(b, 22);
    if (Byte(b, 0) != 2 || blockSize != 1024 || pagesPerBlock != 2 || Byte(b, 24) != 1 ||
        Byte(b, 25) != 48 || Byte(b, 26) != 32) {
        w.problem = "file header fields";
        return w;
    }
    if (static_cast<std::uint64_t>(Le32(b, 32)) * 512 != b.size()) {
        w.problem = "page count does not cover the file";
        return w;
    }
    std::size_t entry = 0;
    for (std::uint32_t i = 0; i < Le16(b, 28) && entry == 0; ++i) {
        const std::size_t at = 544 + 32 * i;
        if (std::string(b.c_str() + at + 4) == tag) entry = at;
    }
    if (entry == 0) {
        w.problem = "no tag " + tag;
        return w;
    }
    if (Byte(b, entry + 15) != 0x10 || Byte(b, entry + 19) != 0x02 || Byte(b, entry + 20) != 'N') {
        w.problem = "tag table entry fields";
        return w;
    }
    const std::size_t th = static_cast<std::size_t>(Le32(b, entry)) * 512;
    if (th + 512 > b.size() || Byte(b, th + 8) != 0x10 || Byte(b, th + 9) != 'N' ||
        Byte(b, th + 11) != 0x1B || Le16(b, th + 12) != 12 || Le16(b, th + 18) != 16 ||
        std::string(b.c_str() + th + 24) != expression) {
        w.problem = "tag header fields";
        return w;
    }
    const std::uint32_t keysPerBlock = Le16(b, th + 14);
    std::set<std::uint32_t> seen;

    // Returns false on a problem; highest receives the subtree's highest key.
    struct Walker {
        const std::string& b;
        IndexWalk& w;
        std::set<std::uint32_t>& seen;
        std::uint32_t keysPerBlock;
        std::uint32_t pagesPerBlock;
        bool Node(std::uint32_t page, int depth, std::array<std::uint8_t, 12>* highest) {
            if (depth > w.depth) w.depth = depth;
            const std::size_t at = static_cast<std::size_t>(page) * 512;
            if (page < 4 || page % pagesPerBlock != 0 || at + 1024 > b.size() || depth > 20 ||
                !seen.insert(page).second) {
                w.problem = "node page " + std::to_string(page);
                return false;
            }
            ++w.nodes;
            const std::uint32_t count = Le32(b, at);
            if (count > keysPerBlock) {
                w.problem = "node overflows";
                return false;
            }
            auto key = [&](std::uint32_t i) {
                std::array<std::uint8_t, 12> k;
                for (int j = 0; j < 12; ++j) k[j] = Byte(b, at + 8 + 16 * i + 4 + j);
                return k;
            };
            if (Le32(b, at + 8 + 16 * count) == 0) {
                for (std::uint32_t i = 0; i < count; ++i) {
                    w.entries.push_back(IndexEntry{Le32(b, at + 8 + 16 * i), key(i)});
                }
                if (count > 0) *highest = key(count - 1);
                return true;
            }
            for (std::uint32_t i = 0; i <= count; ++i) {
                std::array<std::uint8_t, 12> child{};
                if (!Node(Le32(b, at + 8 + 16 * i), depth + 1, &child)) return false;
                if (i < count && child != key(i)) {
                    w.problem = "interior key is not the highest of its child";
                    return false;
                }
                if (i == count) *highest = child;
            }
            return true;
        }
    };
    Walker walker{b, w, seen, keysPerBlock, pagesPerBlock};
    std::array<std::uint8_t, 12> highest{};
    walker.Node(Le32(b, th), 1, &highest);
    return w;
}

}  // namespace quex::test

#endif  // QUEX_TESTS_XBASE_FILE_BYTES_H
