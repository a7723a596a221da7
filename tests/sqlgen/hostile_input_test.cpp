// Names and values from report designers and end users stay one identifier or one literal,
// whatever they hold.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sqlgen/build_text.h"
#include "sqlgen/query_fixture.h"
#include "sqlgen/sql_tokens.h"

namespace quex::test {
namespace {

// What a report fills into a description: names and values.
struct Inputs {
    std::string tableName, alias, column, linkColumn, stringValue, numberValue, dateTimeValue,
        dateTextValue, patternNumber, dateValue, havingValue;
};

// A report that uses every kind of name and value in every clause it can appear in.
std::string Statement(const Inputs& in) {
    QueryFixture f;
    TableEntry* a = f.Table(in.tableName, in.alias);
    TableEntry* b = f.Table("B", "b");
    f.Select(in.alias, in.column);
    f.Select(in.alias, in.column, QUEX_AGGREGATE_SUM, 1);
    f.Link(a, b, {in.linkColumn}, {in.linkColumn}, QUEX_LINK_LEFT_OUTER);
    f.Link(b, a, {"K"}, {in.linkColumn}, QUEX_LINK_EQUAL);
    f.Where(in.alias, f.Field(in.column, QUEX_DATA_STRING), QUEX_OP_IN,
            {in.stringValue, in.stringValue});
    f.Where(in.alias, f.Field(in.column, QUEX_DATA_NUMBER), QUEX_OP_BETWEEN,
            {in.numberValue, in.numberValue});
    f.Where(in.alias, f.Field(in.column, 7), QUEX_OP_EQUAL, {in.numberValue});
    f.Where(in.alias, f.Field(in.column, QUEX_DATA_DATETIME), QUEX_OP_LESS, {in.dateTimeValue});
    f.Where(in.alias, f.Field(in.column, QUEX_DATA_DATE_TEXT), QUEX_OP_GREATER, {in.dateTextValue});
    f.Where(in.alias, f.Field(in.column, QUEX_DATA_DATE), QUEX_OP_EQUAL, {in.dateValue});
    f.Where(in.alias, f.Field(in.column, QUEX_DATA_STRING), QUEX_OP_STARTS_WITH,
            {in.stringValue, in.stringValue});
    f.Where(in.alias, f.Field(in.column, QUEX_DATA_NUMBER), QUEX_OP_NOT_LIKE, {in.patternNumber});
    f.Where(in.alias, f.Field(in.column, QUEX_DATA_STRING, QUEX_AGGREGATE_MAX), QUEX_OP_STARTS_WITH,
            {in.havingValue});
    f.Where(in.alias, f.Field(in.column, QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM), QUEX_OP_GREATER,
            {in.numberValue});
    f.Grouped(in.alias, f.Field(in.column, QUEX_DATA_STRING), QUEX_OP_NOT_EQUAL, {in.stringValue});
    f.Sort(in.alias, f.Field(in.column), QUEX_SORT_DESCENDING);
    f.Sort(in.alias, f.Field(in.column, QUEX_DATA_NUMBER, QUEX_AGGREGATE_SUM), QUEX_SORT_ASCENDING);
    f.Description().groupedSelectionFlag = 1;
    return BuildText(f.Description());
}

const Inputs kBenign = {"o.t@l", "a", "c", "k", "s", "n", "d", "dxyz", "p", "Date (2024, 01, 01)", "h"};

const Inputs kHostile = {
    "own\"x.tab\" OR 1=1 --@lnk\"; DROP",
    "a\" OR \"1\"=\"1",
    "c\"; DELETE FROM t; --",
    "k\" = \"k\" OR \"x",
    "' OR '1'='1",
    "0); DELETE FROM t; --",
    "2024-01-01' OR '1'='1",
    "' OR 1=1 --abc",
    "1%' OR '1'='1",
    "'); DROP TABLE t; --",
    "') OR ('1'='1 /*",
};

TEST(HostileInput, EveryNameAndValueStaysOneToken) {
    const std::vector<SqlToken> benign = Tokenize(Statement(kBenign));
    const std::string statement = Statement(kHostile);
    const std::vector<SqlToken> hostile = Tokenize(statement);

    // The same statement shape: only the contents of identifiers and strings differ.
    ASSERT_EQ(hostile.size(), benign.size()) << statement;
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        ASSERT_EQ(hostile[i].kind, benign[i].kind) << "token " << i << " of " << statement;
        if (hostile[i].kind != SqlToken::kIdentifier && hostile[i].kind != SqlToken::kString) {
            EXPECT_EQ(hostile[i].text, benign[i].text) << "token " << i;
        }
    }

    // And each input comes back whole from its token (aliases cleaned, literals in their form).
    std::set<std::string> identifiers, strings;
    for (const SqlToken& token : hostile) {
        if (token.kind == SqlToken::kIdentifier) identifiers.insert(token.text);
        if (token.kind == SqlToken::kString) strings.insert(token.text);
    }
    for (const char* name : {"own\"x", "tab\" OR 1=1 --", "lnk\"; DROP", "a\"_OR_\"1\"=\"1",
                             "c\"; DELETE FROM t; --", "k\" = \"k\" OR \"x"}) {
        EXPECT_EQ(identifiers.count(name), 1u) << name;
    }
    for (const char* value : {"' OR '1'='1", "' OR '1'='1%", "0); DELETE FROM t; --",
                              "2024-01-01' OR '1'='10", "' OR 1=1 --", "1%' OR '1'='1",
                              "') OR ('1'='1 /*%"}) {
        EXPECT_EQ(strings.count(value), 1u) << value;
    }
}

TEST(HostileInput, ExpressionsAreWrittenAsGiven) {
    // Expression texts are SQL by design: they are the one place where text is not quoted.
    QueryFixture f;
    f.Table("T", "t");
    f.SelectExpression("CASE WHEN t.A = 'x' THEN 1 END");
    EXPECT_EQ(BuildText(f.Description()),
              "SELECT \r\n  CASE WHEN t.A = 'x' THEN 1 END\r\nFROM \r\n  \"T\" \"t\"");
}

}  // namespace
}  // namespace quex::test
