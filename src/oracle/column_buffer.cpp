// column_buffer.cpp: the release of a column's arrays and the layout of each value type.
#include "oracle/column_buffer.h"

#include "oracle/oci_interface.h"
#include "quex/quex.h"

namespace quex {
namespace {

// Oracle types whose long values are bytes rather than text.
constexpr std::uint16_t kOracleRaw = 23;
constexpr std::uint16_t kOracleLongRaw = 24;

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
            *layout = {8, 8, oci::kExternalFloat, false};
            return true;
        case QUEX_VALUE_TEXT:
            *layout = {size, size, oci::kExternalString, false};
            return true;
        case QUEX_VALUE_MEMO:
        case QUEX_VALUE_BINARY: {
            bool raw = oracleType == kOracleRaw || oracleType == kOracleLongRaw;
            *layout = {kLongRowWidth, oci::kLongPieceSize,
                       raw ? oci::kExternalLongRaw : oci::kExternalLong, true};
            return true;
        }
        default:
            return false;
    }
}

}  // namespace quex
