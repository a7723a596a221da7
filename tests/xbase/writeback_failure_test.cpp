// writeback_failure_test.cpp: a device that fails the records handed to it while a table is
// still being written.
//
// The driver hands records well behind the end to the device on a thread of the file's own,
// and waits there for them to be written. Linux reports a failed write once per open file, to
// the first call that waits for it: there, not to the sync at the close, which then succeeds.
// The close must fail all the same, or records lost on the device would be reported saved.
//
// The system call is defined here, so that the driver's objects linked into this test call it
// instead of the C library's: it does the real work, and reports the device's failure for the
// one file a test names.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "driver.h"
#include "failure.h"
#include "table.h"
#include "support/test_files.h"

namespace {

std::mutex g_failMutex;
std::string g_failPath;             // the file whose waited-for writes fail; empty: none
std::atomic<int> g_failedWaits{0};  // the failures reported so far

std::string PathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

extern "C" int sync_file_range(int fd, __off64_t offset, __off64_t count, unsigned int flags) {
    using Real = int (*)(int, __off64_t, __off64_t, unsigned int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "sync_file_range"));
    const int rc = real(fd, offset, count, flags);
    if (rc == 0 && (flags & SYNC_FILE_RANGE_WAIT_AFTER) != 0) {
        std::lock_guard<std::mutex> lock(g_failMutex);
        if (!g_failPath.empty() && PathOf(fd) == g_failPath) {
            g_failedWaits.fetch_add(1);
            errno = EIO;
            return -1;
        }
    }
    return rc;
}

namespace quex::test {
namespace {

namespace x = quex::xbase;

std::string LastMessage(std::int32_t code) {
    char text[x::kMaxMessage + 1] = {};
    x::MessageFor(code, text);
    return text;
}

TEST(WritebackFailureTest, AFailedEarlyWriteOfRecordsFailsTheClose) {
    ScratchDirectory dir;
    // As the descriptor's link names it.
    const std::string dbf = (std::filesystem::canonical(dir.path()) / "t.dbf").string();
    TableSpec spec({{"NAME", 'C', 250}});
    ASSERT_EQ(x::Table::Create(dbf.c_str(), spec.FieldCount(), spec.Fields(), spec.TagCount(),
                               spec.Tags(), false),
              x::kOk);
    {
        std::lock_guard<std::mutex> lock(g_failMutex);
        g_failPath = dbf;
    }
    x::Table table;
    ASSERT_EQ(table.Open(dbf.c_str(), nullptr, nullptr, "RecordNum", true), x::kOk);
    // Some 15 MB of records: the first of them are handed on early.
    const std::string text(250, 'x');
    for (std::uint32_t i = 1; i <= 60000; ++i) {
        const double number = i;
        ASSERT_EQ(table.Put(0, 'N', &number, nullptr), x::kOk);
        ASSERT_EQ(table.Put(1, 'C', text.c_str(), nullptr), x::kOk);
        std::uint32_t record = 0;
        ASSERT_EQ(table.Insert(&record), x::kOk);
    }
    // The early writes run on their own thread: the failure is waited for, not raced.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (g_failedWaits.load() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(g_failedWaits.load(), 0) << "no records were handed on early";
    {
        std::lock_guard<std::mutex> lock(g_failMutex);
        g_failPath.clear();
    }

    const std::int32_t rc = table.Close();
    EXPECT_EQ(rc, x::kCannotFlush);
    const std::string message = LastMessage(rc);
    EXPECT_NE(message.find("cannot flush data file to the device"), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(EIO)), std::string::npos) << message;
    // As after any failed flush, a second close goes on; the failure was reported once.
    EXPECT_EQ(table.Close(), x::kOk);
}

}  // namespace
}  // namespace quex::test
