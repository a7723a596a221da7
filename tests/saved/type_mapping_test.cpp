// The type mapping: value type, slot and declared width of every Oracle type, the Xbase
// field each one becomes, and the memo threshold read from the text module.
#include "saved/type_mapping.h"

#include <gtest/gtest.h>

#include "support/library_scope.h"

namespace quex {
namespace {

// Each row pairs an Oracle type and size with the value layout and the Xbase field expected for
// them, and ExpectMapping runs one row through the three mapping functions. The mapping depends on
// a threshold held in the loaded text module, so a test keeps a TextModuleScope alive while it
// checks its rows. The tables cover sizes on both sides of that threshold, and a last test covers
// the 16-bit wrap of the slot size.
struct Case {
    std::int16_t oracleType;
    std::int32_t size;
    std::int16_t valueType;
    std::uint16_t slot;
    std::int16_t declared;
    char letter;
    std::int32_t width;
    std::int32_t decimals;
};

// The letter is checked twice, from XbaseTypeLetter and from the field shape, since the two
// functions must agree for the same type and size. The trace names the row, because all rows fail
// at the same source lines.
void ExpectMapping(const Case& c) {
    SCOPED_TRACE(testing::Message() << "type " << c.oracleType << " size " << c.size);
    ValueLayout layout = MapOracleType(c.oracleType, c.size);
    EXPECT_EQ(layout.valueType, c.valueType);
    EXPECT_EQ(layout.slotSize, c.slot);
    EXPECT_EQ(layout.declaredWidth, c.declared);
    EXPECT_EQ(XbaseTypeLetter(c.oracleType, c.size), c.letter);
    XbaseFieldShape shape = XbaseFieldOf(c.oracleType, c.size);
    EXPECT_EQ(shape.type, c.letter);
    EXPECT_EQ(shape.width, c.width);
    EXPECT_EQ(shape.decimals, c.decimals);
}

TEST(TypeMapping, EveryTypeWithTheLibrarysOwnThreshold) {
    test::TextModuleScope texts(test::OwnTextsModule());
    // Stops here if the module did not load, as the rows below would otherwise fail for a reason
    // that has nothing to do with the mapping.
    ASSERT_TRUE(texts.Loaded());
    // A VARCHAR2 slot is the size plus 1, so 20 gives 21, and its field width is held between 1
    // and 253. ROWID and MLSLABEL slots are 4 * size + 17: 6 gives 41 and 255 gives 1037. A CHAR
    // of 300 keeps a text value in a slot of 301 although its field is a memo, so the value type
    // and the field letter can differ.
    const Case cases[] = {
        {OCI7_TYPE_NUMBER, 22, QUEX_VALUE_DOUBLE, 8, 22, 'F', 20, 5},
        {OCI7_TYPE_NUMBER, 0, QUEX_VALUE_DOUBLE, 8, 0, 'F', 20, 5},
        {OCI7_TYPE_VARCHAR2, 20, QUEX_VALUE_TEXT, 21, 20, 'C', 20, 0},
        {OCI7_TYPE_VARCHAR2, 255, QUEX_VALUE_TEXT, 256, 255, 'C', 253, 0},
        {OCI7_TYPE_VARCHAR2, 256, QUEX_VALUE_MEMO, 10, 10, 'M', 10, 0},
        {OCI7_TYPE_VARCHAR2, 0, QUEX_VALUE_TEXT, 1, 0, 'C', 1, 0},
        {OCI7_TYPE_VARCHAR2, -1, QUEX_VALUE_MEMO, 10, 10, 'M', 10, 0},  // compared unsigned: huge
        {OCI7_TYPE_LONG, 0, QUEX_VALUE_MEMO, 10, 10, 'M', 10, 0},
        {OCI7_TYPE_ROWID, 6, QUEX_VALUE_TEXT, 41, 6, 'C', 40, 0},  // the client's whole text
        {OCI7_TYPE_DATE, 7, QUEX_VALUE_TEXT, 23, 22, 'C', 22, 0},
        {OCI7_TYPE_RAW, 100, QUEX_VALUE_BINARY, 10, 10, 'B', 10, 0},
        {OCI7_TYPE_LONG_RAW, 0, QUEX_VALUE_BINARY, 10, 10, 'B', 10, 0},
        {OCI7_TYPE_CHAR, 10, QUEX_VALUE_TEXT, 11, 11, 'C', 10, 0},
        {OCI7_TYPE_CHAR, 255, QUEX_VALUE_TEXT, 256, 256, 'C', 253, 0},
        {OCI7_TYPE_CHAR, 300, QUEX_VALUE_TEXT, 301, 301, 'M', 10, 0},
        {OCI7_TYPE_MLSLABEL, 255, QUEX_VALUE_TEXT, 1037, 255, 'M', 10, 0},
        {kOracleType103, 50, QUEX_VALUE_TEXT, 50, 50, 'C', 253, 0},
        {999, 0, QUEX_VALUE_TEXT, 0, 0, 'C', 1, 0},
        {999, 300, QUEX_VALUE_TEXT, 300, 300, 'C', 253, 0},
        {999, 40, QUEX_VALUE_TEXT, 40, 40, 'C', 40, 0},
    };
    for (const Case& c : cases) ExpectMapping(c);
}

TEST(TypeMapping, ThresholdComesFromTheTextModule) {
    test::TextModuleScope texts(test::Threshold100Module());
    ASSERT_TRUE(texts.Loaded());
    // The threshold itself already counts as long: 100 becomes a memo and 99 stays text. CHAR
    // follows the same limit for its field letter only and keeps its text value.
    const Case cases[] = {
        {OCI7_TYPE_VARCHAR2, 150, QUEX_VALUE_MEMO, 10, 10, 'M', 10, 0},
        {OCI7_TYPE_VARCHAR2, 100, QUEX_VALUE_MEMO, 10, 10, 'M', 10, 0},
        {OCI7_TYPE_VARCHAR2, 99, QUEX_VALUE_TEXT, 100, 99, 'C', 99, 0},
        {OCI7_TYPE_CHAR, 100, QUEX_VALUE_TEXT, 101, 101, 'M', 10, 0},
    };
    for (const Case& c : cases) ExpectMapping(c);
}

TEST(TypeMapping, SlotSizesAreSixteenBit) {
    test::TextModuleScope texts(test::Threshold100Module());
    // 4 * 20000 + 17 = 80017, kept modulo 65536.
    EXPECT_EQ(MapOracleType(OCI7_TYPE_ROWID, 20000).slotSize, 80017 - 65536);
}

}  // namespace
}  // namespace quex
