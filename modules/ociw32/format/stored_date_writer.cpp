// stored_date_writer.cpp: building the pieces of a stored-date writer.
#include "format/stored_date_writer.h"

namespace ociw32 {

// Read four bytes at a time: DEC's fourth byte is the terminator.
const char StoredDateWriter::kAbbreviations[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

void StoredDateWriter::Add(size_t from, size_t count) {
    size_t end = length_ + count;
    if (refused_ || end > 255 - 4) {
        refused_ = true;
        return;
    }
    // The text's first four bytes are gathered one by one at the end, whichever piece they
    // belong to; a piece that ends past them is also a word.
    for (size_t i = length_; i < end && i < 4; ++i) {
        head_[i] = static_cast<std::uint8_t>(from + (i - length_));
    }
    headLength_ = static_cast<std::uint8_t>(end < 4 ? end : 4);
    if (end >= 4) {
        if (wordCount_ == kMaxPieces) {
            refused_ = true;
            return;
        }
        words_[wordCount_++] = {static_cast<std::uint8_t>(end - 4),
                                static_cast<std::uint8_t>(from + count - 4)};
    }
    length_ = static_cast<std::uint8_t>(end);
}

void StoredDateWriter::CopyStored(size_t from, size_t count) {
    if (count == 0 || count > 4 || from + count > kStoredDateLength) {
        refused_ = true;
        return;
    }
    Add(kStoredAt + from, count);
}

void StoredDateWriter::CopyMonthAbbreviation() { Add(kMonthAt, 3); }

void StoredDateWriter::CopyLiteral(std::string_view text) {
    // In pieces of at most four characters, as the words copy them.
    while (!text.empty()) {
        size_t count = text.size() < 4 ? text.size() : 4;
        if (literalCount_ + count > kMaxLiterals) {
            refused_ = true;
            return;
        }
        for (size_t i = 0; i < count; ++i) literals_[literalCount_ + i] = text[i];
        Add(kLiteralsAt + literalCount_, count);
        literalCount_ = static_cast<std::uint8_t>(literalCount_ + count);
        text.remove_prefix(count);
    }
}

}  // namespace ociw32
