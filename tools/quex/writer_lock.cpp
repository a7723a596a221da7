// writer_lock.cpp: the driver's writer lock, on POSIX and on Windows.
#include "writer_lock.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#endif

namespace quex::tool {

#if defined(_WIN32)

namespace {

// Takes and drops an exclusive lock on a data file and flushes the folder that holds it, with one
// implementation for Windows and one for POSIX. Take first releases what the object holds, then
// opens the file, locks it without waiting and stores the handle or descriptor in native_ only on
// success. Release relies on that: -1 means nothing is held, so it may be called again at no cost.
HANDLE AsHandle(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

// The byte the driver locks.
OVERLAPPED LockPlace() {
    OVERLAPPED o = {};
    // With the high part this is offset 0x7FFFFFFFFFFFFFFE. Locking and unlocking must name the
    // same range, which is why both get it from here.
    o.Offset = 0xFFFFFFFEu;
    o.OffsetHigh = 0x7FFFFFFFu;
    return o;
}

// Must run before another system call replaces the thread's last error. The message loses its
// final period and line break so that it fits into a longer line.
std::string LastError() {
    char text[256] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             GetLastError(), 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.')) --n;
    return std::string(text, n);
}

}  // namespace

WriterLock::Result WriterLock::Take(const std::string& path, std::string* reason) {
    Release();
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *reason = LastError();
        return Result::kFailed;
    }
    OVERLAPPED o = LockPlace();
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o)) {
        const bool busy = GetLastError() == ERROR_LOCK_VIOLATION;
        *reason = busy ? "in use by another writer" : LastError();
        // Closed only after the error has been read, since CloseHandle may change it.
        CloseHandle(h);
        return busy ? Result::kInUse : Result::kFailed;
    }
    native_ = reinterpret_cast<std::intptr_t>(h);
    return Result::kHeld;
}

void WriterLock::Release() {
    if (native_ == -1) return;
    OVERLAPPED o = LockPlace();
    // Unlocked explicitly because closing the handle alone leaves the moment of release to the
    // system.
    UnlockFileEx(AsHandle(native_), 0, 1, 0, &o);
    CloseHandle(AsHandle(native_));
    native_ = -1;
}

bool SyncFolderOf(const std::string& path, std::string* reason) {
    (void)path;
    (void)reason;
    return true;
}

#else

WriterLock::Result WriterLock::Take(const std::string& path, std::string* reason) {
    Release();
    // A flock belongs to the open file description, so a descriptor inherited by a started program
    // would keep the lock alive; O_CLOEXEC prevents that.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return Result::kFailed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A signal interrupted the call, which says nothing about the lock, so it is tried again.
        if (errno == EINTR) continue;
        const bool busy = errno == EWOULDBLOCK;
        *reason = busy ? "in use by another writer" : std::strerror(errno);
        ::close(fd);
        return busy ? Result::kInUse : Result::kFailed;
    }
    // A writer that replaced the file while this waited for nothing leaves the lock on a file
    // that the path no longer names.
    struct stat held, named;
    // Device and inode together identify a file. The comparison has to follow the locking, and a
    // path that can no longer be looked up counts as replaced too.
    if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        *reason = "in use by another writer";
        ::close(fd);
        return Result::kInUse;
    }
    native_ = fd;
    return Result::kHeld;
}

void WriterLock::Release() {
    if (native_ < 0) return;
    ::close(static_cast<int>(native_));  // which releases the flock
    native_ = -1;
}

bool SyncFolderOf(const std::string& path, std::string* reason) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent part; its folder is the current one.
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    // Syncing a file does not by itself store its name; a rename is durable once the directory is
    // synced. The reason is taken before close can change errno.
    const bool ok = ::fsync(fd) == 0;
    if (!ok) *reason = std::strerror(errno);
    ::close(fd);
    return ok;
}

#endif

}  // namespace quex::tool
