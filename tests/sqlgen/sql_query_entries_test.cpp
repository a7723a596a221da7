// BuildSQLQuery and FreeSQLQuery through the library, as a host calls them. (Their export
// names and stdcall sizes are checked with every entry's in the frame's exports test.)
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "quex/quex.h"

namespace {

// Two tables, two links given in the wrong order, an alias with a blank and a date condition.
struct Report {
    // Writable arrays, because a build rewrites text in place: the blank in aliasA becomes an
    // underscore, which keeps its length and still fits the four bytes with the terminator.
    char nameA[2] = "A", aliasA[4] = "a x", nameB[2] = "B", aliasB[2] = "b", nameC[2] = "C",
         aliasC[2] = "c", column[2] = "K", date[20] = "Date (2024, 01, 02)";
    // Later members point at earlier ones, so the declaration order matters, and a copied Report
    // would still point into the original.
    TableEntry a{nameA, aliasA, {}, 0}, b{nameB, aliasB, {}, 0}, c{nameC, aliasC, {}, 0};
    TableEntry* tables[3] = {&a, &b, &c};
    FieldRef key{0, 0, 0, column, QUEX_DATA_NUMBER};
    FieldRef dateField{0, 0, 0, column, QUEX_DATA_DATE};
    FieldRef* keys[1] = {&key};
    LinkEntry bc{&b, &c, 1, keys, 1, keys, QUEX_LINK_EQUAL, {}, 0};
    LinkEntry ab{&a, &b, 1, keys, 1, keys, QUEX_LINK_EQUAL, {}, 0};
    // The link from b to c comes first although b is itself joined to a; a build has to swap the
    // two.
    LinkEntry* links[2] = {&bc, &ab};
    ConditionValue value{date};
    ConditionValue* values[1] = {&value};
    Condition condition{&dateField, QUEX_OP_EQUAL, 1, values};
    SelectionEntry selection{aliasC, &condition};
    SelectionEntry* selections[1] = {&selection};
    QueryDescription description{};

    explicit Report(bool withDate) {
        description.tableCount = 3;
        description.tables = tables;
        description.linkCount = 2;
        description.links = links;
        if (withDate) {
            description.selectionCount = 1;
            description.selections = selections;
        }
    }
};

class SqlQueryEntries : public ::testing::Test {
protected:
    // A known fill makes a write visible, even a lone terminator.
    SqlQueryEntries() { std::memset(message, 'm', sizeof message); }

    bool MessageUntouched() const {
        for (char m : message) {
            if (m != 'm') return false;
        }
        return true;
    }
    OptionBlock options{};
    char message[QUEX_MESSAGE_BUFFER_SIZE];
};

TEST_F(SqlQueryEntries, WithoutOptionsNothingIsWritten) {
    Report report(true);
    // The zeroed record has a null options pointer, which is what the call refuses.
    ConnectionRecord connection{};
    char sentinel = 0;
    // Pointing at a real character tells an untouched slot from one that was set to null.
    char* slot = &sentinel;
    EXPECT_EQ(BuildSQLQuery(&connection, &report.description, &slot, message), QUEX_STATUS_NO_OPTIONS);
    EXPECT_EQ(slot, &sentinel);
    EXPECT_TRUE(MessageUntouched());
    // The description is untouched: links neither measured nor moved, alias and date as given.
    EXPECT_EQ(report.links[0], &report.bc);
    EXPECT_EQ(report.bc.depth, 0);
    EXPECT_STREQ(report.aliasA, "a x");
    // Compares addresses, so a value redirected to converted text would fail even with equal
    // contents.
    EXPECT_EQ(report.value.text, report.date);
}

TEST_F(SqlQueryEntries, BuildHandsOverTheTextAndFreeTakesItBack) {
    Report report(false);
    ConnectionRecord connection{};
    connection.options = &options;
    char* slot = nullptr;
    ASSERT_EQ(BuildSQLQuery(&connection, &report.description, &slot, message), QUEX_OK);
    ASSERT_NE(slot, nullptr);
    // No fields were added, hence the empty line under SELECT; the joins follow the new link
    // order, a to b before b to c.
    EXPECT_EQ(std::string(slot),
              "SELECT \r\n  \r\nFROM \r\n  \"A\" \"a_x\", \r\n  \"B\" \"b\", \r\n  \"C\" \"c\"\r\nWHERE \r\n  "
              "\"a_x\".\"K\" = \"b\".\"K\" AND \r\n  \"b\".\"K\" = \"c\".\"K\"");
    EXPECT_EQ(report.links[0], &report.ab);
    EXPECT_EQ(report.ab.depth, 1);
    EXPECT_EQ(report.bc.depth, 2);
    EXPECT_STREQ(report.aliasA, "a_x");

    EXPECT_EQ(FreeSQLQuery(&slot, message), QUEX_OK);
    EXPECT_EQ(slot, nullptr);
    // The first call cleared the slot, so this one gets a null text and must still succeed.
    EXPECT_EQ(FreeSQLQuery(&slot, message), QUEX_OK);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(MessageUntouched());
}

}  // namespace
