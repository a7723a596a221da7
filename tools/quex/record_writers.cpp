// record_writers.cpp: the three output formats of quex show.
#include "record_writers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

namespace quex::tool {

// Turns the fields and cells of saved data into CSV, JSON or an aligned text table.
// MakeRecordWriter picks one of three writers behind RecordWriter, and callers go through Begin,
// Record for each row and End in that order, because Begin prints or stores the fields that the
// rows are laid out by. CSV and table cells take their text from CellText, while JSON maps each
// cell kind to a JSON value itself. The table writer prints nothing before End, since a column's
// width depends on its rows.
std::string NumberText(double number) {
    if (!std::isfinite(number))
        return std::isnan(number) ? "NaN" : (number > 0 ? "Infinity" : "-Infinity");
    if (number == 0) return "0";  // also for -0
    // Fixed notation: a credit limit of 40000 reads "40000", never "4e+04".
    char text[400];
    // Fixed notation of a double fits in 400 characters: the largest values have 309 digits before
    // the point, the smallest around 324 decimals. to_chars writes no terminator, so the string
    // ends at result.ptr.
    auto result = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed);
    return std::string(text, result.ptr);
}

std::string CellText(const Cell& cell) {
    switch (cell.kind) {
        case Cell::Kind::Text:
            return cell.text;
        case Cell::Kind::Number:
            return NumberText(cell.number);
        case Cell::Kind::Binary:
            return "[" + std::to_string(cell.bytes) + (cell.bytes == 1 ? " byte]" : " bytes]");
        case Cell::Kind::Logical:
            return cell.number != 0 ? "true" : "false";
        case Cell::Kind::Empty:
            // An empty cell and an empty text both read as nothing here; JSON output keeps them
            // apart as null and "".
            break;
    }
    return "";
}

std::vector<std::string> UniqueKeys(const std::vector<ShownField>& fields) {
    std::set<std::string> taken;
    // Every field's own name is known before the first key is made, so a suffixed key cannot take
    // the name of a later field. For NAME, NAME, NAME_2 the keys are NAME, NAME_3, NAME_2.
    for (const ShownField& field : fields) taken.insert(field.name);
    std::set<std::string> used;
    std::vector<std::string> keys;
    for (const ShownField& field : fields) {
        std::string key = field.name;
        // Resetting key to the plain name, which is already in used, keeps the loop going with the
        // next n.
        for (int n = 2; used.count(key); ++n) {
            key = field.name + "_" + std::to_string(n);
            if (taken.count(key)) key = field.name;  // another field's own name: try the next
        }
        used.insert(key);
        keys.push_back(key);
    }
    return keys;
}

namespace {

// IsNumeric in the table writer tests codes 4 and 6 by number too, so a change to the numeric
// codes belongs in both places.
const char* TypeName(int16_t valueType) {
    switch (valueType) {
        case 0:
            return "logical";
        case 4:
            return "integer";
        case 6:
            return "number";
        case 9:
            return "date";
        case 10:
            return "datetime";
        case 11:
            return "text";
        case 13:
            return "memo";
        case 14:
            return "binary";
        default:
            return "other";
    }
}

// The characters of a UTF-8 text: its bytes that do not continue a character.
size_t Characters(const std::string& text) {
    size_t n = 0;
    // Continuation bytes look like 10xxxxxx, so the mask leaves 0x80 for them alone. The bytes 61
    // C3 A9 count as 2 characters.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// Where character n of a UTF-8 text starts; the text's size when it has no more.
size_t ByteOfCharacter(const std::string& text, size_t n) {
    size_t at = 0;
    for (size_t seen = 0; at < text.size(); ++at) {
        // The mask is tested first, so seen advances only at bytes that start a character. For C3
        // A9 61 and n = 1, byte 0 raises seen to 1, byte 1 is passed over and 2 is returned.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == n) return at;
    }
    return at;
}

// ---- CSV: RFC 4180, a header line of field names, nothing for an empty cell. --------------

class CsvWriter : public RecordWriter {
public:
    explicit CsvWriter(std::ostream& out) : out_(out) {}

    void Begin(const std::vector<ShownField>& fields) override {
        std::vector<std::string> names;
        for (const ShownField& field : fields) names.push_back(field.name);
        Line(names);
    }
    void Record(const std::vector<Cell>& cells) override {
        std::vector<std::string> texts;
        for (const Cell& cell : cells) texts.push_back(CellText(cell));
        Line(texts);
    }
    void End() override { out_.flush(); }

private:
    void Line(const std::vector<std::string>& texts) {
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i) out_ << ',';
            const std::string& text = texts[i];
            // These characters would be read as CSV structure, so a text holding one is quoted and
            // its own quotes doubled: say "hi" becomes "say ""hi""".
            if (text.find_first_of(",\"\r\n") == std::string::npos) {
                out_ << text;
                continue;
            }
            out_ << '"';
            for (char c : text) {
                if (c == '"') out_ << '"';
                out_ << c;
            }
            out_ << '"';
        }
        out_ << "\r\n";
    }

    std::ostream& out_;
};

// ---- JSON: {"fields": [...], "records": [{name: value, ...}, ...]} ---------------------------

void JsonString(std::ostream& out, const std::string& text) {
    out << '"';
    // The bytes must be unsigned: as signed values, those of non-ASCII characters would be
    // negative, pass the c < 0x20 test and be escaped.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out << "\\\"";
                break;
            case '\\':
                out << "\\\\";
                break;
            case '\n':
                out << "\\n";
                break;
            case '\r':
                out << "\\r";
                break;
            case '\t':
                out << "\\t";
                break;
            default:
                if (c < 0x20) {
                    // Texts come decoded into UTF-8, which JSON carries as it is.
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out << escaped;
                } else {
                    out << static_cast<char>(c);
                }
        }
    }
    out << '"';
}

class JsonWriter : public RecordWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    void Begin(const std::vector<ShownField>& fields) override {
        names_.clear();
        out_ << "{\n  \"fields\": [";
        for (size_t i = 0; i < fields.size(); ++i) {
            out_ << (i ? ",\n    " : "\n    ") << "{\"name\": ";
            JsonString(out_, fields[i].name);
            out_ << ", \"type\": \"" << TypeName(fields[i].valueType) << "\"}";
        }
        // The fields list above shows names as they are, duplicates included, but members of one
        // JSON object need distinct keys. The keys keep the order of the fields, so Record can
        // pair them with cells by index.
        names_ = UniqueKeys(fields);
        out_ << "\n  ],\n  \"records\": [";
    }
    void Record(const std::vector<Cell>& cells) override {
        out_ << (records_++ ? ",\n    {" : "\n    {");
        // A row longer than the field list loses its extra cells, and a shorter one simply lacks
        // the later keys.
        for (size_t i = 0; i < cells.size() && i < names_.size(); ++i) {
            if (i) out_ << ", ";
            JsonString(out_, names_[i]);
            out_ << ": ";
            const Cell& cell = cells[i];
            switch (cell.kind) {
                case Cell::Kind::Empty:
                    out_ << "null";
                    break;
                case Cell::Kind::Text:
                    JsonString(out_, cell.text);
                    break;
                case Cell::Kind::Number:
                    // JSON has no notation for NaN or the infinities, so they become null, just
                    // like an empty cell.
                    if (std::isfinite(cell.number))
                        out_ << NumberText(cell.number);
                    else
                        out_ << "null";
                    break;
                case Cell::Kind::Binary:
                    out_ << "{\"bytes\": " << cell.bytes << "}";
                    break;
                case Cell::Kind::Logical:
                    out_ << (cell.number != 0 ? "true" : "false");
                    break;
            }
        }
        out_ << "}";
    }
    void End() override {
        // Without records the bracket opened in Begin closes on the same line, giving "records":
        // [].
        out_ << (records_ ? "\n  ]\n}\n" : "]\n}\n");
        out_.flush();
    }

private:
    std::ostream& out_;
    std::vector<std::string> names_;
    size_t records_ = 0;
};

// ---- Table: aligned columns; numbers to the right; long texts wrapped within the column. ---

class TableWriter : public RecordWriter {
public:
    explicit TableWriter(std::ostream& out) : out_(out) {}

    void Begin(const std::vector<ShownField>& fields) override { fields_ = fields; }
    void SetTotal(uint64_t total) override { total_ = total; }
    void Record(const std::vector<Cell>& cells) override {
        std::vector<std::string> texts;
        // Only the texts are kept, so Row later aligns by the field's type and not by the cell's
        // kind.
        for (const Cell& cell : cells) texts.push_back(CellText(cell));
        rows_.push_back(std::move(texts));
    }
    void End() override {
        const size_t columns = fields_.size();
        std::vector<size_t> widths(columns);
        for (size_t c = 0; c < columns; ++c) {
            // An empty name still gets a column one character wide. A name beyond kWrapWidth does
            // not widen the column, because Row wraps headings as well.
            widths[c] = std::min(std::max<size_t>(Characters(fields_[c].name), 1), kWrapWidth);
            for (const auto& row : rows_) {
                if (c >= row.size()) continue;
                // Measures the same pieces that Row prints, so a long text counts by its widest
                // piece and not by its full length.
                for (const std::string& line : Lines(row[c]))
                    widths[c] = std::max(widths[c], std::min(Characters(line), kWrapWidth));
            }
        }
        std::vector<std::string> header;
        for (const ShownField& field : fields_) header.push_back(field.name);
        Row(header, widths, false);
        for (size_t c = 0; c < columns; ++c)
            out_ << (c ? "-+-" : "") << std::string(widths[c], '-');
        out_ << '\n';
        for (const auto& row : rows_) Row(row, widths, true);
        out_ << '(' << rows_.size();
        // total_ stays 0 unless SetTotal was called, and then only the row count appears. With 1
        // row of 2331 the line reads "(1 of 2331 records)": the plural follows the total once it
        // is shown.
        if (total_ > rows_.size()) out_ << " of " << total_;
        out_ << (total_ == 1 || (total_ <= rows_.size() && rows_.size() == 1) ? " record"
                                                                              : " records")
             << ")\n";
        out_.flush();
    }

private:
    static constexpr size_t kWrapWidth = 60;

    // A cell's text cut into lines: at its own line breaks, and every kWrapWidth characters.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        size_t start = 0;
        while (true) {
            size_t end = text.find('\n', start);
            std::string line =
                text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The body runs once even for an empty line, so blank lines inside a text keep their
            // place and the result has at least one entry.
            do {
                // Break after the last blank that fits, else at the width; nothing is dropped.
                // Widths count characters, never cutting one apart.
                const size_t chars = Characters(line);
                const size_t widthEnd = ByteOfCharacter(line, kWrapWidth);
                // The search starts at the 60th character, so the piece still fits with its blank
                // included. In a line of 70 ASCII characters whose last blank within reach is at
                // index 55, the cut is 56 and 14 characters remain.
                size_t cut = chars <= kWrapWidth
                                 ? line.size()
                                 : line.rfind(' ', ByteOfCharacter(line, kWrapWidth - 1));
                // A blank at index 0 counts as no break point, and the line is then cut at the
                // full width.
                cut = cut == std::string::npos || cut == 0 || cut >= line.size()
                          ? std::min(line.size(), widthEnd)
                          : cut + (chars > kWrapWidth);
                lines.push_back(line.substr(0, cut));
                line = line.substr(cut);
            } while (!line.empty());
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return lines;
    }

    // Prints one row over as many output lines as its tallest cell needs. Cells missing from a
    // short row are treated as empty.
    void Row(const std::vector<std::string>& texts, const std::vector<size_t>& widths,
             bool alignNumbers) {
        std::vector<std::vector<std::string>> cells;
        size_t height = 1;
        for (size_t c = 0; c < widths.size(); ++c) {
            cells.push_back(Lines(c < texts.size() ? texts[c] : std::string()));
            height = std::max(height, cells.back().size());
        }
        for (size_t line = 0; line < height; ++line) {
            // Cells after the last one with text on this line are left out, separators too.
            size_t used = 0;
            // When no cell has text on this line, used stays 0 and a blank line is printed, so a
            // record of empty cells still takes up a line.
            for (size_t c = 0; c < widths.size(); ++c) {
                if (line < cells[c].size() && !cells[c][line].empty()) used = c + 1;
            }
            std::string out;
            for (size_t c = 0; c < used; ++c) {
                const std::string piece = line < cells[c].size() ? cells[c][line] : std::string();
                const bool right = alignNumbers && IsNumeric(fields_[c].valueType);
                // The padding counts characters, not bytes, to keep non-ASCII columns aligned. The
                // inner min stops the unsigned subtraction from wrapping around.
                const std::string pad(widths[c] - std::min(widths[c], Characters(piece)), ' ');
                out += (c ? " | " : "") + (right ? pad + piece : piece + pad);
            }
            while (!out.empty() && out.back() == ' ') out.pop_back();
            out_ << out << '\n';
        }
    }

    static bool IsNumeric(int16_t valueType) { return valueType == 4 || valueType == 6; }

    std::ostream& out_;
    std::vector<ShownField> fields_;
    std::vector<std::vector<std::string>> rows_;
    uint64_t total_ = 0;
};

}  // namespace

std::unique_ptr<RecordWriter> MakeRecordWriter(OutputFormat format, std::ostream& out) {
    switch (format) {
        case OutputFormat::Csv:
            return std::make_unique<CsvWriter>(out);
        case OutputFormat::Json:
            return std::make_unique<JsonWriter>(out);
        case OutputFormat::Table:
            break;
    }
    // Table leaves the switch and ends up here. Each writer holds a reference to out, so the
    // stream must outlive it.
    return std::make_unique<TableWriter>(out);
}

}  // namespace quex::tool
