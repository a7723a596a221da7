// Over many generated descriptions: the text is exactly as long as measured, a fresh copy
// builds the same text, and the build changes the description in the three documented ways
// only (also when an allocation fails, minus the date values, which are given back).
#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quex/quex.h"
#include "sqlgen/build_text.h"
#include "sqlgen/description_generator.h"
#include "sqlgen/literal_formatter.h"
#include "sqlgen/query_fixture.h"
#include "sqlgen/statement_builder.h"
#include "sqlgen/two_pass.h"
#include "support/allocation_failures.h"

namespace quex::test {
namespace {

constexpr std::uint32_t kDescriptions = 3000;

// Everything a build may not change, as text, with the places it may change kept aside.
struct Snapshot {
    std::string fixed;
    std::vector<LinkEntry*> links;
    std::vector<std::uint16_t> depths;
    std::map<char*, std::string> aliases;                        // storage -> text
    std::map<ConditionValue*, std::pair<char*, std::string>> values;  // record -> pointer, text

    explicit Snapshot(const QueryDescription& d) {
        std::ostringstream out;
        auto text = [&](const char* t) { out << (t ? "'" + std::string(t) + "'" : "null") << ' '; };
        auto alias = [&](char* a) {
            out << static_cast<const void*>(a) << ' ';
            aliases[a] = a;
        };
        auto bytes = [&](const void* p, std::size_t n) { out << std::string(static_cast<const char*>(p), n) << ' '; };
        auto field = [&](const FieldRef* r) {
            out << r << ' ' << r->aggregate << ' ' << r->distinct << ' ' << r->expression << ' ';
            text(r->text);
            out << r->dataType << '\n';
        };
        auto table = [&](TableEntry* t) {
            out << t << ' ';
            text(t->name);
            alias(t->alias);
            bytes(t->reserved, sizeof t->reserved);
            out << t->omit << '\n';
        };
        auto selections = [&](SelectionEntry** list, std::uint16_t count) {
            out << list << ' ' << count << '\n';
            for (std::uint16_t i = 0; i < count; ++i) {
                SelectionEntry* e = list[i];
                alias(e->tableAlias);
                const Condition* c = e->condition;
                out << c << ' ' << c->op << ' ' << c->valueCount << ' ' << c->values << '\n';
                field(c->field);
                for (std::uint16_t j = 0; j < c->valueCount; ++j) {
                    ConditionValue* v = c->values[j];
                    out << v << ' ';
                    values[v] = {v->text, v->text ? v->text : "(null)"};
                }
            }
        };
        out << d.distinct << ' ' << d.groupedSelectionFlag << ' ';
        bytes(d.reserved1, sizeof d.reserved1);
        bytes(d.reserved2, sizeof d.reserved2);
        out << d.tables << ' ' << d.tableCount << '\n';
        for (std::uint16_t i = 0; i < d.tableCount; ++i) table(d.tables[i]);
        out << d.selectFields << ' ' << d.selectCount << '\n';
        for (std::uint16_t i = 0; i < d.selectCount; ++i) {
            SelectField* s = d.selectFields[i];
            out << s << ' ' << s->aggregate << ' ' << s->distinct << ' ' << s->expression << ' ';
            text(s->text);
            alias(s->tableAlias);
            text(s->heading);
            out << '\n';
        }
        selections(d.selections, d.selectionCount);
        selections(d.groupedSelections, d.groupedSelectionCount);
        out << d.sorts << ' ' << d.sortCount << '\n';
        for (std::uint16_t i = 0; i < d.sortCount; ++i) {
            SortEntry* s = d.sorts[i];
            alias(s->tableAlias);
            out << s->key << ' ' << s->key->direction << ' ';
            field(s->key->field);
        }
        out << d.links << ' ' << d.linkCount << '\n';
        for (std::uint16_t i = 0; i < d.linkCount; ++i) {
            LinkEntry* l = d.links[i];
            links.push_back(l);
            depths.push_back(l->depth);
            table(l->fromTable);
            table(l->toTable);
            out << l->fromColumnCount << ' ' << l->fromColumns << ' ' << l->toColumnCount << ' '
                << l->toColumns << ' ' << l->op << ' ';
            bytes(l->reserved, sizeof l->reserved);
            for (std::uint16_t j = 0; j < l->fromColumnCount; ++j) field(l->fromColumns[j]);
            for (std::uint16_t j = 0; j < l->toColumnCount; ++j) field(l->toColumns[j]);
        }
        fixed = out.str();
    }
};

std::string DateLiteralOf(std::uint16_t type, const char* text) {
    return TwoPass([&](sqlgen::TextWriter& out) {
        if (type == QUEX_DATA_DATE) {
            sqlgen::PutDateLiteral(out, text);
        } else {
            sqlgen::PutDateTimeLiteral(out, text);
        }
    });
}

// The data types of the conditions that hold each value.
std::map<const ConditionValue*, std::vector<std::uint16_t>> TypesOfValues(const QueryDescription& d) {
    std::map<const ConditionValue*, std::vector<std::uint16_t>> types;
    // The list fields are packed: they are copied, never bound to references.
    auto add = [&](SelectionEntry** list, std::uint16_t count) {
        for (std::uint16_t i = 0; i < count; ++i) {
            const Condition* c = list[i]->condition;
            for (std::uint16_t j = 0; j < c->valueCount; ++j) types[c->values[j]].push_back(c->field->dataType);
        }
    };
    add(d.selections, d.selectionCount);
    add(d.groupedSelections, d.groupedSelectionCount);
    return types;
}

// The changes between before and after that a build may make, and no others.
void ExpectOnlyDocumentedWrites(const Snapshot& before, QueryDescription& d, char substitute,
                                bool valuesKept, std::uint32_t seed) {
    // Link order and depth: with two or more links the same pointers sorted stably by depth.
    std::vector<LinkEntry*> now(d.links, d.links + d.linkCount);
    if (d.linkCount < 2) {
        EXPECT_EQ(now, before.links) << seed;
        for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i]->depth, before.depths[i]) << seed;
    } else {
        std::vector<LinkEntry*> expected = before.links;
        std::stable_sort(expected.begin(), expected.end(),
                         [](LinkEntry* a, LinkEntry* b) { return a->depth < b->depth; });
        EXPECT_EQ(now, expected) << seed;
        for (LinkEntry* l : now) {
            EXPECT_GE(l->depth, 1) << seed;
            EXPECT_LE(l->depth, d.linkCount + 1) << seed;
        }
    }
    // Put the host's link order back to compare everything else.
    std::copy(before.links.begin(), before.links.end(), d.links);

    // Aliases: only blanks and dots, each replaced by the substitute.
    for (const auto& [storage, was] : before.aliases) {
        ASSERT_EQ(std::strlen(storage), was.size()) << seed;
        for (std::size_t i = 0; i < was.size(); ++i) {
            if (storage[i] == was[i]) continue;
            EXPECT_TRUE((was[i] == ' ' || was[i] == '.') && storage[i] == substitute)
                << seed << ": alias '" << was << "' became '" << storage << "'";
        }
    }
    // Date values: pointed at the literal of the host's text, which itself stays as it was.
    const auto types = TypesOfValues(d);
    for (const auto& [value, was] : before.values) {
        const auto& [hostText, hostContent] = was;
        if (hostText != nullptr) {
            EXPECT_EQ(std::string(hostText), hostContent) << seed;
        }
        if (value->text == hostText) continue;
        EXPECT_TRUE(valuesKept) << seed << ": a failed build kept a date literal";
        // Which of its conditions converted a shared value depends on the clause order; it is
        // the literal of one of the date types that hold it.
        const std::string literal = value->text;
        bool matches = false;
        for (std::uint16_t type : types.at(value)) {
            if ((type == 9 || type == 10) && literal == DateLiteralOf(type, hostText)) matches = true;
        }
        EXPECT_TRUE(matches) << seed << ": value became " << literal;
    }

    // Everything else exactly as it was (aliases and values are compared by pointer above).
    Snapshot after(d);
    EXPECT_EQ(after.fixed, before.fixed) << seed;
    std::copy(now.begin(), now.end(), d.links);
}

TEST(StatementProperty, MeasuredEqualsEmittedAndBuildsRepeat) {
    for (std::uint32_t seed = 1; seed <= kDescriptions; ++seed) {
        QueryFixture f;
        SeededChoices choices(seed);
        const char substitute = GenerateDescription(f, choices);
        QueryDescription& d = f.Description();
        const Snapshot before(d);

        const std::string text = BuildText(d, substitute);  // checks measured == emitted
        ExpectOnlyDocumentedWrites(before, d, substitute, true, seed);

        QueryFixture fresh;
        SeededChoices again(seed);
        GenerateDescription(fresh, again);
        EXPECT_EQ(BuildText(fresh.Description(), substitute), text) << seed;
        if (HasFailure()) return;
    }
}

TEST(StatementProperty, FailedAllocationKeepsTheHostsValues) {
    for (std::uint32_t seed = 1; seed <= kDescriptions / 3; ++seed) {
        QueryFixture f;
        SeededChoices choices(seed);
        const char substitute = GenerateDescription(f, choices);
        QueryDescription& d = f.Description();
        const Snapshot before(d);

        const int failAt = 1 + static_cast<int>(choices.Below(4));
        char* text = nullptr;
        QuexStatus status;
        int made;
        {
            FailingAllocations failing(failAt);
            status = sqlgen::BuildStatementWith(d, substitute, &text, nullptr);
            made = failing.Count();
        }
        if (status == QUEX_OK) {
            // The build needed fewer allocations than the one set to fail.
            EXPECT_LT(made, failAt) << seed;
            ExpectOnlyDocumentedWrites(before, d, substitute, true, seed);
            sqlgen::ReleaseStatement(text);
        } else {
            EXPECT_EQ(status, QUEX_STATUS_NO_MEMORY) << seed;
            EXPECT_EQ(text, nullptr) << seed;
            ExpectOnlyDocumentedWrites(before, d, substitute, false, seed);
        }
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace quex::test
