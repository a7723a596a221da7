// type_mapping.cpp: Oracle column types to value types, slots and Xbase fields.
#include "saved/type_mapping.h"

#include "frame/strings.h"
#include "quex/quex.h"

namespace quex {
namespace {

constexpr std::uint16_t kReferenceSlot = 10;  // memo and binary fields hold a block number
constexpr std::int32_t kNumberWidth = 20;
constexpr std::int32_t kNumberDecimals = 5;
constexpr std::int32_t kDateWidth = 22;
constexpr std::uint16_t kDateSlot = kDateWidth + 1;

bool AtOrAboveThreshold(std::int32_t size) {
    return static_cast<std::uint32_t>(size) >= MemoThreshold();
}

std::uint16_t Slot16(std::int32_t bytes) { return static_cast<std::uint16_t>(bytes); }

// Room for the client's text of a ROWID or MLSLABEL, whose described size counts bytes of
// the internal form.
std::uint16_t LabelSlot(std::int32_t size) { return Slot16(4 * size + 17); }

std::int32_t CharacterWidth(std::int32_t size) {
    if (size > kMaxCharacterWidth) return kMaxCharacterWidth;
    if (size <= 0) return 1;
    return size;
}

}  // namespace

ValueLayout MapOracleType(std::int16_t oracleType, std::int32_t size) {
    auto width = static_cast<std::int16_t>(size);
    switch (oracleType) {
    case OCI7_TYPE_VARCHAR2:
        if (AtOrAboveThreshold(size)) return {QUEX_VALUE_MEMO, kReferenceSlot, kReferenceSlot};
        return {QUEX_VALUE_TEXT, Slot16(size + 1), width};
    case OCI7_TYPE_NUMBER:
        return {QUEX_VALUE_DOUBLE, 8, width};
    case OCI7_TYPE_LONG:
        return {QUEX_VALUE_MEMO, kReferenceSlot, kReferenceSlot};
    case OCI7_TYPE_ROWID:
    case OCI7_TYPE_MLSLABEL:
        return {QUEX_VALUE_TEXT, LabelSlot(size), width};
    case OCI7_TYPE_DATE:
        return {QUEX_VALUE_TEXT, kDateSlot, kDateWidth};
    case OCI7_TYPE_RAW:
    case OCI7_TYPE_LONG_RAW:
        return {QUEX_VALUE_BINARY, kReferenceSlot, kReferenceSlot};
    case OCI7_TYPE_CHAR:
        return {QUEX_VALUE_TEXT, Slot16(size + 1), static_cast<std::int16_t>(size + 1)};
    default:
        return {QUEX_VALUE_TEXT, Slot16(size), width};
    }
}

char XbaseTypeLetter(std::int16_t oracleType, std::int32_t size) {
    switch (oracleType) {
    case OCI7_TYPE_VARCHAR2:
    case OCI7_TYPE_CHAR:
        return AtOrAboveThreshold(size) ? 'M' : 'C';
    case OCI7_TYPE_NUMBER:
        return 'F';
    case OCI7_TYPE_LONG:
    case OCI7_TYPE_MLSLABEL:
        return 'M';
    case OCI7_TYPE_RAW:
    case OCI7_TYPE_LONG_RAW:
        return 'B';
    default:
        return 'C';
    }
}

XbaseFieldShape XbaseFieldOf(std::int16_t oracleType, std::int32_t size) {
    char letter = XbaseTypeLetter(oracleType, size);
    switch (letter) {
    case 'F':
        return {letter, kNumberWidth, kNumberDecimals};
    case 'M':
    case 'B':
        return {letter, kReferenceSlot, 0};
    default:
        break;
    }
    if (oracleType == OCI7_TYPE_DATE) return {letter, kDateWidth, 0};
    // The described size of a ROWID counts bytes of its internal form; the field holds the
    // client's whole text, as its slot does.
    if (oracleType == OCI7_TYPE_ROWID) return {letter, CharacterWidth(LabelSlot(size) - 1), 0};
    if (oracleType == kOracleType103) return {letter, kMaxCharacterWidth, 0};
    return {letter, CharacterWidth(size), 0};
}

}  // namespace quex
