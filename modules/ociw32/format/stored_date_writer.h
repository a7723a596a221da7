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

    // Writes the date read from the kStoredDateLength characters at `stored` (ParseStoredDate
    // gave `parsed` for them) into out, which has room for the model's longest text; returns
    // the length, no terminator. Only for a usable writer.
    size_t Write(const char* stored, const DateTime& parsed, char* out) const {
        size_t length = 0;
        for (std::uint8_t k = 0; k < pieceCount_; ++k) {
            Piece piece = pieces_[k];
            const char* from = piece.from < kMonth    ? stored + piece.from
                               : piece.from == kMonth ? kAbbreviations + 3 * (parsed.month - 1)
                                                      : literals_.data() + (piece.from - kLiteral);
            char* at = out + length;
            // Pieces are one to four characters: fixed-size copies rather than a call.
            switch (piece.count) {
                case 1:
                    at[0] = from[0];
                    break;
                case 2:
                    at[0] = from[0];
                    at[1] = from[1];
                    break;
                case 3:
                    at[0] = from[0];
                    at[1] = from[1];
                    at[2] = from[2];
                    break;
                default:
                    at[0] = from[0];
                    at[1] = from[1];
                    at[2] = from[2];
                    at[3] = from[3];
                    break;
            }
            length += piece.count;
        }
        return length;
    }

private:
    struct Piece {
        std::uint8_t from = 0;  // < kMonth: stored text; kMonth; >= kLiteral: literals_
        std::uint8_t count = 0;
    };
    static constexpr std::uint8_t kMonth = 32;
    static constexpr std::uint8_t kLiteral = 64;
    static constexpr size_t kMaxPieces = 24;
    static constexpr size_t kMaxLiterals = 48;
    static const char kAbbreviations[];

    void Add(std::uint8_t from, std::uint8_t count);

    std::array<Piece, kMaxPieces> pieces_{};
    std::array<char, kMaxLiterals> literals_{};
    std::uint8_t pieceCount_ = 0;
    std::uint8_t literalCount_ = 0;
    bool refused_ = false;
};

}  // namespace ociw32

#endif  // OCIW32_STORED_DATE_WRITER_H
