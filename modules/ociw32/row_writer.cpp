// row_writer.cpp: the planned forms of a fetch call's columns, and their writing.
#include "row_writer.h"

#include <cstring>

#include "column_shape.h"
#include "format/date_time.h"

namespace ociw32 {

void RowWriter::Plan(const std::vector<Define>& defines,
                     const std::vector<ColumnConversion>& conversions, const DateFormat& dateFormat,
                     std::uint32_t rows) {
    dateFormat_ = &dateFormat;
    columns_.clear();
    bool sinks = rows <= kMaxSinkRows;
    if (sinks && indicatorSink_.size() < rows) {
        indicatorSink_.resize(rows);
        lengthSink_.resize(rows);
    }
    size_t defined = defines.size() < conversions.size() ? defines.size() : conversions.size();
    for (size_t k = 0; k < defined; ++k) {
        const Define& define = defines[k];
        if (!define.present) continue;
        const ColumnConversion& conversion = conversions[k];
        Column column;
        column.index = static_cast<int>(k);
        column.define = &define;
        column.conversion = &conversion;
        column.stride = static_cast<size_t>(define.length);
        column.data = define.buffer;
        column.indicators = define.indicators;
        column.lengths = define.returnedLengths;
        column.codes = define.returnCodes;
        if (sinks) {
            if (column.indicators == nullptr) column.indicators = indicatorSink_.data();
            if (column.lengths == nullptr) column.lengths = lengthSink_.data();
            if (column.codes == nullptr) column.codes = lengthSink_.data();
        }
        column.allArrays =
            column.indicators != nullptr && column.lengths != nullptr && column.codes != nullptr;
        bool text = define.externalType == 5 && conversion.charSize == 0;
        if (define.buffer == nullptr) {
            column.form = Form::kAny;
        } else if (define.externalType == 4 && define.length == 8) {
            column.form = Form::kFloat8;
        } else if (text && conversion.oracleType != oratype::kDate && define.length <= 65536) {
            // Shorter than its define, a text's length fits a returned length as it is.
            column.form = Form::kText;
        } else if (text && dateFormat.storedWriter().usable() && define.length >= 1 &&
                   dateFormat.MaxLength() <= static_cast<size_t>(define.length) - 1) {
            column.form = Form::kStoredDate;
        }
        columns_.push_back(column);
    }
}

// The planned form of one value; false, with nothing written, for a value of another form.
inline bool RowWriter::WriteCommon(const Column& column, sqlite3_value* value,
                                   std::uint32_t row) const {
    std::uint8_t* data = column.data + static_cast<size_t>(row) * column.stride;
    size_t length;
    switch (column.form) {
        case Form::kFloat8:
            length = StoreFloat8(value, data);
            if (length == 0) return false;
            break;
        case Form::kText:
            length = StoreFittingText(value, data, column.stride);
            if (length == 0) return false;
            break;
        case Form::kStoredDate: {
            if (sqlite3_value_type(value) != SQLITE_TEXT) return false;
            const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            if (static_cast<size_t>(sqlite3_value_bytes(value)) != kStoredDateLength) return false;
            // A text that is no valid date takes the general path, which refuses it.
            int month;
            if constexpr (kStoredWordsRead) {
                StoredWords words;
                if (!ReadStoredWords(text, &words)) return false;
                month = words.month();
            } else {
                DateTime date;
                if (!ParseStoredDate({text, kStoredDateLength}, &date)) return false;
                month = date.month;
            }
            length = dateFormat_->storedWriter().Write(text, month, reinterpret_cast<char*>(data));
            data[length] = 0;
            break;
        }
        default:
            return false;
    }
    // Every planned form is shorter than 65536 bytes.
    auto returned = static_cast<std::uint16_t>(length);
    if (column.allArrays) {
        column.indicators[row] = 0;
        column.lengths[row] = returned;
        column.codes[row] = ora::kSuccess;
        return true;
    }
    if (column.indicators != nullptr) column.indicators[row] = 0;
    if (column.lengths != nullptr) column.lengths[row] = returned;
    if (column.codes != nullptr) column.codes[row] = ora::kSuccess;
    return true;
}

OraCode RowWriter::Write(sqlite3_stmt* current, std::uint32_t row, bool* whole) const {
    *whole = true;
    OraCode rowCode = ora::kSuccess;
    for (const Column& column : columns_) {
        sqlite3_value* value = sqlite3_column_value(current, column.index);
        if (WriteCommon(column, value, row)) continue;
        OraCode code = WriteColumn(value, *column.conversion, *column.define, row, *dateFormat_);
        if (code == ora::kSuccess) continue;
        if (code == ora::kNullFetched || code == ora::kTruncated) {
            // As in WriteRow: without an indicator or a column code the fetch ends at the row.
            bool reported =
                column.define->indicators != nullptr || column.define->returnCodes != nullptr;
            if (!reported && rowCode == ora::kSuccess) rowCode = code;
        } else {
            *whole = false;
            return code;
        }
    }
    return rowCode;
}

}  // namespace ociw32
