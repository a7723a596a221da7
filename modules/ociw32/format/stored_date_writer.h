// stored_date_writer.h: a date format model written straight from the stored text of a date.
//
// A fetched DATE arrives as its stored text 'YYYY-MM-DD HH:MM:SS' (date_time.h), whose digits
// are already those that the common models write: DD, MM, YY, RR, YYYY, RRRR, HH24, MI and SS
// of a valid date are the stored digits at fixed places, MON in capitals is the month's
// abbreviation, and literals are themselves. For a model made only of such pieces the writer
// copies them in the model's order, which is the text DateFormat::Format writes for the same
// date. The model's compiler (date_format.cpp) says which pieces its elements are, or refuses
// the writer for a model that has any other element; such a model is written by Format alone.
#ifndef OCIW32_STORED_DATE_WRITER_H
#define OCIW32_STORED_DATE_WRITER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "format/date_time.h"

namespace ociw32 {

class StoredDateWriter {
public:
    // Building, in the model's order. A writer that was refused, or whose pieces would not
    // fit what it keeps, stays unusable.
    void CopyStored(size_t from, size_t count);  // stored characters [from, from + count)
    void CopyMonthAbbreviation();                // JAN ... DEC
    void CopyLiteral(std::string_view text);
    void Refuse() { refused_ = true; }

    bool usable() const { return !refused_; }

    // Writes the valid date of the kStoredDateLength characters at `stored`, whose month is
    // `month`, into out, which has room for the model's longest text; returns the length, no
    // terminator. Only for a usable writer.
    size_t Write(const char* stored, int month, char* out) const {
        // Every piece's source, each with room before it for a four-byte read.
        char source[kSourceSize];
        std::memset(source, 0, kStoredAt);
        std::memcpy(source + kStoredAt, stored, 16);
        std::memcpy(source + kStoredAt + 15, stored + 15, 4);
        std::memcpy(source + kMonthAt, kAbbreviations + 3 * (month - 1), 4);
        std::memcpy(source + kLiteralsAt, literals_.data(), kMaxLiterals);
        // The last piece first, each as the four bytes that end where it ends: the bytes it
        // writes before its start belong to earlier pieces, which are written after it. The
        // first four bytes, where a word could start before the text, are gathered last.
        for (std::uint8_t k = wordCount_; k-- > 0;) {
            std::memcpy(out + words_[k].to, source + words_[k].from, 4);
        }
        if (headLength_ == 4) {
            out[0] = source[head_[0]];
            out[1] = source[head_[1]];
            out[2] = source[head_[2]];
            out[3] = source[head_[3]];
        } else {
            for (std::uint8_t i = 0; i < headLength_; ++i) out[i] = source[head_[i]];
        }
        return length_;
    }

private:
    struct Word {
        std::uint8_t to = 0;    // where its four bytes start in the text
        std::uint8_t from = 0;  // and in the sources
    };
    static constexpr size_t kMaxPieces = 24;
    static constexpr size_t kMaxLiterals = 48;
    static constexpr size_t kStoredAt = 4;
    static constexpr size_t kMonthAt = kStoredAt + kStoredDateLength;
    static constexpr size_t kLiteralsAt = kMonthAt + 4;
    static constexpr size_t kSourceSize = kLiteralsAt + kMaxLiterals;
    static const char kAbbreviations[];

    // A piece of `count` characters at `from` in the sources.
    void Add(size_t from, size_t count);

    std::array<Word, kMaxPieces> words_{};
    std::array<std::uint8_t, 4> head_{};  // sources of the text's first four bytes
    std::array<char, kMaxLiterals> literals_{};
    std::uint8_t wordCount_ = 0;
    std::uint8_t headLength_ = 0;
    std::uint8_t literalCount_ = 0;
    std::uint8_t length_ = 0;
    bool refused_ = false;
};

}  // namespace ociw32

#endif  // OCIW32_STORED_DATE_WRITER_H
