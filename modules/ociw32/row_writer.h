// row_writer.h: the array fetch's writer of the current row into the host's defines, with the
// form of each column chosen once per fetch call.
//
// WriteRow (value_writer.h) works out for every value which conversion it takes. A fetch call
// writes all its rows into the same defines under the same date format, so this writer decides
// once per column which common form the column's values may take: a number into an 8-byte
// float, a text that fits a terminated text, a DATE as a terminated text in a model that the
// stored text can be copied into (stored_date_writer.h). Each value of such a form is written
// in a few steps; any other value (a null, a text that does not fit, a date in another form, a
// number where a text was expected) goes to WriteColumn. What lands in the buffers, the
// indicators, the lengths and the codes, and what Write returns, are WriteRow's, value by value.
#ifndef OCIW32_ROW_WRITER_H
#define OCIW32_ROW_WRITER_H

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/date_format.h"
#include "oracle_errors.h"
#include "value_writer.h"

namespace ociw32 {

class RowWriter {
public:
    // Chooses the columns' forms for Writes of rows below `rows`. The defines, conversions and
    // format must stay as they are (and alive) until the last Write of this plan.
    void Plan(const std::vector<Define>& defines, const std::vector<ColumnConversion>& conversions,
              const DateFormat& dateFormat, std::uint32_t rows);

    // Writes the current row of `current` into row `row` of the defines; returns and sets
    // *whole as WriteRow does.
    OraCode Write(sqlite3_stmt* current, std::uint32_t row, bool* whole) const;

private:
    enum class Form : std::uint8_t { kFloat8, kText, kStoredDate, kAny };
    struct Column {
        Form form = Form::kAny;
        int index = 0;
        std::size_t stride = 0;  // the define's length: bytes per row
        std::uint8_t* data = nullptr;
        std::int16_t* indicators = nullptr;
        std::uint16_t* lengths = nullptr;
        std::uint16_t* codes = nullptr;
        // The indicators, lengths and codes are all arrays (the define's, or the sinks for those
        // it has none of) that take a value of every row.
        bool allArrays = false;
        const Define* define = nullptr;
        const ColumnConversion* conversion = nullptr;
    };

    // Taken into Write, its one caller, whatever its size: it runs for every value fetched.
    [[gnu::always_inline]] bool WriteCommon(const Column& column, sqlite3_value* value,
                                            std::uint32_t row) const;

    // Up to this many rows a define without indicators, lengths or codes has its planned
    // values of them stored into a sink, which nothing reads, rather than checked for.
    static constexpr std::uint32_t kMaxSinkRows = 4096;

    std::vector<Column> columns_;
    const DateFormat* dateFormat_ = nullptr;
    std::vector<std::int16_t> indicatorSink_;
    std::vector<std::uint16_t> lengthSink_;
};

}  // namespace ociw32

#endif  // OCIW32_ROW_WRITER_H
