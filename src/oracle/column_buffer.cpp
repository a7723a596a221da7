// column_buffer.cpp: the release of a column's arrays and the layout of each value type.
#include "oracle/column_buffer.h"

#include "ociw32/oci7.h"
#include "quex/quex.h"

namespace quex {
namespace {

// A long value's first piece is read with define; the buffer keeps one byte more.
constexpr std::size_t kLongRowWidth = oci::kLongPieceSize + 1;

}  // namespace

ColumnBuffer::~ColumnBuffer() {
    delete[] data;
    delete[] returnCodes;
    delete[] indicators;
}

bool LayoutOf(std::uint16_t valueType, std::uint16_t size, std::uint16_t oracleType,
              ColumnLayout* layout) {
    switch (valueType) {
        case QUEX_VALUE_DOUBLE:
            *layout = {8, 8, OCI7_EXT_FLOAT, false};
            return true;
        case QUEX_VALUE_TEXT:
            *layout = {size, size, OCI7_EXT_STRING, false};
            return true;
        case QUEX_VALUE_MEMO:
        case QUEX_VALUE_BINARY: {
            bool raw = oracleType == OCI7_TYPE_RAW || oracleType == OCI7_TYPE_LONG_RAW;
            *layout = {kLongRowWidth, oci::kLongPieceSize,
                       raw ? OCI7_EXT_LONG_RAW : OCI7_EXT_LONG, true};
            return true;
        }
        default:
            return false;
    }
}

}  // namespace quex
