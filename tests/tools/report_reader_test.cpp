// Reading report descriptions: the accepted forms, and every refusal with its place.
#include "report_reader.h"

#include <gtest/gtest.h>

namespace quex::tool {
namespace {

// The example of the description format, whole.
const char *kExample = R"json({
  "distinct": false,
  "tables": [
    {"name": "SALES.ORDERS", "alias": "o"},
    {"name": "CUSTOMERS@remote", "alias": "c", "omit": false}
  ],
  "fields": [
    {"table": "c", "column": "NAME", "heading": "Customer"},
    {"table": "o", "column": "AMOUNT", "aggregate": "sum", "distinct": false},
    {"expression": "COUNT(*)", "aggregate": "none", "heading": "Orders"}
  ],
  "links": [
    {"from": "o", "to": "c", "from_columns": ["CUST_ID"], "to_columns": ["ID"], "join": "equal"}
  ],
  "selection": [
    {"table": "o", "column": "STATUS", "type": "string", "op": "in", "values": ["open", "paid"]}
  ],
  "grouped_selection": {
    "enabled": true,
    "entries": [
      {"marker": "start"},
      {"table": "o", "column": "AMOUNT", "type": "number", "op": "greater", "values": ["100"]},
      {"marker": "and"},
      {"table": "c", "column": "REGION", "type": "string", "op": "equal", "values": ["EU"]},
      {"marker": "end"}
    ]
  },
  "sorts": [
    {"table": "c", "column": "NAME", "direction": "asc"}
  ]
})json";

TEST(ReportReader, ReadsTheFormatsExample) {
    Report report;
    std::string error;
    // ASSERT ends the test here on a refusal, since the checks below index into lists that would
    // then be empty or incomplete.
    ASSERT_TRUE(ReadReport(kExample, &report, &error)) << error;
    EXPECT_EQ(report.distinct, 0);
    ASSERT_EQ(report.tables.size(), 2u);
    EXPECT_EQ(report.tables[0].name, "SALES.ORDERS");
    EXPECT_EQ(report.tables[1].alias, "c");
    ASSERT_EQ(report.fields.size(), 3u);
    EXPECT_EQ(report.fields[0].heading, "Customer");
    EXPECT_EQ(report.fields[1].column.aggregate, 1);
    // A heading that is left out stays distinct from an empty one: it is nullopt, not "".
    EXPECT_EQ(report.fields[1].heading, std::nullopt);
    // An expression field has its flag set to 1 and its SQL in text, the member that is checked
    // here for the expression. It names no table, so its alias is empty and is not looked up.
    EXPECT_EQ(report.fields[2].column.expression, 1);
    EXPECT_EQ(report.fields[2].column.text, "COUNT(*)");
    EXPECT_EQ(report.fields[2].column.table, "");
    ASSERT_EQ(report.links.size(), 1u);
    // Links do not keep the aliases: each end is resolved to a position in tables, so "o" gives 0
    // and "c" gives 1. Reordering the tables therefore changes these numbers.
    EXPECT_EQ(report.links[0].from, 0u);
    EXPECT_EQ(report.links[0].to, 1u);
    EXPECT_EQ(report.links[0].join, 3);
    ASSERT_EQ(report.selection.size(), 1u);
    // Names are turned into codes while reading, so "in" arrives as 9 and "string" as 11.
    // NamesAndCodes checks the full lists.
    EXPECT_EQ(report.selection[0].op, 9);
    EXPECT_EQ(report.selection[0].type, 11);
    ASSERT_EQ(report.selection[0].values.size(), 2u);
    EXPECT_EQ(report.selection[0].values[1], "paid");
    EXPECT_EQ(report.groupedEnabled, 1);
    ASSERT_EQ(report.grouped.size(), 5u);
    // An entry of the grouped selection is either a marker or a condition. Markers carry a code,
    // here 20 for "start", 18 for "and" and 19 for "end"; for a condition the marker is nullopt
    // and the member condition is filled. The order of the entries is kept, which is what gives
    // the markers their meaning.
    EXPECT_EQ(report.grouped[0].marker, 20);
    EXPECT_EQ(report.grouped[1].marker, std::nullopt);
    EXPECT_EQ(report.grouped[1].condition.op, 5);
    EXPECT_EQ(report.grouped[2].marker, 18);
    EXPECT_EQ(report.grouped[4].marker, 19);
    ASSERT_EQ(report.sorts.size(), 1u);
    EXPECT_EQ(report.sorts[0].direction, 0);
}

// Every name of the format, each with its code, and numeric codes beyond the lists.
TEST(ReportReader, NamesAndCodes) {
    struct Case {
        const char *json;
        int code;
    };
    // Builds the smallest description with one field. The argument is pasted in as raw JSON, so a
    // name must bring its own quotes ("\"sum\"") while a code is bare digits ("9"). The helpers
    // below work the same way.
    auto field = [](const std::string &aggregate) {
        return R"({"tables":[{"name":"T","alias":"t"}],"fields":[{"table":"t","column":"A","aggregate":)" +
               aggregate + "}]}";
    };
    // 9 has no name and 65535 is the highest code accepted; both pass through unchanged. Refusals
    // covers the other side of the range with -1 and 70000.
    const std::pair<const char *, int> aggregates[] = {
        {"\"none\"", 0}, {"\"sum\"", 1}, {"\"avg\"", 2}, {"\"max\"", 3}, {"\"min\"", 4},
        {"\"count\"", 5}, {"9", 9}, {"65535", 65535}};
    for (const auto &[text, code] : aggregates) {
        // A fresh report and error text for each pass, so that a value left by an earlier name
        // cannot make a later check succeed.
        Report report;
        std::string error;
        ASSERT_TRUE(ReadReport(field(text), &report, &error)) << text << ": " << error;
        EXPECT_EQ(report.fields[0].column.aggregate, code) << text;
    }

    // Two tables are needed here, since both ends of a link must name the alias of a table, and
    // both column lists must be non-empty.
    auto link = [](const std::string &join) {
        return R"({"tables":[{"name":"T","alias":"t"},{"name":"U","alias":"u"}],
                   "links":[{"from":"t","to":"u","from_columns":["A"],"to_columns":["B"],"join":)" +
               join + "}]}";
    };
    // Joins have a code list of their own: "equal" is 3 here but 1 as a condition's op, and
    // "greater" is 7 here but 5 there. 0 and 6 have no name and are taken as plain codes.
    const std::pair<const char *, int> joins[] = {
        {"\"equal\"", 3}, {"\"left-outer\"", 4}, {"\"right-outer\"", 5}, {"\"greater\"", 7},
        {"\"less\"", 8}, {"\"greater-equal\"", 9}, {"\"less-equal\"", 10}, {"\"not-equal\"", 11},
        {"0", 0}, {"6", 6}};
    for (const auto &[text, code] : joins) {
        Report report;
        std::string error;
        ASSERT_TRUE(ReadReport(link(text), &report, &error)) << text << ": " << error;
        EXPECT_EQ(report.links[0].join, code) << text;
    }

    // Both type and op are pasted in as raw JSON, so that one helper serves the two loops below;
    // each loop varies one and holds the other at a valid value.
    auto condition = [](const std::string &type, const std::string &op) {
        return R"({"tables":[{"name":"T","alias":"t"}],"selection":[{"table":"t","column":"A","type":)" +
               type + R"(,"op":)" + op + "}]}";
    };
    // "date-text" stands apart from the others at 255. 12 has no name and shows that the reader
    // takes codes next to the named ones.
    const std::pair<const char *, int> types[] = {
        {"\"number\"", 2}, {"\"date\"", 9}, {"\"datetime\"", 10}, {"\"string\"", 11},
        {"\"date-text\"", 255}, {"12", 12}};
    for (const auto &[text, code] : types) {
        Report report;
        std::string error;
        // op may not be left out of a condition, so a fixed code 1 stands in for it while the
        // types vary.
        ASSERT_TRUE(ReadReport(condition(text, "1"), &report, &error)) << text << ": " << error;
        EXPECT_EQ(report.selection[0].type, code) << text;
    }
    // The named codes are not continuous: 11 and 12 lie between "not-in" and "starts-with" without
    // a name. The bare 11 tests that gap, and 17 the first code after the last name.
    const std::pair<const char *, int> ops[] = {
        {"\"none\"", 0}, {"\"equal\"", 1}, {"\"not-equal\"", 2}, {"\"less\"", 3},
        {"\"not-less\"", 4}, {"\"greater\"", 5}, {"\"not-greater\"", 6}, {"\"between\"", 7},
        {"\"not-between\"", 8}, {"\"in\"", 9}, {"\"not-in\"", 10}, {"\"starts-with\"", 13},
        {"\"not-starts-with\"", 14}, {"\"like\"", 15}, {"\"not-like\"", 16}, {"17", 17}, {"11", 11}};
    for (const auto &[text, code] : ops) {
        Report report;
        std::string error;
        ASSERT_TRUE(ReadReport(condition("\"number\"", text), &report, &error)) << text << ": " << error;
        EXPECT_EQ(report.selection[0].op, code) << text;
    }

    auto sort = [](const std::string &direction) {
        return R"({"tables":[{"name":"T","alias":"t"}],"sorts":[{"table":"t","column":"A","direction":)" +
               direction + "}]}";
    };
    // 7 is a code without a name and must come through as it is, not fall back to the default 0.
    const std::pair<const char *, int> directions[] = {
        {"\"asc\"", 0}, {"\"desc\"", 1}, {"\"group-only\"", 2}, {"7", 7}};
    for (const auto &[text, code] : directions) {
        Report report;
        std::string error;
        ASSERT_TRUE(ReadReport(sort(text), &report, &error)) << text << ": " << error;
        EXPECT_EQ(report.sorts[0].direction, code) << text;
    }

    const std::pair<const char *, int> markers[] = {{"\"and\"", 18}, {"\"end\"", 19}, {"\"start\"", 20}, {"0", 0}};
    for (const auto &[text, code] : markers) {
        Report report;
        std::string error;
        // No tables are given, because a marker entry names no column and so has no alias to
        // resolve. The first literal is wrapped in std::string since text is a plain pointer, and
        // two pointers cannot be added.
        std::string json = std::string(R"({"grouped_selection":{"entries":[{"marker":)") + text + "}]}}";
        ASSERT_TRUE(ReadReport(json, &report, &error)) << text << ": " << error;
        EXPECT_EQ(report.grouped[0].marker, code) << text;
    }
}

TEST(ReportReader, FlagsTakeBooleansAndNumbers) {
    Report report;
    std::string error;
    ASSERT_TRUE(ReadReport(R"({"distinct": 7,
        "tables":[{"name":"T","alias":"t","omit":true},{"name":"U","alias":"u","omit":-2}],
        "fields":[{"table":"t","column":"A","aggregate":"count","distinct":true}],
        "grouped_selection":{"enabled":0}})", &report, &error)) << error;
    // A number given for a flag is kept as it is and not reduced to 1; only true and false are
    // turned into 1 and 0. So 7 stays 7 and -2 stays -2, which needs a signed member. Refusals
    // shows the limits, -32768 to 32767.
    EXPECT_EQ(report.distinct, 7);
    EXPECT_EQ(report.tables[0].omit, 1);
    EXPECT_EQ(report.tables[1].omit, -2);
    EXPECT_EQ(report.fields[0].column.distinct, 1);
    EXPECT_EQ(report.groupedEnabled, 0);
}

TEST(ReportReader, DefaultsWhenKeysAreLeftOut) {
    // The same report is used for both reads in this test, which makes the second one also a check
    // that nothing of the first remains.
    Report report;
    std::string error;
    ASSERT_TRUE(ReadReport(R"({"tables":[{"name":"T","alias":"t"},{"name":"U","alias":"u"}],
        "fields":[{"table":"t","column":"A"}],
        "links":[{"from":"t","to":"u","from_columns":["A"],"to_columns":["B"]}],
        "selection":[{"table":"t","column":"A","op":"equal"}],
        "grouped_selection":{"entries":[]},
        "sorts":[{"table":"t","column":"A"}]})", &report, &error)) << error;
    EXPECT_EQ(report.distinct, 0);
    EXPECT_EQ(report.tables[0].omit, 0);
    EXPECT_EQ(report.fields[0].column.aggregate, 0);
    EXPECT_EQ(report.fields[0].column.distinct, 0);
    EXPECT_EQ(report.fields[0].column.expression, 0);
    EXPECT_EQ(report.fields[0].heading, std::nullopt);
    // The defaults are not all zero: a link without "join" gets 3, the code of "equal", and a
    // condition without "type" gets 2, the code of "number".
    EXPECT_EQ(report.links[0].join, 3);
    EXPECT_EQ(report.selection[0].type, 2);
    // "values" may be left out even for an op such as "equal"; the reader accepts the condition
    // with an empty list.
    EXPECT_TRUE(report.selection[0].values.empty());
    EXPECT_EQ(report.groupedEnabled, 1);  // given entries are meant to be written
    EXPECT_EQ(report.sorts[0].direction, 0);

    // Every top-level key is optional, so an empty object is a valid description. The read must
    // also clear the two tables and the enabled flag that the first read left in report.
    ASSERT_TRUE(ReadReport("{}", &report, &error)) << error;
    EXPECT_TRUE(report.tables.empty());
    // Without "grouped_selection" the flag is 0, whereas the empty "entries" list above gave 1: it
    // is the presence of the list that counts, not its length.
    EXPECT_EQ(report.groupedEnabled, 0);
}

TEST(ReportReader, NumbersAreTakenAsTheirWrittenText) {
    Report report;
    std::string error;
    ASSERT_TRUE(ReadReport(R"({"tables":[{"name":"T","alias":"t"}],
        "selection":[{"table":"t","column":"A","op":"in",
                      "values":[100.50, -7, 1e3, 18446744073709551615, "x"]}]})", &report, &error)) << error;
    // The digits are taken from the source text, not from a parsed number. A round trip through a
    // double would lose the last zero of 100.50, turn 1e3 into 1000 and round
    // 18446744073709551615, the largest unsigned 64-bit value, to 18446744073709551616.
    const auto &values = report.selection[0].values;
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0], "100.50");
    EXPECT_EQ(values[1], "-7");
    EXPECT_EQ(values[2], "1e3");
    EXPECT_EQ(values[3], "18446744073709551615");
    // No type is given, so the condition is of type number, yet the text "x" is accepted: the
    // reader does not check that a value suits its type.
    EXPECT_EQ(values[4], "x");
}

TEST(ReportReader, ADateMayHaveNoValueText) {
    Report report;
    std::string error;
    ASSERT_TRUE(ReadReport(R"({"tables":[{"name":"T","alias":"t"}],
        "selection":[{"table":"t","column":"D","type":"date","op":"equal","values":[null]}]})",
                           &report, &error)) << error;
    ASSERT_EQ(report.selection[0].values.size(), 1u);
    // The null keeps its place in the list as nullopt, so the count of values stays 1. This
    // depends on the type: Refusals has the same null in a condition of the default type number,
    // where it is an error.
    EXPECT_EQ(report.selection[0].values[0], std::nullopt);
}

TEST(ReportReader, Refusals) {
    struct Case {
        const char *json;
        // The complete error text. For faults in the content it starts with the path to the place,
        // built from keys and zero-based positions, so "fields[2].aggregate" is the third field.
        // Malformed JSON is reported by line and column instead, both counted from 1.
        const char *message;
    };
    // Each description is meant to have one fault and to be valid up to it. In the first, column
    // 24 is the closing quote of "alias", the end of the unexpected token and not its start.
    // Aliases are compared exactly: a link from "T" is refused although a table of that name
    // exists, because its alias is "t". Unknown keys are judged by the kind of entry, so "op" is
    // refused beside "marker" though a condition requires it.
    const Case cases[] = {
        // Malformed JSON, with line and column.
        {"{\n  \"tables\": [\n    {\"name\": \"T\" \"alias\": \"t\"}\n]}",
         "malformed JSON at line 3, column 24: syntax error while parsing object - unexpected string literal; expected '}'"},
        {"", "malformed JSON at line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"{} x", "malformed JSON at line 1, column 4: syntax error while parsing value - invalid literal; last read: '{} x'; expected end of input"},
        {"[1]", "the description: expected an object, got a list"},
        // Unknown keys and values, with their place.
        {R"({"table": []})",
         "table: unknown key (known here: distinct, tables, fields, links, selection, grouped_selection, sorts)"},
        {R"({"tables":[{"name":"T","alias":"t"}],"fields":[{"table":"t","column":"A"},{"table":"t","column":"B"},
            {"table":"t","column":"C","aggregate":"total"}]})",
         "fields[2].aggregate: unknown value \"total\" (known: none, sum, avg, max, min, count, or a code)"},
        {R"({"tables":[{"name":"T","alias":"t","omitted":true}]})",
         "tables[0].omitted: unknown key (known here: name, alias, omit)"},
        {R"({"tables":[{"name":"T","alias":"t"}],"fields":[{"table":"t","column":"A","heading":"x","op":"equal"}]})",
         "fields[0].op: unknown key (known here: table, column, expression, aggregate, distinct, heading)"},
        {R"({"tables":[{"name":"T","alias":"t"}],"selection":[{"table":"t","column":"A","op":"above"}]})",
         "selection[0].op: unknown value \"above\" (known: none, equal, not-equal, less, not-less, greater, not-greater, between, not-between, in, not-in, starts-with, not-starts-with, like, not-like, or a code)"},
        {R"({"tables":[{"name":"T","alias":"t"}],"selection":[{"table":"t","column":"A","op":"equal","type":"text"}]})",
         "selection[0].type: unknown value \"text\" (known: number, date, datetime, string, date-text, or a code)"},
        {R"({"tables":[{"name":"T","alias":"t"},{"name":"U","alias":"u"}],
            "links":[{"from":"t","to":"u","from_columns":["A"],"to_columns":["B"],"join":"outer"}]})",
         "links[0].join: unknown value \"outer\" (known: equal, left-outer, right-outer, greater, less, greater-equal, less-equal, not-equal, or a code)"},
        {R"({"tables":[{"name":"T","alias":"t"}],"sorts":[{"table":"t","column":"A","direction":"up"}]})",
         "sorts[0].direction: unknown value \"up\" (known: asc, desc, group-only, or a code)"},
        {R"({"grouped_selection":{"entries":[{"marker":"or"}]}})",
         "grouped_selection.entries[0].marker: unknown value \"or\" (known: and, end, start, or a code)"},
        {R"({"grouped_selection":{"entries":[{"marker":"and","op":"equal"}]}})",
         "grouped_selection.entries[0].op: unknown key (known here: marker)"},
        {R"({"grouped_selection":{"on":true}})",
         "grouped_selection.on: unknown key (known here: enabled, entries)"},
        // Links naming an alias that no table has.
        {R"({"tables":[{"name":"T","alias":"t"}],
            "links":[{"from":"t","to":"x","from_columns":["A"],"to_columns":["B"]}]})",
         "links[0].to: no table has the alias \"x\""},
        {R"({"tables":[{"name":"T","alias":"t"}],
            "links":[{"from":"T","to":"t","from_columns":["A"],"to_columns":["B"]}]})",
         "links[0].from: no table has the alias \"T\""},
        {R"({"tables":[{"name":"T","alias":"t"}],"fields":[{"table":"c","column":"A"}]})",
         "fields[0].table: no table has the alias \"c\""},
        {R"({"tables":[{"name":"T","alias":"t"},{"name":"U","alias":"t"}]})",
         "tables[1].alias: \"t\" is already the alias of tables[0]"},
        // Values of the wrong kind, and missing keys.
        {R"({"distinct":"yes"})", "distinct: expected a boolean or a number, got a text"},
        {R"({"distinct":40000})", "distinct: 40000 does not fit a 16-bit flag (-32768 to 32767)"},
        {R"({"tables":{}})", "tables: expected a list, got an object"},
        {R"({"tables":[{"alias":"t"}]})", "tables[0].name: missing (required)"},
        {R"({"tables":[{"name":5,"alias":"t"}]})", "tables[0].name: expected a text, got a number"},
        {R"({"tables":["T"]})", "tables[0]: expected an object, got a text"},
        {R"({"tables":[{"name":"T","alias":"t"}],"fields":[{"column":"A"}]})", "fields[0].table: missing (required)"},
        {R"({"tables":[{"name":"T","alias":"t"}],"fields":[{"table":"t"}]})",
         "fields[0].column: missing (required unless \"expression\" is given)"},
        {R"({"tables":[{"name":"T","alias":"t"}],"fields":[{"table":"t","column":"A","expression":"1"}]})",
         "fields[0]: give \"column\" or \"expression\", not both"},
        {R"({"tables":[{"name":"T","alias":"t"}],"fields":[{"table":"t","column":"A","aggregate":-1}]})",
         "fields[0].aggregate: -1 is not a code (0 to 65535)"},
        {R"({"tables":[{"name":"T","alias":"t"}],"fields":[{"table":"t","column":"A","aggregate":70000}]})",
         "fields[0].aggregate: 70000 is not a code (0 to 65535)"},
        {R"({"tables":[{"name":"T","alias":"t"}],"fields":[{"table":"t","column":"A","aggregate":1.5}]})",
         "fields[0].aggregate: expected a name or a number, got a fraction"},
        {R"({"tables":[{"name":"T","alias":"t"}],"fields":[{"table":"t","column":"A","heading":3}]})",
         "fields[0].heading: expected a text, got a number"},
        {R"({"tables":[{"name":"T","alias":"t"}],"selection":[{"table":"t","column":"A"}]})",
         "selection[0].op: missing (required)"},
        {R"({"tables":[{"name":"T","alias":"t"}],"selection":[{"table":"t","column":"A","op":"equal","values":"x"}]})",
         "selection[0].values: expected a list, got a text"},
        {R"({"tables":[{"name":"T","alias":"t"}],"selection":[{"table":"t","column":"A","op":"in","values":["a",true]}]})",
         "selection[0].values[1]: expected a text or a number, got a boolean"},
        {R"({"tables":[{"name":"T","alias":"t"}],"selection":[{"table":"t","column":"A","op":"equal","values":[null]}]})",
         "selection[0].values[0]: expected a text or a number, got null"},
        {R"({"tables":[{"name":"T","alias":"t"},{"name":"U","alias":"u"}],
            "links":[{"from":"t","to":"u","from_columns":[],"to_columns":["B"]}]})",
         "links[0].from_columns: expected a non-empty list of column names, got an empty list"},
        {R"({"tables":[{"name":"T","alias":"t"},{"name":"U","alias":"u"}],
            "links":[{"from":"t","to":"u","from_columns":["A"],"to_columns":"B"}]})",
         "links[0].to_columns: expected a non-empty list of column names, got a text"},
        {R"({"tables":[{"name":"T","alias":"t"},{"name":"U","alias":"u"}],
            "links":[{"from":"t","to":"u","from_columns":["A",2],"to_columns":["B"]}]})",
         "links[0].from_columns[1]: expected a column name, got a number"},
        {R"({"tables":[{"name":"T","alias":"t"},{"name":"U","alias":"u"}],
            "links":[{"from":"t","from_columns":["A"],"to_columns":["B"]}]})",
         "links[0].to: missing (required)"},
        {R"({"grouped_selection":[]})", "grouped_selection: expected an object, got a list"},
        // A key given twice.
        {R"({"tables":[{"name":"T","alias":"t","name":"U"}]})", "tables[0].name: given twice"},
    };
    // The cases carry no names, so the JSON is printed with a failure to tell which one it was.
    // EXPECT lets the remaining cases run after a mismatch.
    for (const Case &c : cases) {
        Report report;
        std::string error;
        EXPECT_FALSE(ReadReport(c.json, &report, &error)) << c.json;
        // The whole message is compared, including its list of known keys or names. Adding a name
        // to the format, such as another aggregate, therefore means changing the expected texts
        // here as well as the table in NamesAndCodes.
        EXPECT_EQ(error, c.message) << c.json;
    }
}

}  // namespace
}  // namespace quex::tool
