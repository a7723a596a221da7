// type_mapping.cpp: Oracle column types to value types, slots and Xbase fields.
#include "transfer/type_mapping.h"

#include "frame/strings.h"
#include "quex/quex.h"

namespace quex {
namespace {

// Turns an Oracle type code and its described size into two views of one column: the value type,
// slot and width a fetched value uses, and the letter, width and decimals of the Xbase field that
// stores it. The views come from separate switches, so a change to one does not reach the other.
// The memo threshold is asked for on each call, not kept here.
constexpr std::uint16_t kReferenceSlot = 10;  // memo and binary fields hold a block number
constexpr std::int32_t kNumberWidth = 20;
constexpr std::int32_t kNumberDecimals = 5;
constexpr std::int32_t kDateWidth = 22;
// ConvertRow copies at most slotSize - 1 characters, so the extra byte lets all 22 through.
constexpr std::uint16_t kDateSlot = kDateWidth + 1;

bool AtOrAboveThreshold(std::int32_t size) {
    // The cast turns a negative size into a very large one: -1 compares as 4294967295.
    return static_cast<std::uint32_t>(size) >= MemoThreshold();
}

std::uint16_t Slot16(std::int32_t bytes) { return static_cast<std::uint16_t>(bytes); }

// Room for the client's text of a ROWID or MLSLABEL, whose described size counts bytes of
// the internal form.
std::uint16_t LabelSlot(std::int32_t size) { return Slot16(4 * size + 17); }

// Keeps the width between 1 and kMaxCharacterWidth; a described size of 0 gives a field of width
// 1.
std::int32_t CharacterWidth(std::int32_t size) {
    if (size > kMaxCharacterWidth) return kMaxCharacterWidth;
    if (size <= 0) return 1;
    return size;
}

}  // namespace

ValueLayout MapOracleType(std::int16_t oracleType, std::int32_t size) {
    auto width = static_cast<std::int16_t>(size);
    switch (oracleType) {
    case kOracleVarchar2:
        if (AtOrAboveThreshold(size)) return {QUEX_VALUE_MEMO, kReferenceSlot, kReferenceSlot};
        // Below the threshold a size of 30 gives a slot of 31 bytes, terminator included, and a
        // width of 30.
        return {QUEX_VALUE_TEXT, Slot16(size + 1), width};
    case kOracleNumber:
        return {QUEX_VALUE_DOUBLE, 8, width};
    case kOracleLong:
        return {QUEX_VALUE_MEMO, kReferenceSlot, kReferenceSlot};
    case kOracleRowid:
    case kOracleMlslabel:
        // A described size of 6 gives a slot of 4 * 6 + 17 = 41 bytes, while the width stays 6.
        return {QUEX_VALUE_TEXT, LabelSlot(size), width};
    case kOracleDate:
        return {QUEX_VALUE_TEXT, kDateSlot, kDateWidth};
    case kOracleRaw:
    case kOracleLongRaw:
        return {QUEX_VALUE_BINARY, kReferenceSlot, kReferenceSlot};
    case kOracleChar:
        return {QUEX_VALUE_TEXT, Slot16(size + 1), static_cast<std::int16_t>(size + 1)};
    default:
        return {QUEX_VALUE_TEXT, Slot16(size), width};
    }
}

char XbaseTypeLetter(std::int16_t oracleType, std::int32_t size) {
    switch (oracleType) {
    case kOracleVarchar2:
    case kOracleChar:
        return AtOrAboveThreshold(size) ? 'M' : 'C';
    case kOracleNumber:
        return 'F';
    case kOracleLong:
    case kOracleMlslabel:
        return 'M';
    case kOracleRaw:
    case kOracleLongRaw:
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
    // Dates arrive here with the letter 'C' from the default case; their described size plays no
    // part in the width.
    if (oracleType == kOracleDate) return {letter, kDateWidth, 0};
    if (oracleType == kOracleType103) return {letter, kMaxCharacterWidth, 0};
    return {letter, CharacterWidth(size), 0};
}

}  // namespace quex
