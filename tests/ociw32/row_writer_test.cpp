// The array fetch's planned row writer against the value-by-value writer, over values nobody
// would store on purpose, and the stored-date reader against a reading of its own.
//
// RowWriter (row_writer.h) takes short paths for the common forms and must write exactly what
// WriteRow writes: the same bytes in the buffers, indicators, lengths and column codes, the
// same row code and the same "whole" flag, for every value, define and date format. Each case
// steps two statements over the same table in step, one for each writer, so that neither
// sees a value that the other has already converted.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "column_shape.h"
#include "format/date_format.h"
#include "format/date_time.h"
#include "row_writer.h"
#include "value_writer.h"

namespace {

using ociw32::ColumnConversion;
using ociw32::DateFormat;
using ociw32::DateTime;
using ociw32::Define;
using ociw32::OraCode;
using ociw32::RowWriter;
namespace oratype = ociw32::oratype;

// One value a row, written as SQL literals so that each keeps its SQLite type.
const char* const kValues[] = {
    "NULL", "''", "'x'", "'abcdefghi'", "'abcdefghij'",
    // texts around the defines' lengths (9, 10, 30 and 31 bytes with the terminator)
    "'123456789012345678901234567890'", "'12345678901234567890123456789'",
    "'1234567890123456789012345678901'",
    // full-width letters: three bytes each, cut between bytes of a letter
    "'ＡＢＣＤＥＦＧＨＩＪ'", "'日付'",
    // texts that look like numbers, and numbers
    "'12.50'", "'1e3'", "' 7'", "'-0'", "'0x10'", "42", "-7", "0", "1.25", "-0.5", "1e300",
    "9223372036854775807", "-9223372036854775808", "2.5", "1234567890123456789", "x'00ff10'", "x''",
    // stored dates: valid, at the edges of the calendar, and not quite
    "'2024-02-29 23:59:59'", "'2000-02-29 12:00:00'", "'0001-01-01 00:00:00'",
    "'9999-12-31 23:59:59'", "'1995-07-04 13:45:10'", "'2023-01-31 08:09:10'",
    "'2023-04-30 00:00:01'", "'2023-02-29 00:00:00'", "'1900-02-29 00:00:00'",
    "'2023-04-31 00:00:00'", "'2023-13-01 00:00:00'", "'2023-00-10 00:00:00'",
    "'2023-01-00 00:00:00'", "'2023-01-01 24:00:00'", "'2023-01-01 23:60:00'",
    "'2023-01-01 23:59:60'", "'0000-01-01 00:00:00'", "'2023-01-01T00:00:00'",
    "'2023/01/01 00:00:00'", "'2023-01-01 00:00:0'", "'2023-01-01  0:00:00'",
    "'2023-01-01 00:00:00 '", "'abcdefghijklmnopqrs'", "'2023-1-01 00:00:00'", "'2024-02-29'",
    "'2023-02-29'", "'1995-07-04 13:45'", "'2023-06-15 1a:00:00'",
    "'2023-06-15 10:00:00' || char(0)", "'２０２３-０１-０１'",
    // every month, for the abbreviations
    "'2023-01-15 01:02:03'", "'2023-02-15 01:02:03'", "'2023-03-15 01:02:03'",
    "'2023-04-15 01:02:03'", "'2023-05-15 01:02:03'", "'2023-06-15 01:02:03'",
    "'2023-07-15 01:02:03'", "'2023-08-15 01:02:03'", "'2023-09-15 01:02:03'",
    "'2023-10-15 01:02:03'", "'2023-11-15 01:02:03'", "'2023-12-15 01:02:03'"};
constexpr std::uint32_t kRows = sizeof kValues / sizeof kValues[0];

// A define's buffers for kRows rows, filled with a pattern that shows every byte written.
struct Buffers {
    // arrays: 0 none, 1 all three, 2 indicators and codes without lengths (as the library
    // defines its columns)
    Buffers(int length, int arrays)
        : data(static_cast<size_t>(length) * kRows + 1, 0xA5),
          indicators(kRows, 0x5A5A),
          lengths(kRows, 0xA5A5),
          codes(kRows, 0xA5A5),
          arrays(arrays) {}
    std::vector<std::uint8_t> data;
    std::vector<std::int16_t> indicators;
    std::vector<std::uint16_t> lengths;
    std::vector<std::uint16_t> codes;
    int arrays;

    Define For(int type, int length, bool noBuffer) {
        Define d;
        d.present = true;
        d.buffer = noBuffer ? nullptr : data.data();
        d.length = length;
        d.externalType = type;
        d.indicators = arrays != 0 ? indicators.data() : nullptr;
        d.returnedLengths = arrays == 1 ? lengths.data() : nullptr;
        d.returnCodes = arrays != 0 ? codes.data() : nullptr;
        return d;
    }
};

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

class RowWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        Exec("CREATE TABLE V (K INTEGER PRIMARY KEY, C)");
        for (std::uint32_t k = 0; k < kRows; ++k) {
            Exec("INSERT INTO V VALUES (" + std::to_string(k) + ", " + kValues[k] + ")");
        }
    }
    void TearDown() override { sqlite3_close(db_); }

    void Exec(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    Statement Select() {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT C, K FROM V ORDER BY K", -1, &s, nullptr),
                  SQLITE_OK);
        return Statement(s);
    }

    // Writes every row of V with both writers and compares all they wrote. The second column
    // (the key) is defined too, as a float, so that rows have a common column after the case's.
    void Compare(const ColumnConversion& conversion, int type, int length, int arrays,
                 bool noBuffer, std::uint32_t planRows, const DateFormat& format,
                 const std::string& label) {
        Buffers generalBuffers(length, arrays), plannedBuffers(length, arrays);
        std::vector<double> generalKeys(kRows, -1), plannedKeys(kRows, -1);
        Define key;
        key.present = true;
        key.externalType = 4;
        key.length = 8;
        std::vector<Define> general{generalBuffers.For(type, length, noBuffer), key};
        std::vector<Define> planned{plannedBuffers.For(type, length, noBuffer), key};
        general[1].buffer = reinterpret_cast<std::uint8_t*>(generalKeys.data());
        planned[1].buffer = reinterpret_cast<std::uint8_t*>(plannedKeys.data());
        std::vector<ColumnConversion> conversions{conversion,
                                                  ColumnConversion{oratype::kNumber, 0}};

        Statement first = Select(), second = Select();
        RowWriter writer;
        writer.Plan(planned, conversions, format, planRows);
        for (std::uint32_t row = 0; row < kRows; ++row) {
            ASSERT_EQ(sqlite3_step(first.get()), SQLITE_ROW);
            ASSERT_EQ(sqlite3_step(second.get()), SQLITE_ROW);
            bool generalWhole = false, plannedWhole = true;
            OraCode generalCode =
                ociw32::WriteRow(first.get(), general, conversions, row, format, &generalWhole);
            OraCode plannedCode = writer.Write(second.get(), row, &plannedWhole);
            std::string where = label + ", value " + kValues[row];
            ASSERT_EQ(plannedCode, generalCode) << where;
            ASSERT_EQ(plannedWhole, generalWhole) << where;
        }
        EXPECT_EQ(plannedBuffers.data, generalBuffers.data) << label;
        EXPECT_EQ(plannedBuffers.indicators, generalBuffers.indicators) << label;
        EXPECT_EQ(plannedBuffers.lengths, generalBuffers.lengths) << label;
        EXPECT_EQ(plannedBuffers.codes, generalBuffers.codes) << label;
        EXPECT_EQ(plannedKeys, generalKeys) << label;
    }

    sqlite3* db_ = nullptr;
};

DateFormat Model(const char* model) {
    DateFormat format;
    EXPECT_EQ(DateFormat::Compile(model, &format), 0) << model;
    return format;
}

TEST_F(RowWriterTest, WritesWhatTheValueWriterWritesForEveryValueDefineAndModel) {
    const ColumnConversion conversions[] = {{oratype::kDate, 0},
                                            {oratype::kVarchar2, 0},
                                            {oratype::kNumber, 0},
                                            {oratype::kChar, 12},
                                            {oratype::kRaw, 0}};
    struct Target {
        int type;
        int length;
    };
    // Floats of both widths, integers, terminated texts around the values' lengths and the
    // models' longest texts (DD-MON-YY: 9), longs and long raws.
    const Target targets[] = {{4, 8},  {4, 4},  {3, 4},  {3, 8},  {5, 32}, {5, 31},
                              {5, 30}, {5, 20}, {5, 11}, {5, 10}, {5, 9},  {5, 2},
                              {5, 1},  {5, 0},  {8, 20}, {8, 3},  {24, 10}};
    // Models the stored text can be copied into, and models written only by the general
    // writer (fill mode, names in other cases, elements the stored text does not hold).
    const char* const models[] = {"DD-MON-YY",
                                  "YYYY-MM-DD HH24:MI:SS",
                                  "dd.mm.rrrr hh24\"h\"mi FX",
                                  "RR/MM/DD",
                                  "\"Stamped on \"YYYY-MM-DD\" at \"HH24:MI:SS\" o'clock\"",
                                  "SS:MI:HH24 DD MON YYYY MM YY RRRR",
                                  "FMDD-MON-YY",
                                  "Mon DD YYYY",
                                  "DD-MON-YY HH:MI AM",
                                  "DDTH MONTH YYYY",
                                  "J"};
    for (const char* model : models) {
        DateFormat format = Model(model);
        for (const ColumnConversion& conversion : conversions) {
            for (const Target& target : targets) {
                // Defines with and without their arrays and buffer, in fetches of few rows and
                // of more than the writer keeps sinks for.
                for (int arrays = 0; arrays < 3; ++arrays) {
                    for (int noBuffer = 0; noBuffer < 2; ++noBuffer) {
                        for (std::uint32_t planRows : {kRows, std::uint32_t{1} << 20}) {
                            std::string label = std::string("model ") + model + ", type " +
                                                std::to_string(conversion.oracleType) + "/" +
                                                std::to_string(conversion.charSize) + ", define " +
                                                std::to_string(target.type) + "/" +
                                                std::to_string(target.length) + ", arrays " +
                                                std::to_string(arrays) +
                                                (noBuffer ? ", no buffer" : "") + ", planned for " +
                                                std::to_string(planRows);
                            Compare(conversion, target.type, target.length, arrays, noBuffer == 1,
                                    planRows, format, label);
                            if (HasFatalFailure()) return;
                        }
                    }
                }
            }
        }
    }
}

TEST(StoredDateWriterTest, CopiesOnlyModelsOfStoredPieces) {
    struct Case {
        const char* model;
        bool copied;
    };
    const Case cases[] = {
        {"DD-MON-YY", true},
        {"YYYY-MM-DD HH24:MI:SS", true},
        {"rrrr/mm/dd fx", true},
        {"\"a long literal of more than four characters\"DD", true},
        // more pieces than the writer keeps
        {"DD-DD-DD-DD-DD-DD-DD-DD-DD-DD-DD-DD-DD-DD-DD-DD", false},
        {"FMDD-MON-YY", false},
        {"Mon DD YYYY", false},
        {"mon", false},
        {"DDTH", false},
        {"DDSP", false},
        {"HH:MI", false},
        {"YYY", false},
        {"DY DD", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Model(c.model).storedWriter().usable(), c.copied) << c.model;
    }
}

// The stored form read character by character, with the calendar checked by a round trip
// through day numbers: a reading that shares none of ParseStoredDate's steps.
bool ReferenceParse(std::string_view text, DateTime* out) {
    constexpr std::string_view kPattern = "9999-99-99 99:99:99";
    if (text.size() != 10 && text.size() != kPattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (kPattern[i] == '9' ? !digit : text[i] != kPattern[i]) return false;
    }
    auto field = [&](size_t at, size_t count) {
        int value = 0;
        std::from_chars(text.data() + at, text.data() + at + count, value);
        return value;
    };
    DateTime v;
    v.year = field(0, 4);
    v.month = field(5, 2);
    v.day = field(8, 2);
    if (text.size() > 10) {
        v.hour = field(11, 2);
        v.minute = field(14, 2);
        v.second = field(17, 2);
    }
    if (v.year < 1 || v.month < 1 || v.month > 12 || v.day < 1 || v.hour > 23 || v.minute > 59 ||
        v.second > 59) {
        return false;
    }
    DateTime back;
    ociw32::FromDayNumber(ociw32::DayNumber(v.year, v.month, v.day), &back);
    if (back.year != v.year || back.month != v.month || back.day != v.day) return false;
    *out = v;
    return true;
}

void ExpectSameReading(const std::string& text) {
    DateTime expected, actual;
    bool reference = ReferenceParse(text, &expected);
    ASSERT_EQ(ociw32::ParseStoredDate(text, &actual), reference) << text;
    if (!reference) return;
    EXPECT_EQ(actual.year, expected.year) << text;
    EXPECT_EQ(actual.month, expected.month) << text;
    EXPECT_EQ(actual.day, expected.day) << text;
    EXPECT_EQ(actual.hour, expected.hour) << text;
    EXPECT_EQ(actual.minute, expected.minute) << text;
    EXPECT_EQ(actual.second, expected.second) << text;
}

TEST(StoredDateTest, ReadsEveryCalendarFieldAndRefusesEveryWrongCharacter) {
    // Every day number 0 to 39 of months 0 to 13 in common, leap and century years, and the
    // time fields past their ends.
    for (const char* year : {"0001", "1900", "2000", "2023", "2024", "9999", "0000"}) {
        for (int month = 0; month <= 13; ++month) {
            for (int day = 0; day <= 39; ++day) {
                char text[32];
                std::snprintf(text, sizeof text, "%s-%02d-%02d 23:59:59", year, month, day);
                ExpectSameReading(text);
                ExpectSameReading(std::string(text, 10));
            }
        }
    }
    for (int hour = 0; hour <= 99; hour += 1) {
        char text[32];
        std::snprintf(text, sizeof text, "2023-06-15 %02d:%02d:%02d", hour, 99 - hour,
                      (hour * 7) % 100);
        ExpectSameReading(text);
    }
    // Every byte at every place of a few valid dates, both forms.
    for (std::string base : {"2024-02-29 23:59:59", "2023-12-31 00:00:00", "0001-01-01 09:09:09"}) {
        for (size_t length : {size_t{19}, size_t{10}}) {
            std::string text = base.substr(0, length);
            for (size_t i = 0; i < text.size(); ++i) {
                for (int byte = 0; byte < 256; ++byte) {
                    std::string changed = text;
                    changed[i] = static_cast<char>(byte);
                    ExpectSameReading(changed);
                    if (HasFatalFailure()) return;
                }
            }
        }
    }
    for (const char* text : {"", "2023-01-01 00:00:0", "2023-01-01 00:00:000", "2023-01-0"}) {
        ExpectSameReading(text);
    }
}

}  // namespace
