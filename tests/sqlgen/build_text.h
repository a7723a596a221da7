// build_text.h: builds a description in a test and hands back the statement as a string.
#ifndef QUEX_TESTS_SQLGEN_BUILD_TEXT_H
#define QUEX_TESTS_SQLGEN_BUILD_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "quex/quex.h"
#include "sqlgen/statement_builder.h"

namespace quex::test {

// Builds description with substitute for blanks and dots in aliases and returns the text;
// fails the test (and returns "") when the build fails or the text is not as long as measured.
inline std::string BuildText(QueryDescription& description, char substitute = '_') {
    char* text = nullptr;
    std::size_t length = 0;
    const QuexStatus status = sqlgen::BuildStatementWith(description, substitute, &text, &length);
    EXPECT_EQ(status, QUEX_OK);
    if (status != QUEX_OK) return {};
    std::string result(text);
    EXPECT_EQ(result.size(), length) << "measured length differs from the text";
    sqlgen::ReleaseStatement(text);
    return result;
}

// A statement written over several lines: every line break stands for the "\r\n" of the text,
// every other character (trailing blanks included) for itself.
inline std::string Crlf(std::string_view lines) {
    std::string text;
    for (char c : lines) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

}  // namespace quex::test

#endif  // QUEX_TESTS_SQLGEN_BUILD_TEXT_H
