// blank_fill.h: blanks into a short stretch of a record, without a call.
//
// Fields are padded with blanks on every put, most by a few bytes, where a call to memset
// costs more than the stores themselves. FillBlanks writes exactly out[0, n).
#ifndef QUEX_XBASE_BLANK_FILL_H
#define QUEX_XBASE_BLANK_FILL_H

#include <cstddef>
#include <cstring>

namespace quex::xbase {

inline void FillBlanks(char* out, std::size_t n) {
    static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    if (n >= 8) {
        // Whole words, the last one ending at n and overlapping the one before.
        for (std::size_t i = 0; i + 8 < n; i += 8) std::memcpy(out + i, kBlanks, 8);
        std::memcpy(out + n - 8, kBlanks, 8);
    } else if (n >= 4) {
        std::memcpy(out, kBlanks, 4);
        std::memcpy(out + n - 4, kBlanks, 4);
    } else if (n >= 2) {
        std::memcpy(out, kBlanks, 2);
        std::memcpy(out + n - 2, kBlanks, 2);
    } else if (n == 1) {
        *out = ' ';
    }
}

}  // namespace quex::xbase

#endif  // QUEX_XBASE_BLANK_FILL_H
