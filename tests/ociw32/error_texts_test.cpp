// Every Oracle code the client can return has its text in oerhms. The codes are collected from
// the client's own sources: the named codes of its error table, and any code written as a bare
// number where the client raises or returns one (there must be none: a bare number escapes the
// table, and with it the check that its text exists).
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "client_fixture.h"

namespace ociw32_test {
namespace {

namespace fs = std::filesystem;

const fs::path kClientSources = fs::path(QUEX_SOURCE_DIR) / "modules" / "ociw32";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ErrorTexts, EveryNamedCodeHasItsText) {
    std::string table = ReadAll(kClientSources / "oracle_errors.h");
    std::regex named(R"(constexpr OraCode (k\w+) = (\d+);)");
    int codes = 0;
    for (std::sregex_iterator it(table.begin(), table.end(), named), end; it != end; ++it) {
        int code = std::stoi((*it)[2]);
        ++codes;
        if (code == 0) continue;
        std::string text = MessageText(code);
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << (*it)[1] << ": " << text;
        EXPECT_EQ(text.find("not found; product=RDBMS"), std::string::npos)
            << (*it)[1] << " (" << code << ") has no text";
    }
    EXPECT_GT(codes, 50) << "the error table was not read from " << kClientSources;
}

TEST(ErrorTexts, NoCodeIsRaisedAsABareNumber) {
    // The forms in which the client hands a code on: a SQL function's failure, a return from a
    // function whose result is a code, a local constant of the code type.
    const std::regex bare[] = {
        std::regex(R"(RaiseOracle\(\s*\w+\s*,\s*\d)"),
        std::regex(R"(return\s+\d{3,5}\s*;)"),
        std::regex(R"(OraCode\s+\w+\s*=\s*\d)"),
    };
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kClientSources)) {
        fs::path path = entry.path();
        if (path.extension() != ".cpp" && path.extension() != ".h") continue;
        if (path.filename() == "oracle_errors.h") continue;
        ++files;
        std::string text = ReadAll(path);
        for (const std::regex& pattern : bare) {
            std::smatch found;
            EXPECT_FALSE(std::regex_search(text, found, pattern))
                << path.filename().string() << ": " << found.str();
        }
    }
    EXPECT_GT(files, 20);
}

}  // namespace
}  // namespace ociw32_test
