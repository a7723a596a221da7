// Tests of the Cursor against the Oracle client over SQLite: what a real engine gives for
// parse reuse, describe, array fetch across batches, long values, nulls and truncation, and
// failures at execute and in the middle of the rows.
#include "oracle/cursor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "oracle/real_client.h"
#include "platform/platform.h"
#include "support/cursor_rows.h"
#include "support/test_values.h"

namespace quex {
namespace {

constexpr const char* kNumbered = "SELECT N, T FROM N_ROWS ORDER BY N";

class RealCursor : public test::RealClient {
protected:
    void SetUp() override {
        RealClient::SetUp();
        cursor_.Attach(HostCursor());
    }

    // Parses text, queues specs for a NUMBER and a VARCHAR2(20) and executes with buffers.
    std::uint16_t ExecuteNumbered(const char* text = kNumbered) {
        EXPECT_EQ(cursor_.Parse(text, 1, 2), 0);
        cursor_.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
        cursor_.AddColumnSpec(2, 21, QUEX_VALUE_TEXT, 1);
        return cursor_.Reexecute();
    }

    // Steps to the end, checking that row i holds i and "row i"; the rows seen. *last gets
    // the code that ended the walk.
    int StepNumbered(std::uint16_t* last) { return test::StepNumberedRows(cursor_, "row ", last); }

    Cursor cursor_;
};

TEST_F(RealCursor, AnIdenticalTextIsNotParsedAgainAndOneInOtherCaseIs) {
    NumberedRows(5);
    // One row a fetch, so that every step reaches the client.
    ASSERT_EQ(cursor_.Parse(kNumbered, 1, 2), 0);
    cursor_.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
    cursor_.SetArrayFetch(false);
    ASSERT_EQ(cursor_.Reexecute(), 0);
    ASSERT_EQ(cursor_.NextRow(), 0);
    ASSERT_EQ(cursor_.NextRow(), 0);
    EXPECT_EQ(cursor_.ReadDouble(1), 2);

    // A parse by the client would start the statement over; the same text keeps its rows.
    ASSERT_EQ(cursor_.Parse(kNumbered, 1, 2), 0);
    ASSERT_EQ(cursor_.NextRow(), 0);
    EXPECT_EQ(cursor_.ReadDouble(1), 3);

    // The same statement in other letters is parsed: its rows need an execute first.
    ASSERT_EQ(cursor_.Parse("select N, T from N_ROWS order by N", 1, 2), 0);
    std::uint16_t code = cursor_.NextRow();
    EXPECT_NE(code, 0);
    EXPECT_NE(code, 1403);
    ASSERT_EQ(cursor_.Execute(), 0);
    ASSERT_EQ(cursor_.NextRow(), 0);
    EXPECT_EQ(cursor_.ReadDouble(1), 1);
}

TEST_F(RealCursor, DescribesEveryOracleType) {
    Run("CREATE TABLE K (V2 VARCHAR2(30), C CHAR(4), N NUMBER(7,2), D DATE, L LONG, "
        "R RAW(16), LR LONG RAW, RI ROWID, M MLSLABEL)");
    struct Expected {
        const char* name;
        std::int16_t type;
        std::int32_t size;
        std::int16_t precision, scale;
    };
    const Expected expected[] = {
        {"V2", 1, 30, 0, 0}, {"C", 96, 4, 0, 0},    {"N", 2, 22, 7, 2},
        {"D", 12, 7, 0, 0},  {"L", 8, 0, 0, 0},     {"R", 23, 16, 0, 0},
        {"LR", 24, 0, 0, 0}, {"RI", 11, 6, 0, 0},   {"M", 106, 255, 0, 0},
    };
    ASSERT_EQ(cursor_.Parse("SELECT V2, C, N, D, L, R, LR, RI, M FROM K", 1, 2), 0);
    ASSERT_EQ(cursor_.Execute(), 0);
    std::uint16_t count = 0;
    ASSERT_EQ(cursor_.CountSelectItems(&count), 0);
    ASSERT_EQ(count, 9);
    for (std::uint16_t p = 1; p <= count; ++p) {
        const Expected& e = expected[p - 1];
        SCOPED_TRACE(e.name);
        ColumnDescription d{};
        ASSERT_EQ(cursor_.DescribeColumn(p, &d), 0);
        EXPECT_EQ(std::string(d.name, d.nameLength), e.name);
        EXPECT_EQ(d.oracleType, e.type);
        EXPECT_EQ(d.maxSize, e.size);
        EXPECT_EQ(d.precision, e.precision);
        EXPECT_EQ(d.scale, e.scale);
    }
    ColumnDescription past{};
    EXPECT_EQ(cursor_.DescribeColumn(10, &past), 1007);
    EXPECT_EQ(cursor_.ReturnCode(), 1007);
}

TEST_F(RealCursor, ExpressionNamesAreCutAt35Characters) {
    NumberedRows(1);
    ASSERT_EQ(cursor_.Parse("SELECT N + 1000000000000000000000000000000000 FROM N_ROWS", 1, 2), 0);
    ColumnDescription d{};
    ASSERT_EQ(cursor_.DescribeColumn(1, &d), 0);
    EXPECT_EQ(d.nameLength, 35);
    EXPECT_EQ(d.oracleType, 2);
}

TEST_F(RealCursor, StepsAcrossBatchBoundaries) {
    NumberedRows(301);
    for (int rows : {0, 1, 149, 150, 151, 300, 301}) {
        SCOPED_TRACE(rows);
        std::string text = "SELECT N, T FROM N_ROWS WHERE N <= " + std::to_string(rows) +
                           " ORDER BY N";
        Cursor cursor;
        cursor.Attach(HostCursor());
        ASSERT_EQ(cursor.Parse(text.c_str(), 1, 2), 0);
        cursor.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
        cursor.AddColumnSpec(2, 21, QUEX_VALUE_TEXT, 1);
        ASSERT_EQ(cursor.Reexecute(), 0);
        // A first batch that is also the last leaves no 1403 behind.
        EXPECT_EQ(cursor.ReturnCode(), 0);
        int seen = 0;
        std::uint16_t code;
        while ((code = cursor.NextRow()) == 0) {
            ++seen;
            ASSERT_EQ(cursor.ReadDouble(1), seen);
            ASSERT_STREQ(cursor.ReadText(2), ("row " + std::to_string(seen)).c_str());
        }
        EXPECT_EQ(code, 1403);
        EXPECT_EQ(seen, rows);
        EXPECT_EQ(cursor.NextRow(), 1403);
    }
}

TEST_F(RealCursor, ReexecuteStartsAgainFromTheFirstRow) {
    NumberedRows(200);
    ASSERT_EQ(ExecuteNumbered(), 0);
    for (int i = 0; i < 170; ++i) ASSERT_EQ(cursor_.NextRow(), 0);
    ASSERT_EQ(cursor_.Reexecute(), 0);
    std::uint16_t last;
    EXPECT_EQ(StepNumbered(&last), 200);
    EXPECT_EQ(last, 1403);
}

TEST_F(RealCursor, NullsAndTruncatedValuesAreAbsent) {
    Run("CREATE TABLE V (ID NUMBER, N NUMBER, T VARCHAR2(30))");
    Run("INSERT INTO V VALUES (1, NULL, 'exactly ten')");
    Run("INSERT INTO V VALUES (2, 2.5, NULL)");
    Run("INSERT INTO V VALUES (3, 3, 'far longer than the buffer')");
    ASSERT_EQ(cursor_.Parse("SELECT N, T FROM V ORDER BY ID", 1, 2), 0);
    cursor_.AddColumnSpec(1, 8, QUEX_VALUE_DOUBLE, 2);
    cursor_.AddColumnSpec(2, 12, QUEX_VALUE_TEXT, 1);  // 11 characters and the terminator
    ASSERT_EQ(cursor_.Reexecute(), 0);
    ASSERT_EQ(cursor_.NextRow(), 0);
    EXPECT_EQ(cursor_.ReadDouble(1), std::nullopt);
    EXPECT_STREQ(cursor_.ReadText(2), "exactly ten");

    ASSERT_EQ(cursor_.NextRow(), 0);
    EXPECT_EQ(cursor_.ReadDouble(1), 2.5);
    EXPECT_EQ(cursor_.ReadText(2), nullptr);

    ASSERT_EQ(cursor_.NextRow(), 0);
    EXPECT_EQ(cursor_.ReadText(2), nullptr);
    EXPECT_EQ(cursor_.ReadDouble(1), 3);
    EXPECT_EQ(cursor_.NextRow(), 1403);
}

TEST_F(RealCursor, AnEmptyResultHasNoRows) {
    NumberedRows(3);
    ASSERT_EQ(ExecuteNumbered("SELECT N, T FROM N_ROWS WHERE N > 3"), 0);
    EXPECT_EQ(cursor_.NextRow(), 1403);
    EXPECT_EQ(cursor_.ReadText(2), nullptr);
}

TEST_F(RealCursor, AServerErrorAtExecuteKeepsTheClientsCodeAndText) {
    ASSERT_EQ(cursor_.Parse("SELECT X FROM NO_SUCH_TABLE", 1, 2), 0);  // deferred
    EXPECT_EQ(cursor_.Execute(), 942);
    char message[QUEX_MESSAGE_BUFFER_SIZE];
    cursor_.GetErrorText(message, sizeof message);
    EXPECT_STREQ(message, "ORA-00942: table or view does not exist");
}

TEST_F(RealCursor, AFailureInTheMiddleOfTheRows) {
    NumberedRows(400);
    // The engine fails the statement at row 200, in the second batch (unsorted, the rows come
    // as they are read); the rows before it arrive.
    ASSERT_EQ(ExecuteNumbered("SELECT N, T FROM N_ROWS WHERE OCIW32_RAISE(N = 200, 1476) = 0"),
              0);
    std::uint16_t last;
    EXPECT_EQ(StepNumbered(&last), 199);
    EXPECT_EQ(last, 1476);
    char message[QUEX_MESSAGE_BUFFER_SIZE];
    cursor_.GetErrorText(message, sizeof message);
    EXPECT_EQ(std::string(message).substr(0, 11), "ORA-01476: ");
    std::uint16_t again = cursor_.NextRow();
    EXPECT_NE(again, 0) << "the failed statement gives no more rows";
    EXPECT_NE(again, 1403);
}

// ---- Long columns --------------------------------------------------------------------------

using test::Bytes;
using test::Hex;
using test::Pattern;

// The value of a long column of the current row as ReadLongColumn gives it; "(none)" without
// memory. Releases the block as its owner must.
std::string ReadLong(Cursor& cursor, std::uint16_t position) {
    void* memory = nullptr;
    std::uint32_t length = 0;
    EXPECT_EQ(cursor.ReadLongColumn(position, &memory, &length), 0);
    if (memory == nullptr) {
        EXPECT_EQ(length, 0u);
        return "(none)";
    }
    const char* bytes = static_cast<const char*>(memory);
    EXPECT_EQ(bytes[length], '\0');
    std::string value(bytes, length);
    platform::GlobalHandle block = platform::GlobalBlockHandleOf(memory);
    platform::GlobalBlockUnlock(block);
    EXPECT_EQ(platform::GlobalBlockFree(block), nullptr);
    return value;
}

TEST_F(RealCursor, LongValuesArriveWholeInPieces) {
    const std::size_t lengths[] = {0, 1, 3999, 4000, 4001, 8000, 100000};
    Run("CREATE TABLE L (ID NUMBER, TXT LONG, BIN LONG RAW)");
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
        std::size_t n = lengths[i];
        Run("INSERT INTO L VALUES (" + std::to_string(i) + ", '" + Pattern(n) + "', " +
            (n == 0 ? std::string("NULL") : "HEXTORAW('" + Hex(Bytes(n)) + "')") + ")");
    }
    ASSERT_EQ(cursor_.Parse("SELECT TXT, BIN FROM L ORDER BY ID", 1, 2), 0);
    cursor_.AddColumnSpec(1, 0, QUEX_VALUE_MEMO, 8);
    cursor_.AddColumnSpec(2, 0, QUEX_VALUE_BINARY, 24);
    cursor_.SetArrayFetch(false);
    ASSERT_EQ(cursor_.Reexecute(), 0);
    for (std::size_t n : lengths) {
        SCOPED_TRACE(n);
        ASSERT_EQ(cursor_.NextRow(), 0);
        std::string text = ReadLong(cursor_, 1);
        std::string bytes = ReadLong(cursor_, 2);
        if (n == 0) {
            EXPECT_EQ(text, "(none)");
            EXPECT_EQ(bytes, "(none)");
            continue;
        }
        EXPECT_EQ(text.size(), n);
        EXPECT_TRUE(text == Pattern(n));
        EXPECT_EQ(bytes.size(), n);
        EXPECT_TRUE(bytes == Bytes(n));
        // A second read of the same row gives the same value.
        EXPECT_TRUE(ReadLong(cursor_, 1) == text);
    }
    EXPECT_EQ(cursor_.NextRow(), 1403);
}

TEST_F(RealCursor, ALongVarchar2IsReadInPiecesToo) {
    Run("CREATE TABLE W (T VARCHAR2(2000), R RAW(300))");
    Run("INSERT INTO W VALUES ('" + Pattern(2000) + "', HEXTORAW('" + Hex(Bytes(300)) + "'))");
    ASSERT_EQ(cursor_.Parse("SELECT T, R FROM W", 1, 2), 0);
    cursor_.AddColumnSpec(1, 2000, QUEX_VALUE_MEMO, 1);
    cursor_.AddColumnSpec(2, 300, QUEX_VALUE_BINARY, 23);
    cursor_.SetArrayFetch(false);
    ASSERT_EQ(cursor_.Reexecute(), 0);
    ASSERT_EQ(cursor_.NextRow(), 0);
    EXPECT_TRUE(ReadLong(cursor_, 1) == Pattern(2000));
    EXPECT_TRUE(ReadLong(cursor_, 2) == Bytes(300));
}

}  // namespace
}  // namespace quex
