// column_shape.h: what describe tells of one select item, and the Oracle internal types.
#ifndef OCIW32_COLUMN_SHAPE_H
#define OCIW32_COLUMN_SHAPE_H

#include <cstdint>
#include <string>

namespace ociw32 {

namespace oratype {
constexpr std::int16_t kVarchar2 = 1;
constexpr std::int16_t kNumber = 2;
constexpr std::int16_t kLong = 8;
constexpr std::int16_t kRowid = 11;
constexpr std::int16_t kDate = 12;
constexpr std::int16_t kRaw = 23;
constexpr std::int16_t kLongRaw = 24;
constexpr std::int16_t kChar = 96;
constexpr std::int16_t kMlslabel = 106;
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
