// Field maps and field names: new maps, their release, the short Xbase names handed out
// during one table creation and the names of unnamed columns.
#include "saved/field_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

TEST_F(FieldNames, CutToEightWithTheFirstFreeCountForRepeats) {
    // Each row is one table creation: the names given, then what the fields are called.
    // dBASE readers find fields by name without regard to case, so no two may be equal so.
    struct Case {
        std::vector<const char*> given;
        std::vector<const char*> made;
    } cases[] = {
        {{"CUSTOMER_NAME", "CUSTOMER_ID", "CUSTOMERS"}, {"CUSTOMER", "CUSTOMER1", "CUSTOMER2"}},
        {{"A", "A", "A1", "a"}, {"A", "A1", "A11", "a2"}},
        {{"ID", "id", "Id1", "ID"}, {"ID", "id1", "Id11", "ID2"}},
        {{"SUM(\"A\") x"}, {"SUM(\"A\")"}},  // not otherwise cleaned
        {{"Expr_1", "EXPR_1"}, {"Expr_1", "EXPR_11"}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.given.size(); ++i) {
            EXPECT_EQ(Make(c.given[i]), c.made[i]) << c.given[i];
        }
        UsedNames().Clear();
    }
}

TEST_F(FieldNames, CountsBeyondTheBaseStayWithinTenCharacters) {
    std::vector<std::string> made;
    for (int i = 0; i < 120; ++i) made.push_back(Make("LONGNAMES_AND_MORE"));
    EXPECT_EQ(made[0], "LONGNAME");
    EXPECT_EQ(made[9], "LONGNAME9");
    EXPECT_EQ(made[10], "LONGNAME10");
    EXPECT_EQ(made[100], "LONGNAM100");
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_LE(made[i].size(), 10u);
        for (std::size_t j = 0; j < i; ++j) ASSERT_NE(made[i], made[j]);
    }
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
