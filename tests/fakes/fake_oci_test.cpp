// Self-test of the scripted Oracle client: the seven operations are called as the library
// calls them (on Windows through the same by-ordinal import), and what a test scripts comes
// back in the cursor area, the defined buffers and the call records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fakes/fake_oci.h"
#include "ociw32/oci7.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// The piece size in which the library reads long columns.
constexpr int kLongPieceSize = 4000;

// The scripted client keeps one state for the whole process, so every test begins with a reset;
// otherwise columns, queued results and call records of one test would leak into the next.
class FakeOciTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeOciReset();
        // The fill makes a zero meaningful: an operation that left the area alone would give
        // 0xEEEE as return code, not 0.
        std::memset(&area_, 0xEE, sizeof area_);
    }

    // The cursor area is handled as raw bytes, so the field is copied out rather than read through
    // a cast pointer, which would raise alignment and aliasing questions.
    std::uint16_t ReturnCode() const {
        std::uint16_t code;
        std::memcpy(&code, area_.bytes + OCI7_RETURN_CODE_OFFSET, sizeof code);
        return code;
    }
    // The count runs over an execute and the fetches after it: a batch of two followed by a batch
    // of one reads 2, then 3. A new execute starts it again.
    std::uint32_t RowsProcessed() const {
        std::uint32_t rows;
        std::memcpy(&rows, area_.bytes + OCI7_ROWS_PROCESSED_OFFSET, sizeof rows);
        return rows;
    }
    // Length -1 has the client take the text up to its terminator. The operation's own result is
    // passed on, so a caller can compare it with a scripted code.
    int Parse(const char* text = "SELECT 1 FROM DUAL") { return oparse(&area_, text, -1, 1, 2); }

    OciCursorArea area_;
};

TEST_F(FakeOciTest, DescribeGivesTheSelectListAnd1007PastItsEnd) {
    FakeOciAddColumn("AMOUNT", 2, 22, 10, 2);
    FakeOciAddColumn("A_LONG_COLUMN_NAME", 1, 40, 0, 0);
    ASSERT_EQ(Parse(), 0);

    char name[36];
    std::memset(name, 'x', sizeof name);
    // The name length goes both ways: room available on entry, bytes written on return. It must
    // therefore be set again before each describe, or the previous name's length would limit the
    // next one.
    std::int32_t nameLength = 35, maxSize = 0;
    std::int16_t type = 0, precision = 0, scale = 0;
    ASSERT_EQ(odescr(&area_, 1, &maxSize, &type, name, &nameLength, nullptr, &precision, &scale,
                     nullptr),
              0);
    EXPECT_EQ(ReturnCode(), 0);
    EXPECT_EQ(std::string(name, nameLength), "AMOUNT");
    EXPECT_EQ(name[6], 'x') << "the name is not terminated";
    EXPECT_EQ(maxSize, 22);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(precision, 10);
    EXPECT_EQ(scale, 2);

    // With room for 5 bytes, "A_LONG_COLUMN_NAME" comes back as "A_LON", and the call still
    // succeeds: a cut name is not reported as an error.
    nameLength = 5;  // less room than the name needs
    ASSERT_EQ(odescr(&area_, 2, &maxSize, &type, name, &nameLength, nullptr, &precision, &scale,
                     nullptr),
              0);
    EXPECT_EQ(std::string(name, nameLength), "A_LON");
    EXPECT_EQ(type, 1);

    nameLength = 35;
    EXPECT_NE(odescr(&area_, 3, &maxSize, &type, name, &nameLength, nullptr, &precision, &scale,
                     nullptr),
              0);
    EXPECT_EQ(ReturnCode(), OCI7_VARIABLE_NOT_IN_LIST);
}

TEST_F(FakeOciTest, ExecuteAndFetchFillTheDefinedRowsAndEndWith1403) {
    FakeOciAddColumn("N", 2, 22, 0, 0);
    FakeOciAddColumn("T", 1, 10, 0, 0);
    FakeOciAddColumn("I", 2, 22, 0, 0);
    FakeOciAddRow(); FakeOciAddDouble(1.5); FakeOciAddText("abc"); FakeOciAddDouble(41.6);
    FakeOciAddRow(); FakeOciAddNull(); FakeOciAddText("abcdef"); FakeOciAddText("7");
    FakeOciAddRow(); FakeOciAddText("2.25"); FakeOciAddNull();  // third value missing: null
    ASSERT_EQ(Parse(), 0);

    constexpr int kRows = 2;
    double numbers[kRows] = {};
    char texts[kRows][4];
    std::int32_t integers[kRows] = {};
    std::int16_t indicators[3][kRows];
    std::uint16_t codes[3][kRows];
    // Each location is an array with one element per row of a batch, and the data buffer advances
    // by the define length (8, 4 and 4 bytes here). An execute for more rows than the arrays hold
    // would write past them.
    ASSERT_EQ(odefin(&area_, 1, numbers, 8, OCI7_EXT_FLOAT, -1, indicators[0], nullptr, -1,
                     -1, nullptr, codes[0]),
              0);
    ASSERT_EQ(odefin(&area_, 2, texts, 4, OCI7_EXT_STRING, -1, indicators[1], nullptr, -1,
                     -1, nullptr, codes[1]),
              0);
    ASSERT_EQ(odefin(&area_, 3, integers, 4, OCI7_EXT_INTEGER, -1, indicators[2], nullptr,
                     -1, -1, nullptr, codes[2]),
              0);

    // Two of the three rows fill the batch completely, so the code is 0 although only one row
    // remains; the end shows up in the next call.
    oexfet(&area_, kRows, 0, 0);
    EXPECT_EQ(ReturnCode(), 0);
    EXPECT_EQ(RowsProcessed(), 2u);
    EXPECT_EQ(numbers[0], 1.5);
    EXPECT_EQ(codes[0][0], 0);
    EXPECT_EQ(indicators[0][0], 0);
    EXPECT_EQ(codes[0][1], OCI7_NULL_FETCHED);
    EXPECT_EQ(indicators[0][1], -1);
    EXPECT_STREQ(texts[0], "abc");
    EXPECT_EQ(codes[1][0], 0);
    EXPECT_STREQ(texts[1], "abc") << "cut to the define length with its terminator";
    EXPECT_EQ(codes[1][1], OCI7_TRUNCATED);
    EXPECT_EQ(indicators[1][1], 6) << "the indicator holds the whole length";
    // The scripted 41.6 arrives as 42, so an integer define rounds and does not drop the fraction.
    // The 7 below comes from a scripted text.
    EXPECT_EQ(integers[0], 42);
    EXPECT_EQ(integers[1], 7);

    // One row is left for the two asked. It lands at index 0 again, since each batch fills the
    // arrays from their start, so the first batch's values there are overwritten.
    ofen(&area_, kRows);
    EXPECT_EQ(ReturnCode(), OCI7_NO_DATA_FOUND) << "a batch shorter than asked is the last";
    EXPECT_EQ(RowsProcessed(), 3u);
    EXPECT_EQ(numbers[0], 2.25) << "a text value read as a number";
    EXPECT_EQ(codes[1][0], OCI7_NULL_FETCHED);
    EXPECT_EQ(codes[2][0], OCI7_NULL_FETCHED);

    // Fetching past the end repeats 1403 and leaves the count at 3.
    ofen(&area_, kRows);
    EXPECT_EQ(ReturnCode(), OCI7_NO_DATA_FOUND);
    EXPECT_EQ(RowsProcessed(), 3u);

    // A new execution starts again from the first row.
    oexfet(&area_, 1, 0, 0);
    EXPECT_EQ(ReturnCode(), 0);
    EXPECT_EQ(RowsProcessed(), 1u);
    EXPECT_EQ(numbers[0], 1.5);
}

TEST_F(FakeOciTest, LongColumnsComeAsAFirstPieceAndPiecesFromAnOffset) {
    std::string text(10000, '\0');
    // The pattern repeats every 26 bytes, which divides neither 4000 nor 8000: those offsets start
    // at 'w' and 's', so a piece taken from the value's start would not match.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    // The leading zero byte is why this value is added with an explicit length; as a text it would
    // end before its first byte.
    const unsigned char raw[3] = {0x00, 0xFF, 0x42};
    FakeOciAddColumn("NOTES", 8, 0, 0, 0);
    FakeOciAddColumn("PICTURE", 24, 0, 0, 0);
    FakeOciAddRow(); FakeOciAddText(text.c_str()); FakeOciAddBytes(raw, 3);
    ASSERT_EQ(Parse(), 0);

    std::vector<char> notes(kLongPieceSize + 1), picture(kLongPieceSize + 1);
    std::int16_t indicator[2];
    std::uint16_t code[2], length[2] = {0, 0};
    ASSERT_EQ(odefin(&area_, 1, notes.data(), kLongPieceSize, OCI7_EXT_LONG, -1,
                     &indicator[0], nullptr, -1, -1, &length[0], &code[0]),
              0);
    ASSERT_EQ(odefin(&area_, 2, picture.data(), kLongPieceSize, OCI7_EXT_LONG_RAW, -1,
                     &indicator[1], nullptr, -1, -1, &length[1], &code[1]),
              0);
    oexfet(&area_, 1, 0, 0);
    ASSERT_EQ(ReturnCode(), 0);
    // The value has 10000 bytes and the buffer 4000, so the returned length is that of the piece,
    // while the truncation code tells the reader to go on with oflng.
    EXPECT_EQ(length[0], kLongPieceSize);
    EXPECT_EQ(code[0], OCI7_TRUNCATED);
    EXPECT_NE(indicator[0], 0);
    EXPECT_EQ(std::string(notes.data(), 4000), text.substr(0, 4000));
    EXPECT_EQ(length[1], 3);
    EXPECT_EQ(code[1], 0);
    EXPECT_EQ(std::memcmp(picture.data(), raw, 3), 0);

    struct Piece {
        std::int32_t offset;
        std::uint32_t expected;
    };
    // Of 10000 bytes, offset 4000 leaves a full piece and 8000 leaves 2000. Offset 12000 lies past
    // the end and gives zero bytes with a successful result, not an error.
    for (Piece piece : {Piece{4000, 4000}, Piece{8000, 2000}, Piece{12000, 0}}) {
        // The odd start value proves that the call writes the length, also when that length is 0.
        std::uint32_t returned = 99999;
        EXPECT_EQ(oflng(&area_, 1, notes.data(), kLongPieceSize, OCI7_EXT_LONG,
                        &returned, piece.offset),
                  0);
        EXPECT_EQ(returned, piece.expected) << "offset " << piece.offset;
        // The offset is clamped because substr throws when its start lies beyond the string; for
        // 12000 it becomes 10000 and gives the empty text.
        EXPECT_EQ(std::string(notes.data(), returned),
                  text.substr(std::min<std::size_t>(piece.offset, text.size()), returned));
    }
}

// Runs every operation once in the order the library uses them, and calls again once each
// one that leaves a non-zero return code.
void WalkAllOperations(OciCursorArea* area) {
    // Success is judged by the return code left in the cursor area, not by the function's result.
    // The repeat happens once, so a failure scripted for a single call is followed by its retry,
    // and a second failure would go unnoticed here.
    auto step = [area](auto call) {
        call();
        std::uint16_t code;
        std::memcpy(&code, area->bytes + OCI7_RETURN_CODE_OFFSET, sizeof code);
        if (code != 0) call();
    };
    char text[2][8];
    std::int16_t indicators[2];
    std::uint16_t columnCodes[2];
    step([&] { oparse(area, "SELECT A, B FROM T", -1, 1, 2); });
    for (int position : {1, 2}) {
        step([&] {
            // The name length is set inside the lambda, so a repeated describe starts with the
            // full room again.
            std::int32_t maxSize, nameLength = 35;
            std::int16_t type, precision, scale;
            char name[36];
            odescr(area, position, &maxSize, &type, name, &nameLength, nullptr, &precision,
                   &scale, nullptr);
        });
    }
    for (int position : {1, 2}) {
        step([&] {
            odefin(area, position, text[position - 1], 8, OCI7_EXT_STRING, -1,
                   &indicators[position - 1], nullptr, -1, -1, nullptr, &columnCodes[position - 1]);
        });
    }
    step([&] { oexfet(area, 1, 0, 0); });
    // Together with the execute this asks for three rows one at a time, so a script needs three
    // rows for each call to end with 0 instead of 1403.
    for (int i = 0; i < 2; ++i) step([&] { ofen(area, 1); });
    step([&] {
        char piece[8];
        std::uint32_t returned;
        oflng(area, 1, piece, sizeof piece, OCI7_EXT_LONG, &returned, 0);
    });
}

TEST_F(FakeOciTest, AScriptedFailureHitsTheNthCallOnlyAndARetrySucceeds) {
    struct Case {
        const char* operation;
        int n;  // which call of the operation fails
        int code;
    };
    // A retry is itself a call and gets the next number. For ofen with n = 2, call 1 succeeds,
    // call 2 fails with 3114 and call 3 is the retry, so three calls are recorded where an
    // undisturbed walk makes two.
    const Case cases[] = {
        {"oparse", 1, 942},  // parse failure
        {"odescr", 2, 904},  // describe failure at position 2, not 1007
        {"odefin", 2, 932},  // define failure at column 2
        {"oexfet", 1, 3113}, // execute failure
        {"ofen", 2, 3114},   // second fetch fails, its retry succeeds
        {"oflng", 1, 1008},  // long piece failure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        FakeOciReset();
        FakeOciAddColumn("A", 1, 8, 0, 0);
        FakeOciAddColumn("B", 1, 8, 0, 0);
        // Each row gets a value for A only; B is null throughout, which is reported per column and
        // leaves the call's return code at 0.
        for (const char* value : {"r1", "r2", "r3"}) {
            FakeOciAddRow();
            FakeOciAddText(value);
        }
        // The call number counts from this point, and a reset forgets scripted failures, so this
        // belongs after the reset and before the walk.
        ASSERT_EQ(FakeOciFailCall(c.operation, c.n, c.code), 0);

        WalkAllOperations(&area_);
        for (int i = 0; i < FakeOciCallCount(c.operation); ++i) {
            FakeOciCallRecord call;
            ASSERT_EQ(FakeOciGetCall(c.operation, i, &call), 1);
            if (i == c.n - 1) {
                EXPECT_EQ(call.result, c.code);
                EXPECT_EQ(call.returnCode, c.code);
            } else {
                EXPECT_EQ(call.returnCode, 0) << "call " << i + 1;
            }
        }
        // A failed fetch neither delivers nor skips a row: its retry brings the next one.
        EXPECT_EQ(RowsProcessed(), 3u);
    }
    EXPECT_EQ(FakeOciScriptResult("oerhms", 1), -1);
    EXPECT_EQ(FakeOciScriptResult("obogus", 1), -1);
}

TEST_F(FakeOciTest, AResultQueueIsTakenInOrder) {
    FakeOciAddColumn("A", 1, 8, 0, 0);
    // The 0 holds a place in the queue: it lets the first parse through, so that 900 meets the
    // second.
    ASSERT_EQ(FakeOciScriptResult("oparse", 0), 0);
    ASSERT_EQ(FakeOciScriptResult("oparse", 900), 0);
    EXPECT_EQ(Parse(), 0);
    EXPECT_EQ(Parse(), 900);
    EXPECT_EQ(ReturnCode(), 900);
    std::int32_t maxSize, nameLength = 35;
    std::int16_t type;
    // The first parse had succeeded, so this also shows that a failing one drops the statement
    // parsed before it.
    EXPECT_NE(odescr(&area_, 1, &maxSize, &type, nullptr, &nameLength, nullptr, nullptr, nullptr,
                     nullptr),
              0)
        << "a failed parse leaves no statement to describe";
    EXPECT_EQ(Parse(), 0) << "the queue is used up";
}

TEST_F(FakeOciTest, OperationsOutOfOrderFailAsTheClientWould) {
    FakeOciAddColumn("A", 1, 8, 0, 0);
    FakeOciAddRow(); FakeOciAddText("x");
    std::int32_t maxSize, nameLength = 35;
    std::int16_t type;
    char buffer[8] = "old";
    std::uint32_t returned;
    odescr(&area_, 1, &maxSize, &type, nullptr, &nameLength, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(ReturnCode(), 1003) << "describe before parse";

    ASSERT_EQ(Parse(), 0);
    ofen(&area_, 1);
    EXPECT_EQ(ReturnCode(), 1002) << "fetch before execute";
    oflng(&area_, 1, buffer, 8, OCI7_EXT_LONG, &returned, 0);
    EXPECT_EQ(ReturnCode(), 1002) << "long piece without a current row";
    odefin(&area_, 2, buffer, 8, OCI7_EXT_STRING, -1, nullptr, nullptr, -1, -1, nullptr,
           nullptr);
    EXPECT_EQ(ReturnCode(), OCI7_VARIABLE_NOT_IN_LIST) << "define past the select list";
    // Type 2 is not among the external types the client takes (3, 4, 5, 8 and 24), though it is a
    // valid column type in the select list.
    odefin(&area_, 1, buffer, 8, 2, -1, nullptr, nullptr, -1, -1, nullptr, nullptr);
    EXPECT_EQ(ReturnCode(), 932) << "an external type the client does not offer";

    // A new parse forgets the defines: the execute then writes into no buffer.
    odefin(&area_, 1, buffer, 8, OCI7_EXT_STRING, -1, nullptr, nullptr, -1, -1, nullptr,
           nullptr);
    // The define must have succeeded here; otherwise the untouched buffer below would prove
    // nothing about the second parse.
    ASSERT_EQ(ReturnCode(), 0);
    ASSERT_EQ(Parse(), 0);
    // The row "x" is delivered and counted as a success, but no define is left to receive it.
    oexfet(&area_, 1, 0, 0);
    EXPECT_EQ(ReturnCode(), 0);
    EXPECT_STREQ(buffer, "old");
}

TEST_F(FakeOciTest, MessageTextsAreScriptedOrStandardAndCutToTheBuffer) {
    auto* login = reinterpret_cast<OciLoginArea*>(&area_);  // any address serves
    FakeOciSetMessage(942, "ORA-00942: table or view does not exist");
    char message[255];
    // The result is the text's length without the terminator.
    EXPECT_EQ(oerhms(login, 942, message, sizeof message), 39);
    EXPECT_STREQ(message, "ORA-00942: table or view does not exist");
    oerhms(login, 1403, message, sizeof message);
    EXPECT_STREQ(message, "ORA-01403: scripted client error");
    std::memset(message, 'x', sizeof message);
    // A size of 10 leaves nine characters plus the terminator. The fill before it removes the
    // earlier text, so the terminator found must come from this call.
    EXPECT_EQ(oerhms(login, 942, message, 10), 9);
    EXPECT_STREQ(message, "ORA-00942");

    FakeOciCallRecord call;
    // Indexes start at 0, so 2 is the third oerhms call, the one with the small buffer.
    ASSERT_EQ(FakeOciGetCall("oerhms", 2, &call), 1);
    EXPECT_EQ(call.login, login);
    EXPECT_EQ(call.messageCode, 942);
    EXPECT_EQ(call.bufferLength, 10);
}

TEST_F(FakeOciTest, EveryCallIsRecordedWithItsArguments) {
    FakeOciAddColumn("L", 8, 0, 0, 0);
    FakeOciAddRow(); FakeOciAddText("value");
    const char statement[] = "SELECT L FROM T";
    oparse(&area_, statement, -1, 1, 2);
    char buffer[16];
    std::uint16_t length, code;
    std::int16_t indicator;
    odefin(&area_, 1, buffer, 16, OCI7_EXT_LONG, -1, &indicator, nullptr, -1, -1, &length,
           &code);
    // Far more rows are asked for than the single one scripted, so this call already ends with
    // 1403, and the single-element locations receive one row only.
    oexfet(&area_, 150, 0, 0);
    ofen(&area_, 1);
    std::uint32_t returned;
    // Type and offset differ on purpose from the define (type 8) and from the five-byte value: the
    // record must show what this call was passed, not what the client made of it.
    oflng(&area_, 1, buffer, 16, OCI7_EXT_LONG_RAW, &returned, 32);

    ASSERT_EQ(FakeOciCallCount(nullptr), 5);
    EXPECT_EQ(FakeOciCallCount("ofen"), 1);
    const char* order[] = {"oparse", "odefin", "oexfet", "ofen", "oflng"};
    FakeOciCallRecord call;
    for (int i = 0; i < 5; ++i) {
        // Without a name the index runs over the calls of every operation in the order they were
        // made; with a name, over that operation's calls alone.
        ASSERT_EQ(FakeOciGetCall(nullptr, i, &call), 1);
        EXPECT_STREQ(call.operation, order[i]);
        EXPECT_EQ(call.cursor, &area_);
    }
    EXPECT_EQ(FakeOciGetCall(nullptr, 5, &call), 0);

    FakeOciGetCall("oparse", 0, &call);
    EXPECT_STREQ(call.statement, statement);
    EXPECT_NE(call.statement, statement) << "a copy, valid after the caller's text is gone";
    EXPECT_EQ(call.statementLength, -1);
    EXPECT_EQ(call.deferred, 1);
    EXPECT_EQ(call.language, 2);
    FakeOciGetCall("odefin", 0, &call);
    EXPECT_EQ(call.position, 1);
    EXPECT_EQ(call.buffer, buffer);
    EXPECT_EQ(call.bufferLength, 16);
    EXPECT_EQ(call.externalType, OCI7_EXT_LONG);
    EXPECT_EQ(call.scale, -1);
    // The record keeps the caller's address, not the length stored there, so it can be compared
    // even after the location is reused.
    EXPECT_EQ(call.returnedLength, &length);
    FakeOciGetCall("oexfet", 0, &call);
    EXPECT_EQ(call.rows, 150);
    EXPECT_EQ(call.returnCode, OCI7_NO_DATA_FOUND);
    FakeOciGetCall("oflng", 0, &call);
    EXPECT_EQ(call.externalType, OCI7_EXT_LONG_RAW);
    EXPECT_EQ(call.offset, 32);
    EXPECT_EQ(call.bufferLength, 16);
}

#if defined(_WIN32)
// The library imports the operations by ordinal; each ordinal must be the operation of its
// name.
TEST(FakeOciModule, ExportsEachOperationAtItsOrdinalAndByName) {
    // This finds only a module already loaded into the process and takes no reference to it, so
    // there is nothing to free.
    HMODULE module = GetModuleHandleA("OCIW32.dll");
    ASSERT_NE(module, nullptr);
    struct Export {
        int ordinal;
        const char* name;
    };
    for (Export e : {Export{10, "odefin"}, Export{11, "odescr"}, Export{13, "oerhms"},
                     Export{16, "oexfet"}, Export{18, "ofen"}, Export{20, "oflng"},
                     Export{28, "oparse"}}) {
        FARPROC byName = GetProcAddress(module, e.name);
        // This check is needed beside the comparison below: if both lookups failed, two null
        // pointers would count as equal.
        EXPECT_NE(byName, nullptr) << e.name;
        // GetProcAddress takes a pointer whose value fits in the low 16 bits as an ordinal, which
        // is what the macro builds. Equal addresses mean that number and name lead to the same
        // function.
        EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(e.ordinal)), byName) << e.name;
    }
}
#endif

}  // namespace
