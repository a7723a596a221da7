// GoogleTest's port hook for the win32 build, found before GoogleTest's own empty one.
//
// The win32 thread model of the MinGW-w64 toolchain (chosen so that the shipped binaries load
// on old Windows) has no std::mutex or std::condition_variable. GoogleTest's own locks use
// Win32 critical sections there; only its Notification, the start signal of its thread
// helpers, is written with the standard ones. This gives it a Notification of its own.
#ifndef QUEX_TESTS_GTEST_PORT_CUSTOM_H
#define QUEX_TESTS_GTEST_PORT_CUSTOM_H

#if defined(_WIN32)
#include <atomic>  // also brings the C++ library's configuration, which names the thread model
#endif

#if defined(_WIN32) && !defined(_GLIBCXX_HAS_GTHREADS)

extern "C" __declspec(dllimport) void __stdcall Sleep(unsigned long milliseconds);

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
public:
    Notification() : notified_(false) {}
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { notified_.store(true); }
    void WaitForNotification() {
        while (!notified_.load()) Sleep(1);
    }

private:
    std::atomic<bool> notified_;
};

}  // namespace internal
}  // namespace testing
#endif

#endif
