// cursor_rows.h: stepping a library Cursor through numbered rows.
#ifndef QUEX_TESTS_SUPPORT_CURSOR_ROWS_H
#define QUEX_TESTS_SUPPORT_CURSOR_ROWS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "oracle/cursor.h"

namespace quex::test {

// Steps cursor through its rows, expecting row i (from 1) to hold the number i in column 1
// and the text prefix + i in column 2; stops at the first step that is not 0 and at the first
// row whose number is wrong. The rows seen; *last gets the code that ended the walk.
inline int StepNumberedRows(Cursor& cursor, const std::string& prefix, std::uint16_t* last) {
    int rows = 0;
    while ((*last = cursor.NextRow()) == 0) {
        ++rows;
        std::optional<double> number = cursor.ReadDouble(1);
        EXPECT_EQ(number, rows);
        const char* text = cursor.ReadText(2);
        EXPECT_STREQ(text != nullptr ? text : "(none)", (prefix + std::to_string(rows)).c_str());
        if (number != rows) break;
    }
    return rows;
}

}  // namespace quex::test

#endif  // QUEX_TESTS_SUPPORT_CURSOR_ROWS_H
