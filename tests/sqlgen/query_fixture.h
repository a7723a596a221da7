// query_fixture.h: a query description that owns its records and texts, for tests.
//
// Records live in deques, so their addresses stay put while more are added; texts are writable
// copies, as the builder needs them. Description() lays out the top record over the lists made
// so far. The fixture releases the date literals that a build stored into its values.
#ifndef QUEX_TESTS_SQLGEN_QUERY_FIXTURE_H
#define QUEX_TESTS_SQLGEN_QUERY_FIXTURE_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quex/quex.h"

namespace quex::test {

// A text that may be null (the value of a date condition may be).
using MaybeText = std::optional<std::string_view>;

class QueryFixture {
public:
    QueryFixture() = default;
    ~QueryFixture();
    QueryFixture(const QueryFixture&) = delete;
    QueryFixture& operator=(const QueryFixture&) = delete;

    // A writable copy owned by the fixture; null for nullopt.
    char* Text(MaybeText text);

    TableEntry* Table(std::string_view name, std::string_view alias, std::int16_t omit = 0);
    // A select field on a column of the table with alias.
    SelectField* Select(std::string_view alias, std::string_view column,
                        std::uint16_t aggregate = 0, std::int16_t distinct = 0);
    SelectField* SelectExpression(std::string_view expression, std::uint16_t aggregate = 0,
                                  std::int16_t distinct = 0);
    SelectField* AddSelect(const SelectField& field);

    FieldRef* Field(std::string_view text, std::uint16_t dataType = QUEX_DATA_NUMBER,
                    std::uint16_t aggregate = 0, std::int16_t expression = 0,
                    std::int16_t distinct = 0);
    FieldRef* Expression(std::string_view text, std::uint16_t dataType = QUEX_DATA_NUMBER,
                         std::uint16_t aggregate = 0);

    LinkEntry* Link(TableEntry* from, TableEntry* to,
                    std::initializer_list<std::string_view> fromColumns,
                    std::initializer_list<std::string_view> toColumns,
                    std::uint16_t op = QUEX_LINK_EQUAL);
    LinkEntry* AddLink(TableEntry* from, TableEntry* to, std::vector<FieldRef*> fromColumns,
                       std::vector<FieldRef*> toColumns, std::uint16_t op);

    ConditionValue* Value(MaybeText text);
    Condition* MakeCondition(FieldRef* field, std::uint16_t op, std::vector<ConditionValue*> values);
    Condition* MakeCondition(FieldRef* field, std::uint16_t op, std::initializer_list<MaybeText> values);

    // Entries of the selection list and of the grouped selection list.
    SelectionEntry* Where(std::string_view alias, Condition* condition);
    SelectionEntry* Where(std::string_view alias, FieldRef* field, std::uint16_t op,
                          std::initializer_list<MaybeText> values);
    SelectionEntry* AddSelection(SelectionEntry entry);
    SelectionEntry* Grouped(std::string_view alias, FieldRef* field, std::uint16_t op,
                            std::initializer_list<MaybeText> values);
    SelectionEntry* GroupedMarker(std::uint16_t op);
    SelectionEntry* AddGrouped(SelectionEntry entry);

    SortEntry* Sort(std::string_view alias, FieldRef* field, std::uint16_t direction);
    SortEntry* AddSort(char* alias, FieldRef* field, std::uint16_t direction);

    // The top record over every list made so far. distinct and the grouped selection flag are
    // the caller's to set (on the record returned).
    QueryDescription& Description();

    std::vector<TableEntry*>& tables() { return tables_; }
    std::vector<LinkEntry*>& links() { return links_; }
    std::vector<SelectionEntry*>& selections() { return selections_; }
    std::vector<SelectionEntry*>& grouped() { return grouped_; }

private:
    template <typename T>
    T** ArrayOf(std::vector<T*>& list) { return list.empty() ? nullptr : list.data(); }

    std::deque<std::unique_ptr<char[]>> texts_;
    std::deque<TableEntry> tableRecords_;
    std::deque<SelectField> selectRecords_;
    std::deque<FieldRef> fieldRecords_;
    std::deque<LinkEntry> linkRecords_;
    std::deque<std::vector<FieldRef*>> columnArrays_;
    std::deque<ConditionValue> valueRecords_;
    std::deque<char*> valueTexts_;  // each value's text as made, to find stored literals
    std::deque<Condition> conditionRecords_;
    std::deque<std::vector<ConditionValue*>> valueArrays_;
    std::deque<SelectionEntry> selectionRecords_;
    std::deque<SortKey> keyRecords_;
    std::deque<SortEntry> sortRecords_;

    std::vector<TableEntry*> tables_;
    std::vector<SelectField*> selects_;
    std::vector<SelectionEntry*> selections_;
    std::vector<SortEntry*> sorts_;
    std::vector<LinkEntry*> links_;
    std::vector<SelectionEntry*> grouped_;
    QueryDescription description_{};
    bool laidOut_ = false;
};

}  // namespace quex::test

#endif  // QUEX_TESTS_SQLGEN_QUERY_FIXTURE_H
