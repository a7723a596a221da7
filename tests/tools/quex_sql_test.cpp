// quex sql prints exactly the statement that BuildSQLQuery builds for the same description.
#include <gtest/gtest.h>

#include "packed_query.h"
#include "report_file.h"
#include "tool_runner.h"

namespace quex::tool {
namespace {

// The statement the library builds for the description in the file, called as a host does.
std::string BuiltStatement(const std::string &path) {
    PackedQuery packed(ReadReportFile(path));
    OptionBlock options{};
    ConnectionRecord connection{};
    connection.options = &options;
    char *text = nullptr;
    char message[QUEX_MESSAGE_BUFFER_SIZE + 1] = {};
    EXPECT_EQ(BuildSQLQuery(&connection, packed.description(), &text, message), QUEX_OK);
    std::string statement = text ? text : "";
    FreeSQLQuery(&text, message);
    return statement;
}

class QuexSql : public testing::TestWithParam<const char *> {};

TEST_P(QuexSql, PrintsTheBuiltStatementByteForByte) {
    const std::string path = test::SourcePath(std::string("examples/") + GetParam());
    const std::string expected = BuiltStatement(path);
    ASSERT_FALSE(expected.empty());
    test::ScratchDirectory scratch;
    test::ToolResult result = test::RunTool({"sql", path}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, QuexSql,
                         testing::Values("order_lines.json", "customer_orders.json", "sales_by_region.json",
                                         "urgent_or_large.json", "spring_shipments.json", "customer_notes.json",
                                         "product_catalogue.json"));

}  // namespace
}  // namespace quex::tool
