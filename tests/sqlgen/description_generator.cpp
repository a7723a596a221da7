// description_generator.cpp: the pools of codes and texts, and the walk that uses them.
#include "sqlgen/description_generator.h"

#include <iterator>
#include <vector>

namespace quex::test {

// Turns a stream of choices into a query description by drawing counts, codes and texts from
// weighted pools. ByteChoices spends one byte on a choice, or two when n is above 256, and gives 0
// once the bytes run out, which makes the remaining counted loops short or empty. Generator::Run
// makes the tables first, then the select fields, links, conditions and sorts, because links pick
// from the tables already present. Fields, conditions and values made on the way are remembered,
// so later entries can point at the same records.
unsigned ByteChoices::Below(unsigned n) {
    if (at_ >= size_) return 0;
    unsigned value = data_[at_++];
    // The first byte becomes the high one: 0x01 then 0x02 gives 258. If the input ends after the
    // first byte, that byte is used alone.
    if (n > 256 && at_ < size_) value = value << 8 | data_[at_++];
    return value % n;
}

namespace {

// N is deduced from the array, so a pool can grow without a count to update. An entry listed twice
// is drawn twice as often, which is how the pools below set their weights.
template <typename T, std::size_t N>
T Pick(Choices& c, const T (&pool)[N]) {
    return pool[c.Below(N)];
}

const std::uint16_t kAggregates[] = {0, 0, 0, 1, 2, 3, 4, 5, 6, 255, 65535};
const std::int16_t kFlags[] = {0, 0, 1, 1, 2, -1};
const std::uint16_t kDataTypes[] = {0, 2, 9, 9, 10, 10, 11, 11, 12, 254, 255, 255, 256, 65535};
const std::uint16_t kLinkOps[] = {0, 1, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 10, 11, 12, 65535};
const std::uint16_t kSelectionOps[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                       14, 15, 16, 17, 18, 19, 20, 21, 65535};
const std::uint16_t kDirections[] = {0, 1, 2, 3, 7, 65535};
const char kSubstitutes[] = {'_', '_', '#', '"', ' ', '.', '\''};

// T1 and t1 differ only in case, and "a b", "a_b" and "a.b" become the same alias once blanks and
// dots are replaced by an underscore.
const char* const kAliases[] = {"T1", "t1", "T2", "T3", "T4", "a b", "a_b", "a.b", "q\"", "",
                                "x'y", " . "};

// The entry with high bytes puts '@', '.' and a quote right after bytes that are lead bytes in
// code page 932, so a walk over characters has to decide whether each belongs to the byte before
// it.
const char* const kTexts[] = {
    "", "A", "NAME", "o x", "a.b", " . ", "x\"y", "\"", "\"\"", "it's", "'", "''",
    "' OR '1'='1", "--", ";", "/*", "*/", "12", "-3.5e2", " 7", "1e", "1 OR 1=1", "%", "_",
    "Date (2024, 01, 31)", "Date (-1, -1, -1)", "Date (  12,  3,  4)", "2024-01-31 10:00:00.",
    "SALES.ORDERS@remote", "A.B.C", "T@x@y", "@", ".", "ab", "abc", "abcd", "\x81@\x82.\x83\"",
    "UPPER(NAME)", "COUNT(*)",
};

class Generator {
public:
    Generator(QueryFixture& f, Choices& c) : f_(f), c_(c) {}

    char Run() {
        QueryDescription& d = f_.Description();
        d.distinct = Pick(c_, kFlags);
        for (unsigned n = c_.Below(7); n > 0; --n) {
            f_.Table(Text(), Alias(), c_.Below(4) == 0 ? Pick(c_, kFlags) : 0);
        }
        for (unsigned n = c_.Below(9); n > 0; --n) {
            SelectField field{Pick(c_, kAggregates), Pick(c_, kFlags), Expression(), f_.Text(Text()),
                              f_.Text(Alias()), c_.Below(2) ? f_.Text(Text()) : nullptr};
            f_.AddSelect(field);
        }
        for (unsigned n = c_.Below(7); n > 0; --n) MakeLink();
        for (unsigned n = c_.Below(9); n > 0; --n) {
            f_.AddSelection(SelectionEntry{f_.Text(Alias()), MakeOrShareCondition(false)});
        }
        const std::int16_t grouped = Pick(c_, kFlags);
        for (unsigned n = c_.Below(11); n > 0; --n) {
            f_.AddGrouped(SelectionEntry{f_.Text(Alias()), MakeOrShareCondition(true)});
        }
        for (unsigned n = c_.Below(7); n > 0; --n) {
            f_.AddSort(f_.Text(Alias()), MakeOrShareField(), Pick(c_, kDirections));
        }
        // Set after the last AddGrouped, so the drawn flag is the one that stands. It can be 0
        // while grouped entries exist.
        f_.Description().groupedSelectionFlag = grouped;
        return Pick(c_, kSubstitutes);
    }

private:
    std::string Text() {
        // Mostly from the pool, sometimes a few arbitrary bytes (no terminator inside).
        if (c_.Below(8) != 0) return Pick(c_, kTexts);
        // Exhausted bytes also lead here, since Below(8) is then 0, and the zero count that
        // follows returns an empty text.
        std::string bytes;
        // Adding 1 to a number below 255 gives 1 to 255, so no zero byte can cut the text short.
        for (unsigned n = c_.Below(12); n > 0; --n) bytes += static_cast<char>(1 + c_.Below(255));
        return bytes;
    }
    std::string Alias() { return c_.Below(6) != 0 ? Pick(c_, kAliases) : Text(); }
    std::int16_t Expression() { return c_.Below(5) == 0 ? Pick(c_, kFlags) : 0; }

    FieldRef* MakeField() {
        FieldRef* field = f_.Field(Text(), Pick(c_, kDataTypes), Pick(c_, kAggregates), Expression(),
                                   Pick(c_, kFlags));
        fields_.push_back(field);
        return field;
    }
    FieldRef* MakeOrShareField() {
        // The empty check comes first because Below needs n above 0. Link columns are in fields_
        // too, so a sort or condition can share a field with a link.
        return !fields_.empty() && c_.Below(5) == 0 ? fields_[c_.Below(fields_.size())] : MakeField();
    }

    TableEntry* AnyTable() {
        std::vector<TableEntry*>& tables = f_.tables();
        if (tables.empty() || c_.Below(8) == 0) {
            // A table that only a link names (not in the FROM list).
            extraTables_.push_back(f_.Table(Text(), Alias()));
            // Table also lists the new entry, so it is taken off the list again while the link
            // keeps the pointer.
            f_.tables().pop_back();
            return extraTables_.back();
        }
        return tables[c_.Below(tables.size())];
    }

    void MakeLink() {
        std::vector<FieldRef*> from, to;
        // One link in eight has no from column, but the to list below always gets at least one.
        for (unsigned n = c_.Below(8) == 0 ? 0 : 1 + c_.Below(3); n > 0; --n) from.push_back(MakeField());
        for (unsigned n = 1 + c_.Below(3); n > 0; --n) to.push_back(MakeField());
        TableEntry* fromTable = AnyTable();
        f_.AddLink(fromTable, AnyTable(), from, to, Pick(c_, kLinkOps));
    }

    Condition* MakeOrShareCondition(bool grouped) {
        if (!conditions_.empty() && c_.Below(6) == 0) return conditions_[c_.Below(conditions_.size())];
        FieldRef* field = MakeOrShareField();
        std::uint16_t op = Pick(c_, kSelectionOps);
        // About a third of the new grouped conditions have their drawn operator replaced by 18, 19
        // or 20.
        if (grouped && c_.Below(3) == 0) op = static_cast<std::uint16_t>(18 + c_.Below(3));
        std::vector<ConditionValue*> values;
        // The count of 0 to 4 is drawn without regard to the operator, so an operator can meet too
        // few or too many values.
        for (unsigned n = c_.Below(5); n > 0; --n) {
            if (!values_.empty() && c_.Below(5) == 0) {
                // Values join values_ as soon as they are made, so one condition can hold the same
                // value twice.
                values.push_back(values_[c_.Below(values_.size())]);
                continue;
            }
            // Only date values may be null.
            const bool null = field->dataType == QUEX_DATA_DATE && c_.Below(4) == 0;
            values.push_back(f_.Value(null ? MaybeText() : MaybeText(Text())));
            values_.push_back(values.back());
        }
        conditions_.push_back(f_.MakeCondition(field, op, std::move(values)));
        return conditions_.back();
    }

    QueryFixture& f_;
    Choices& c_;
    std::vector<FieldRef*> fields_;
    std::vector<TableEntry*> extraTables_;
    std::vector<Condition*> conditions_;
    std::vector<ConditionValue*> values_;
};

}  // namespace

// The Generator lives for this call only, so nothing is shared between two descriptions.
char GenerateDescription(QueryFixture& f, Choices& choices) { return Generator(f, choices).Run(); }

}  // namespace quex::test
