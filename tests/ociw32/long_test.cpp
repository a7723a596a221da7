// Long columns: a first piece through define, the rest in 4000-byte pieces from any offset,
// for LONG text and LONG RAW bytes, of the lengths around the piece size.
#include "client_fixture.h"
#include "support/test_values.h"

namespace ociw32_test {
namespace {

// Steps of 7 through 26 letters visit every letter before repeating: seed 0 gives a, h, o, v, c.
// As 4000 is no multiple of 26, a piece read from a neighbouring offset does not look like the
// right one, and the seed makes rows differ from each other.
std::string Pattern(size_t length, unsigned seed) {
    std::string text(length, ' ');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + (i * 7 + seed) % 26);
    return text;
}

using quex::test::Bytes;
using quex::test::Hex;

// Holds one row per entry of lengths_, with the entry's index as both ID and pattern seed, so a
// test can rebuild the expected content from the ID alone.
class LongTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        MustRun("CREATE TABLE L (ID NUMBER, TXT LONG, BIN LONG RAW)");
        for (size_t i = 0; i < lengths_.size(); ++i) {
            size_t n = lengths_[i];
            // An empty text literal is already NULL in Oracle, so only the raw column needs the
            // word NULL for length 0.
            std::string sql = "INSERT INTO L VALUES (" + std::to_string(i) + ", '" + Pattern(n, static_cast<unsigned>(i)) +
                              "', " + (n == 0 ? std::string("NULL") : "HEXTORAW('" + Hex(Bytes(n)) + "')") + ")";
            MustRun(sql);
        }
    }

    // Reads the long column `position` of the current row as the library does: the first
    // piece from the define, then pieces from offset 4000 on until one is short.
    std::string Gather(int position, int dataType, const char* first, std::uint16_t firstLength,
                       std::int16_t indicator, int* pieceCalls) {
        std::string value(first, firstLength);
        *pieceCalls = 0;
        // An indicator of 0 says the define took the entire value, so no further piece is asked
        // for.
        if (indicator == 0) return value;
        std::vector<char> piece(4000);
        for (std::int32_t offset = 4000;; offset += 4000) {
            // Reset for every piece, so a call that fails without setting it counts as short and
            // ends the loop.
            std::uint32_t returned = 0;
            ++*pieceCalls;
            EXPECT_EQ(oflng(cursor(), position, piece.data(), 4000, dataType, &returned, offset), 0);
            value.append(piece.data(), returned);
            // A value that ends exactly on a piece boundary costs one extra, empty piece: 8000
            // bytes need offsets 4000 and 8000, while 4001 bytes need just 4000.
            if (returned < 4000) break;
        }
        return value;
    }

    // Tests use the positions as IDs: ID 3 is 8000 bytes long and ID 4 is 100000, so reordering
    // breaks them.
    std::vector<size_t> lengths_{0, 4000, 4001, 8000, 100000};
};

TEST_F(LongTest, LongTextAndLongRawArriveWholeInPieces) {
    for (int column : {2, 3}) {
        // 8 is the OCI type code for LONG and 24 the one for LONG RAW.
        int type = column == 2 ? 8 : 24;
        SCOPED_TRACE(type == 8 ? "LONG" : "LONG RAW");
        std::vector<char> buffer(4001);
        std::int16_t indicator = 0;
        std::uint16_t returned = 0, code = 0;
        ASSERT_EQ(oparse(cursor(), "SELECT ID, TXT, BIN FROM L ORDER BY ID", -1, 1, 2), 0);
        ASSERT_EQ(odefin(cursor(), column, buffer.data(), 4000, type, -1, &indicator, nullptr, -1, -1,
                         &returned, &code), 0);
        // Executes and fetches the first row; ofen at the end of the loop fetches the next, so
        // result always belongs to the row about to be checked.
        int result = oexfet(cursor(), 1, 0, 0);
        for (size_t i = 0; i < lengths_.size(); ++i) {
            SCOPED_TRACE(std::to_string(lengths_[i]) + " bytes");
            ASSERT_EQ(result, 0);
            size_t n = lengths_[i];
            if (n == 0) {
                EXPECT_EQ(indicator, -1);  // an empty long is NULL
                EXPECT_EQ(code, 1405);
            } else {
                // 1406 reports a value cut off at the define's 4000 bytes; exactly 4000 still fits
                // and reports 0.
                EXPECT_EQ(code, n > 4000 ? 1406 : 0);
                EXPECT_EQ(returned, n > 4000 ? 4000 : n);
                int calls;
                std::string value = Gather(column, type, buffer.data(), returned, indicator, &calls);
                EXPECT_EQ(value, type == 8 ? Pattern(n, static_cast<unsigned>(i)) : Bytes(n));
                // The division covers the closing short piece too: 100000 bytes take 24 full
                // pieces after the first and one empty one, 25 in all.
                EXPECT_EQ(calls, n > 4000 ? static_cast<int>(n / 4000) : 0);
            }
            result = ofen(cursor(), 1);
        }
        EXPECT_EQ(result, 1403);
    }
}

TEST_F(LongTest, PiecesStartAtAnyOffset) {
    char piece[100];
    std::uint32_t returned = 0;
    ASSERT_EQ(oparse(cursor(), "SELECT TXT, BIN FROM L WHERE ID = 4", -1, 1, 2), 0);
    ASSERT_EQ(oexfet(cursor(), 1, 0, 0), 0);
    ASSERT_EQ(oflng(cursor(), 1, piece, 100, 8, &returned, 12345), 0);
    EXPECT_EQ(std::string(piece, returned), Pattern(100000, 4).substr(12345, 100));
    // Only 50 bytes remain from 99950, so a request for 100 returns a short piece and still
    // succeeds.
    ASSERT_EQ(oflng(cursor(), 1, piece, 100, 8, &returned, 99950), 0);
    EXPECT_EQ(returned, 50u);
    // An offset beyond the end is no error either; it returns nothing.
    ASSERT_EQ(oflng(cursor(), 1, piece, 100, 8, &returned, 200000), 0);
    EXPECT_EQ(returned, 0u);
    // LONG RAW read as characters is hexadecimal text, offsets counting characters.
    ASSERT_EQ(oflng(cursor(), 2, piece, 10, 8, &returned, 20), 0);
    EXPECT_EQ(std::string(piece, returned), Hex(Bytes(100000)).substr(20, 10));
    // As type 24 the same offset counts bytes, so this reads from byte 20, where the hexadecimal
    // text at 20 stood for byte 10.
    ASSERT_EQ(oflng(cursor(), 2, piece, 10, 24, &returned, 20), 0);
    EXPECT_EQ(std::string(piece, returned), Bytes(100000).substr(20, 10));
    // The select list has two columns, so position 3 raises ORA-01007.
    EXPECT_EQ(oflng(cursor(), 3, piece, 10, 24, &returned, 0), 1007);
}

TEST_F(LongTest, TheLastRowOfABatchStaysReadableAfterTheEnd) {
    std::int32_t ids[10];
    char piece[8];
    std::uint32_t returned = 0;
    ASSERT_EQ(oparse(cursor(), "SELECT ID, TXT FROM L WHERE ID >= 3 ORDER BY ID", -1, 1, 2), 0);
    ASSERT_EQ(odefin(cursor(), 1, ids, 4, 3, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    ASSERT_EQ(oexfet(cursor(), 10, 0, 0), 1403);  // two rows, then the end
    EXPECT_EQ(ids[1], 4);
    // Pieces come from the last row fetched, ID 4, not the first of the batch; 99992 leaves
    // exactly its final 8 bytes.
    ASSERT_EQ(oflng(cursor(), 2, piece, 8, 8, &returned, 99992), 0);
    EXPECT_EQ(std::string(piece, returned), Pattern(100000, 4).substr(99992));
    // Fetching past the end is out of sequence.
    EXPECT_EQ(ofen(cursor(), 1), 1002);
}

}  // namespace
}  // namespace ociw32_test
