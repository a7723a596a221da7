// text_writer.h: the put primitive, which either counts or writes.
//
// A text is made in two passes over the same code. In the measure pass Put only adds each
// piece's length to the count; the caller then allocates a block of exactly count + 1 bytes and
// runs the emit pass over it, in which Put appends each piece. The emit pass never grows the
// block and never writes past it: the code that runs both passes must put the same pieces in
// each, and overflowed() and length() tell afterwards whether it did.
#ifndef QUEX_SQLGEN_TEXT_WRITER_H
#define QUEX_SQLGEN_TEXT_WRITER_H

#include <cstddef>
#include <string_view>

namespace quex::sqlgen {

enum class Pass { kMeasure, kEmit };

class TextWriter {
public:
    // A measure pass, counting from 0.
    TextWriter() = default;

    // An emit pass into block, which holds measured + 1 bytes and stays the caller's. The text
    // starts empty and is kept terminated after every piece.
    TextWriter(char* block, std::size_t measured) noexcept;

    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    bool measuring() const noexcept { return pass_ == Pass::kMeasure; }

    void Put(std::string_view piece) noexcept;
    void Put(char c) noexcept { Put(std::string_view(&c, 1)); }

    // Measure pass: the characters counted. Emit pass: the characters written so far.
    std::size_t length() const noexcept { return pass_ == Pass::kMeasure ? count_ : written_; }

    // Measure pass: the count no longer fits a size_t (no block could hold such a text).
    // Emit pass: a piece did not fit the block and was dropped (the passes disagreed).
    bool overflowed() const noexcept { return overflowed_; }

private:
    Pass pass_ = Pass::kMeasure;
    std::size_t count_ = 0;      // measure: running count; emit: the measured length
    std::size_t written_ = 0;    // emit only
    char* block_ = nullptr;      // emit only, not owned
    bool overflowed_ = false;
};

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_TEXT_WRITER_H
