// The three output formats of quex show, and the progress line's silence off a terminal.
#include "record_writers.h"

#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include "progress.h"

namespace quex::tool {
namespace {

// One column for each type code that has a name in the JSON test: 4 integer, 11 text, 6 number, 13
// memo, 14 binary. The records passed to Write hold five cells in this order.
const std::vector<ShownField> kFields = {{"RecordNum", 4}, {"NAME", 11}, {"PRICE", 6}, {"NOTES", 13}, {"EMBLEM", 14}};

// Takes a writer through its whole life: Begin once, Record per row, End once. The text is read
// only after End, since the closing parts, such as the JSON brackets and the table's record count,
// come last.
std::string Write(OutputFormat format, const std::vector<std::vector<Cell>> &records) {
    std::ostringstream out;
    auto writer = MakeRecordWriter(format, out);
    writer->Begin(kFields);
    for (const auto &record : records) writer->Record(record);
    writer->End();
    return out.str();
}

TEST(RecordWriters, NumbersAreShortestRoundTripTexts) {
    EXPECT_EQ(NumberText(3), "3");
    // The sign of negative zero is dropped; std::to_chars alone would give "-0".
    EXPECT_EQ(NumberText(-0.0), "0");
    EXPECT_EQ(NumberText(12.5), "12.5");
    EXPECT_EQ(NumberText(0.1), "0.1");
    EXPECT_EQ(NumberText(19.99), "19.99");
    EXPECT_EQ(NumberText(1234567.12345), "1234567.12345");
    EXPECT_EQ(NumberText(40000), "40000");
    // Large and small values are written out in plain digits, here 1 and 21 zeros, not in exponent
    // form such as 1e+21.
    EXPECT_EQ(NumberText(1e21), "1000000000000000000000");
    EXPECT_EQ(NumberText(0.00001), "0.00001");
}

TEST(RecordWriters, CsvQuotesOnlyWhatNeedsIt) {
    std::string csv = Write(OutputFormat::Csv, {
        {Cell::Of(1.0), Cell::Of(std::string("Adler, \"Nord\"")), Cell::Of(19.99), Cell::Of(std::string("two\nlines")), Cell::Binary(246)},
        {Cell::Of(2.0), Cell::Of(std::string("")), Cell::Of(0.0), Cell{}, Cell::Binary(1)},
    });
    // A comma, a quote or a line break puts a text in quotes, and quotes inside it are doubled.
    // The line break within NOTES stays a bare \n, while records end in \r\n. An empty text and an
    // empty cell both give nothing between the commas, so CSV does not tell them apart.
    EXPECT_EQ(csv,
              "RecordNum,NAME,PRICE,NOTES,EMBLEM\r\n"
              "1,\"Adler, \"\"Nord\"\"\",19.99,\"two\nlines\",[246 bytes]\r\n"
              "2,,0,,[1 byte]\r\n");
}

TEST(RecordWriters, JsonNamesEveryValue) {
    std::string json = Write(OutputFormat::Json, {
        {Cell::Of(1.0), Cell::Of(std::string("a\"b\\c\xc3\xa9\x01")), Cell::Of(2.5), Cell{}, Cell::Binary(246)},
    });
    EXPECT_EQ(json,
              "{\n  \"fields\": [\n"
              "    {\"name\": \"RecordNum\", \"type\": \"integer\"},\n"
              "    {\"name\": \"NAME\", \"type\": \"text\"},\n"
              "    {\"name\": \"PRICE\", \"type\": \"number\"},\n"
              "    {\"name\": \"NOTES\", \"type\": \"memo\"},\n"
              "    {\"name\": \"EMBLEM\", \"type\": \"binary\"}\n"
              "  ],\n  \"records\": [\n"
              "    {\"RecordNum\": 1, \"NAME\": \"a\\\"b\\\\c\xc3\xa9\\u0001\", \"PRICE\": 2.5, \"NOTES\": null, \"EMBLEM\": {\"bytes\": 246}}\n"
              "  ]\n}\n");
    // With no records the list closes on its own line as []. The fields part is cut off by
    // searching for the last "records" key.
    EXPECT_EQ(Write(OutputFormat::Json, {}).substr(Write(OutputFormat::Json, {}).rfind("\"records\"")),
              "\"records\": []\n}\n");
}

TEST(RecordWriters, JsonGivesSharedNamesKeysOfTheirOwnAndLogicalsAsBooleans) {
    std::ostringstream out;
    auto writer = MakeRecordWriter(OutputFormat::Json, out);
    writer->Begin({{"A", 0}, {"A", 0}, {"A_2", 0}, {"A", 0}});
    writer->Record({Cell::Logical(true), Cell::Logical(false), Cell{}, Cell::Of(std::string("x"))});
    writer->End();
    // The second A cannot become A_2, because the third field bears that name itself, so it
    // becomes A_3 and the fourth A becomes A_4. The cell decides how a value is written: all four
    // fields have type code 0.
    EXPECT_NE(out.str().find("{\"A\": true, \"A_3\": false, \"A_2\": null, \"A_4\": \"x\"}"),
              std::string::npos)
        << out.str();
    // Names that fields already have are reserved before suffixes are handed out, even when they
    // come later in the list, as N_2 does here.
    EXPECT_EQ(UniqueKeys({{"N", 4}, {"N", 4}, {"N_2", 4}}),
              (std::vector<std::string>{"N", "N_3", "N_2"}));
}

TEST(RecordWriters, TableCountsCharactersNotBytes) {
    std::ostringstream out;
    auto writer = MakeRecordWriter(OutputFormat::Table, out);
    writer->Begin({{"NAME", 11}, {"OK", 0}});
    // Six bytes but three characters, so two blanks pad it to the width of "abcde"; counting bytes
    // would make the column six wide and misplace the bar.
    writer->Record({Cell::Of(std::string("\xd0\x9c\xd0\xb8\xd1\x80")), Cell::Logical(true)});  // 3 letters
    writer->Record({Cell::Of(std::string("abcde")), Cell::Logical(false)});
    writer->End();
    EXPECT_EQ(out.str(),
              "NAME  | OK\n"
              "------+------\n"
              "\xd0\x9c\xd0\xb8\xd1\x80   | true\n"
              "abcde | false\n"
              "(2 records)\n");
    // A long text of two-byte letters wraps at 60 letters, never inside one.
    std::ostringstream wrapped;
    writer = MakeRecordWriter(OutputFormat::Table, wrapped);
    writer->Begin({{"T", 11}});
    std::string letters;
    for (int i = 0; i < 70; ++i) letters += "\xc3\xa9";
    writer->Record({Cell::Of(letters)});
    writer->End();
    // Each letter is two bytes, so the first 60 letters are 120 bytes and the remaining 10 are 20.
    EXPECT_NE(wrapped.str().find("\n" + letters.substr(0, 120) + "\n" + letters.substr(120) + "\n"),
              std::string::npos)
        << wrapped.str();
}

TEST(RecordWriters, TableAlignsAndWrapsLongTexts) {
    std::string longText(70, 'x');
    std::string table = Write(OutputFormat::Table, {
        {Cell::Of(1.0), Cell::Of(std::string("Adler")), Cell::Of(19.99), Cell::Of(longText), Cell::Binary(246)},
        {Cell::Of(12.0), Cell::Of(std::string("Birke")), Cell::Of(5.0), Cell::Of(std::string("short")), Cell{}},
    });
    std::string x60(60, 'x'), x10(10, 'x');
    // Numbers align right and texts left. The 70 letters fill the 60-wide column and run on for 10
    // more on a second line, where the earlier columns stay blank. Nothing is written after a
    // line's last filled cell, and the count is of records, not of lines.
    EXPECT_EQ(table,
              "RecordNum | NAME  | PRICE | NOTES" + std::string(55, ' ') + " | EMBLEM\n"
              "----------+-------+-------+-" + std::string(60, '-') + "-+------------\n"
              "        1 | Adler | 19.99 | " + x60 + " | [246 bytes]\n"
              "          |       |       | " + x10 + "\n"
              "       12 | Birke |     5 | short\n"
              "(2 records)\n");
}

TEST(RecordWriters, TableBreaksAtBlanksAndCountsWhatWasLeftOut) {
    std::ostringstream out;
    auto writer = MakeRecordWriter(OutputFormat::Table, out);
    writer->Begin({{"NOTES", 13}});
    writer->SetTotal(9);
    // 71 characters in all: the limit of 60 falls among the b's, so the break moves back to the
    // blank after the 50 a's, and that blank does not start the next line.
    const std::string words = std::string(50, 'a') + " " + std::string(20, 'b');
    writer->Record({Cell::Of(words)});
    writer->End();
    EXPECT_EQ(out.str(), "NOTES\n" + std::string(51, '-') + "\n" + std::string(50, 'a') + "\n" +
                             std::string(20, 'b') + "\n(1 of 9 records)\n");
}

TEST(Progress, SaysNothingWhenNotShown) {
    std::FILE *sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    {
        // The inner block ends the object's life before the position is read, so output from its
        // destructor would count too.
        Progress progress(sink, false);
        for (uint64_t rows = 1; rows <= 1000; ++rows) progress.Update(rows);
        progress.Finish();
    }
    EXPECT_EQ(std::ftell(sink), 0);
    {
        Progress progress(sink, true);
        progress.Update(1);
        progress.Finish();
    }
    // The counterpart of the check above: with the same stream and the line shown, a single update
    // and Finish do move the position, so the zero before was not an accident of the setup.
    EXPECT_GT(std::ftell(sink), 0);
    std::fclose(sink);
}

}  // namespace
}  // namespace quex::tool
