// value_writer.h: one column value of the current SQLite row into the host's define buffers.
//
// The external types and what each takes (the conversions of an Oracle 7 client):
//   3  integer of 1, 2, 4 or 8 bytes: numbers rounded, numeric texts read (else 1722), a value
//      that does not fit is 1455;
//   4  floating point of 4 or 8 bytes;
//   5  terminated text: numbers in Oracle's form, dates in the session's format, CHAR padded to
//      its size, RAW as hexadecimal; at most length - 1 characters and the terminator;
//   8  long: the same characters without a terminator, at most length bytes;
//   24 long raw: the bytes of a RAW or text value.
// A DATE does not convert to a number or to raw bytes (932). A NULL and an empty text (Oracle
// has none) set the indicator to -1 and the column code to 1405; a cut value sets the indicator
// to its full length (-2 above 32767) and the column code to 1406; a whole value 0 and 0.
#ifndef OCIW32_VALUE_WRITER_H
#define OCIW32_VALUE_WRITER_H

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "format/date_format.h"
#include "oracle_errors.h"

namespace ociw32 {

// The host's output of one select item, as odefin gave it. The host owns every array and keeps
// it alive until the next define or parse of the cursor.
struct Define {
    bool present = false;
    std::uint8_t* buffer = nullptr;
    int length = 0;  // bytes per row
    int externalType = 0;
    std::int16_t* indicators = nullptr;
    std::uint16_t* returnedLengths = nullptr;
    std::uint16_t* returnCodes = nullptr;
};

// What the conversions need of the column's describe.
struct ColumnConversion {
    std::int16_t oracleType = 0;
    std::int32_t charSize = 0;  // CHAR(n): values are padded to n
};

// Whether an external type is one the client converts to.
bool SupportedExternalType(int type);

// What the cursor knows when a define comes: whether a statement is parsed and prepared, and
// for a prepared one whether it is a query and how many items it selects.
struct DefineTarget {
    bool parsed = false;
    bool prepared = false;
    bool query = false;
    int columns = 0;
};

// Keeps define as the define of select item `position` (1-based) in *defines, as odefin does:
// 1002 before a parse, 1007 for a position not in the select list, 1460 for a type the
// client does not convert to or a negative length. 0 when kept.
OraCode StoreDefine(const DefineTarget& target, int position, const Define& define,
                    std::vector<Define>* defines);

// Writes a column value of the current row (sqlite3_column_value: the caller's connection is
// used by one thread only, which is what reading such a value needs) into row `row` of define.
// Returns 0, 1405 (null) and 1406 (cut), which the indicators and column codes also carry, or a
// conversion failure (1722, 932, 1455, 1460) that leaves the row's slot unchanged.
OraCode WriteColumn(sqlite3_value* value, const ColumnConversion& conversion, const Define& define,
                    std::uint32_t row, const DateFormat& dateFormat);

// The two forms of nearly every fetched value, as WriteColumn writes them; the planned row
// writer (row_writer.h) takes them too. Each writes the value at data and returns its length,
// or returns 0 and writes nothing for a value of another form:
// a stored number (integer or real) as an 8-byte float;
inline size_t StoreFloat8(sqlite3_value* value, std::uint8_t* data) {
    double real;
    switch (sqlite3_value_type(value)) {
        case SQLITE_FLOAT:
            real = sqlite3_value_double(value);
            break;
        case SQLITE_INTEGER:
            real = static_cast<double>(sqlite3_value_int64(value));
            break;
        default:
            return 0;
    }
    std::memcpy(data, &real, sizeof real);
    return sizeof real;
}
// a stored text as it is, terminated within `room` bytes (an empty text is a null, and one
// without room for its terminator is cut: neither is this form).
inline size_t StoreFittingText(sqlite3_value* value, std::uint8_t* data, size_t room) {
    if (sqlite3_value_type(value) != SQLITE_TEXT) return 0;
    const auto* text = sqlite3_value_text(value);
    const auto bytes = static_cast<size_t>(sqlite3_value_bytes(value));
    if (bytes == 0 || bytes >= room) return 0;
    std::memcpy(data, text, bytes);
    data[bytes] = 0;
    return bytes;
}

// The value as characters (dates in dateFormat, CHAR padded, RAW as hex) or as bytes (raw:
// blobs and texts as they are), for the long-piece fetch. False for a DATE or a number asked
// for as bytes.
bool ValueForPieces(sqlite3_value* value, const ColumnConversion& conversion, bool raw,
                    const DateFormat& dateFormat, std::string* out, bool* isNull);

// Writes the current row's value of every present define into row `row` of the defines, as
// WriteColumn does column by column. Returns the row's code: 0; 1405 or 1406 of the first column
// that had no indicator and no column code to carry it (Oracle ends the fetch at such a row,
// which is still whole); or a conversion failure, which stops at that column and sets *whole to
// false, since the row's remaining slots were not written.
OraCode WriteRow(sqlite3_stmt* current, const std::vector<Define>& defines,
                 const std::vector<ColumnConversion>& conversions, std::uint32_t row,
                 const DateFormat& dateFormat, bool* whole);

// Copies up to length bytes of value, from byte offset of its long-piece form (ValueForPieces;
// dataType 23 or 24 asks for bytes), into buffer, and the count into *returned. 0, or 932 for a
// value that has no form of the asked kind.
OraCode CopyPiece(sqlite3_value* value, const ColumnConversion& conversion, int dataType,
                  const DateFormat& dateFormat, void* buffer, std::int32_t length,
                  std::int32_t offset, std::uint32_t* returned);

}  // namespace ociw32

#endif  // OCIW32_VALUE_WRITER_H
