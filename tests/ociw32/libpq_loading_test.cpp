// Loading libpq only for a server: a process that logs on to SQLite files maps none of it, and
// a process without a usable libpq refuses a server's logon with ORA-12154 and the loader's
// words, keeping no login. Nothing in this executable links libpq.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "pg/libpq_module.h"

namespace {

using ociw32_test::ClientTest;

// The files of the process's mappings whose names hold `part`.
std::vector<std::string> MappedFiles(const std::string& part) {
    std::vector<std::string> found;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(part) != std::string::npos) found.push_back(line);
    }
    return found;
}

bool AllFunctionsNull(const ociw32::LibpqFunctions& table) {
    bool none = true;
#define QUEX_TEST_NULL(name) none = none && table.name == nullptr;
    OCIW32_LIBPQ_FUNCTIONS(QUEX_TEST_NULL)
#undef QUEX_TEST_NULL
    return none;
}

class SqliteOnly : public ClientTest {};

TEST_F(SqliteOnly, ALogonAndFetchMapNoLibpq) {
    MustRun("CREATE TABLE t (n NUMBER(4), s VARCHAR2(10), d DATE)");
    MustRun("INSERT INTO t VALUES (7, 'seven', TO_DATE('2024-02-29', 'YYYY-MM-DD'))");
    EXPECT_EQ(ociw32_test::Flatten(Query("SELECT n, s, d FROM t")),
              std::vector<std::string>{"7|seven|29-FEB-24"});
    EXPECT_EQ(MappedFiles("libpq.so"), std::vector<std::string>{});
}

// A library that is not there, one that has none of libpq's functions, and one that has only
// some: each is refused with its name and the loader's words, and keeps no function.
TEST(LibpqModule, ALibraryThatCannotServeIsRefusedWithItsNameAndTheLoadersWords) {
    struct Case {
        std::string soname;
        std::vector<std::string> words;
    } cases[] = {
        {"libquex-no-such-library.so.5",
         {"libquex-no-such-library.so.5 cannot be loaded", "cannot open shared object file"}},
        {"libm.so.6", {"libm.so.6 has no function PQclear", "undefined symbol: PQclear"}},
        {QUEX_PARTIAL_CLIENT_LIBRARY,
         {"has no function PQdescribePrepared", "undefined symbol: PQdescribePrepared"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<const ociw32::LibpqModule> module =
            ociw32::LibpqModule::Load(c.soname.c_str());
        ASSERT_TRUE(module) << c.soname;
        EXPECT_FALSE(module->loaded()) << c.soname;
        for (const std::string& words : c.words) {
            EXPECT_NE(module->failure().find(words), std::string::npos) << module->failure();
        }
        EXPECT_TRUE(AllFunctionsNull(module->functions())) << c.soname;
    }
    EXPECT_EQ(MappedFiles("partial_client_library"), std::vector<std::string>{});
}

// The process's libpq made one that cannot be loaded: the server's logon fails as a build
// without server support does, says why, keeps the password secret and leaves no login; SQLite
// logons go on as before.
TEST(ProcessWithoutLibpq, AServerLogonIsRefusedAndLeavesNoLogin) {
    ASSERT_TRUE(ociw32::InstallProcessLibpq(ociw32::LibpqModule::Load("libquex-absent.so.5")))
        << "something asked for the process's libpq before this test";
    for (int attempt = 0; attempt < 2; ++attempt) {
        OciLoginArea login{};
        EXPECT_EQ(OciLogOn(&login, "postgresql://ann:s3cret-word@127.0.0.1/sales"), 12154);
        char detail[512];
        ASSERT_GT(OciErrorDetail(&login, detail, sizeof detail), 0);
        std::string text(detail);
        EXPECT_NE(text.find("postgresql://ann:***@127.0.0.1/sales"), std::string::npos) << text;
        EXPECT_NE(text.find("libquex-absent.so.5 cannot be loaded"), std::string::npos) << text;
        EXPECT_NE(text.find("cannot open shared object file"), std::string::npos) << text;
        EXPECT_NE(text.find("libpq5"), std::string::npos) << text;
        EXPECT_EQ(text.find("s3cret-word"), std::string::npos) << text;
        OciCursorArea cursor{};
        EXPECT_NE(OciOpenCursor(&cursor, &login), 0);
        EXPECT_NE(OciLogOff(&login), 0);
    }
    OciLoginArea file{};
    ASSERT_EQ(OciLogOn(&file, ":memory:"), 0);
    EXPECT_EQ(OciLogOff(&file), 0);
    EXPECT_EQ(MappedFiles("libpq.so"), std::vector<std::string>{});
}

}  // namespace
