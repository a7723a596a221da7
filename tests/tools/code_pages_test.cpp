// The code pages of quex show: which page a table's language-driver byte names, the names
// --encoding takes, and decoding into UTF-8, checked against characters of the published
// code-page charts.
#include "code_pages.h"

#include <gtest/gtest.h>

namespace quex::tool {
namespace {

TEST(CodePages, LanguageDriverBytesNameTheirPages) {
    const struct {
        std::uint8_t id;
        int page;
    } cases[] = {{0x01, 437}, {0x02, 850}, {0x03, 1252}, {0x26, 866}, {0x57, 1252},
                 {0x64, 852}, {0x65, 866}, {0xC8, 1250}, {0xC9, 1251}, {0xCB, 1253}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const CodePage* page = CodePageOfLanguageDriver(c.id);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->number, c.page);
    }
    EXPECT_EQ(CodePageOfLanguageDriver(0x00), nullptr);
    EXPECT_EQ(CodePageOfLanguageDriver(0x7B), nullptr);  // a double-byte page
}

TEST(CodePages, NamesByNumberOrName) {
    const struct {
        const char* name;
        int page;  // 0: no such page
    } cases[] = {{"cp866", 866},  {"CP850", 850},  {"866", 866},     {"windows-1251", 1251},
                 {"ibm437", 437}, {"latin1", 28591}, {"ISO-8859-1", 28591},
                 {"cp9999", 0},   {"utf-8", 0},    {"", 0},          {"cp", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CodePage* page = CodePageNamed(c.name);
        if (c.page == 0) {
            EXPECT_EQ(page, nullptr);
        } else {
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->number, c.page);
        }
    }
}

TEST(CodePages, DecodeIntoUtf8) {
    const struct {
        int page;
        const char* bytes;
        const char* utf8;
    } cases[] = {
        {1252, "\x80 5", "\xE2\x82\xAC 5"},                       // euro sign
        {1252, "caf\xE9", "caf\xC3\xA9"},                         // e acute
        {437, "\x82\x9B", "\xC3\xA9\xC2\xA2"},                    // e acute, cent sign
        {850, "\xD1", "\xC3\x90"},                                // capital eth
        {852, "\xA5", "\xC4\x85"},                                // a ogonek
        {866, "\x8C\xA8\xE0", "\xD0\x9C\xD0\xB8\xD1\x80"},        // Mir
        {1251, "\xCC\xE8\xF0", "\xD0\x9C\xD0\xB8\xD1\x80"},       // Mir
        {1250, "\x8A", "\xC5\xA0"},                               // S caron
        {28591, "\xFF", "\xC3\xBF"},
        {1252, "plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const CodePage* page = CodePageNamed(std::to_string(c.page));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(ToUtf8(*page, c.bytes), c.utf8);
    }
    // A byte the page leaves undefined becomes the replacement character.
    EXPECT_EQ(ToUtf8(*CodePageNamed("1252"), "\x81"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace quex::tool
