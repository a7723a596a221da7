// Field maps and field names: new maps, their release, the short Xbase names handed out
// during one table creation and the names of unnamed columns.
#include "saved/field_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/allocation.h"
#include "saved/field_names.h"
#include "support/allocation_failures.h"

namespace quex {
namespace {

TEST(FieldMap, NewEntriesStartAsTextWithNothingElseSet) {
    FieldMapPtr map(NewFieldMap(3));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->count, 3);
    EXPECT_EQ(map->recordSize, 0);
    for (int i = 0; i < 3; ++i) {
        const FieldMapEntry* entry = map->entries[i];
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, nullptr);
        EXPECT_EQ(entry->valueType, QUEX_VALUE_TEXT);
        EXPECT_EQ(entry->columnPosition | entry->offset | entry->slotSize |
                      entry->declaredWidth | entry->sourceType,
                  0);
    }
}

TEST(FieldMap, ReleaseSkipsNullEntriesAndFreesNames) {
    FieldMap* map = NewFieldMap(4);
    ASSERT_NE(map, nullptr);
    map->entries[0]->name = CopyText("RecordNum");
    delete map->entries[2];
    map->entries[2] = nullptr;
    ReleaseFieldMap(map);  // the sanitizer build reports anything left or freed twice
    ReleaseFieldMap(nullptr);
}

TEST(FieldMap, EveryFailedAllocationLeavesNothing) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        test::FailingAllocations fail(n);
        EXPECT_EQ(NewFieldMap(3), nullptr);  // map, array, three entries
    }
    test::FailingAllocations fail(6);
    FieldMapPtr map(NewFieldMap(3));
    EXPECT_NE(map, nullptr);
}

class FieldNames : public ::testing::Test {
protected:
    void TearDown() override { UsedNames().Clear(); }

    std::string Make(const char* name) {
        std::unique_ptr<char[]> result(MakeXbaseFieldName(name));
        return result != nullptr ? result.get() : "<null>";
    }
};

TEST_F(FieldNames, CutToEightWithACountForRepeats) {
    EXPECT_EQ(Make("CUSTOMER_NAME"), "CUSTOMER");
    EXPECT_EQ(Make("CUSTOMER_ID"), "CUSTOMER1");
    EXPECT_EQ(Make("CUSTOMERS"), "CUSTOMER2");
    EXPECT_EQ(Make("ID"), "ID");
    EXPECT_EQ(Make("id"), "id");  // compared with case
    EXPECT_EQ(Make("ID"), "ID1");
    EXPECT_EQ(Make("SUM(\"A\") x"), "SUM(\"A\")");  // not otherwise cleaned
}

TEST_F(FieldNames, EmptiedListStartsAgainWithoutSuffixes) {
    EXPECT_EQ(Make("AMOUNT"), "AMOUNT");
    EXPECT_EQ(Make("AMOUNT"), "AMOUNT1");
    UsedNames().Clear();
    EXPECT_TRUE(UsedNames().Empty());
    EXPECT_EQ(Make("AMOUNT"), "AMOUNT");
}

TEST_F(FieldNames, ExpressionNamesAndFailedAllocations) {
    std::unique_ptr<char[]> name(ExpressionName(12));
    EXPECT_STREQ(name.get(), "Expr_12");
    for (int n = 1; n <= 2; ++n) {  // the list entry, the result
        test::FailingAllocations fail(n);
        EXPECT_EQ(Make("A"), "<null>");
    }
    test::FailingAllocations fail(1);
    EXPECT_EQ(ExpressionName(1), nullptr);
}

}  // namespace
}  // namespace quex
