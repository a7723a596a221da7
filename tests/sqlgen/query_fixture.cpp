// query_fixture.cpp: the owning query description of the tests.
#include "sqlgen/query_fixture.h"

#include <cstring>

#include "sqlgen/stored_literals.h"

namespace quex::test {

// Builds query descriptions for tests out of records and texts that the fixture itself owns.
// Adding an entry copies its texts to the heap, stores the record in a deque whose element
// addresses stay valid as it grows, and puts a pointer to it on one of the top-level lists.
// Description() then points the top record at those lists without copying them, so a build works
// directly on the fixture's storage. On destruction, literals that a build put into values are
// released, while the texts made here are freed with texts_.
QueryFixture::~QueryFixture() {
    // A value whose text no longer is the one made here points at a literal a build stored.
    for (std::size_t i = 0; i < valueRecords_.size(); ++i) {
        // Pointers are compared, not characters, and the two deques match by index because Value()
        // appends to both. A null value that stayed null compares equal and is skipped.
        if (valueRecords_[i].text != valueTexts_[i]) sqlgen::ReleaseStoredLiteral(valueRecords_[i].text);
    }
}

// An empty text gives an array holding just the terminator, which stays distinct from the null
// returned for nullopt. The returned pointer survives growth of texts_, since the characters sit
// in their own heap array.
char* QueryFixture::Text(MaybeText text) {
    if (!text) return nullptr;
    auto copy = std::make_unique<char[]>(text->size() + 1);
    std::memcpy(copy.get(), text->data(), text->size());
    copy[text->size()] = '\0';
    texts_.push_back(std::move(copy));
    return texts_.back().get();
}

TableEntry* QueryFixture::Table(std::string_view name, std::string_view alias, std::int16_t omit) {
    TableEntry& table = tableRecords_.emplace_back();
    table = TableEntry{};
    table.name = Text(name);
    // This copy is separate from those made by Select(), Where() and Sort(), even for equal text,
    // so cleaning one alias in place leaves the others as they were.
    table.alias = Text(alias);
    table.omit = omit;
    tables_.push_back(&table);
    return &table;
}

SelectField* QueryFixture::Select(std::string_view alias, std::string_view column,
                                  std::uint16_t aggregate, std::int16_t distinct) {
    return AddSelect(SelectField{aggregate, distinct, 0, Text(column), Text(alias), nullptr});
}

SelectField* QueryFixture::SelectExpression(std::string_view expression, std::uint16_t aggregate,
                                            std::int16_t distinct) {
    return AddSelect(SelectField{aggregate, distinct, 1, Text(expression), nullptr, nullptr});
}

SelectField* QueryFixture::AddSelect(const SelectField& field) {
    selectRecords_.push_back(field);
    selects_.push_back(&selectRecords_.back());
    return selects_.back();
}

FieldRef* QueryFixture::Field(std::string_view text, std::uint16_t dataType,
                              std::uint16_t aggregate, std::int16_t expression,
                              std::int16_t distinct) {
    // FieldRef is filled by position, and its member order differs from the parameter order above,
    // so a change to either must be matched here.
    fieldRecords_.push_back(FieldRef{aggregate, distinct, expression, Text(text), dataType});
    return &fieldRecords_.back();
}

FieldRef* QueryFixture::Expression(std::string_view text, std::uint16_t dataType,
                                   std::uint16_t aggregate) {
    return Field(text, dataType, aggregate, 1);
}

// The columns become fields of type QUEX_DATA_NUMBER without aggregate. The two lists may differ
// in length, as nothing here compares them.
LinkEntry* QueryFixture::Link(TableEntry* from, TableEntry* to,
                              std::initializer_list<std::string_view> fromColumns,
                              std::initializer_list<std::string_view> toColumns, std::uint16_t op) {
    std::vector<FieldRef*> fromFields;
    for (std::string_view column : fromColumns) fromFields.push_back(Field(column));
    std::vector<FieldRef*> toFields;
    for (std::string_view column : toColumns) toFields.push_back(Field(column));
    return AddLink(from, to, std::move(fromFields), std::move(toFields), op);
}

LinkEntry* QueryFixture::AddLink(TableEntry* from, TableEntry* to, std::vector<FieldRef*> fromColumns,
                                 std::vector<FieldRef*> toColumns, std::uint16_t op) {
    // Appending to a deque does not invalidate references to its elements, so fromArray is still
    // good after the second emplace_back. With a vector it could dangle.
    auto& fromArray = columnArrays_.emplace_back(std::move(fromColumns));
    auto& toArray = columnArrays_.emplace_back(std::move(toColumns));
    LinkEntry& link = linkRecords_.emplace_back();
    link = LinkEntry{};
    link.fromTable = from;
    link.toTable = to;
    link.fromColumnCount = static_cast<std::uint16_t>(fromArray.size());
    link.fromColumns = ArrayOf(fromArray);
    link.toColumnCount = static_cast<std::uint16_t>(toArray.size());
    link.toColumns = ArrayOf(toArray);
    link.op = op;
    links_.push_back(&link);
    return &link;
}

ConditionValue* QueryFixture::Value(MaybeText text) {
    char* copy = Text(text);
    valueRecords_.push_back(ConditionValue{copy});
    valueTexts_.push_back(copy);
    return &valueRecords_.back();
}

// The value records may also belong to other conditions. The destructor walks the records rather
// than the conditions, so a literal stored in a shared value is released once.
Condition* QueryFixture::MakeCondition(FieldRef* field, std::uint16_t op,
                                       std::vector<ConditionValue*> values) {
    auto& array = valueArrays_.emplace_back(std::move(values));
    conditionRecords_.push_back(
        Condition{field, op, static_cast<std::uint16_t>(array.size()), ArrayOf(array)});
    return &conditionRecords_.back();
}

Condition* QueryFixture::MakeCondition(FieldRef* field, std::uint16_t op,
                                       std::initializer_list<MaybeText> values) {
    std::vector<ConditionValue*> records;
    for (const MaybeText& value : values) records.push_back(Value(value));
    // Passing a vector selects the other overload, so this does not call itself.
    return MakeCondition(field, op, std::move(records));
}

SelectionEntry* QueryFixture::Where(std::string_view alias, Condition* condition) {
    return AddSelection(SelectionEntry{Text(alias), condition});
}

SelectionEntry* QueryFixture::Where(std::string_view alias, FieldRef* field, std::uint16_t op,
                                    std::initializer_list<MaybeText> values) {
    return Where(alias, MakeCondition(field, op, values));
}

SelectionEntry* QueryFixture::AddSelection(SelectionEntry entry) {
    selectionRecords_.push_back(entry);
    selections_.push_back(&selectionRecords_.back());
    return selections_.back();
}

SelectionEntry* QueryFixture::Grouped(std::string_view alias, FieldRef* field, std::uint16_t op,
                                      std::initializer_list<MaybeText> values) {
    return AddGrouped(SelectionEntry{Text(alias), MakeCondition(field, op, values)});
}

// The empty braces select the initializer_list overload, which gives the condition a value count
// of 0 and a null values array.
SelectionEntry* QueryFixture::GroupedMarker(std::uint16_t op) {
    // A marker still points at a condition with a field, as hosts send it.
    return AddGrouped(SelectionEntry{Text(""), MakeCondition(Field(""), op, {})});
}

// Grouped entries share selectionRecords_ with the plain ones; what tells them apart is the
// pointer list they are put on.
SelectionEntry* QueryFixture::AddGrouped(SelectionEntry entry) {
    selectionRecords_.push_back(entry);
    grouped_.push_back(&selectionRecords_.back());
    return grouped_.back();
}

SortEntry* QueryFixture::Sort(std::string_view alias, FieldRef* field, std::uint16_t direction) {
    return AddSort(Text(alias), field, direction);
}

// The alias is stored as passed, not copied, so a test can let entries share one storage or pass
// null.
SortEntry* QueryFixture::AddSort(char* alias, FieldRef* field, std::uint16_t direction) {
    keyRecords_.push_back(SortKey{field, direction});
    sortRecords_.push_back(SortEntry{alias, &keyRecords_.back()});
    sorts_.push_back(&sortRecords_.back());
    return sorts_.back();
}

QueryDescription& QueryFixture::Description() {
    QueryDescription& d = description_;
    // The record is reset on the first call alone, so distinct or the grouped selection flag set
    // by a caller survives later calls.
    if (!laidOut_) {
        d = QueryDescription{};
        laidOut_ = true;
    }
    // Adding to a list can move its array and leaves the count here stale, so call Description()
    // again after any addition. Counts are 16 bits wide, so a list must not exceed 65535 entries.
    d.tableCount = static_cast<std::uint16_t>(tables_.size());
    d.tables = ArrayOf(tables_);
    d.selectCount = static_cast<std::uint16_t>(selects_.size());
    d.selectFields = ArrayOf(selects_);
    d.selectionCount = static_cast<std::uint16_t>(selections_.size());
    d.selections = ArrayOf(selections_);
    d.sortCount = static_cast<std::uint16_t>(sorts_.size());
    d.sorts = ArrayOf(sorts_);
    d.linkCount = static_cast<std::uint16_t>(links_.size());
    // This is the storage of links_ itself: when a build sorts the links, links() shows the new
    // order too.
    d.links = ArrayOf(links_);
    d.groupedSelectionCount = static_cast<std::uint16_t>(grouped_.size());
    d.groupedSelections = ArrayOf(grouped_);
    return d;
}

}  // namespace quex::test
