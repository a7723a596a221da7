// report_reader.cpp: the checks and the name-to-code tables of the description format.
#include "report_reader.h"

#include <initializer_list>
#include <limits>
#include <utility>

#include "json_document.h"

namespace quex::tool {
namespace {

using nlohmann::json;

// Turns a parsed JSON description into a Report, checking every value on the way. ReadReport
// parses the text and runs one Reader over the document; Reader.Read walks the top-level lists,
// and one method per entry kind checks the keys and builds the record. Tables must be read first,
// because later entries resolve their aliases against them. Each check carries the place of its
// value, and the first failure throws a Refusal, which unwinds the whole walk and which ReadReport
// turns into its error text.
struct Refusal {
    std::string message;
};

// An empty place drops the prefix, so the message stands alone. Because this never returns,
// callers go on as if the checked condition holds.
[[noreturn]] void Refuse(const std::string& place, const std::string& what) {
    throw Refusal{place.empty() ? what : place + ": " + what};
}

// The words complete "expected ..., got ...". Signed and unsigned integers both fall to the
// default, so -3 and 3 are "a number" while 2.5 is "a fraction".
const char* KindOf(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a text";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        case json::value_t::number_float:
            return "a fraction";
        default:
            return "a number";
    }
}

[[noreturn]] void RefuseKind(const std::string& place, const char* expected, const json& value) {
    Refuse(place, std::string("expected ") + expected + ", got " + KindOf(value));
}

// One row of a name table. Code compares the name exactly, case included, and lists the names in
// table order when none matches.
struct CodeName {
    const char* name;
    uint16_t code;
};
using CodeTable = std::initializer_list<CodeName>;

const CodeTable kAggregates = {{"none", 0}, {"sum", 1}, {"avg", 2},
                               {"max", 3},  {"min", 4}, {"count", 5}};
// Link falls back to 3, the code of "equal", when an entry gives no join.
const CodeTable kJoins = {{"equal", 3},       {"left-outer", 4}, {"right-outer", 5},
                          {"greater", 7},     {"less", 8},       {"greater-equal", 9},
                          {"less-equal", 10}, {"not-equal", 11}};
// Two of these codes are also written as plain numbers in Condition: 2 as the default type, and 9
// as the type that may have null values. Change them together.
const CodeTable kTypes = {
    {"number", 2}, {"date", 9}, {"datetime", 10}, {"string", 11}, {"date-text", 255}};
// Codes 11 and 12 have no name here, but Code still takes them when they are given as numbers.
const CodeTable kOps = {{"none", 0},
                        {"equal", 1},
                        {"not-equal", 2},
                        {"less", 3},
                        {"not-less", 4},
                        {"greater", 5},
                        {"not-greater", 6},
                        {"between", 7},
                        {"not-between", 8},
                        {"in", 9},
                        {"not-in", 10},
                        {"starts-with", 13},
                        {"not-starts-with", 14},
                        {"like", 15},
                        {"not-like", 16}};
const CodeTable kMarkers = {{"and", 18}, {"end", 19}, {"start", 20}};
const CodeTable kDirections = {{"asc", 0}, {"desc", 1}, {"group-only", 2}};

// The largest list length that a 16-bit unsigned count can hold: 65535 entries pass, 65536 are
// refused.
constexpr size_t kMaxListEntries = std::numeric_limits<uint16_t>::max();

// One Reader serves one document. Its methods pass along a place string such as selection[0].op,
// extended at each level, so that a refusal deep in the walk can name its exact spot.
class Reader {
public:
    explicit Reader(const JsonDocument& document) : document_(document) {}

    Report Read() {
        const json& top = document_.root;
        RequireObject(top, "");
        CheckKeys(
            top, "",
            {"distinct", "tables", "fields", "links", "selection", "grouped_selection", "sorts"});
        Report report;
        report.distinct = Flag(top, "", "distinct");
        // The tables read so far are passed along so that Table can compare the new alias with the
        // earlier ones; the new entry is appended only after it passes.
        ForEach(top, "", "tables", [&](const json& entry, const std::string& place) {
            report.tables.push_back(Table(entry, place, report.tables));
        });
        // From here on AliasIndex can search the tables. It must be set before fields, links,
        // conditions and sorts are read, and it points into the local report, so it is of use only
        // while Read runs.
        tables_ = &report.tables;
        ForEach(top, "", "fields", [&](const json& entry, const std::string& place) {
            report.fields.push_back(Field(entry, place));
        });
        ForEach(top, "", "links", [&](const json& entry, const std::string& place) {
            report.links.push_back(Link(entry, place));
        });
        ForEach(top, "", "selection", [&](const json& entry, const std::string& place) {
            report.selection.push_back(Condition(entry, place));
        });
        // Without this key the report keeps whatever grouped settings a fresh Report has.
        if (top.contains("grouped_selection")) GroupedSelection(top["grouped_selection"], &report);
        ForEach(top, "", "sorts", [&](const json& entry, const std::string& place) {
            report.sorts.push_back(Sort(entry, place));
        });
        return report;
    }

private:
    // The top level has an empty place, so the message calls it "the description" instead.
    void RequireObject(const json& value, const std::string& place) {
        if (!value.is_object())
            RefuseKind(place.empty() ? "the description" : place, "an object", value);
    }

    // Refuses the first key that is not in the known list, so a misspelt optional key is reported
    // instead of being silently ignored. Each caller must list every key it later reads.
    void CheckKeys(const json& object, const std::string& place,
                   std::initializer_list<const char*> known) {
        for (const auto& [key, value] : object.items()) {
            bool found = false;
            for (const char* name : known) found = found || key == name;
            if (found) continue;
            std::string list;
            for (const char* name : known) list += (list.empty() ? "" : ", ") + std::string(name);
            Refuse(MemberPlace(place, key), "unknown key (known here: " + list + ")");
        }
    }

    // Calls each with every element of an optional list and the element's place, in list order. An
    // absent key counts as an empty list, but a null value is refused as not being a list.
    template <class Each>
    void ForEach(const json& object, const std::string& place, const char* key, Each each) {
        if (!object.contains(key)) return;
        const json& list = object[key];
        std::string listPlace = MemberPlace(place, key);
        if (!list.is_array()) RefuseKind(listPlace, "a list", list);
        if (list.size() > kMaxListEntries) Refuse(listPlace, "more than 65535 entries");
        // Places count from zero: the third entry of fields is fields[2].
        for (size_t i = 0; i < list.size(); ++i) each(list[i], ElementPlace(listPlace, i));
    }

    // A text member; nullopt when it is absent and not required.
    std::optional<std::string> Text(const json& object, const std::string& place, const char* key,
                                    bool required) {
        std::string member = MemberPlace(place, key);
        // Only a missing key counts as absent. A key that is present with null goes on to the kind
        // check and is refused.
        if (!object.contains(key)) {
            if (required) Refuse(member, "missing (required)");
            return std::nullopt;
        }
        const json& value = object[key];
        if (!value.is_string()) RefuseKind(member, "a text", value);
        return value.get<std::string>();
    }

    // A boolean, or a number taken as the 16-bit signed value that the record carries.
    int16_t Flag(const json& object, const std::string& place, const char* key) {
        // An absent flag is 0, the same as false.
        if (!object.contains(key)) return 0;
        const json& value = object[key];
        std::string member = MemberPlace(place, key);
        if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
        if (value.is_number_integer()) {
            // The JSON library keeps non-negative integers as unsigned, so they are compared as
            // such. Read as signed, 18446744073709551615 would turn into -1 and pass the range
            // check. A fraction such as 1.0 never gets here, since it is not an integer value.
            if (value.is_number_unsigned()
                    ? value.get<uint64_t>() > 32767
                    : value.get<int64_t>() < -32768 || value.get<int64_t>() > 32767) {
                Refuse(member, value.dump() + " does not fit a 16-bit flag (-32768 to 32767)");
            }
            return static_cast<int16_t>(value.get<int64_t>());
        }
        RefuseKind(member, "a boolean or a number", value);
    }

    // A code given by its name or by its number.
    uint16_t Code(const json& object, const std::string& place, const char* key, CodeTable names,
                  std::optional<uint16_t> fallback) {
        std::string member = MemberPlace(place, key);
        if (!object.contains(key)) {
            // A caller that passes no fallback thereby makes the key required, as Condition does
            // for op.
            if (!fallback) Refuse(member, "missing (required)");
            return *fallback;
        }
        const json& value = object[key];
        if (value.is_string()) {
            const std::string& name = value.get_ref<const std::string&>();
            for (const CodeName& entry : names) {
                if (name == entry.name) return entry.code;
            }
            std::string list;
            for (const CodeName& entry : names)
                list += (list.empty() ? "" : ", ") + std::string(entry.name);
            Refuse(member, "unknown value \"" + name + "\" (known: " + list + ", or a code)");
        }
        if (value.is_number_integer()) {
            // A negative number is stored as signed and a non-negative one as unsigned, so each
            // branch tests the one bound that its kind can break: -1 fails the second, 70000 the
            // first.
            if (value.is_number_unsigned() ? value.get<uint64_t>() > 65535
                                           : value.get<int64_t>() < 0) {
                Refuse(member, value.dump() + " is not a code (0 to 65535)");
            }
            // A number is not looked up in the table, so a code without a name is accepted as long
            // as it fits 16 bits.
            return static_cast<uint16_t>(value.get<uint64_t>());
        }
        RefuseKind(member, "a name or a number", value);
    }

    // The alias must name an entry of tables; returns its index.
    size_t AliasIndex(const std::string& alias, const std::string& place) {
        // Table has already refused duplicate aliases, so at most one entry can match. With no
        // tables at all, every alias is refused.
        for (size_t i = 0; i < tables_->size(); ++i) {
            if ((*tables_)[i].alias == alias) return i;
        }
        Refuse(place, "no table has the alias \"" + alias + "\"");
    }

    ReportTable Table(const json& entry, const std::string& place,
                      const std::vector<ReportTable>& before) {
        RequireObject(entry, place);
        CheckKeys(entry, place, {"name", "alias", "omit"});
        ReportTable table;
        // A required Text either returns a value or throws, so the result can be dereferenced
        // without a test.
        table.name = *Text(entry, place, "name", true);
        table.alias = *Text(entry, place, "alias", true);
        table.omit = Flag(entry, place, "omit");
        // Compares with the earlier entries only, so the refusal is placed at the later of two
        // equal aliases and names the index of the first.
        for (size_t i = 0; i < before.size(); ++i) {
            if (before[i].alias == table.alias) {
                Refuse(MemberPlace(place, "alias"), "\"" + table.alias +
                                                        "\" is already the alias of tables[" +
                                                        std::to_string(i) + "]");
            }
        }
        return table;
    }

    // The keys shared by fields, conditions and sorts.
    ReportColumn Column(const json& entry, const std::string& place) {
        ReportColumn column;
        std::optional<std::string> expression = Text(entry, place, "expression", false);
        std::optional<std::string> name = Text(entry, place, "column", false);
        // A plain column must name its table; an expression may leave it out. When a table is
        // given with an expression, its alias is still checked below.
        std::optional<std::string> table = Text(entry, place, "table", !expression);
        if (expression && name) Refuse(place, "give \"column\" or \"expression\", not both");
        if (!expression && !name)
            Refuse(MemberPlace(place, "column"),
                   "missing (required unless \"expression\" is given)");
        if (table) {
            // Called for its check alone: the column keeps the alias text, not the index.
            AliasIndex(*table, MemberPlace(place, "table"));
            column.table = *table;
        }
        column.expression = expression ? 1 : 0;
        // The two checks above leave exactly one of expression and name set, so the one
        // dereferenced here has a value.
        column.text = expression ? *expression : *name;
        column.aggregate = Code(entry, place, "aggregate", kAggregates, 0);
        column.distinct = Flag(entry, place, "distinct");
        return column;
    }

    ReportField Field(const json& entry, const std::string& place) {
        RequireObject(entry, place);
        CheckKeys(entry, place,
                  {"table", "column", "expression", "aggregate", "distinct", "heading"});
        ReportField field;
        field.column = Column(entry, place);
        // A null heading is treated like an absent one. The test is needed because Text would
        // refuse null as a wrong kind. An empty text is kept as a heading, distinct from none.
        if (entry.contains("heading") && !entry["heading"].is_null()) {
            field.heading = Text(entry, place, "heading", false);
        }
        return field;
    }

    // Unlike the lists read through ForEach, this one must be present and hold at least one name.
    std::vector<std::string> ColumnNames(const json& entry, const std::string& place,
                                         const char* key) {
        std::string member = MemberPlace(place, key);
        if (!entry.contains(key)) Refuse(member, "missing (required)");
        const json& list = entry[key];
        // Both failures share one message, so an empty list has to be told apart here: KindOf
        // would call it just "a list".
        if (!list.is_array() || list.empty()) {
            Refuse(member, std::string("expected a non-empty list of column names, got ") +
                               (list.is_array() ? "an empty list" : KindOf(list)));
        }
        if (list.size() > kMaxListEntries) Refuse(member, "more than 65535 entries");
        std::vector<std::string> names;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string()) RefuseKind(ElementPlace(member, i), "a column name", list[i]);
            names.push_back(list[i].get<std::string>());
        }
        return names;
    }

    ReportLink Link(const json& entry, const std::string& place) {
        RequireObject(entry, place);
        CheckKeys(entry, place, {"from", "to", "from_columns", "to_columns", "join"});
        ReportLink link;
        // Links store the position of the table, not its alias. With tables aliased o and c in
        // that order, "from": "c" is stored as 1.
        link.from = AliasIndex(*Text(entry, place, "from", true), MemberPlace(place, "from"));
        link.to = AliasIndex(*Text(entry, place, "to", true), MemberPlace(place, "to"));
        link.fromColumns = ColumnNames(entry, place, "from_columns");
        link.toColumns = ColumnNames(entry, place, "to_columns");
        link.join = Code(entry, place, "join", kJoins, 3);
        return link;
    }

    ReportCondition Condition(const json& entry, const std::string& place) {
        RequireObject(entry, place);
        CheckKeys(
            entry, place,
            {"table", "column", "expression", "aggregate", "distinct", "type", "op", "values"});
        ReportCondition condition;
        condition.column = Column(entry, place);
        // Must be read before the values, because the type decides whether a null value is
        // accepted.
        condition.type = Code(entry, place, "type", kTypes, 2);
        condition.op = Code(entry, place, "op", kOps, std::nullopt);
        // Booleans, lists and objects end in the refusal below, as does null for any type but 9.
        // Without a values key the condition keeps an empty list.
        ForEach(entry, place, "values", [&](const json& value, const std::string& valuePlace) {
            if (value.is_string()) {
                condition.values.push_back(value.get<std::string>());
            } else if (value.is_number()) {
                // Takes the number's text from the document rather than formatting the parsed
                // value. The lookup key is the place, for example selection[0].values[1], so the
                // places built here must be spelt exactly like the keys of numberTexts.
                condition.values.push_back(document_.numberTexts.at(valuePlace));
            } else if (value.is_null() && condition.type == 9) {
                // A date without a value stands for the builder's default date.
                condition.values.push_back(std::nullopt);
            } else {
                RefuseKind(valuePlace,
                           condition.type == 9 ? "a text, a number or null" : "a text or a number",
                           value);
            }
        });
        return condition;
    }

    void GroupedSelection(const json& group, Report* report) {
        const std::string place = "grouped_selection";
        RequireObject(group, place);
        CheckKeys(group, place, {"enabled", "entries"});
        // Writing entries means wanting them: without "enabled" the list is written.
        report->groupedEnabled = group.contains("enabled") ? Flag(group, place, "enabled") : 1;
        // The entries are read and checked even when enabled is 0, so a mistake in a switched-off
        // list is still refused.
        ForEach(group, place, "entries", [&](const json& entry, const std::string& entryPlace) {
            ReportGroupedEntry grouped;
            RequireObject(entry, entryPlace);
            // An entry is either a marker or a condition. The presence of the marker key decides,
            // and such an entry may then hold nothing else, so a marker next to a column is
            // refused as an unknown key.
            if (entry.contains("marker")) {
                CheckKeys(entry, entryPlace, {"marker"});
                grouped.marker = Code(entry, entryPlace, "marker", kMarkers, std::nullopt);
            } else {
                grouped.condition = Condition(entry, entryPlace);
            }
            report->grouped.push_back(std::move(grouped));
        });
    }

    ReportSort Sort(const json& entry, const std::string& place) {
        RequireObject(entry, place);
        CheckKeys(entry, place,
                  {"table", "column", "expression", "aggregate", "distinct", "direction"});
        ReportSort sort;
        sort.column = Column(entry, place);
        // Without a direction the sort gets 0, the code of "asc".
        sort.direction = Code(entry, place, "direction", kDirections, 0);
        return sort;
    }

    // Held by reference, so the document must outlive the Reader; ReadReport keeps it as a local
    // for the whole call.
    const JsonDocument& document_;
    // Null until Read has finished the tables, so AliasIndex must not be called while they are
    // being read.
    const std::vector<ReportTable>* tables_ = nullptr;
};

}  // namespace

// A syntax error is reported by ParseJsonDocument, which is given error directly; a refused key or
// value arrives as a Refusal and is copied into it here.
bool ReadReport(std::string_view text, Report* report, std::string* error) {
    JsonDocument document;
    if (!ParseJsonDocument(text, &document, error)) return false;
    // Read fills a Report of its own and returns it only when the whole description has passed, so
    // a refusal never assigns a half-read one. Only Refusal is caught; other exceptions go on to
    // the caller.
    try {
        *report = Reader(document).Read();
        return true;
    } catch (const Refusal& refusal) {
        *error = refusal.message;
        return false;
    }
}

}  // namespace quex::tool
