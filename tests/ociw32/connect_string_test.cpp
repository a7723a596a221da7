// Connect strings that name a server: which ones do, their passwords hidden, and a logon
// that cannot reach its server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ociw32/ociw32.h"
#include "pg/connect_string.h"
#ifndef QUEX_NO_LIBPQ
#include "pg/libpq_module.h"
#endif

namespace {

TEST(ConnectString, ServerUrisAreRecognisedAndEverythingElseIsAFile) {
    struct Case {
        const char* connect;
        bool server;
    } cases[] = {
        {"postgresql://u:p@host:5432/db", true},
        {"postgres://host/db", true},
        {"PostgreSQL://host/db", true},
        {"postgresql:/host", false},
        {"sales.db", false},
        {":memory:", false},
        {"/data/postgresql://x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ociw32::IsServerConnectString(c.connect), c.server) << c.connect;
    }
}

TEST(ConnectString, PasswordsAreHiddenWhereverTheyStand) {
    struct Case {
        const char* connect;
        const char* shown;
    } cases[] = {
        {"postgresql://ann:s3cret@db.example:5432/sales",
         "postgresql://ann:***@db.example:5432/sales"},
        {"postgres://ann:p@ss@word@host/db", "postgres://ann:***@host/db"},
        {"postgresql://ann@host/db", "postgresql://ann@host/db"},
        {"postgresql://host/db?user=ann&password=s3cret&sslmode=require",
         "postgresql://host/db?user=ann&password=***&sslmode=require"},
        {"postgresql://ann:x@host/db?password=y", "postgresql://ann:***@host/db?password=***"},
        {"postgresql://host/db?mypassword=keep", "postgresql://host/db?mypassword=keep"},
    };
    for (const Case& c : cases) EXPECT_EQ(ociw32::RedactConnectString(c.connect), c.shown);
}

TEST(ConnectString, PasswordsAreHiddenInMessagesThatQuoteTheString) {
    struct Case {
        const char* connect;
        const char* message;
        const char* shown;
    } cases[] = {
        {"postgresql://ann:s3cret@host/db", "bad token \"s3cret@host\"", "bad token \"***@host\""},
        {"postgresql://ann:pw@host/db?password=other&x=1", "pw or other?", "*** or ***?"},
        {"postgresql://ann@host/db", "no password here", "no password here"},
    };
    for (const Case& c : cases) EXPECT_EQ(ociw32::HidePasswords(c.message, c.connect), c.shown);
}

// Without a server to reach, or in a build without libpq, the logon is ORA-12154 and its
// detail tells why without the password.
TEST(ConnectString, AnUnreachableServerIsAnUnresolvedServiceAndKeepsThePasswordSecret) {
    OciLoginArea login{};
    const char* connect = "postgresql://quex:hidden-word@127.0.0.1:1/none?connect_timeout=3";
    EXPECT_EQ(OciLogOn(&login, connect), 12154);
    char detail[512];
    int length = OciErrorDetail(&login, detail, sizeof detail);
    ASSERT_GT(length, 0);
    std::string text(detail);
    EXPECT_EQ(text.find("hidden-word"), std::string::npos) << text;
    EXPECT_NE(text.find("quex:***@127.0.0.1"), std::string::npos) << text;
#ifdef QUEX_NO_LIBPQ
    EXPECT_NE(text.find("no PostgreSQL support"), std::string::npos) << text;
#endif
}

#ifndef QUEX_NO_LIBPQ
// The libpq the logon above used (loaded by its soname, or on Windows linked in) offers every
// function the server back end calls through the table.
TEST(ConnectString, TheProcessLibpqHasEveryFunctionTheBackEndCalls) {
    const ociw32::LibpqModule* libpq = ociw32::ProcessLibpq();
    ASSERT_NE(libpq, nullptr);
    ASSERT_TRUE(libpq->loaded()) << libpq->failure();
#define QUEX_TEST_PRESENT(name) EXPECT_NE(libpq->functions().name, nullptr) << #name;
    OCIW32_LIBPQ_FUNCTIONS(QUEX_TEST_PRESENT)
#undef QUEX_TEST_PRESENT
}
#endif

}  // namespace
