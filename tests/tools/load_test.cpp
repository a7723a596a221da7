// quex load: a schema script in the style of installation scripts loads with no failed
// statement, and the Oracle client then finds in the database what the script put there; a
// script with mistakes has each failing statement reported with its line, and the run goes on.
#include "depot_checks.h"
#include "ociw32/client_fixture.h"
#include "tool_runner.h"

namespace ociw32_test {
namespace {

using quex::test::RunTool;
using quex::test::ScratchDirectory;
using quex::test::SourcePath;
using quex::test::ToolResult;

class LoadTest : public ClientTest {
protected:
    void SetUp() override {}  // logs on to the loaded database, not to memory
    void TearDown() override {
        if (loggedOn_) ClientTest::TearDown();
    }
    void LogOnTo(const std::string& path) {
        LogOn(path.c_str());
        loggedOn_ = true;
    }

    ScratchDirectory scratch_;
    bool loggedOn_ = false;
};

TEST_F(LoadTest, ASchemaScriptLoadsAndGivesItsRows) {
    const std::string db = scratch_ / "depot.db";  // missing: the load creates it
    ToolResult result = RunTool({"load", SourcePath("tests/tools/scripts/depot_schema.sql"),
                                 "--db", db}, scratch_);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "27 statements, 0 failed\n");
    LogOnTo(db);
    MustRun("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'");

    struct Case {
        const char* query;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        // the view with its column list, over the three tables filled by blocks and inserts
        {"SELECT warehouse, product, quantity, value FROM stock_value ORDER BY warehouse, product",
         {"Harbour Road|Lantern|5|210", "Harbour Road|Rope, 20 m|40|740",
          "Mill Lane|Rope, 20 m|12|222", "Quay; the old one|Anchor chain|0|0"}},
        // keys from the sequences; the defaults of status and opened
        {"SELECT warehouse_id, status, region_id FROM warehouses ORDER BY 1",
         {"10|A|1", "20|C|2", "30|A|3"}},
        {"SELECT opened FROM warehouses WHERE warehouse_id < 30 ORDER BY 1",
         {"1994-03-12", "1996-09-01"}},
        {"SELECT COUNT(*) FROM warehouses WHERE opened IS NULL", {"0"}},
        // CHAR(4) stored blank-padded
        {"SELECT product_id, LENGTH(category), category || '|' FROM products ORDER BY 1",
         {"1001|4|TOOL|", "1002|4|LT  |", "1003|4|HEAV|"}},
        {"SELECT description FROM products WHERE product_id = 1003",
         {"Galvanised;\nsold by the metre"}},
        {"SELECT warehouses_seq.NEXTVAL, products_seq.NEXTVAL FROM DUAL", {"40|1004"}},
        {"SELECT products_seq.CURRVAL FROM DUAL", {"1004"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Flatten(Query(c.query)), c.rows) << c.query;
    }

    // The constraints the script added by ALTER TABLE hold for later statements.
    for (const DepotRefusal& r : kDepotRefusals) {
        EXPECT_EQ(Run(r.statement), r.code) << r.statement << "\n" << Detail();
    }
    // ON DELETE CASCADE of stock_prod_fk
    MustRun("DELETE FROM products WHERE product_id = 1003");
    EXPECT_EQ(Flatten(Query("SELECT COUNT(*) FROM stock WHERE product_id = 1003")),
              std::vector<std::string>{"0"});
}

TEST_F(LoadTest, EveryFailingStatementIsReportedWithItsLine) {
    const std::string script = scratch_ / "mistakes.sql";
    quex::test::WriteFile(script,
                          "REM two statements of five fail\n"          // 1
                          "CREATE TABLE t (x NUMBER);\n"                // 2
                          "INSERT INTO nosuch VALUES (1);\n"            // 3
                          "INSERT INTO t\n"                             // 4
                          "  VALUES (1);\n"                             // 5
                          "DECLARE\n"                                   // 6
                          "  n NUMBER;\n"                               // 7
                          "BEGIN\n"                                     // 8
                          "  n := 1;\n"                                 // 9
                          "END;\n"                                      // 10
                          "/\n"                                         // 11
                          "prompt done\n"                               // 12
                          "INSERT INTO t VALUES (2)\n"                  // 13
                          "/\n");                                       // 14
    const std::string db = scratch_ / "mistakes.db";
    ToolResult result = RunTool({"load", script, "--db", db}, scratch_);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "5 statements, 2 failed\n");
    EXPECT_NE(result.err.find(script + ":3: ORA-00942: table or view does not exist"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(script + ":6: ORA-06550: "), std::string::npos) << result.err;
    LogOnTo(db);
    EXPECT_EQ(Flatten(Query("SELECT x FROM t ORDER BY x")), (std::vector<std::string>{"1", "2"}));
}

TEST_F(LoadTest, AScriptOrDatabaseThatCannotBeUsedIsRefused) {
    ToolResult missing = RunTool({"load", scratch_ / "none.sql", "--db", scratch_ / "x.db"},
                                 scratch_);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.sql: cannot be read"), std::string::npos) << missing.err;
    const std::string script = scratch_ / "one.sql";
    quex::test::WriteFile(script, "CREATE TABLE t (x NUMBER);\n");
    const std::string notDatabase = scratch_ / "notes.txt";
    quex::test::WriteFile(notDatabase, "these are no tables, only words about them\n");
    ToolResult wrong = RunTool({"load", script, "--db", notDatabase}, scratch_);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("not a SQLite database"), std::string::npos) << wrong.err;
}

}  // namespace
}  // namespace ociw32_test
