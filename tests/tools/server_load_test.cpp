// quex load on a PostgreSQL server: the installation-style schema script loads there with no
// failed statement, as into an SQLite file, and the two databases then describe alike, give
// the same rows and refuse the same statements. The server's tables live in a schema of the
// test's own (server_schema.h); without a server the test is skipped.
#include "depot_checks.h"
#include "ociw32/client_fixture.h"
#include "support/server_schema.h"
#include "tool_runner.h"

namespace ociw32_test {
namespace {

using quex::test::RunTool;
using quex::test::ScratchDirectory;
using quex::test::SourcePath;
using quex::test::ToolResult;

// Queries the client carries to the server as written, over every table and the view.
const char* const kQueries[] = {
    "SELECT warehouse, product, quantity, value FROM stock_value ORDER BY warehouse, product",
    "SELECT warehouse_id, warehouse_name, region_id, status FROM warehouses ORDER BY 1",
    "SELECT opened FROM warehouses WHERE warehouse_id < 30 ORDER BY 1",
    "SELECT COUNT(*) FROM warehouses WHERE opened IS NULL",
    "SELECT product_id, product_name, category, list_price, min_price, description FROM products "
    "ORDER BY 1",
    "SELECT warehouse_id, product_id, quantity FROM stock ORDER BY 1, 2",
    "SELECT region_id, region_name FROM regions ORDER BY 1",
};

class ServerLoadTest : public ClientTest {
protected:
    void SetUp() override {
        std::string why;
        bool required = false;
        if (!quex_test::ServerGiven(&why, &required)) {
            if (required) FAIL() << why;
            GTEST_SKIP() << why;
        }
        ASSERT_EQ(schema_.error(), "");
    }
    void TearDown() override {
        if (loggedOn_) ClientTest::TearDown();
        loggedOn_ = false;
    }

    // Loads the script into db and gives what the queries find there, describes included.
    std::vector<std::string> LoadAndRead(const std::string& db) {
        ToolResult result =
            RunTool({"load", SourcePath("tests/tools/scripts/depot_schema.sql"), "--db", db},
                    scratch_);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, "27 statements, 0 failed\n");
        EXPECT_EQ(result.out.find(EnvPassword()), std::string::npos);
        TearDown();
        LogOn(db.c_str());
        loggedOn_ = true;
        MustRun("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'");
        std::vector<std::string> found;
        for (const char* query : kQueries) {
            for (const std::string& row : Flatten(Query(query))) found.push_back(row);
            EXPECT_EQ(oparse(cursor(), query, -1, 0, 2), 0) << query << "\n" << Detail();
            for (int position = 1;; ++position) {
                std::int32_t size = 0, nameLength = 40;
                std::int16_t type = 0, precision = 0, scale = 0, nullOk = 0;
                char name[40] = {};
                if (odescr(cursor(), position, &size, &type, name, &nameLength, nullptr,
                           &precision, &scale, &nullOk) != 0) {
                    break;
                }
                found.push_back(std::string(name, static_cast<size_t>(nameLength)) + " " +
                                std::to_string(type) + " " + std::to_string(size) + " " +
                                std::to_string(precision) + " " + std::to_string(scale) + " " +
                                std::to_string(nullOk));
            }
        }
        for (const DepotRefusal& r : kDepotRefusals) {
            EXPECT_EQ(Run(r.statement), r.code) << db.substr(0, 10) << ": " << r.statement
                                                << "\n" << Detail();
        }
        return found;
    }

    static std::string EnvPassword() {
        std::string password = quex_test::EnvText("PGPASSWORD");
        return password.empty() ? std::string("\x01") : password;
    }

    quex_test::ServerSchema schema_;
    ScratchDirectory scratch_;
    bool loggedOn_ = false;
};

TEST_F(ServerLoadTest, TheSchemaScriptLoadsOnTheServerAsIntoAFile) {
    std::vector<std::string> fromFile = LoadAndRead(scratch_ / "depot.db");
    std::vector<std::string> fromServer = LoadAndRead(schema_.ConnectString());
    // The columns of a primary key are NOT NULL on Oracle, and so they describe on the server;
    // the SQLite file does not mark the keys that ALTER TABLE added (and takes NULLs there).
    for (std::string& line : fromFile) {
        bool key = line.rfind("WAREHOUSE_ID ", 0) == 0 || line.rfind("PRODUCT_ID ", 0) == 0;
        if (key && line.back() == '1') line.back() = '0';
    }
    EXPECT_EQ(fromServer, fromFile);
    // ON DELETE CASCADE of stock_prod_fk holds on the server too.
    MustRun("DELETE FROM products WHERE product_id = 1003");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM stock WHERE product_id = 1003"), "0");
}

}  // namespace
}  // namespace ociw32_test
