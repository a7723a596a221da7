// type_mapping.h: how an Oracle result column (internal type code and described maximum size)
// is fetched and kept in saved data: its value type, slot and declared width in the field map,
// and its Xbase field type, width and decimals.
//
// The memo threshold is text 104 of the text module, read afresh for every column: long
// character columns at or above it become memo fields. Sizes are compared with it unsigned;
// slot sizes are computed in 16 bits.
#ifndef QUEX_SAVED_TYPE_MAPPING_H
#define QUEX_SAVED_TYPE_MAPPING_H

#include <cstdint>

#include "ociw32/oci7.h"

namespace quex {

// The one internal type code the mapping names beyond those of the call interface (oci7.h).
constexpr std::int16_t kOracleType103 = 103;  // text kept at its size in a 253-wide field

// The widest character field the driver makes.
constexpr std::int32_t kMaxCharacterWidth = 253;

// Where a column sits in a field-map entry.
struct ValueLayout {
    std::int16_t valueType;     // QUEX_VALUE_DOUBLE, _TEXT, _MEMO or _BINARY
    std::uint16_t slotSize;     // bytes of its slot; the cursor's per-row size of text columns
    std::int16_t declaredWidth;
};

// An Xbase field definition's type, width and decimals.
struct XbaseFieldShape {
    char type;                  // 'C', 'F', 'M' or 'B'
    std::int32_t width;
    std::int32_t decimals;
};

ValueLayout MapOracleType(std::int16_t oracleType, std::int32_t size);
char XbaseTypeLetter(std::int16_t oracleType, std::int32_t size);
// The letter of XbaseTypeLetter with the width and decimals that follow from it.
XbaseFieldShape XbaseFieldOf(std::int16_t oracleType, std::int32_t size);

}  // namespace quex

#endif  // QUEX_SAVED_TYPE_MAPPING_H
