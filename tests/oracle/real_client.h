// real_client.h: a session of the Oracle client over SQLite for the tests of the cursor and
// the query entries: an in-memory database, a host cursor record whose cursor area is open on
// it, and a second cursor of the host for setting up tables and rows.
#ifndef QUEX_TESTS_ORACLE_REAL_CLIENT_H
#define QUEX_TESTS_ORACLE_REAL_CLIENT_H

#include <gtest/gtest.h>

#include <string>

#include "ociw32/ociw32.h"
#include "ociw32/oci7.h"
#include "quex/quex.h"

namespace quex::test {

class RealClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OciLogOn(&login_, ":memory:"), 0);
        ASSERT_EQ(OciOpenCursor(server_.cursor.cursorArea, &login_), 0);
        ASSERT_EQ(OciOpenCursor(&setup_, &login_), 0);
        server_.cursor.loginArea = &login_;
        server_.cursor.connected = 1;
        connection_.server = &server_;
        connection_.options = &options_;
    }

    void TearDown() override {
        OciCloseCursor(&setup_);
        OciCloseCursor(server_.cursor.cursorArea);
        OciLogOff(&login_);
    }

    // Runs a statement that returns no rows on the setup cursor.
    void Run(const std::string& sql) {
        auto* area = reinterpret_cast<OciCursorArea*>(&setup_);
        int code = oparse(area, sql.c_str(), -1, 0, 2);
        if (code == 0) code = oexfet(area, 1, 0, 0);
        char detail[256];
        OciErrorDetail(&login_, detail, sizeof detail);
        ASSERT_EQ(code, 0) << sql.substr(0, 200) << ": " << detail;
    }

    // A table N_ROWS(N NUMBER(10), T VARCHAR2(20)) with the rows 1..count, T = "row <N>".
    void NumberedRows(int count) {
        Run("CREATE TABLE N_ROWS (N NUMBER(10), T VARCHAR2(20))");
        for (int i = 1; i <= count; ++i)
            Run("INSERT INTO N_ROWS VALUES (" + std::to_string(i) + ", 'row " +
                std::to_string(i) + "')");
        Run("COMMIT");
    }

    const HostCursorRecord& HostCursor() const { return server_.cursor; }
    void* Login() { return &login_; }

    OciLoginArea login_{};
    OciCursorArea setup_{};
    ServerRecord server_{};
    OptionBlock options_{};
    ConnectionRecord connection_{};
};

}  // namespace quex::test

#endif  // QUEX_TESTS_ORACLE_REAL_CLIENT_H
