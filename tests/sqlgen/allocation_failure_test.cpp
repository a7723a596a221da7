// A build whose allocation fails returns status 2, leaves the text slot alone, gives the date
// values back their host texts and leaks nothing (the sanitizer build checks the last).
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quex/quex.h"
#include "sqlgen/build_text.h"
#include "sqlgen/query_fixture.h"
#include "sqlgen/statement_builder.h"
#include "support/allocation_failures.h"

namespace quex::test {
namespace {

// A report with three date values, one of them shared by two conditions, and an alias to clean.
void MakeReport(QueryFixture& f) {
    f.Table("T", "my t");
    f.Select("my t", "A");
    ConditionValue* shared = f.Value("2024-01-01 00:00:00.");
    FieldRef* stamp = f.Field("S", QUEX_DATA_DATETIME);
    f.Where("my t", f.MakeCondition(stamp, QUEX_OP_GREATER, {shared}));
    f.Where("my t", f.MakeCondition(stamp, QUEX_OP_LESS, {shared, f.Value("2025-01-01 00:00:00.")}));
    f.Where("my t", f.Field("D", QUEX_DATA_DATE), QUEX_OP_EQUAL, {"Date (2024, 02, 03)"});
}

std::vector<char*> ValueTexts(QueryFixture& f) {
    std::vector<char*> texts;
    for (SelectionEntry* entry : f.selections()) {
        for (std::uint16_t j = 0; j < entry->condition->valueCount; ++j) {
            texts.push_back(entry->condition->values[j]->text);
        }
    }
    return texts;
}

TEST(AllocationFailure, EveryAllocationOfABuild) {
    QueryFixture reference;
    MakeReport(reference);
    const std::string expected = BuildText(reference.Description());

    ConnectionRecord connection{};
    OptionBlock options{};
    connection.options = &options;
    // Three literals (the shared value once) and the statement block.
    for (int n = 1; n <= 3 + 1; ++n) {
        QueryFixture f;
        MakeReport(f);
        const std::vector<char*> hostTexts = ValueTexts(f);
        char sentinel = 0;
        char* slot = &sentinel;
        {
            FailingAllocations failing(n);
            EXPECT_EQ(BuildSQLQuery(&connection, &f.Description(), &slot, nullptr),
                      QUEX_STATUS_NO_MEMORY)
                << "allocation " << n;
        }
        EXPECT_EQ(slot, &sentinel);
        EXPECT_EQ(ValueTexts(f), hostTexts) << "allocation " << n;

        // The same description builds normally afterwards.
        EXPECT_EQ(BuildText(f.Description()), expected);
    }

    // One more allocation than the build makes: nothing fails.
    QueryFixture f;
    MakeReport(f);
    char* slot = nullptr;
    {
        FailingAllocations failing(3 + 2);
        ASSERT_EQ(BuildSQLQuery(&connection, &f.Description(), &slot, nullptr), QUEX_OK);
        EXPECT_EQ(failing.Count(), 3 + 1);
    }
    EXPECT_EQ(slot, expected);
    FreeSQLQuery(&slot, nullptr);
}

TEST(StatementLength, TooLongToAllocateIsStatusTwo) {
    if (sizeof(std::size_t) > 4) GTEST_SKIP() << "needs a 32-bit size_t to overflow the count";
    // 65,535 select fields that share one expression of 70,000 characters: more than 2^32
    // characters in all, which a 32-bit count would wrap.
    QueryFixture f;
    SelectField* field = f.SelectExpression(std::string(70000, 'x'));
    for (int i = 1; i < 65535; ++i) f.AddSelect(*field);
    char* text = nullptr;
    EXPECT_EQ(sqlgen::BuildStatement(f.Description(), &text), QUEX_STATUS_NO_MEMORY);
    EXPECT_EQ(text, nullptr);
}

}  // namespace
}  // namespace quex::test
