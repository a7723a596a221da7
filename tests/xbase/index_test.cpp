// index_test.cpp: the production index that every append keeps up to date, read back by the
// tests' own walker (file_bytes.h), and brought back in line when a table is opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

#include "driver.h"
#include "file_bytes.h"

namespace quex::test {
namespace {

class IndexTest : public ::testing::Test {
protected:
    // Appends one record per value, with value as its RecordNum.
    void Append(OpenTable& t, const std::vector<double>& values) {
        for (double v : values) {
            XDB_OK(t.PutNumber(0, v));
            XDB_OK(t.PutText(1, "r"));
            XDB_OK(t.Insert());
        }
    }
    void CreateAndFill(const std::vector<double>& values) {
        XDB_OK(spec.Create(path));
        OpenTable t;
        XDB_OK(t.Open(path));
        Append(t, values);
        XDB_OK(t.Close());
    }
    IndexWalk Walk() { return WalkIndex(ReadFile(mdx), "RecordNum", "RecordNum"); }
    // The walk holds exactly the records 1..n keyed 1..n.
    void ExpectRecordsInOrder(std::uint32_t n) {
        const IndexWalk walk = Walk();
        ASSERT_EQ(walk.problem, "");
        ASSERT_EQ(walk.entries.size(), n);
        for (std::uint32_t i = 0; i < n; ++i) {
            ASSERT_EQ(walk.entries[i].record, i + 1) << "entry " << i;
            ASSERT_EQ(DecodeNumericKey(walk.entries[i].key), std::to_string(i + 1))
                << "entry " << i;
        }
    }

    ScratchDirectory dir;
    std::string path = dir / "t.dbf";
    std::string mdx = dir / "t.mdx";
    TableSpec spec{{{"NAME", 'C', 4}}};
};

TEST_F(IndexTest, NumericKeysAreNormalizedPackedDecimals) {
    CreateAndFill({0, 1, 10, 100, 1089, 20000, -5});
    const IndexWalk walk = Walk();
    ASSERT_EQ(walk.problem, "");
    ASSERT_EQ(walk.entries.size(), 7u);
    struct Expected {
        std::uint32_t record;
        std::vector<std::uint8_t> bytes;
    } expected[] = {
        {7, {0x35, 0x85, 0x50}},  // -5: one digit, negative
        {1, {0x34, 0x01}},
        {2, {0x35, 0x05, 0x10}},
        {3, {0x36, 0x09, 0x10}},
        {4, {0x37, 0x0D, 0x10, 0x00}},
        {5, {0x38, 0x11, 0x10, 0x89}},
        {6, {0x39, 0x15, 0x20, 0x00, 0x00}},
    };
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(walk.entries[i].record, expected[i].record);
        std::array<std::uint8_t, 12> want{};
        std::copy(expected[i].bytes.begin(), expected[i].bytes.end(), want.begin());
        EXPECT_EQ(walk.entries[i].key, want);
    }
}

TEST_F(IndexTest, AHundredThousandAppendsGiveEveryKeyInOrder) {
    std::vector<double> values(100000);
    std::iota(values.begin(), values.end(), 1.0);
    CreateAndFill(values);
    ExpectRecordsInOrder(100000);
    const IndexWalk walk = Walk();
    // Appending in order leaves the nodes full: 1588 leaves of 63 keys under 26 + 1 nodes.
    EXPECT_EQ(walk.depth, 3);
    EXPECT_EQ(walk.nodes, 1588u + 26u + 1u);
    EXPECT_EQ(ReadDbfHeader(ReadFile(path)).count, 100000u);
}

TEST_F(IndexTest, KeysOutOfOrderAndRepeatedStayOrderedByKeyThenRecord) {
    std::vector<double> values(6000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 1500 + 1);
    std::mt19937 random(7);
    std::shuffle(values.begin(), values.end(), random);
    CreateAndFill(values);
    const IndexWalk walk = Walk();
    ASSERT_EQ(walk.problem, "");
    ASSERT_EQ(walk.entries.size(), values.size());
    std::vector<std::pair<double, std::uint32_t>> expected;
    for (std::uint32_t r = 1; r <= values.size(); ++r) expected.emplace_back(values[r - 1], r);
    std::sort(expected.begin(), expected.end());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(walk.entries[i].record, expected[i].second) << "entry " << i;
        ASSERT_EQ(DecodeNumericKey(walk.entries[i].key),
                  std::to_string(static_cast<int>(expected[i].first)));
    }
}

TEST_F(IndexTest, AppendsInOrderKeepTheirOrderAroundKeysOutOfOrderAndAReopen) {
    // Rising keys take the rightmost leaf straight away; keys in the middle, a key above
    // every later one, repeats, numbers that are not whole (keyed as the field rounds them),
    // the widest the 8-digit field holds and a reopen in between must leave the same tree
    // order that a search for each key would.
    struct Run {
        double first;
        int count;
        double step;
    };
    const std::vector<Run> before = {{1, 200, 1},  {50.5, 1, 0},  {3, 2, 0},   {201, 300, 1},
                                     {1000, 1, 0}, {501, 150, 1}, {2.5, 1, 0}, {651, 70, 1}};
    const std::vector<Run> after = {{2000, 130, 1},    {2129, 2, 0}, {-1, 1, 0},
                                    {99999999, 1, 0},  {0.25, 1, 0}, {2200, 64, 1}};
    std::vector<double> all;
    auto expand = [&](const std::vector<Run>& runs) {
        std::vector<double> values;
        for (const Run& r : runs) {
            for (int i = 0; i < r.count; ++i) values.push_back(r.first + i * r.step);
        }
        all.insert(all.end(), values.begin(), values.end());
        return values;
    };
    CreateAndFill(expand(before));
    {
        OpenTable t;
        XDB_OK(t.Open(path));
        Append(t, expand(after));
        XDB_OK(t.Close());
    }
    // The field has no decimals: its text is the number rounded as printf rounds it.
    auto fieldText = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", v);
        return std::string(text);
    };
    std::vector<std::pair<double, std::uint32_t>> expected;
    for (std::uint32_t r = 1; r <= all.size(); ++r) {
        expected.emplace_back(std::stod(fieldText(all[r - 1])), r);
    }
    std::sort(expected.begin(), expected.end());
    const IndexWalk walk = Walk();
    ASSERT_EQ(walk.problem, "");
    ASSERT_EQ(walk.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(walk.entries[i].record, expected[i].second) << "entry " << i;
        ASSERT_EQ(DecodeNumericKey(walk.entries[i].key), fieldText(all[expected[i].second - 1]))
            << "entry " << i;
    }
}

TEST_F(IndexTest, ALostIndexIsWrittenAgainWhenTheTableOpens) {
    CreateAndFill({1, 2, 3, 4, 5});
    std::filesystem::remove(mdx);
    OpenTable t;
    XDB_OK(t.Open(path));
    EXPECT_GE(t.tag, 0);
    XDB_OK(t.PutNumber(0, 6));
    XDB_OK(t.Insert());
    XDB_OK(t.Close());
    ExpectRecordsInOrder(6);
}

TEST_F(IndexTest, ABrokenTreeIsBuiltAgainWhenTheTableOpens) {
    std::vector<double> values(500);
    std::iota(values.begin(), values.end(), 1.0);
    CreateAndFill(values);
    std::string bytes = ReadFile(mdx);
    const std::size_t root = static_cast<std::size_t>(Le32(bytes, 4 * 512)) * 512;
    bytes[root] = '\x7F';  // a key count no node can hold
    WriteFile(mdx, bytes);
    OpenTable t;
    XDB_OK(t.Open(path));
    XDB_OK(t.Close());
    ExpectRecordsInOrder(500);
}

TEST_F(IndexTest, RecordsAppendedByAnotherProgramAreIndexedWhenTheTableOpens) {
    CreateAndFill({1, 2, 3});
    // Another program appends record 4 and counts it, but leaves the index alone.
    std::string dbf = ReadFile(path);
    const DbfHeader h = ReadDbfHeader(dbf);
    std::string record = " " + std::string(7, ' ') + "4" + "abcd";
    ASSERT_EQ(record.size(), h.recordLength);
    dbf.insert(h.headerLength + h.count * h.recordLength, record);
    dbf[4] = 4;
    WriteFile(path, dbf);
    EXPECT_EQ(Walk().entries.size(), 3u);

    // Opened for reading only, the index cannot be mended: a clear failure.
    std::int32_t data = -1, memo = -1, index = -1, tag = -1;
    char message[QUEX_MESSAGE_BUFFER_SIZE];
    const std::int32_t rc = Driver::Get().Open(path.c_str(), nullptr, nullptr, "RecordNum", &data,
                                               &memo, &index, &tag, 0, message);
    EXPECT_LT(rc, 0);
    EXPECT_NE(Driver::Get().Message(rc).find("out of line"), std::string::npos);

    OpenTable t;
    XDB_OK(t.Open(path));
    XDB_OK(t.Close());
    ExpectRecordsInOrder(4);
}

}  // namespace
}  // namespace quex::test
