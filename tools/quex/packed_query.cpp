// packed_query.cpp: allocation and filling of the host records.
#include "packed_query.h"

#include <cstring>

namespace quex::tool {

template <class Record>
Record* PackedQuery::New() {
    // Host records are plain packed data: a zeroed record is a valid empty one.
    Record* record = new Record{};
    blocks_.emplace_back(record, std::default_delete<Record>());
    return record;
}

template <class Record>
Record** PackedQuery::NewArray(size_t count) {
    // An empty list still gets an array, so no count is ever paired with a null pointer.
    Record** array = new Record* [count == 0 ? 1 : count] {};
    blocks_.emplace_back(array, std::default_delete<Record*[]>());
    return array;
}

char* PackedQuery::Text(const std::string& text) {
    char* copy = new char[text.size() + 1];
    blocks_.emplace_back(copy, std::default_delete<char[]>());
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

FieldRef* PackedQuery::Ref(const ReportColumn& column, uint16_t dataType) {
    FieldRef* ref = New<FieldRef>();
    ref->aggregate = column.aggregate;
    ref->distinct = column.distinct;
    ref->expression = column.expression;
    ref->text = Text(column.text);
    ref->dataType = dataType;
    return ref;
}

FieldRef* PackedQuery::ColumnRef(const std::string& name) {
    ReportColumn column;
    column.text = name;
    return Ref(column, 2);
}

SelectionEntry* PackedQuery::Selection(const ReportCondition& condition) {
    SelectionEntry* entry = New<SelectionEntry>();
    entry->tableAlias = Text(condition.column.table);
    Condition* packed = New<Condition>();
    packed->field = Ref(condition.column, condition.type);
    packed->op = condition.op;
    packed->valueCount = static_cast<uint16_t>(condition.values.size());
    packed->values = NewArray<ConditionValue>(condition.values.size());
    for (size_t i = 0; i < condition.values.size(); ++i) {
        ConditionValue* value = New<ConditionValue>();
        value->text = condition.values[i] ? Text(*condition.values[i]) : nullptr;
        packed->values[i] = value;
    }
    entry->condition = packed;
    return entry;
}

SelectionEntry* PackedQuery::Marker(uint16_t marker) {
    // A marker carries only its operator; its field is an empty column, never null.
    SelectionEntry* entry = New<SelectionEntry>();
    entry->tableAlias = Text("");
    Condition* packed = New<Condition>();
    packed->field = Ref(ReportColumn{}, 2);
    packed->op = marker;
    packed->values = NewArray<ConditionValue>(0);
    entry->condition = packed;
    return entry;
}

PackedQuery::PackedQuery(const Report& report) {
    top_ = New<QueryDescription>();
    top_->distinct = report.distinct;

    top_->tableCount = static_cast<uint16_t>(report.tables.size());
    top_->tables = NewArray<TableEntry>(report.tables.size());
    for (size_t i = 0; i < report.tables.size(); ++i) {
        TableEntry* table = New<TableEntry>();
        table->name = Text(report.tables[i].name);
        table->alias = Text(report.tables[i].alias);
        table->omit = report.tables[i].omit;
        top_->tables[i] = table;
    }

    top_->selectCount = static_cast<uint16_t>(report.fields.size());
    top_->selectFields = NewArray<SelectField>(report.fields.size());
    for (size_t i = 0; i < report.fields.size(); ++i) {
        const ReportField& field = report.fields[i];
        SelectField* packed = New<SelectField>();
        packed->aggregate = field.column.aggregate;
        packed->distinct = field.column.distinct;
        packed->expression = field.column.expression;
        packed->text = Text(field.column.text);
        packed->tableAlias = Text(field.column.table);
        packed->heading = field.heading ? Text(*field.heading) : nullptr;
        top_->selectFields[i] = packed;
    }

    top_->linkCount = static_cast<uint16_t>(report.links.size());
    top_->links = NewArray<LinkEntry>(report.links.size());
    for (size_t i = 0; i < report.links.size(); ++i) {
        const ReportLink& link = report.links[i];
        LinkEntry* packed = New<LinkEntry>();
        packed->fromTable = top_->tables[link.from];
        packed->toTable = top_->tables[link.to];
        packed->fromColumnCount = static_cast<uint16_t>(link.fromColumns.size());
        packed->fromColumns = NewArray<FieldRef>(link.fromColumns.size());
        for (size_t c = 0; c < link.fromColumns.size(); ++c) {
            packed->fromColumns[c] = ColumnRef(link.fromColumns[c]);
        }
        packed->toColumnCount = static_cast<uint16_t>(link.toColumns.size());
        packed->toColumns = NewArray<FieldRef>(link.toColumns.size());
        for (size_t c = 0; c < link.toColumns.size(); ++c) {
            packed->toColumns[c] = ColumnRef(link.toColumns[c]);
        }
        packed->op = link.join;
        top_->links[i] = packed;
    }

    top_->selectionCount = static_cast<uint16_t>(report.selection.size());
    top_->selections = NewArray<SelectionEntry>(report.selection.size());
    for (size_t i = 0; i < report.selection.size(); ++i) {
        top_->selections[i] = Selection(report.selection[i]);
    }

    top_->groupedSelectionFlag = report.groupedEnabled;
    top_->groupedSelectionCount = static_cast<uint16_t>(report.grouped.size());
    top_->groupedSelections = NewArray<SelectionEntry>(report.grouped.size());
    for (size_t i = 0; i < report.grouped.size(); ++i) {
        const ReportGroupedEntry& entry = report.grouped[i];
        top_->groupedSelections[i] =
            entry.marker ? Marker(*entry.marker) : Selection(entry.condition);
    }

    top_->sortCount = static_cast<uint16_t>(report.sorts.size());
    top_->sorts = NewArray<SortEntry>(report.sorts.size());
    for (size_t i = 0; i < report.sorts.size(); ++i) {
        SortEntry* entry = New<SortEntry>();
        entry->tableAlias = Text(report.sorts[i].column.table);
        SortKey* key = New<SortKey>();
        key->field = Ref(report.sorts[i].column, 2);
        key->direction = report.sorts[i].direction;
        entry->key = key;
        top_->sorts[i] = entry;
    }
}

}  // namespace quex::tool
