// child_process.h: this test executable started again as a child that runs one disabled test,
// for tests that need a second process on the same files (a writer killed part way, a second
// writer, a reader beside a writer).
//
// The child sees the variables given to Start in its environment. The destructor kills a
// child that still runs.
#ifndef QUEX_TESTS_XBASE_CHILD_PROCESS_H
#define QUEX_TESTS_XBASE_CHILD_PROCESS_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace quex::test {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() {
        if (started_) Kill();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the child running test (a full name such as "Suite.DISABLED_Name").
    bool Start(const std::string& test,
               const std::vector<std::pair<std::string, std::string>>& environment) {
        const std::string filter = "--gtest_filter=" + test;
        const std::string run = "--gtest_also_run_disabled_tests";
#if defined(_WIN32)
        for (const auto& [name, value] : environment) {
            SetEnvironmentVariableA(name.c_str(), value.c_str());
        }
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, sizeof exe);
        std::string command = std::string("\"") + exe + "\" " + filter + " " + run;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &child_)) {
            ADD_FAILURE() << "cannot start the child";
            return false;
        }
#else
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
        char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(filter.c_str()),
                        const_cast<char*>(run.c_str()), nullptr};
        if (posix_spawn(&child_, exe.c_str(), nullptr, nullptr, argv, environ) != 0) {
            ADD_FAILURE() << "cannot start the child";
            return false;
        }
#endif
        started_ = true;
        return true;
    }

    bool Running() {
        if (!started_ || ended_) return false;
#if defined(_WIN32)
        if (WaitForSingleObject(child_.hProcess, 0) == WAIT_TIMEOUT) return true;
        DWORD code = 0;
        GetExitCodeProcess(child_.hProcess, &code);
        exitCode_ = static_cast<int>(code);
#else
        int status = 0;
        if (waitpid(child_, &status, WNOHANG) == 0) return true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
        ended_ = true;
        Release();
        return false;
    }

    // Waits (at most two minutes) until done() holds or the child has ended; true when done()
    // holds.
    bool WaitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!done() && Running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Waits for the child to end by itself; its exit code, or -1.
    int Wait() {
        WaitUntil([] { return false; });
        if (Running()) Kill();
        return exitCode_;
    }

    void Kill() {
        if (!started_ || ended_) return;
#if defined(_WIN32)
        TerminateProcess(child_.hProcess, 9);
        WaitForSingleObject(child_.hProcess, INFINITE);
#else
        kill(child_, SIGKILL);
        int status = 0;
        waitpid(child_, &status, 0);
#endif
        ended_ = true;
        exitCode_ = -1;
        Release();
    }

private:
    void Release() {
#if defined(_WIN32)
        CloseHandle(child_.hProcess);
        CloseHandle(child_.hThread);
#endif
    }

#if defined(_WIN32)
    PROCESS_INFORMATION child_ = {};
#else
    pid_t child_ = 0;
#endif
    bool started_ = false;
    bool ended_ = false;
    int exitCode_ = -1;
};

}  // namespace quex::test

#endif  // QUEX_TESTS_XBASE_CHILD_PROCESS_H
