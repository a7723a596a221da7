// table_creation.cpp: the field map and the Xbase table of a query's result columns.
#include "saved/table_creation.h"

#include <cstdint>
#include <cstring>

#include "frame/allocation.h"
#include "frame/library_state.h"
#include "oracle/field_name_list.h"
#include "frame/message_paths.h"
#include "frame/xbase_driver.h"
#include "oracle/query_handle.h"
#include "saved/field_map.h"
#include "saved/field_names.h"
#include "saved/saved_messages.h"
#include "saved/type_mapping.h"

namespace quex {
namespace {


constexpr std::int32_t kRecordNumWidth = 8;
constexpr std::uint16_t kRecordNumSlot = 4;
constexpr std::int16_t kRecordNumSourceType = OCI7_TYPE_NUMBER;
constexpr std::int32_t kTagFixedValue = 12;
constexpr std::uint32_t kMaxRecordSize = 65535;

// Describes column position; false when the client cannot. *nameLength: the described
// name's length, kept within the name's room.
bool Describe(Cursor& cursor, std::uint16_t position, ColumnDescription* description,
              std::size_t* nameLength) {
    *description = ColumnDescription{};
    if (cursor.DescribeColumn(position, description) != 0) return false;
    std::int32_t length = description->nameLength;
    if (length < 0) length = 0;
    if (length > static_cast<std::int32_t>(sizeof description->name) - 1) {
        length = sizeof description->name - 1;
    }
    description->name[length] = '\0';
    *nameLength = static_cast<std::size_t>(length);
    return true;
}

// The private copy of the field-name list, handed out line by line; once no newline is left
// every further call gives the last line.
class NameLines {
public:
    explicit NameLines(char* copy) : copy_(copy), next_(copy) {}
    ~NameLines() { delete[] copy_; }
    NameLines(const NameLines&) = delete;
    NameLines& operator=(const NameLines&) = delete;

    bool Present() const { return copy_ != nullptr; }
    // A new[] copy of the next line, or null when it cannot be allocated.
    char* Next() {
        const char* end = std::strchr(next_, '\n');
        if (end == nullptr) return CopyText(next_);
        char* line = CopyText(next_, static_cast<std::size_t>(end - next_));
        next_ = end + 1;
        return line;
    }

private:
    char* copy_;
    const char* next_;
};

// The definitions handed to the driver, released with their names when the scope ends.
class TableDefinition {
public:
    explicit TableDefinition(std::uint16_t count) : count_(count) {}
    ~TableDefinition() {
        if (fields_ != nullptr) {
            for (std::uint16_t i = 0; i < count_; ++i) Release(fields_[i]);
            delete[] fields_;
        }
        if (tag_.keyFields != nullptr) {
            Release(tag_.keyFields[0]);
            delete[] tag_.keyFields;
        }
        delete[] tag_.name;
    }
    TableDefinition(const TableDefinition&) = delete;
    TableDefinition& operator=(const TableDefinition&) = delete;

    // Allocates the field array and the tag with its own "RecordNum" key definition.
    bool Prepare() {
        fields_ = NewArray<XbaseFieldDef*>(count_);
        if (fields_ == nullptr) return false;
        tag_.fixedValue = kTagFixedValue;
        tag_.keyFieldCount = 1;
        tag_.name = CopyText(XDB_RECORD_NUM_NAME);
        tag_.keyFields = NewArray<XbaseFieldDef*>(1);
        if (tag_.name == nullptr || tag_.keyFields == nullptr) return false;
        tag_.keyFields[0] = MakeField(CopyText(XDB_RECORD_NUM_NAME), {'N', kRecordNumWidth, 0});
        return tag_.keyFields[0] != nullptr;
    }

    // Field i takes name (owning it, null meaning it could not be allocated) and shape.
    bool SetField(std::uint16_t i, char* name, XbaseFieldShape shape) {
        fields_[i] = MakeField(name, shape);
        return fields_[i] != nullptr;
    }

    XbaseFieldDef** Fields() { return fields_; }
    XbaseTagDef* Tag() { return &tag_; }

private:
    static XbaseFieldDef* MakeField(char* name, XbaseFieldShape shape) {
        if (name == nullptr) return nullptr;
        XbaseFieldDef* field = NewObject<XbaseFieldDef>();
        if (field == nullptr) {
            delete[] name;
            return nullptr;
        }
        field->name = name;
        field->type = shape.type;
        field->width = shape.width;
        field->decimals = shape.decimals;
        return field;
    }
    static void Release(XbaseFieldDef* field) {
        if (field == nullptr) return;
        delete[] field->name;
        delete field;
    }

    std::uint16_t count_;
    XbaseFieldDef** fields_ = nullptr;
    XbaseTagDef tag_{};
};

// Empties UsedFieldNames when a table creation ends, however it ends.
struct UsedNamesScope {
    UsedNamesScope() = default;
    ~UsedNamesScope() { UsedNames().Clear(); }
    UsedNamesScope(const UsedNamesScope&) = delete;
    UsedNamesScope& operator=(const UsedNamesScope&) = delete;
};

}  // namespace

QuexStatus BuildFieldMap(SavedDataHandle* handle, char* message) {
    Cursor& cursor = handle->queryHandle->cursor;
    std::uint16_t columns = cursor.GetColumnCount();
    if (columns > kMaxResultColumns) return LibraryMessagePath(kTooManyColumnsText, message);
    FieldMapPtr map(NewFieldMap(static_cast<std::uint16_t>(columns + 1)));
    if (map == nullptr) return QUEX_STATUS_NO_MEMORY;
    // Names built for another handle's statement would name these columns wrongly.
    const char* list = FieldNameListOf(handle->queryHandle);
    NameLines lines(list != nullptr ? CopyText(list) : nullptr);
    if (list != nullptr && !lines.Present()) return QUEX_STATUS_NO_MEMORY;

    FieldMapEntry* recordNum = map->entries[0];
    recordNum->name = CopyText(XDB_RECORD_NUM_NAME);
    if (recordNum->name == nullptr) return QUEX_STATUS_NO_MEMORY;
    recordNum->valueType = QUEX_VALUE_INTEGER;
    recordNum->slotSize = kRecordNumSlot;
    recordNum->sourceType = kRecordNumSourceType;

    std::uint32_t runningOffset = kRecordNumSlot;
    int expressionCounter = 1;
    for (std::uint16_t i = 1; i <= columns; ++i) {
        ColumnDescription description;
        std::size_t nameLength = 0;
        if (!Describe(cursor, i, &description, &nameLength)) {
            return OracleMessagePath(cursor, message);
        }
        FieldMapEntry* entry = map->entries[i];
        if (lines.Present()) {
            entry->name = lines.Next();
        } else if (nameLength != 0) {
            entry->name = CopyText(description.name, nameLength);
        } else {
            entry->name = ExpressionName(expressionCounter++);
        }
        if (entry->name == nullptr) return QUEX_STATUS_NO_MEMORY;
        ValueLayout layout = MapOracleType(description.oracleType, description.maxSize);
        // Without its ColumnSpec a column would get no buffer, and its values would be lost as
        // absent ones.
        if (cursor.AddColumnSpec(i, layout.slotSize, static_cast<std::uint16_t>(layout.valueType),
                                 static_cast<std::uint16_t>(description.oracleType)) != 0) {
            return OracleMessagePath(cursor, message);
        }
        entry->valueType = layout.valueType;
        entry->slotSize = static_cast<std::int16_t>(layout.slotSize);
        entry->sourceType = description.oracleType;
        // The host reads the offset as signed: a field starting beyond it would be lost.
        if (runningOffset > INT16_MAX) return LibraryMessagePath(kFieldBeyondOffsetText, message);
        entry->offset = static_cast<std::int16_t>(runningOffset);
        entry->declaredWidth = layout.declaredWidth;
        entry->columnPosition = static_cast<std::int16_t>(i);
        runningOffset += layout.slotSize;
        if (runningOffset > kMaxRecordSize) return LibraryMessagePath(kRecordTooLongText, message);
    }
    map->recordSize = static_cast<std::uint16_t>(runningOffset);
    handle->SetFieldMap(map.release());
    return QUEX_OK;
}

QuexStatus CreateSavedTable(QueryHandle* query, const SavedDataDescriptor* descriptor,
                            SavedDataHandle* handle, char* message) {
    UsedNamesScope usedNames;
    Cursor& cursor = query->cursor;
    std::uint16_t count = handle->fieldMap->count;
    std::unique_ptr<char[]> path(CopyText(descriptor->dataPath));
    TableDefinition table(count);
    if (path == nullptr || !table.Prepare()) return QUEX_STATUS_NO_MEMORY;
    if (!table.SetField(0, CopyText(XDB_RECORD_NUM_NAME), {'N', kRecordNumWidth, 0})) {
        return QUEX_STATUS_NO_MEMORY;
    }

    std::int16_t memoFlag = 0;
    int expressionCounter = 1;
    for (std::uint16_t i = 1; i < count; ++i) {
        ColumnDescription description;
        std::size_t nameLength = 0;
        if (!Describe(cursor, i, &description, &nameLength)) {
            return OracleMessagePath(cursor, message);
        }
        // An expression's name is taken like any other, so that a column called EXPR_1 does
        // not give a second field of that name.
        std::unique_ptr<char[]> expression(nameLength == 0 ? ExpressionName(expressionCounter++)
                                                           : nullptr);
        if (nameLength == 0 && expression == nullptr) return QUEX_STATUS_NO_MEMORY;
        char* name = MakeXbaseFieldName(nameLength != 0 ? description.name : expression.get());
        XbaseFieldShape shape = XbaseFieldOf(description.oracleType, description.maxSize);
        if (shape.type == 'M' || shape.type == 'B') memoFlag = 1;
        if (!table.SetField(i, name, shape)) return QUEX_STATUS_NO_MEMORY;
    }

    XbaseTagDef* tags[] = {table.Tag()};
    std::int32_t result =
        xdb::CreateTableNIndex(path.get(), count, table.Fields(), 0, 1, tags, memoFlag);
    // Long columns have one returned-length location, so they are fetched a row at a time.
    cursor.SetArrayFetch(memoFlag == 0);
    if (result < 0) return XbaseMessagePath(result, message);
    return QUEX_OK;
}

}  // namespace quex
