// Every example report, run through the tool into saved data and shown again as CSV, holds the
// rows and values of the same query run on the sample database with the SQLite C API, and
// (on the native build) what dbfread reads from the same files.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "record_writers.h"
#include "tool_runner.h"

namespace quex::tool {
namespace {

// A column's value as saved data keeps it, by the column's declared Oracle type: DATE in the
// session's default format, NUMBER through the 5 decimals of its field (null is stored as 0),
// LONG as a memo text (null is a memo of one blank), RAW and LONG RAW as bitmaps by their
// size (null is no bitmap), other texts as they are (null is the empty text).
Cell SavedValue(sqlite3_stmt *statement, int column) {
    const char *declared = sqlite3_column_decltype(statement, column);
    std::string type = declared ? declared : "NUMBER";  // summaries compute numbers
    int kind = sqlite3_column_type(statement, column);
    const bool null = kind == SQLITE_NULL;
    if (type.rfind("DATE", 0) == 0) {
        if (null) return Cell::Of(std::string());
        static const char *kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        std::string text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        int month = std::stoi(text.substr(5, 2));
        return Cell::Of(text.substr(8, 2) + "-" + kMonths[month - 1] + "-" + text.substr(2, 2));
    }
    if (type == "LONG") {
        return Cell::Of(null ? std::string(" ") : std::string(reinterpret_cast<const char *>(sqlite3_column_text(statement, column))));
    }
    if (type.rfind("RAW", 0) == 0 || type == "LONG RAW") {
        if (null) return Cell{};
        return Cell::Binary(static_cast<uint64_t>(sqlite3_column_bytes(statement, column)));
    }
    if (type.rfind("NUMBER", 0) == 0) {
        if (null) return Cell::Of(0.0);
        char fixed[64];
        std::snprintf(fixed, sizeof fixed, "%.5f", sqlite3_column_double(statement, column));
        return Cell::Of(std::strtod(fixed, nullptr));
    }
    return Cell::Of(null ? std::string() : std::string(reinterpret_cast<const char *>(sqlite3_column_text(statement, column))));
}

// The CSV records (header left out) of the reference query on the sample database.
std::string ReferenceRecords(const std::string &database, const std::string &query) {
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::ostringstream out;
    auto writer = MakeRecordWriter(OutputFormat::Csv, out);
    writer->Begin({});
    int number = 0;
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<Cell> cells = {Cell::Of(static_cast<double>(++number))};
        for (int c = 0; c < sqlite3_column_count(statement); ++c) cells.push_back(SavedValue(statement, c));
        writer->Record(cells);
    }
    writer->End();
    sqlite3_finalize(statement);
    sqlite3_close(db);
    std::string text = out.str();
    return text.substr(text.find("\r\n") + 2);  // the empty header line
}

std::pair<std::string, std::string> SplitHeader(const std::string &csv) {
    size_t end = csv.find("\r\n");
    if (end == std::string::npos) return {csv, ""};
    return {csv.substr(0, end), csv.substr(end + 2)};
}

size_t Lines(const std::string &text) {
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    return lines;
}

class Example : public testing::TestWithParam<const char *> {};

TEST_P(Example, SavedDataHoldsTheRowsOfTheQuery) {
    const std::string name = GetParam();
    test::ScratchDirectory scratch;
    const std::string saved = scratch / (name + ".dbf");

    test::ToolResult run = test::RunTool({"run", test::SourcePath("examples/" + name + ".json"), "--out", saved}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "") << "no progress line off a terminal";

    test::ToolResult show = test::RunTool({"show", saved, "--format", "csv"}, scratch);
    ASSERT_EQ(show.status, 0) << show.err;
    auto [header, records] = SplitHeader(show.out);
    EXPECT_EQ(header.rfind("RecordNum,", 0), 0u) << header;

    const std::string reference = ReferenceRecords((test::ExecutableDirectory() / "sales.db").string(),
                                                   test::ReadFile(test::SourcePath("tests/tools/reference/" + name + ".sql")));
    ASSERT_GT(Lines(reference), 0u);
    EXPECT_EQ(Lines(records), Lines(reference));
    EXPECT_EQ(records, reference);
    EXPECT_NE(run.out.find(std::to_string(Lines(reference)) + " records"), std::string::npos) << run.out;

#if !defined(_WIN32)
    // The same files read by dbfread: the same header and the same records.
    const std::string out = scratch / "dbfread.csv";
    const std::string command = "/usr/bin/python3 " + test::ShellQuoted(test::SourcePath("tests/tools/dbf_to_csv.py")) +
                                " " + test::ShellQuoted(saved) + " >" + test::ShellQuoted(out);
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto [dbfHeader, dbfRecords] = SplitHeader(test::ReadFile(out));
    EXPECT_EQ(dbfHeader, header);
    EXPECT_EQ(dbfRecords, reference);
#endif
}

INSTANTIATE_TEST_SUITE_P(Reports, Example,
                         testing::Values("order_lines", "customer_orders", "sales_by_region", "urgent_or_large",
                                         "spring_shipments", "customer_notes", "product_catalogue"));

}  // namespace
}  // namespace quex::tool
