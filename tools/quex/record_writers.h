// record_writers.h: prints the fields and records of saved data as a table, CSV or JSON.
//
// A writer receives the fields once, then the records one by one, then End(). Cells carry
// what the library handed back: a text (UTF-8), a number, a logical value, or the size of a
// binary memo. The table writer keeps the records until End() to size its columns; CSV and
// JSON stream. JSON gives fields that share a name keys of their own ("NAME", "NAME_2").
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
    enum class Kind { Empty, Text, Number, Binary, Logical };
    Kind kind = Kind::Empty;
    std::string text;    // Text
    double number = 0;   // Number; Logical: 1 true, 0 false
    uint64_t bytes = 0;  // Binary: the memo's size in bytes

    static Cell Of(std::string text) { return Cell{Kind::Text, std::move(text), 0, 0}; }
    static Cell Of(double number) { return Cell{Kind::Number, {}, number, 0}; }
    static Cell Binary(uint64_t bytes) { return Cell{Kind::Binary, {}, 0, bytes}; }
    static Cell Logical(bool value) { return Cell{Kind::Logical, {}, value ? 1.0 : 0.0, 0}; }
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

// How a cell reads in a table or CSV: binary memos as "[246 bytes]", logicals as "true" and
// "false".
std::string CellText(const Cell& cell);

// The keys under which JSON records name the fields: each name, and for a name met before,
// the name with the first suffix "_2", "_3", ... that no field has.
std::vector<std::string> UniqueKeys(const std::vector<ShownField>& fields);

}  // namespace quex::tool

#endif
