// query_description_layout.cpp: pins the byte layout of the query description records.
//
// Hosts build these records byte for byte, so their sizes and field offsets are part of the
// interface. On 32-bit Windows the numbers are the documented ones; every other build keeps the
// packing with its own pointer width, which the same formulas describe.
#include <cstddef>

#include "quex/quex.h"

namespace {

// Checks at compile time that record sizes and field offsets follow formulas in the pointer width,
// so a moved, resized or padded field stops the build instead of misreading a host's bytes.
// Nothing here runs. The offsets catch a field that moved, and the sizes also catch padding after
// the last field. One formula serves both widths: 2 * P + 12 is 20 when P is 4 and 28 when it is
// 8.
constexpr std::size_t P = sizeof(void*);

// The offsets leave 10 bytes from reserved to omit and 2 from omit to the end of the record.
static_assert(sizeof(TableEntry) == 2 * P + 12);
static_assert(offsetof(TableEntry, name) == 0);
static_assert(offsetof(TableEntry, alias) == P);
static_assert(offsetof(TableEntry, reserved) == 2 * P);
static_assert(offsetof(TableEntry, omit) == 2 * P + 10);

// Three two-byte steps put text at 6, which is no multiple of 4 or 8. The record must therefore
// stay packed: natural alignment would move text to 8 and shift all that follows.
static_assert(sizeof(SelectField) == 6 + 3 * P);
static_assert(offsetof(SelectField, aggregate) == 0);
static_assert(offsetof(SelectField, distinct) == 2);
static_assert(offsetof(SelectField, expression) == 4);
static_assert(offsetof(SelectField, text) == 6);
static_assert(offsetof(SelectField, tableAlias) == 6 + P);
static_assert(offsetof(SelectField, heading) == 6 + 2 * P);

// The first four offsets equal those of SelectField. After text the records part: here the data
// type follows and ends the record, 12 bytes long when P is 4 and 16 when it is 8.
static_assert(sizeof(FieldRef) == 8 + P);
static_assert(offsetof(FieldRef, aggregate) == 0);
static_assert(offsetof(FieldRef, distinct) == 2);
static_assert(offsetof(FieldRef, expression) == 4);
static_assert(offsetof(FieldRef, text) == 6);
static_assert(offsetof(FieldRef, dataType) == 6 + P);

// A two-byte count stands directly before each array pointer, so fromColumns lies at 10 when P is
// 4 and at 18 when it is 8.
static_assert(sizeof(LinkEntry) == 4 * P + 10);
static_assert(offsetof(LinkEntry, fromTable) == 0);
static_assert(offsetof(LinkEntry, toTable) == P);
static_assert(offsetof(LinkEntry, fromColumnCount) == 2 * P);
static_assert(offsetof(LinkEntry, fromColumns) == 2 * P + 2);
static_assert(offsetof(LinkEntry, toColumnCount) == 3 * P + 2);
static_assert(offsetof(LinkEntry, toColumns) == 3 * P + 4);
static_assert(offsetof(LinkEntry, op) == 4 * P + 4);
static_assert(offsetof(LinkEntry, reserved) == 4 * P + 6);
static_assert(offsetof(LinkEntry, depth) == 4 * P + 8);

static_assert(sizeof(SortEntry) == 2 * P);
static_assert(offsetof(SortEntry, tableAlias) == 0);
static_assert(offsetof(SortEntry, key) == P);

// Without packing the size would be rounded up to a multiple of P, giving 8 instead of 6 when P is
// 4.
static_assert(sizeof(SortKey) == P + 2);
static_assert(offsetof(SortKey, field) == 0);
static_assert(offsetof(SortKey, direction) == P);

static_assert(sizeof(SelectionEntry) == 2 * P);
static_assert(offsetof(SelectionEntry, tableAlias) == 0);
static_assert(offsetof(SelectionEntry, condition) == P);

// The operator and the value count share the 4 bytes between the two pointers.
static_assert(sizeof(Condition) == 2 * P + 4);
static_assert(offsetof(Condition, field) == 0);
static_assert(offsetof(Condition, op) == P);
static_assert(offsetof(Condition, valueCount) == P + 2);
static_assert(offsetof(Condition, values) == P + 4);

static_assert(sizeof(ConditionValue) == P);
static_assert(offsetof(ConditionValue, text) == 0);

// Six pointers and 24 bytes of other fields: 48 when P is 4, 72 when it is 8.
static_assert(sizeof(QueryDescription) == 24 + 6 * P);
static_assert(offsetof(QueryDescription, distinct) == 0);
static_assert(offsetof(QueryDescription, tableCount) == 2);
static_assert(offsetof(QueryDescription, tables) == 4);
static_assert(offsetof(QueryDescription, selectCount) == 4 + P);
static_assert(offsetof(QueryDescription, selectFields) == 6 + P);
static_assert(offsetof(QueryDescription, reserved1) == 6 + 2 * P);
static_assert(offsetof(QueryDescription, selectionCount) == 8 + 2 * P);
static_assert(offsetof(QueryDescription, selections) == 10 + 2 * P);
// This gap is 6 bytes, from 10 + 3 * P to 16 + 3 * P, while reserved1 takes only 2.
static_assert(offsetof(QueryDescription, reserved2) == 10 + 3 * P);
static_assert(offsetof(QueryDescription, sortCount) == 16 + 3 * P);
static_assert(offsetof(QueryDescription, sorts) == 18 + 3 * P);
static_assert(offsetof(QueryDescription, linkCount) == 18 + 4 * P);
static_assert(offsetof(QueryDescription, links) == 20 + 4 * P);
static_assert(offsetof(QueryDescription, groupedSelectionCount) == 20 + 5 * P);
static_assert(offsetof(QueryDescription, groupedSelections) == 22 + 5 * P);
// The flag fills the last 2 bytes, since 22 + 6 * P + 2 is the whole size.
static_assert(offsetof(QueryDescription, groupedSelectionFlag) == 22 + 6 * P);

#if defined(_WIN32) && !defined(_WIN64)
// The documented sizes of the 32-bit records.
static_assert(sizeof(QueryDescription) == 48);
// Plain numbers check the formulas themselves: 22 + 6 * 4 is 46.
static_assert(offsetof(QueryDescription, groupedSelectionFlag) == 46);
static_assert(sizeof(TableEntry) == 20);
static_assert(sizeof(SelectField) == 18);
static_assert(sizeof(FieldRef) == 12);
static_assert(sizeof(LinkEntry) == 26);
static_assert(offsetof(LinkEntry, depth) == 24);
static_assert(sizeof(SortEntry) == 8);
static_assert(sizeof(SortKey) == 6);
static_assert(sizeof(SelectionEntry) == 8);
static_assert(sizeof(Condition) == 12);
static_assert(sizeof(ConditionValue) == 4);
#endif

}  // namespace
