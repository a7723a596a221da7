// description_generator.h: query descriptions made from a stream of choices.
//
// The same generator serves the property test (choices from a seeded generator) and the fuzz
// target (choices from the fuzz input). Descriptions keep the host's contract (counts match
// their arrays, required pointers and texts are not null, links have a to column) and
// otherwise use every listed and unlisted code, empty texts, null date values, quotes, blanks,
// dots and other bytes in names and values, and values and conditions shared between entries.
#ifndef QUEX_TESTS_SQLGEN_DESCRIPTION_GENERATOR_H
#define QUEX_TESTS_SQLGEN_DESCRIPTION_GENERATOR_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "sqlgen/query_fixture.h"

namespace quex::test {

class Choices {
public:
    virtual ~Choices() = default;
    // A number below n (n > 0).
    virtual unsigned Below(unsigned n) = 0;
};

class SeededChoices : public Choices {
public:
    explicit SeededChoices(std::uint32_t seed) : engine_(seed) {}
    unsigned Below(unsigned n) override { return std::uniform_int_distribution<unsigned>(0, n - 1)(engine_); }

private:
    std::mt19937 engine_;
};

// Choices read from bytes; once they run out every choice is 0, which ends every list.
class ByteChoices : public Choices {
public:
    ByteChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned Below(unsigned n) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Fills f with a description and returns the substitute character to build it with.
char GenerateDescription(QueryFixture& f, Choices& choices);

}  // namespace quex::test

#endif  // QUEX_TESTS_SQLGEN_DESCRIPTION_GENERATOR_H
