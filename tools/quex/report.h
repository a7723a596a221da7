// report.h: a report description as the host tool reads it from JSON, before it is packed
// into the host's query description records (packed_query.h).
//
// Every code is already the number the records carry: names were turned into their codes by
// the reader, and codes given as numbers are kept as written. Links name their tables by index
// into tables; every other alias is kept as text, as the records keep it.
#ifndef QUEX_TOOL_REPORT_H
#define QUEX_TOOL_REPORT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quex::tool {

struct ReportTable {
    std::string name;
    std::string alias;
    int16_t omit = 0;
};

// What fields, conditions and sorts share: a column of an aliased table or an expression.
struct ReportColumn {
    std::string table;       // alias; empty for an expression given without one
    std::string text;        // the column name or the expression
    int16_t expression = 0;  // 1 when text is an expression
    uint16_t aggregate = 0;
    int16_t distinct = 0;
};

struct ReportField {
    ReportColumn column;
    std::optional<std::string> heading;
};

struct ReportLink {
    size_t from = 0;  // index into Report::tables
    size_t to = 0;
    std::vector<std::string> fromColumns;
    std::vector<std::string> toColumns;
    uint16_t join = 3;
};

struct ReportCondition {
    ReportColumn column;
    uint16_t type = 2;
    uint16_t op = 0;
    std::vector<std::optional<std::string>> values;  // no value only for dates
};

// An entry of the grouped selection: a condition, or a marker (and 18, end 19, start 20).
struct ReportGroupedEntry {
    std::optional<uint16_t> marker;  // none: a condition
    ReportCondition condition;
};

struct ReportSort {
    ReportColumn column;
    uint16_t direction = 0;
};

struct Report {
    int16_t distinct = 0;
    std::vector<ReportTable> tables;
    std::vector<ReportField> fields;
    std::vector<ReportLink> links;
    std::vector<ReportCondition> selection;
    int16_t groupedEnabled = 0;
    std::vector<ReportGroupedEntry> grouped;
    std::vector<ReportSort> sorts;
};

}  // namespace quex::tool

#endif
