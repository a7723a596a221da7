// column_buffer.h: the records with which a Cursor lays out and receives its result columns.
#ifndef QUEX_ORACLE_COLUMN_BUFFER_H
#define QUEX_ORACLE_COLUMN_BUFFER_H

#include <cstddef>
#include <cstdint>

namespace quex {

namespace oci {
// The code the library stores in a cursor area when it cannot build the fetch buffers.
constexpr std::uint16_t kCannotBuildBuffers = 1019;
// The piece size in which long columns are read.
constexpr int kLongPieceSize = 4000;
}  // namespace oci

// How one result column is to be fetched, queued on a Cursor before its buffers are built.
struct ColumnSpec {
    std::uint16_t position;    // from 1
    std::uint16_t size;        // bytes per row of a text column
    std::uint16_t valueType;   // QUEX_VALUE_DOUBLE, _TEXT, _MEMO or _BINARY
    std::uint16_t oracleType;  // as the describe call gave it
};

// What the client says of one select item.
struct ColumnDescription {
    char name[36];             // not terminated by the client: cut it at nameLength
    std::int16_t oracleType;
    std::int32_t nameLength;   // 35 on entry, the name's length on return
    std::int32_t maxSize;
    std::int16_t precision;
    std::int16_t scale;
};

// The fetch buffers of one column: rows per fetch values, one return code and one indicator
// per row. Owns its three arrays (allocated with new[], released by the destructor).
struct ColumnBuffer {
    std::uint16_t position = 0;
    std::uint16_t size = 0;
    std::uint16_t valueType = 0;
    std::uint16_t oracleType = 0;
    unsigned char* data = nullptr;       // row r at r * the define length
    std::int16_t* returnCodes = nullptr; // 0, 1405 null, 1406 truncated, or another code
    std::int16_t* indicators = nullptr;  // non-zero for a truncated or null value
    std::uint16_t longLength = 0;        // a long column's first-piece length (one, not per row)

    ColumnBuffer() = default;
    ~ColumnBuffer();
    ColumnBuffer(const ColumnBuffer&) = delete;
    ColumnBuffer& operator=(const ColumnBuffer&) = delete;
};

// How a column of one value type is laid out in its buffer and defined with the client.
struct ColumnLayout {
    std::size_t rowWidth;      // bytes of the data array per row
    int defineLength;          // bytes per row given to define; row r starts at r * this
    int externalType;          // OCI7_EXT_*
    bool isLong;               // fetched in pieces, with one returned-length location
};

// The layout of a column with value type valueType (6, 11, 13 or 14), size bytes per row
// (text) and Oracle type oracleType. False for any other value type.
bool LayoutOf(std::uint16_t valueType, std::uint16_t size, std::uint16_t oracleType,
              ColumnLayout* layout);

}  // namespace quex

#endif  // QUEX_ORACLE_COLUMN_BUFFER_H
