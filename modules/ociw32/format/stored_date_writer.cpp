// stored_date_writer.cpp: building the pieces of a stored-date writer.
#include "format/stored_date_writer.h"

namespace ociw32 {

const char StoredDateWriter::kAbbreviations[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

void StoredDateWriter::Add(std::uint8_t from, std::uint8_t count) {
    if (pieceCount_ == kMaxPieces) {
        refused_ = true;
        return;
    }
    pieces_[pieceCount_++] = {from, count};
}

void StoredDateWriter::CopyStored(size_t from, size_t count) {
    if (count == 0 || count > 4 || from + count > kStoredDateLength) {
        refused_ = true;
        return;
    }
    Add(static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(count));
}

void StoredDateWriter::CopyMonthAbbreviation() { Add(kMonth, 3); }

void StoredDateWriter::CopyLiteral(std::string_view text) {
    // Kept in pieces of up to four characters, as Write copies them.
    while (!text.empty()) {
        size_t count = text.size() < 4 ? text.size() : 4;
        if (literalCount_ + count > kMaxLiterals) {
            refused_ = true;
            return;
        }
        for (size_t i = 0; i < count; ++i) literals_[literalCount_ + i] = text[i];
        Add(static_cast<std::uint8_t>(kLiteral + literalCount_), static_cast<std::uint8_t>(count));
        literalCount_ = static_cast<std::uint8_t>(literalCount_ + count);
        text.remove_prefix(count);
    }
}

}  // namespace ociw32
