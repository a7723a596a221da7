// column_shape.h: what describe tells of one select item, and the Oracle internal types.
#ifndef OCIW32_COLUMN_SHAPE_H
#define OCIW32_COLUMN_SHAPE_H

#include <cstdint>
#include <string>

#include "ociw32/oci7.h"

namespace ociw32 {

// The internal types of the call interface under the client's own names.
namespace oratype {
constexpr std::int16_t kVarchar2 = OCI7_TYPE_VARCHAR2;
constexpr std::int16_t kNumber = OCI7_TYPE_NUMBER;
constexpr std::int16_t kLong = OCI7_TYPE_LONG;
constexpr std::int16_t kRowid = OCI7_TYPE_ROWID;
constexpr std::int16_t kDate = OCI7_TYPE_DATE;
constexpr std::int16_t kRaw = OCI7_TYPE_RAW;
constexpr std::int16_t kLongRaw = OCI7_TYPE_LONG_RAW;
constexpr std::int16_t kChar = OCI7_TYPE_CHAR;
constexpr std::int16_t kMlslabel = OCI7_TYPE_MLSLABEL;
}  // namespace oratype

constexpr std::int32_t kNumberSize = 22;  // bytes of Oracle's internal NUMBER
constexpr std::int32_t kDateSize = 7;
constexpr std::int32_t kRowidSize = 6;
constexpr std::int32_t kMlslabelSize = 255;

struct ColumnShape {
    // 0 while unknown: the describe scan decides it from the values.
    std::int16_t oracleType = 0;
    std::int32_t size = 0;
    bool sizeKnown = false;  // false: the scan measures the longest value
    std::int16_t precision = 0;
    std::int16_t scale = 0;
    bool nullable = true;
    std::string name;
};

}  // namespace ociw32

#endif  // OCIW32_COLUMN_SHAPE_H
