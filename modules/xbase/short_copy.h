// short_copy.h: short texts into a record, without a call.
//
// Most texts put into a field, and every number's text, are a few to a few dozen bytes, where
// a call to memcpy costs more than the moves themselves. CopyShort writes exactly out[0, n);
// PutShortText exactly out[0, width).
#ifndef QUEX_XBASE_SHORT_COPY_H
#define QUEX_XBASE_SHORT_COPY_H

#include <cstddef>
#include <cstring>

#include "blank_fill.h"

namespace quex::xbase {

// Copies text[0, n) to out (the two may not overlap): up to 32 bytes in two overlapping moves
// of the largest size that fits, more by memcpy.
inline void CopyShort(char* out, const char* text, std::size_t n) {
    if (n > 32) {
        std::memcpy(out, text, n);
    } else if (n >= 16) {
        std::memcpy(out, text, 16);
        std::memcpy(out + n - 16, text + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(out, text, 8);
        std::memcpy(out + n - 8, text + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, text, 4);
        std::memcpy(out + n - 4, text + n - 4, 4);
    } else if (n >= 2) {
        std::memcpy(out, text, 2);
        std::memcpy(out + n - 2, text + n - 2, 2);
    } else if (n == 1) {
        *out = *text;
    }
}

// text[0, n) left-aligned in out[0, width), cut to the width, blanks after it.
inline void PutShortText(const char* text, std::size_t n, std::size_t width, char* out) {
    if (n > width) n = width;
    CopyShort(out, text, n);
    FillBlanks(out + n, width - n);
}

}  // namespace quex::xbase

#endif  // QUEX_XBASE_SHORT_COPY_H
