// stored_literals.cpp: converting date values in place, and undoing it after a failed build.
#include "sqlgen/stored_literals.h"

#include <new>

#include "sqlgen/clause_rules.h"
#include "sqlgen/literal_formatter.h"
#include "sqlgen/text_memory.h"
#include "sqlgen/text_writer.h"

namespace quex::sqlgen {

// Each literal is allocated behind the record that logs it, so the log needs no memory of its
// own and a literal can be released from its text pointer alone.
struct StoredLiteralRecord {
    ConditionValue* value;  // the host's value that now points at the literal
    char* hostText;         // the text it held before
    StoredLiteralRecord* next;

    char* literal() noexcept { return reinterpret_cast<char*>(this + 1); }
    static StoredLiteralRecord* Of(char* literal) noexcept {
        return reinterpret_cast<StoredLiteralRecord*>(literal) - 1;
    }
};

namespace {

void PutLiteral(TextWriter& out, std::uint16_t dataType, const char* text) {
    if (dataType == QUEX_DATA_DATE) {
        PutDateLiteral(out, text);
    } else {
        PutDateTimeLiteral(out, text);
    }
}

}  // namespace

StoredLiterals::~StoredLiterals() {
    while (records_ != nullptr) {
        StoredLiteralRecord* record = records_;
        records_ = record->next;
        record->value->text = record->hostText;
        record->~StoredLiteralRecord();
        ReleaseText(reinterpret_cast<char*>(record));
    }
}

void StoredLiterals::Keep() noexcept { records_ = nullptr; }

bool StoredLiterals::Converted(const ConditionValue* value) const noexcept {
    for (const StoredLiteralRecord* record = records_; record != nullptr; record = record->next) {
        if (record->value == value) return true;
    }
    return false;
}

bool StoredLiterals::ConvertCondition(const Condition& condition) {
    const std::uint16_t dataType = condition.field->dataType;
    if (dataType != QUEX_DATA_DATE && dataType != QUEX_DATA_DATETIME) return true;
    for (std::uint16_t j = 0; j < condition.valueCount; ++j) {
        ConditionValue* value = condition.values[j];
        if (Converted(value)) continue;

        TextWriter measure;
        PutLiteral(measure, dataType, value->text);
        const std::size_t length = measure.length();
        char* block = AllocateText(sizeof(StoredLiteralRecord) + length + 1);
        if (block == nullptr) return false;

        StoredLiteralRecord* record = new (block) StoredLiteralRecord{value, value->text, records_};
        TextWriter emit(record->literal(), length);
        PutLiteral(emit, dataType, value->text);
        records_ = record;
        value->text = record->literal();
    }
    return true;
}

bool StoredLiterals::ConvertDateValues(const QueryDescription& description) {
    // The order in which the writers meet the conditions: WHERE of the selection list, the
    // grouped list, then HAVING. A value shared across types takes the type met first.
    for (std::uint16_t i = 0; i < description.selectionCount; ++i) {
        const SelectionEntry& entry = *description.selections[i];
        if (IsWhereCondition(entry) && !ConvertCondition(*entry.condition)) return false;
    }
    if (description.groupedSelectionFlag != 0) {
        for (std::uint16_t i = 0; i < description.groupedSelectionCount; ++i) {
            const SelectionEntry& entry = *description.groupedSelections[i];
            if (IsGroupedCondition(entry) && !ConvertCondition(*entry.condition)) return false;
        }
    }
    for (std::uint16_t i = 0; i < description.selectionCount; ++i) {
        const SelectionEntry& entry = *description.selections[i];
        if (IsHavingCondition(entry) && !ConvertCondition(*entry.condition)) return false;
    }
    return true;
}

void ReleaseStoredLiteral(char* literal) noexcept {
    if (literal == nullptr) return;
    ReleaseText(reinterpret_cast<char*>(StoredLiteralRecord::Of(literal)));
}

}  // namespace quex::sqlgen
