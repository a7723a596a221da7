// Identifiers, alias cleaning and table references.
#include "sqlgen/name_formatter.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "sqlgen/two_pass.h"

namespace quex::sqlgen {
namespace {

using test::TwoPass;

TEST(QuotedIdentifier, QuotesAndDoublesInnerQuotes) {
    struct Case { const char* name; const char* quoted; };
    const Case cases[] = {
        {"", "\"\""},
        {"NAME", "\"NAME\""},
        {"a\"b", "\"a\"\"b\""},
        {"\"", "\"\"\"\""},
        {"x\" FROM DUAL --", "\"x\"\" FROM DUAL --\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TwoPass([&](TextWriter& out) { PutQuotedIdentifier(out, c.name); }), c.quoted)
            << c.name;
    }
}

TEST(CleanAlias, ReplacesBlanksAndDotsInPlaceOnly) {
    char alias[] = "my table.x";
    CleanAlias(alias, '_');
    EXPECT_STREQ(alias, "my_table_x");
    CleanAlias(alias, '_');
    EXPECT_STREQ(alias, "my_table_x");
    CleanAlias(nullptr, '_');  // nothing to do
}

TEST(CleanedAlias, EmitCleansHostStorageMeasureLeavesIt) {
    char alias[] = "a b.c";
    TextWriter measure;
    PutCleanedAlias(measure, alias, '#');
    EXPECT_STREQ(alias, "a b.c");
    EXPECT_EQ(measure.length(), std::strlen("\"a#b#c\""));

    std::string block(measure.length() + 1, '\0');
    TextWriter emit(block.data(), measure.length());
    PutCleanedAlias(emit, alias, '#');
    EXPECT_STREQ(alias, "a#b#c");
    EXPECT_STREQ(block.c_str(), "\"a#b#c\"");
}

TEST(CleanedAlias, SubstituteQuoteIsCountedAndDoubledAlike) {
    // A substitute that is itself a quote must be doubled, and the measure pass, which sees
    // the uncleaned alias, must count the doubling too.
    char alias[] = "o x";
    EXPECT_EQ(TwoPass([&](TextWriter& out) { PutCleanedAlias(out, alias, '"'); }),
              "\"o\"\"x\"");
    EXPECT_STREQ(alias, "o\"x");
}

TEST(CleanedAlias, ComparisonsOfCleanedFormsAndIgnoringCase) {
    EXPECT_TRUE(CleanedAliasesEqual("a b", "a_b", '_'));
    EXPECT_TRUE(CleanedAliasesEqual("a.b", "a b", '_'));
    EXPECT_FALSE(CleanedAliasesEqual("a b", "a_b", '#'));
    EXPECT_FALSE(CleanedAliasesEqual("ab", "AB", '_'));
    EXPECT_FALSE(CleanedAliasesEqual("ab", "abc", '_'));
    EXPECT_TRUE(AliasesEqualIgnoringCase("Orders", "oRDERS"));
    EXPECT_FALSE(AliasesEqualIgnoringCase("Orders", "Order"));
    EXPECT_FALSE(AliasesEqualIgnoringCase("a_b", "a b"));
}

TEST(TableReference, SplitsOwnerTableAndLink) {
    struct Case { const char* fullName; const char* reference; };
    const Case cases[] = {
        {"ORDERS", "\"ORDERS\""},
        {"SALES.ORDERS", "\"SALES\".\"ORDERS\""},
        {"ORDERS@remote", "\"ORDERS\"@\"remote\""},
        {"SALES.ORDERS@remote.world", "\"SALES\".\"ORDERS\"@\"remote.world\""},
        // Everything before the last dot, dots included, is the owner.
        {"A.B.C", "\"A.B\".\"C\""},
        // Only the text after the last "@" is the link; the earlier one stays in the table.
        {"T@x@y", "\"T@x\"@\"y\""},
        // A trailing "@" leaves an empty link, an initial dot an empty owner: both left out.
        {"T@", "\"T\""},
        {".T", "\"T\""},
        {"", "\"\""},
        // Quotes in any part are doubled; a table name is never cleaned.
        {"o\"w.t a\"b@l\"k", "\"o\"\"w\".\"t a\"\"b\"@\"l\"\"k\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TwoPass([&](TextWriter& out) { PutTableReference(out, c.fullName); }),
                  c.reference)
            << c.fullName;
    }
}

// 0x81 0x40 is one double-byte character of code page 932 whose trail byte is "@".
TEST(TableReference, TrailByteIsNeverTakenForTheLinkSign) {
#if defined(_WIN32)
    if (!platform::IsLeadByte(0x81)) GTEST_SKIP() << "the ANSI code page has no lead bytes";
#else
    // Single-byte first: the same byte is an "@" there.
    EXPECT_EQ(TwoPass([](TextWriter& out) { PutTableReference(out, "T\x81@x"); }),
              "\"T\x81\"@\"x\"");
    setenv("QUEX_ANSI_CODEPAGE", "932", 1);
#endif
    EXPECT_EQ(TwoPass([](TextWriter& out) { PutTableReference(out, "T\x81@x"); }),
              "\"T\x81@x\"");
    EXPECT_EQ(TwoPass([](TextWriter& out) { PutTableReference(out, "O.T\x81@x@L\x81@"); }),
              "\"O\".\"T\x81@x\"@\"L\x81@\"");
#if !defined(_WIN32)
    unsetenv("QUEX_ANSI_CODEPAGE");
#endif
}

TEST(TableReference, LongPartsAreWrittenWhole) {
    const std::string owner(300, 'o');
    const std::string table(300, 't');
    const std::string name = owner + "." + table;
    EXPECT_EQ(TwoPass([&](TextWriter& out) { PutTableReference(out, name.c_str()); }),
              "\"" + owner + "\".\"" + table + "\"");
}

}  // namespace
}  // namespace quex::sqlgen
