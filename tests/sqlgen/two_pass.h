// two_pass.h: runs a formatter through a measure pass and an emit pass, as the builder does.
#ifndef QUEX_TESTS_SQLGEN_TWO_PASS_H
#define QUEX_TESTS_SQLGEN_TWO_PASS_H

#include <string>

#include <gtest/gtest.h>

#include "sqlgen/text_writer.h"

namespace quex::test {

// The text that put writes, after checking that the measure pass counted exactly that.
template <typename Put>
std::string TwoPass(Put&& put) {
    sqlgen::TextWriter measure;
    put(measure);
    std::string block(measure.length() + 1, '\0');
    sqlgen::TextWriter emit(block.data(), measure.length());
    put(emit);
    EXPECT_FALSE(emit.overflowed());
    EXPECT_EQ(emit.length(), measure.length());
    block.resize(emit.length());
    return block;
}

}  // namespace quex::test

#endif  // QUEX_TESTS_SQLGEN_TWO_PASS_H
