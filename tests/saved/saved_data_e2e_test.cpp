// Report runs end to end through the library, the Oracle client over SQLite and the Xbase
// driver writing real files: a query description becomes saved data through
// BuildAndExecuteSQLQuery, CreateSavedData and the ReadNextDynaSetRecord loop, and is read back
// with the reading entries; what comes back is compared with what SQLite holds. Also the
// management entries with the files each leaves on disk, a fetch error part way, and values
// and statements at the edges of what saved data can hold.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "ociw32/ociw32.h"
#include "quex/quex.h"
#include "support/host_records.h"
#include "support/saved_data_reader.h"
#include "support/test_files.h"

namespace quex {
namespace {

namespace fs = std::filesystem;
using test::Cell;
using test::SavedRecord;

// ---- The sample database -------------------------------------------------------------------

struct Column {
    const char* name;
    const char* declared;
};

// One column of every Oracle type of the type mapping; LONG and RAW values make the table
// fetch a row at a time.
const std::vector<Column> kAllTypes = {
    {"ID", "NUMBER(10)"},      {"NAME", "VARCHAR2(30)"},  {"WIDE", "VARCHAR2(255)"},
    {"NOTE", "VARCHAR2(256)"}, {"CODE", "CHAR(4)"},       {"BORN", "DATE"},
    {"STORY", "LONG"},         {"PIC", "RAW(200)"},       {"IMAGE", "LONG RAW"},
    {"AMOUNT", "NUMBER(12,2)"},
};
// Columns without long values: 150 rows a fetch.
const std::vector<Column> kShortTypes = {
    {"ID", "NUMBER(10)"}, {"NAME", "VARCHAR2(30)"}, {"CODE", "CHAR(4)"},
    {"BORN", "DATE"},     {"AMOUNT", "NUMBER(12,2)"},
};

// A bitmap file of width x height 24-bit pixels, after prefix bytes of something else.
std::string Bitmap(int width, int height, std::size_t prefix, int seed) {
    int rowBytes = (width * 3 + 3) / 4 * 4;
    std::uint32_t pixels = static_cast<std::uint32_t>(rowBytes * height);
    std::uint32_t fileSize = 14 + 40 + pixels;
    std::string bytes(prefix, 'z');
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i));
    };
    auto put16 = [&](std::uint16_t v) {
        bytes += static_cast<char>(v);
        bytes += static_cast<char>(v >> 8);
    };
    bytes += "BM";
    put32(fileSize);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(height));
    put16(1);
    put16(24);
    put32(0);
    put32(pixels);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (std::uint32_t i = 0; i < pixels; ++i) bytes += static_cast<char>((i * 31 + seed) & 0xff);
    return bytes;
}

// The value of column of row i (from 1): deterministic, with nulls in every seventh row.
Cell ValueOf(const Column& column, int i) {
    std::string name = column.name;
    if (name == "ID") return Cell::Number(i);
    if (i % 7 == 3) return Cell::Null();
    if (name == "NAME") return Cell::Text("name " + std::to_string(i));
    if (name == "WIDE") return Cell::Text(std::string(255, static_cast<char>('a' + i % 26)));
    if (name == "NOTE") return Cell::Text(std::string(256, static_cast<char>('A' + i % 26)) + "!");
    if (name == "CODE") return Cell::Text(i % 2 ? "ab" : "wxyz");
    if (name == "BORN") {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d 00:00:00", 1990 + i % 30, 1 + i % 12,
                      1 + i % 28);
        return Cell::Text(text);
    }
    if (name == "STORY") {
        std::string story(i % 10 == 1 ? 10000 : 40 + i % 50, ' ');
        for (std::size_t k = 0; k < story.size(); ++k)
            story[k] = static_cast<char>('a' + (k + i) % 26);
        return Cell::Text(story);
    }
    if (name == "PIC") return Cell::Blob(Bitmap(2, 2, 0, i));
    if (name == "IMAGE") return Cell::Blob(Bitmap(40 + i % 5, 40, i % 2 ? 0 : 20, i));
    return Cell::Number(i * 1.25 - 100);  // AMOUNT
}

void MustExec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error != nullptr ? error : "");
    sqlite3_free(error);
}

// Writes table T with columns and rows rows into the SQLite file at path.
void MakeDatabase(const std::string& path, const std::vector<Column>& columns, int rows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string create = "CREATE TABLE T (";
    std::string insert = "INSERT INTO T VALUES (";
    for (std::size_t c = 0; c < columns.size(); ++c) {
        create += std::string(c ? ", " : "") + columns[c].name + " " + columns[c].declared;
        insert += c ? ", ?" : "?";
    }
    MustExec(db, create + ")");
    MustExec(db, "BEGIN");
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &statement, nullptr), SQLITE_OK);
    for (int i = 1; i <= rows; ++i) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            Cell cell = ValueOf(columns[c], i);
            int p = static_cast<int>(c) + 1;
            switch (cell.kind) {
            case Cell::kNull: sqlite3_bind_null(statement, p); break;
            case Cell::kNumber: sqlite3_bind_double(statement, p, cell.number); break;
            case Cell::kText:
                sqlite3_bind_text(statement, p, cell.bytes.data(),
                                  static_cast<int>(cell.bytes.size()), SQLITE_TRANSIENT);
                break;
            case Cell::kBlob:
                sqlite3_bind_blob(statement, p, cell.bytes.data(),
                                  static_cast<int>(cell.bytes.size()), SQLITE_TRANSIENT);
                break;
            }
        }
        ASSERT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    MustExec(db, "COMMIT");
    sqlite3_close(db);
}

// The rows of sql as SQLite holds them.
std::vector<std::vector<Cell>> SqliteRows(const std::string& path, const std::string& sql) {
    std::vector<std::vector<Cell>> rows;
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<Cell> row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const void* bytes = sqlite3_column_blob(statement, c);
            std::string value(static_cast<const char*>(bytes != nullptr ? bytes : ""),
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_NULL: row.push_back(Cell::Null()); break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                row.push_back(Cell::Number(sqlite3_column_double(statement, c)));
                break;
            case SQLITE_TEXT: row.push_back(Cell::Text(value)); break;
            default: row.push_back(Cell::Blob(value)); break;
            }
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// "YYYY-MM-DD ..." as the client's default date format, DD-MON-YY.
std::string OracleDate(const std::string& stored) {
    static const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                    "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    int month = std::stoi(stored.substr(5, 2));
    return stored.substr(8, 2) + "-" + kMonths[month - 1] + "-" + stored.substr(2, 2);
}

std::string RightTrimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// What the saved data gives back for a value SQLite holds in a column of that declared type:
// numbers (0 for null), texts fitted to their character field and without trailing blanks,
// dates in the session's format, memo texts whole (one blank for null), bitmaps without
// their file header (nothing for null).
Cell Expected(const Column& column, const Cell& held) {
    std::string declared = column.declared;
    if (declared.rfind("NUMBER", 0) == 0)
        return Cell::Number(held.kind == Cell::kNull ? 0 : held.number);
    if (declared == "DATE")
        return Cell::Text(held.kind == Cell::kNull ? "" : OracleDate(held.bytes));
    if (declared == "LONG" || declared == "VARCHAR2(256)") {
        return Cell::Text(held.kind == Cell::kNull ? " " : held.bytes);
    }
    if (declared == "LONG RAW" || declared.rfind("RAW", 0) == 0) {
        if (held.kind == Cell::kNull) return Cell::Null();
        // The block is as long as the memo less a header; what follows the content is zero.
        std::size_t signature = held.bytes.find("BM");
        std::string block = held.bytes.substr(signature + 14);
        block.resize(held.bytes.size() - 14, '\0');
        return Cell::Blob(block);
    }
    std::string text = held.kind == Cell::kNull ? "" : held.bytes;
    if (text.size() > 253) text.resize(253);
    return Cell::Text(RightTrimmed(text));
}

// ---- The report run ------------------------------------------------------------------------

class ReportRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitQuexLib(0), QUEX_OK);
        database_ = scratch_ / "sample.db";
        descriptor_ = test::DescriptorOf(scratch_ / "saved.dbf");
    }
    void TearDown() override {
        CloseSQLQuery(&query_, message_);
        if (saved_ != nullptr) CloseSavedData(&descriptor_, &saved_, message_);
        OciCloseCursor(host_.CursorArea());
        OciLogOff(host_.login);
        TermQuexLib(message_);
    }

    void LogOn() {
        ASSERT_EQ(OciLogOn(host_.login, database_.c_str()), 0);
        ASSERT_EQ(OciOpenCursor(host_.CursorArea(), host_.login), 0);
    }

    // A description selecting every column of T (alias t) in order, sorted by ID.
    struct Description {
        explicit Description(const std::vector<Column>& columns) {
            table = TableEntry{text("T"), text("t"), {}, 0};
            tables.push_back(&table);
            fields.reserve(columns.size());
            for (const Column& column : columns) {
                fields.push_back(SelectField{0, 0, 0, text(column.name), text("t"), nullptr});
            }
            for (SelectField& field : fields) fieldPointers.push_back(&field);
            sortField = FieldRef{0, 0, 0, text("ID"), QUEX_DATA_NUMBER};
            sortKey = SortKey{&sortField, QUEX_SORT_ASCENDING};
            sort = SortEntry{text("t"), &sortKey};
            sorts.push_back(&sort);
            record.tableCount = 1;
            record.tables = tables.data();
            record.selectCount = static_cast<std::uint16_t>(fieldPointers.size());
            record.selectFields = fieldPointers.data();
            record.sortCount = 1;
            record.sorts = sorts.data();
        }
        char* text(const char* value) {
            texts.emplace_back(value, value + std::strlen(value) + 1);
            return texts.back().data();
        }
        std::deque<std::vector<char>> texts;
        TableEntry table{};
        std::vector<TableEntry*> tables;
        std::vector<SelectField> fields;
        std::vector<SelectField*> fieldPointers;
        FieldRef sortField{};
        SortKey sortKey{};
        SortEntry sort{};
        std::vector<SortEntry*> sorts;
        QueryDescription record{};
    };

    // The report run: build, execute, create and transfer; the records appended.
    int Transfer(QueryDescription& description) {
        EXPECT_EQ(BuildAndExecuteSQLQuery(&host_.connection, &description, &query_, message_),
                  QUEX_OK) << message_;
        EXPECT_EQ(CreateSavedData(query_, &descriptor_, &saved_, message_), QUEX_OK) << message_;
        int records = 0;
        std::int16_t appended = 0;
        QuexStatus status;
        while ((status = ReadNextDynaSetRecord(query_, saved_, &appended, message_)) == QUEX_OK &&
               appended == 1) {
            ++records;
        }
        EXPECT_EQ(status, QUEX_OK) << message_;
        return records;
    }

    // Reads every record of the saved data at the descriptor's path through a new handle.
    std::vector<SavedRecord> ReadBack(std::vector<std::string>* names = nullptr) {
        SavedDataHandle* opened = nullptr;
        EXPECT_EQ(OpenSavedData(&descriptor_, &opened, message_), QUEX_OK) << message_;
        std::vector<SavedRecord> records = test::ReadAllRecords(opened, names, message_);
        EXPECT_EQ(DisconnectDataSource(opened, message_), QUEX_OK) << message_;
        EXPECT_EQ(ReleaseHandle(opened), QUEX_OK);
        return records;
    }

    // Releases a disconnected handle and keeps the files, which the run's own handle still
    // names: CloseSavedData with a descriptor naming no file.
    QuexStatus ReleaseHandle(SavedDataHandle* handle) {
        SavedDataDescriptor nowhere = test::DescriptorOf(scratch_ / "none/none.dbf");
        return CloseSavedData(&nowhere, &handle, message_);
    }

    void ExpectSameAsSqlite(const std::vector<Column>& columns,
                            const std::vector<SavedRecord>& records) {
        std::string sql = "SELECT ";
        for (std::size_t c = 0; c < columns.size(); ++c)
            sql += std::string(c ? ", " : "") + columns[c].name;
        std::vector<std::vector<Cell>> held = SqliteRows(database_, sql + " FROM T ORDER BY ID");
        ASSERT_EQ(records.size(), held.size());
        for (std::size_t r = 0; r < held.size(); ++r) {
            SCOPED_TRACE("record " + std::to_string(r + 1));
            ASSERT_EQ(records[r].number, static_cast<std::int32_t>(r + 1));
            ASSERT_EQ(records[r].values.size(), columns.size());
            for (std::size_t c = 0; c < columns.size(); ++c) {
                SCOPED_TRACE(columns[c].name);
                EXPECT_EQ(records[r].values[c], Expected(columns[c], held[r][c]));
            }
        }
    }

    test::ScratchDirectory scratch_;
    std::string database_;
    test::HostRecords host_;
    QueryHandle* query_ = nullptr;
    SavedDataHandle* saved_ = nullptr;
    SavedDataDescriptor descriptor_{};
    char message_[QUEX_MESSAGE_BUFFER_SIZE] = {};
};

class ReportRunOfRows : public ReportRun,
                        public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(ReportRunOfRows, ReadsBackWhatSqliteHolds) {
    const auto [allTypes, rows] = GetParam();
    const std::vector<Column>& columns = allTypes ? kAllTypes : kShortTypes;
    MakeDatabase(database_, columns, rows);
    LogOn();
    Description description(columns);
    EXPECT_EQ(Transfer(description.record), rows);
    std::int32_t count = 0;
    EXPECT_EQ(GetNRecordsInSavedData(nullptr, saved_, &count, message_), QUEX_OK);
    EXPECT_EQ(count, rows);

    // The map built from the query carries the field-name list's names.
    FieldMap* map = nullptr;
    ASSERT_EQ(FetchSavedDataInfo(&descriptor_, saved_, &map, message_), QUEX_OK);
    ASSERT_EQ(map->count, columns.size() + 1);
    EXPECT_EQ(map->entries[0]->slotSize, 4);
    for (std::size_t c = 0; c < columns.size(); ++c)
        EXPECT_STREQ(map->entries[c + 1]->name, columns[c].name);
    EXPECT_EQ(CloseSQLQuery(&query_, message_), QUEX_OK);
    EXPECT_EQ(DisconnectDataSource(saved_, message_), QUEX_OK);

    std::vector<std::string> names;
    ExpectSameAsSqlite(columns, ReadBack(&names));
    ASSERT_EQ(names.size(), columns.size() + 1);
    EXPECT_EQ(names[0], "RecordNum");
}

INSTANTIATE_TEST_SUITE_P(Rows, ReportRunOfRows,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(1, 150, 151, 1000)));

// The rows of T fail from the fifth on once the flag in F is set: the statement runs cleanly
// when QueryExecuteSQL checks it and fails at the fifth row of the transfer. (No ORDER BY: a
// sort would meet the failing row before delivering any.)
class FetchError : public ReportRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(FetchError, AtTheFifthRowLeavesFourRecordsThatReadBack) {
    MakeDatabase(database_, kAllTypes, 20);
    LogOn();
    std::string statement =
        std::string("SELECT ") + GetParam() +
        " FROM T WHERE OCIW32_RAISE(ID = 5 AND (SELECT FLAG FROM F) = 1, 1013) = 0";
    unsigned char other[64] = {};
    ASSERT_EQ(OciOpenCursor(other, host_.login), 0);
    auto run = [&](const char* sql) {
        auto* area = reinterpret_cast<OciCursorArea*>(other);
        return oparse(area, sql, -1, 0, 2) == 0 ? oexfet(area, 1, 0, 0) : -1;
    };
    ASSERT_EQ(run("CREATE TABLE F (FLAG NUMBER)"), 0);
    ASSERT_EQ(run("INSERT INTO F VALUES (0)"), 0);
    ASSERT_EQ(QueryExecuteSQL(&host_.connection, &query_, statement.c_str(), message_), QUEX_OK)
        << message_;
    ASSERT_EQ(run("UPDATE F SET FLAG = 1"), 0);
    OciCloseCursor(other);

    ASSERT_EQ(CreateSavedData(query_, &descriptor_, &saved_, message_), QUEX_OK) << message_;
    std::int16_t appended = 0;
    int records = 0;
    QuexStatus status;
    while ((status = ReadNextDynaSetRecord(query_, saved_, &appended, message_)) == QUEX_OK &&
           appended == 1) {
        ++records;
    }
    EXPECT_EQ(status, QUEX_STATUS_FAILED);
    // Whether a fetch of its own or the re-execution met the failure, its own text comes
    // after the delivered rows.
    EXPECT_NE(std::string(message_).find("ORA-01013"), std::string::npos) << message_;
    EXPECT_EQ(records, 4);
    std::int32_t count = 0;
    EXPECT_EQ(GetNRecordsInSavedData(nullptr, saved_, &count, message_), QUEX_OK);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(CloseSQLQuery(&query_, message_), QUEX_OK);
    EXPECT_EQ(DisconnectDataSource(saved_, message_), QUEX_OK);

    std::vector<SavedRecord> back = ReadBack();
    ASSERT_EQ(back.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back[i].number, i + 1);
        EXPECT_EQ(back[i].values[0], Cell::Number(i + 1));
    }

    // The running record number stopped at 5 with the failure; the next table still starts
    // at 1.
    CloseSavedData(&descriptor_, &saved_, message_);
    ASSERT_EQ(
        QueryExecuteSQL(&host_.connection, &query_, "SELECT ID FROM T WHERE ID < 3", message_),
        QUEX_OK)
        << message_;
    ASSERT_EQ(CreateSavedData(query_, &descriptor_, &saved_, message_), QUEX_OK) << message_;
    while (ReadNextDynaSetRecord(query_, saved_, &appended, message_) == QUEX_OK && appended == 1) {
    }
    EXPECT_EQ(DisconnectDataSource(saved_, message_), QUEX_OK);
    back = ReadBack();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].number, 1);
    EXPECT_EQ(back[1].number, 2);
}

// 150 rows a fetch (the error ends the first batch), and a row a fetch (a LONG column).
INSTANTIATE_TEST_SUITE_P(Batches, FetchError, ::testing::Values("ID, NAME, AMOUNT", "ID, STORY"),
                         [](const auto& info) {
                             return info.index == 0 ? "ArrayFetch" : "RowFetch";
                         });

// ---- Files on disk -------------------------------------------------------------------------

// Which of the data, memo and index files of data exist, as "dmi" with '-' for a missing one.
std::string Present(const std::string& data) {
    fs::path path(data);
    fs::path base = path.parent_path() / path.stem();
    if (!path.has_extension()) base = path;
    std::string present;
    present += fs::exists(path) ? 'd' : '-';
    present += fs::exists(base.string() + ".dbt") ? 'm' : '-';
    present += fs::exists(base.string() + ".mdx") ? 'i' : '-';
    return present;
}

class SavedFiles : public ReportRun, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ReportRun::SetUp();
        descriptor_ = test::DescriptorOf(scratch_ / GetParam());
        fs::create_directories(fs::path(descriptor_.dataPath).parent_path());
        MakeDatabase(database_, kAllTypes, 3);
        LogOn();
    }
    std::string Data() const { return descriptor_.dataPath; }
    void Execute() {
        ASSERT_EQ(QueryExecuteSQL(&host_.connection, &query_, "SELECT ID, STORY FROM T", message_),
                  QUEX_OK) << message_;
    }
    int TransferRows() {
        int records = 0;
        std::int16_t appended = 0;
        while (ReadNextDynaSetRecord(query_, saved_, &appended, message_) == QUEX_OK &&
               appended == 1) {
            ++records;
        }
        return records;
    }
};

TEST_P(SavedFiles, CloseLeavesTheIndex) {
    Execute();
    ASSERT_EQ(CreateSavedData(query_, &descriptor_, &saved_, message_), QUEX_OK) << message_;
    EXPECT_EQ(TransferRows(), 3);
    EXPECT_EQ(Present(Data()), "dmi");
    EXPECT_EQ(CloseSavedData(&descriptor_, &saved_, message_), QUEX_OK) << message_;
    EXPECT_EQ(saved_, nullptr);
    EXPECT_EQ(Present(Data()), "--i");
}

TEST_P(SavedFiles, InvalidRemovesTheTable) {
    Execute();
    ASSERT_EQ(CreateSavedData(query_, &descriptor_, &saved_, message_), QUEX_OK) << message_;
    EXPECT_EQ(TransferRows(), 3);
    EXPECT_EQ(InvalidSavedData(&descriptor_, saved_, message_), QUEX_OK) << message_;
    saved_ = nullptr;
    // The driver's drop removes all three files; the library deletes data and index itself.
    EXPECT_EQ(Present(Data()), "---");
}

TEST_P(SavedFiles, RefreshDisconnectReconnectAndHasSavedData) {
    std::int16_t has = 7;
    EXPECT_EQ(HasSavedData(&descriptor_, nullptr, &has, message_), QUEX_OK);
    EXPECT_EQ(has, 0);
    Execute();
    EXPECT_EQ(HasSavedData(&descriptor_, &query_, &has, message_), QUEX_OK);
    EXPECT_EQ(has, 1);  // the cursor moved on by one row; the creation starts over
    ASSERT_EQ(CreateSavedData(query_, &descriptor_, &saved_, message_), QUEX_OK) << message_;
    EXPECT_EQ(TransferRows(), 3);
    EXPECT_EQ(HasSavedData(&descriptor_, nullptr, &has, message_), QUEX_OK);
    EXPECT_EQ(has, 1);

    // Refresh from a new execution with other rows.
    CloseSQLQuery(&query_, message_);
    ASSERT_EQ(QueryExecuteSQL(&host_.connection, &query_,
                              "SELECT ID, STORY FROM T WHERE ID > 1", message_), QUEX_OK);
    ASSERT_EQ(RefreshSavedData(query_, &descriptor_, saved_, message_), QUEX_OK) << message_;
    std::int32_t count = -1;
    EXPECT_EQ(GetNRecordsInSavedData(nullptr, saved_, &count, message_), QUEX_OK);
    EXPECT_EQ(count, 0);  // asks the driver: the rebuilt table is empty
    EXPECT_EQ(TransferRows(), 2);
    EXPECT_EQ(GetNRecordsInSavedData(nullptr, saved_, &count, message_), QUEX_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Present(Data()), "dmi");

    EXPECT_EQ(DisconnectDataSource(saved_, message_), QUEX_OK);
    EXPECT_EQ(Present(Data()), "dmi");
    EXPECT_EQ(ReconnectDataSource(saved_, message_), QUEX_OK) << message_;
    std::vector<SavedRecord> records = test::ReadAllRecords(saved_, nullptr, message_);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].values[0], Cell::Number(2));
    EXPECT_EQ(records[1].values[1], Expected(kAllTypes[6], ValueOf(kAllTypes[6], 3)));
}

// A name with an extension, one without any '.', and one whose folder has the only '.'.
INSTANTIATE_TEST_SUITE_P(Paths, SavedFiles,
                         ::testing::Values("sales.dbf", "sales", "v1.2/sales"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '.' || c == '/') c = '_';
                             }
                             return name;
                         });

// ---- Statements a host runs by hand: values at the edges of the field layouts -------------

// Saved data made from statements given as text, on a database the test writes: what reads
// back is what the database holds, and a transfer that cannot keep a value says so instead
// of reporting success.
class SoundResults : public ReportRun {
protected:
    // Runs the statements on the database file, then logs the host on to it.
    void Database(const std::vector<std::string>& statements) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database_.c_str(), &db), SQLITE_OK);
        for (const std::string& sql : statements) MustExec(db, sql);
        sqlite3_close(db);
        LogOn();
    }

    // QueryExecuteSQL, CreateSavedData and ReadNextDynaSetRecord until no record is appended;
    // the status of the call that ended the transfer, and the records appended in *records.
    QuexStatus Save(const std::string& sql, int* records) {
        *records = 0;
        QuexStatus status = QueryExecuteSQL(&host_.connection, &query_, sql.c_str(), message_);
        if (status != QUEX_OK) return status;
        status = CreateSavedData(query_, &descriptor_, &saved_, message_);
        if (status != QUEX_OK) return status;
        std::int16_t appended = 0;
        while ((status = ReadNextDynaSetRecord(query_, saved_, &appended, message_)) == QUEX_OK &&
               appended == 1) {
            ++*records;
        }
        return status;
    }
};

TEST_F(SoundResults, NumbersTooWideForTheirDecimalsReadBackWhole) {
    // NUMBER columns are kept in F 20.5: a value with more than 14 integer digits keeps fewer
    // decimals, and one with more than 20 digits goes into exponent form.
    struct Case {
        double stored;
        double readBack;
    };
    const Case cases[] = {
        {123456789012345678.0, 123456789012345678.0},  // 1 decimal left
        {-98765432109876543.0, -98765432109876543.0},
        {1.5e25, 1.5e25},                             // exponent form
        {-1.2345678901234567e300, -1.234567890123e300},  // as many digits as fit
        {12345.678905, 12345.67891},                  // more decimals than the field: rounded
        {-2.75e-30, 0.0},
    };
    std::vector<std::string> schema = {"CREATE TABLE N (ID NUMBER(4), V NUMBER)"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        char insert[120];
        std::snprintf(insert, sizeof insert, "INSERT INTO N VALUES (%zu, %.17g)", i,
                      cases[i].stored);
        schema.push_back(insert);
    }
    Database(schema);
    int records = 0;
    ASSERT_EQ(Save("SELECT V FROM N ORDER BY ID", &records), QUEX_OK) << message_;
    EXPECT_EQ(records, static_cast<int>(std::size(cases)));
    std::vector<SavedRecord> back = ReadBack();
    ASSERT_EQ(back.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(back[i].values.at(0), Cell::Number(cases[i].readBack)) << cases[i].stored;
    }
}

TEST_F(SoundResults, RecordsWithFieldsBeyondTheSignedOffsetAreRefused) {
    // 140 columns of 255 characters: the fields from the 129th on would start beyond byte
    // 32767, where a host's signed offset cannot reach them.
    std::string create = "CREATE TABLE W (";
    std::string insert = "INSERT INTO W VALUES (";
    std::string select = "SELECT ";
    for (int i = 1; i <= 140; ++i) {
        const std::string name = "C" + std::to_string(i);
        create += (i > 1 ? ", " : "") + name + " VARCHAR2(255)";
        insert += (i > 1 ? ", '" : "'") + std::string(200, static_cast<char>('a' + i % 26)) + "'";
        select += (i > 1 ? ", " : "") + name;
    }
    Database({create + ")", insert + ")"});
    int records = 0;
    EXPECT_EQ(Save(select + " FROM W", &records), QUEX_STATUS_FAILED);
    EXPECT_NE(std::string(message_).find("32767"), std::string::npos) << message_;
    EXPECT_EQ(records, 0);
    EXPECT_FALSE(std::filesystem::exists(descriptor_.dataPath)) << "no table for a refused map";
}

TEST_F(SoundResults, FieldNamesAreUniqueWithoutRegardToCase) {
    Database({"CREATE TABLE P (A NUMBER, B NUMBER)", "INSERT INTO P VALUES (1, 2)"});
    int records = 0;
    ASSERT_EQ(Save("SELECT A, A, B \"A1\", B \"a\" FROM P", &records), QUEX_OK) << message_;
    std::vector<std::string> names;
    std::vector<SavedRecord> back = ReadBack(&names);
    const std::vector<std::string> expected = {"RecordNum", "A", "A1", "A11", "a2"};
    EXPECT_EQ(names, expected);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].values,
              (std::vector<Cell>{Cell::Number(1), Cell::Number(1), Cell::Number(2),
                                 Cell::Number(2)}));
}

TEST_F(SoundResults, ATableTakesFieldNamesOnlyFromItsOwnReport) {
    Database({"CREATE TABLE CUSTOMERS (NAME VARCHAR2(20))",
              "INSERT INTO CUSTOMERS VALUES ('Ann')", "CREATE TABLE PRODUCTS (PRICE NUMBER)",
              "INSERT INTO PRODUCTS VALUES (9.5)"});
    // A report's handle stays open while a statement of the host's own makes a table.
    char table[] = "CUSTOMERS", alias[] = "c", column[] = "NAME", heading[] = "Customer name";
    TableEntry entry{table, alias, {}, 0};
    TableEntry* tables[] = {&entry};
    SelectField field{0, 0, 0, column, alias, heading};
    SelectField* fields[] = {&field};
    QueryDescription report{};
    report.tableCount = 1;
    report.tables = tables;
    report.selectCount = 1;
    report.selectFields = fields;
    QueryHandle* reportQuery = nullptr;
    ASSERT_EQ(BuildAndExecuteSQLQuery(&host_.connection, &report, &reportQuery, message_), QUEX_OK)
        << message_;
    int records = 0;
    EXPECT_EQ(Save("SELECT PRICE FROM PRODUCTS", &records), QUEX_OK) << message_;
    EXPECT_EQ(records, 1);
    FieldMap* map = nullptr;
    ASSERT_EQ(FetchSavedDataInfo(nullptr, saved_, &map, message_), QUEX_OK) << message_;
    ASSERT_EQ(map->count, 2);
    EXPECT_STREQ(map->entries[1]->name, "PRICE");
    EXPECT_EQ(CloseSQLQuery(&reportQuery, message_), QUEX_OK);
}

TEST_F(SoundResults, AStatementThatIsNoQueryRunsOnceAndIsRefused) {
    Database({"CREATE TABLE PRODUCTS (NAME VARCHAR2(10), PRICE NUMBER)",
              "INSERT INTO PRODUCTS VALUES ('pen', 10)"});
    int records = 0;
    EXPECT_EQ(Save("UPDATE PRODUCTS SET PRICE = PRICE + 1", &records), QUEX_STATUS_FAILED);
    EXPECT_NE(std::string(message_).find("not a query"), std::string::npos) << message_;
    EXPECT_EQ(query_, nullptr);
    EXPECT_FALSE(std::filesystem::exists(descriptor_.dataPath));
    ASSERT_EQ(QueryExecuteSQL(&host_.connection, &query_, "SELECT PRICE FROM PRODUCTS", message_),
              QUEX_OK)
        << message_;
    ASSERT_EQ(CreateSavedData(query_, &descriptor_, &saved_, message_), QUEX_OK) << message_;
    std::int16_t appended = 0;
    ASSERT_EQ(ReadNextDynaSetRecord(query_, saved_, &appended, message_), QUEX_OK) << message_;
    ASSERT_EQ(appended, 1);
    ASSERT_EQ(DisconnectDataSource(saved_, message_), QUEX_OK);
    std::vector<SavedRecord> back = ReadBack();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].values.at(0), Cell::Number(11));  // raised once
}

TEST_F(SoundResults, AReportWhoseFieldsGiveMoreColumnsIsRefused) {
    Database({"CREATE TABLE CUSTOMERS (NAME VARCHAR2(20), CITY VARCHAR2(20), ID NUMBER)",
              "INSERT INTO CUSTOMERS VALUES ('Ann', 'Oslo', 1)"});
    char table[] = "CUSTOMERS", alias[] = "c", list[] = "NAME, CITY", column[] = "ID";
    TableEntry entry{table, alias, {}, 0};
    TableEntry* tables[] = {&entry};
    SelectField both{0, 0, 1, list, alias, nullptr};  // an expression field
    SelectField id{0, 0, 0, column, alias, nullptr};
    SelectField* fields[] = {&both, &id};
    QueryDescription report{};
    report.tableCount = 1;
    report.tables = tables;
    report.selectCount = 2;
    report.selectFields = fields;
    EXPECT_EQ(BuildAndExecuteSQLQuery(&host_.connection, &report, &query_, message_),
              QUEX_STATUS_FAILED);
    EXPECT_NE(std::string(message_).find("3 result columns"), std::string::npos) << message_;
    EXPECT_EQ(query_, nullptr);
}

TEST_F(SoundResults, QueryHandlesOnOneHostCursorKeepTheirOwnStatements) {
    std::vector<std::string> schema = {"CREATE TABLE CUSTOMERS (ID NUMBER, NAME VARCHAR2(10))",
                                       "CREATE TABLE REGIONS (CODE VARCHAR2(4))"};
    for (int i = 1; i <= 200; ++i) {
        schema.push_back("INSERT INTO CUSTOMERS VALUES (" + std::to_string(i) + ", 'c" +
                         std::to_string(i) + "')");
    }
    for (int i = 1; i <= 6; ++i) schema.push_back("INSERT INTO REGIONS VALUES ('R" + std::to_string(i) + "')");
    Database(schema);
    // Both handles copy the host's one cursor; the second statement is the one parsed last.
    QueryHandle* regions = nullptr;
    ASSERT_EQ(QueryExecuteSQL(&host_.connection, &query_,
                              "SELECT NAME FROM CUSTOMERS ORDER BY ID", message_),
              QUEX_OK)
        << message_;
    ASSERT_EQ(QueryExecuteSQL(&host_.connection, &regions,
                              "SELECT CODE FROM REGIONS ORDER BY CODE", message_),
              QUEX_OK)
        << message_;
    ASSERT_EQ(CreateSavedData(query_, &descriptor_, &saved_, message_), QUEX_OK) << message_;
    std::int16_t appended = 0;
    ASSERT_EQ(ReadNextDynaSetRecord(query_, saved_, &appended, message_), QUEX_OK);
    ASSERT_EQ(appended, 1);

    // The other handle makes its table in between and is closed, its buffers released.
    SavedDataDescriptor other = test::DescriptorOf(scratch_ / "regions.dbf");
    SavedDataHandle* regionsSaved = nullptr;
    ASSERT_EQ(CreateSavedData(regions, &other, &regionsSaved, message_), QUEX_OK) << message_;
    int regionRecords = 0;
    while (ReadNextDynaSetRecord(regions, regionsSaved, &appended, message_) == QUEX_OK &&
           appended == 1) {
        ++regionRecords;
    }
    EXPECT_EQ(regionRecords, 6);
    ASSERT_EQ(DisconnectDataSource(regionsSaved, message_), QUEX_OK);
    SavedDataDescriptor nowhere = test::DescriptorOf(scratch_ / "none/none.dbf");
    ASSERT_EQ(CloseSavedData(&nowhere, &regionsSaved, message_), QUEX_OK);
    ASSERT_EQ(CloseSQLQuery(&regions, message_), QUEX_OK);

    // The first handle goes on with the rows it fetched, which are its own; its next fetch
    // would read the other statement's rows, and is refused.
    int records = 1;
    QuexStatus status;
    while ((status = ReadNextDynaSetRecord(query_, saved_, &appended, message_)) == QUEX_OK &&
           appended == 1) {
        ++records;
    }
    EXPECT_EQ(status, QUEX_STATUS_FAILED);
    EXPECT_NE(std::string(message_).find("ORA-01002"), std::string::npos) << message_;
    EXPECT_EQ(records, 150);
    ASSERT_EQ(DisconnectDataSource(saved_, message_), QUEX_OK);
    std::vector<SavedRecord> back = ReadBack();
    ASSERT_EQ(back.size(), 150u);
    for (std::size_t i = 0; i < back.size(); ++i) {
        ASSERT_EQ(back[i].values.at(0), Cell::Text("c" + std::to_string(i + 1)));
    }
}

TEST_F(SoundResults, RowidsAreSavedWhole) {
    // The client's ROWID text is longer than the 6 bytes the column is described with.
    Database({"CREATE TABLE R (ID NUMBER)", "INSERT INTO R (ROWID, ID) VALUES (12345678901, 1)",
              "INSERT INTO R (ROWID, ID) VALUES (12345678902, 2)"});
    int records = 0;
    ASSERT_EQ(Save("SELECT ROWID FROM R ORDER BY ID", &records), QUEX_OK) << message_;
    std::vector<SavedRecord> back = ReadBack();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].values.at(0), Cell::Text("12345678901"));
    EXPECT_EQ(back[1].values.at(0), Cell::Text("12345678902"));
}

TEST_F(SoundResults, ClosingWithADescriptorNamingAFolderKeepsTheFolder) {
    Database({});
    const std::string folder = scratch_ / "reports";
    std::filesystem::create_directories(folder);
    SavedDataDescriptor descriptor = test::DescriptorOf(folder);
    SavedDataHandle* none = nullptr;
    EXPECT_EQ(CloseSavedData(&descriptor, &none, message_), QUEX_OK);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
}  // namespace quex
