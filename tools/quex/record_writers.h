// record_writers.h: prints the fields and records of saved data as a table, CSV or JSON.
//
// A writer receives the fields once, then the records one by one, then End(). Cells carry
// what the library handed back: a text, a number, or the size of a binary memo. The table
// writer keeps the records until End() to size its columns; CSV and JSON stream.
#ifndef QUEX_TOOL_RECORD_WRITERS_H
#define QUEX_TOOL_RECORD_WRITERS_H

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace quex::tool {

struct ShownField {
    std::string name;
    int16_t valueType = 11;  // a field map value type
};

struct Cell {
    enum class Kind { Empty, Text, Number, Binary };
    Kind kind = Kind::Empty;
    std::string text;    // Text
    double number = 0;   // Number
    uint64_t bytes = 0;  // Binary: the memo's size in bytes

    static Cell Of(std::string text) { return Cell{Kind::Text, std::move(text), 0, 0}; }
    static Cell Of(double number) { return Cell{Kind::Number, {}, number, 0}; }
    static Cell Binary(uint64_t bytes) { return Cell{Kind::Binary, {}, 0, bytes}; }
};

class RecordWriter {
public:
    virtual ~RecordWriter() = default;
    virtual void Begin(const std::vector<ShownField>& fields) = 0;
    // How many records the saved data holds, when more than are written ("12 of 2331").
    virtual void SetTotal(uint64_t) {}
    virtual void Record(const std::vector<Cell>& cells) = 0;
    virtual void End() = 0;
};

enum class OutputFormat { Table, Csv, Json };

std::unique_ptr<RecordWriter> MakeRecordWriter(OutputFormat format, std::ostream& out);

// A number as the shortest fixed-notation text that reads back as the same value ("12.5",
// "3", "-0.25", "40000").
std::string NumberText(double number);

// How a cell reads in a table or CSV: binary memos as "[246 bytes]".
std::string CellText(const Cell& cell);

}  // namespace quex::tool

#endif
