// text_writer.cpp: counting and appending pieces.
#include "sqlgen/text_writer.h"

#include <cassert>
#include <cstring>
#include <limits>

namespace quex::sqlgen {

TextWriter::TextWriter(char* block, std::size_t measured) noexcept
    : pass_(Pass::kEmit), count_(measured), block_(block) {
    block_[0] = '\0';
}

void TextWriter::Put(std::string_view piece) noexcept {
    if (piece.empty()) return;
    if (pass_ == Pass::kMeasure) {
        if (count_ > std::numeric_limits<std::size_t>::max() - piece.size()) {
            overflowed_ = true;
            count_ = std::numeric_limits<std::size_t>::max();
            return;
        }
        count_ += piece.size();
        return;
    }
    // The measure pass sized the block for exactly these pieces; a piece that does not fit
    // means the two passes disagree, and it is dropped rather than written past the block.
    assert(piece.size() <= count_ - written_ && "emit pass outran the measured length");
    if (overflowed_ || piece.size() > count_ - written_) {
        overflowed_ = true;
        return;
    }
    std::memcpy(block_ + written_, piece.data(), piece.size());
    written_ += piece.size();
    block_[written_] = '\0';
}

}  // namespace quex::sqlgen
