// host_record_layout.cpp: pins the byte layout of every record a host shares with the library
// (quex.h): the query description, the connection and cursor records, the field map and the
// saved-data descriptor.
//
// Hosts build and read these records byte for byte, so their sizes and field offsets are part
// of the interface. The query description's records are given by formulas in the pointer width
// for every build; under the one guard below, the documented numbers of 32-bit Windows.
#include <cstddef>

#include "ociw32/oci7.h"
#include "quex/quex.h"

namespace {

// P is 4 in a 32-bit build and 8 in a 64-bit one. The compiler evaluates each assertion, so a
// mismatch stops the build and nothing is left to run. Sizes alone would not be enough: two
// members of equal size could change places without changing the total, and only their offsets
// would fail.
constexpr std::size_t P = sizeof(void*);

// 20 bytes when P is 4 and 28 when P is 8. With ordinary 8-byte pointer alignment the 28 would be
// rounded up to 32, so this holds only while the record is packed.
static_assert(sizeof(TableEntry) == 2 * P + 12);
static_assert(offsetof(TableEntry, name) == 0);
static_assert(offsetof(TableEntry, alias) == P);
static_assert(offsetof(TableEntry, reserved) == 2 * P);
static_assert(offsetof(TableEntry, omit) == 2 * P + 10);

static_assert(sizeof(SelectField) == 6 + 3 * P);
static_assert(offsetof(SelectField, aggregate) == 0);
static_assert(offsetof(SelectField, distinct) == 2);
static_assert(offsetof(SelectField, expression) == 4);
// The pointer follows three 2-byte members directly, at an offset that is no multiple of the
// pointer size, so padding here would break the layout.
static_assert(offsetof(SelectField, text) == 6);
static_assert(offsetof(SelectField, tableAlias) == 6 + P);
static_assert(offsetof(SelectField, heading) == 6 + 2 * P);

// The first four members lie where SelectField has them. The two records part at 6 + P, where this
// one ends with a 2-byte dataType.
static_assert(sizeof(FieldRef) == 8 + P);
static_assert(offsetof(FieldRef, aggregate) == 0);
static_assert(offsetof(FieldRef, distinct) == 2);
static_assert(offsetof(FieldRef, expression) == 4);
static_assert(offsetof(FieldRef, text) == 6);
static_assert(offsetof(FieldRef, dataType) == 6 + P);

static_assert(sizeof(LinkEntry) == 4 * P + 10);
static_assert(offsetof(LinkEntry, fromTable) == 0);
static_assert(offsetof(LinkEntry, toTable) == P);
static_assert(offsetof(LinkEntry, fromColumnCount) == 2 * P);
// Each column count stands 2 bytes before the pointer to its columns. With P = 4 the counts are at
// 8 and 14, the pointers at 10 and 16.
static_assert(offsetof(LinkEntry, fromColumns) == 2 * P + 2);
static_assert(offsetof(LinkEntry, toColumnCount) == 3 * P + 2);
static_assert(offsetof(LinkEntry, toColumns) == 3 * P + 4);
static_assert(offsetof(LinkEntry, op) == 4 * P + 4);
static_assert(offsetof(LinkEntry, reserved) == 4 * P + 6);
static_assert(offsetof(LinkEntry, depth) == 4 * P + 8);

static_assert(sizeof(SortEntry) == 2 * P);
static_assert(offsetof(SortEntry, tableAlias) == 0);
static_assert(offsetof(SortEntry, key) == P);

// 6 bytes when P is 4, where natural alignment would give 8. The size is also the step between
// array elements, so padding would misplace every key after the first.
static_assert(sizeof(SortKey) == P + 2);
static_assert(offsetof(SortKey, field) == 0);
static_assert(offsetof(SortKey, direction) == P);

static_assert(sizeof(SelectionEntry) == 2 * P);
static_assert(offsetof(SelectionEntry, tableAlias) == 0);
static_assert(offsetof(SelectionEntry, condition) == P);

static_assert(sizeof(Condition) == 2 * P + 4);
static_assert(offsetof(Condition, field) == 0);
static_assert(offsetof(Condition, op) == P);
static_assert(offsetof(Condition, valueCount) == P + 2);
// With P = 8 this is offset 12, which natural alignment would move to 16; with P = 4 it is 8 and
// needs no packing.
static_assert(offsetof(Condition, values) == P + 4);

static_assert(sizeof(ConditionValue) == P);
static_assert(offsetof(ConditionValue, text) == 0);

// Beside the six pointers there are 24 bytes: distinct, six 2-byte counts, the closing flag and 8
// reserved bytes (2 + 12 + 2 + 8). That makes 48 bytes for P = 4 and 72 for P = 8.
static_assert(sizeof(QueryDescription) == 24 + 6 * P);
static_assert(offsetof(QueryDescription, distinct) == 0);
static_assert(offsetof(QueryDescription, tableCount) == 2);
static_assert(offsetof(QueryDescription, tables) == 4);
static_assert(offsetof(QueryDescription, selectCount) == 4 + P);
static_assert(offsetof(QueryDescription, selectFields) == 6 + P);
static_assert(offsetof(QueryDescription, reserved1) == 6 + 2 * P);
static_assert(offsetof(QueryDescription, selectionCount) == 8 + 2 * P);
static_assert(offsetof(QueryDescription, selections) == 10 + 2 * P);
static_assert(offsetof(QueryDescription, reserved2) == 10 + 3 * P);
static_assert(offsetof(QueryDescription, sortCount) == 16 + 3 * P);
static_assert(offsetof(QueryDescription, sorts) == 18 + 3 * P);
static_assert(offsetof(QueryDescription, linkCount) == 18 + 4 * P);
static_assert(offsetof(QueryDescription, links) == 20 + 4 * P);
static_assert(offsetof(QueryDescription, groupedSelectionCount) == 20 + 5 * P);
static_assert(offsetof(QueryDescription, groupedSelections) == 22 + 5 * P);
static_assert(offsetof(QueryDescription, groupedSelectionFlag) == 22 + 6 * P);

// The library hands the host's cursor area to the Oracle client as it is.
static_assert(sizeof(HostCursorRecord::cursorArea) == sizeof(OciCursorArea));

#if defined(_WIN32) && !defined(_WIN64)
// The documented sizes of the 32-bit records.
static_assert(sizeof(QueryDescription) == 48);
// The formula gives the same: 22 + 6 * 4 = 46, with 2 bytes left for the flag.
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

static_assert(sizeof(OptionBlock) == 11);
static_assert(sizeof(ConnectionRecord) == 32);
static_assert(offsetof(ConnectionRecord, server) == 8);
static_assert(offsetof(ConnectionRecord, options) == 28);
static_assert(sizeof(HostCursorRecord) == 184);
static_assert(offsetof(HostCursorRecord, cursorArea) == 20);
static_assert(offsetof(HostCursorRecord, loginArea) == 148);
static_assert(offsetof(HostCursorRecord, connected) == 182);
static_assert(offsetof(ServerRecord, cursor) == 260);
// 260 + 184 = 444: what follows the cursor's offset is exactly the size of a HostCursorRecord.
static_assert(sizeof(ServerRecord) == 444);

static_assert(sizeof(FieldMapEntry) == 16);
static_assert(offsetof(FieldMapEntry, valueType) == 4);
static_assert(offsetof(FieldMapEntry, columnPosition) == 6);
// The offset and slotSize have 2 bytes each, so neither can express more than 65535.
static_assert(offsetof(FieldMapEntry, offset) == 8);
static_assert(offsetof(FieldMapEntry, slotSize) == 10);
static_assert(offsetof(FieldMapEntry, declaredWidth) == 12);
static_assert(offsetof(FieldMapEntry, sourceType) == 14);
static_assert(sizeof(FieldMap) == 8);
static_assert(offsetof(FieldMap, count) == 4);
static_assert(offsetof(FieldMap, recordSize) == 6);
static_assert(sizeof(SavedDataDescriptor) == 516);
static_assert(offsetof(SavedDataDescriptor, dataPath) == 256);
#endif

}  // namespace
