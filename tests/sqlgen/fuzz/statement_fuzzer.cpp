// A libFuzzer target: descriptions built from the fuzz input, each built three times.
//
// Any status but success, a text not as long as measured, or a fresh copy building another
// text stops the run; so does any sanitizer report (overflow, leak, undefined behaviour). The
// third build fails one of its allocations, chosen by the input, and must end cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "quex/quex.h"
#include "sqlgen/description_generator.h"
#include "sqlgen/query_fixture.h"
#include "sqlgen/statement_builder.h"
#include "support/allocation_failures.h"

namespace {

std::string Build(const std::uint8_t* data, std::size_t size) {
    quex::test::QueryFixture f;
    quex::test::ByteChoices choices(data, size);
    const char substitute = quex::test::GenerateDescription(f, choices);
    char* text = nullptr;
    std::size_t length = 0;
    if (quex::sqlgen::BuildStatementWith(f.Description(), substitute, &text, &length) != QUEX_OK) {
        std::abort();
    }
    if (std::strlen(text) != length) std::abort();
    std::string result(text, length);
    quex::sqlgen::ReleaseStatement(text);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The double-byte rules of code page 932, so the character walk over table names is
    // fuzzed too.
    setenv("QUEX_ANSI_CODEPAGE", "932", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string first = Build(data, size);
    if (Build(data, size) != first) std::abort();

    quex::test::QueryFixture f;
    quex::test::ByteChoices choices(data, size);
    const char substitute = quex::test::GenerateDescription(f, choices);
    char* text = nullptr;
    QuexStatus status;
    {
        quex::test::FailingAllocations failing(size > 0 ? 1 + data[size - 1] % 6 : 1);
        status = quex::sqlgen::BuildStatementWith(f.Description(), substitute, &text, nullptr);
    }
    if (status == QUEX_OK) {
        if (first != text) std::abort();
        quex::sqlgen::ReleaseStatement(text);
    } else if (status != QUEX_STATUS_NO_MEMORY || text != nullptr) {
        std::abort();
    }
    return 0;
}
