// registry_lock.h: the lock that guards the client's tables of logins and cursors.
//
// Hosts may log on and open cursors from more than one thread, each on its own login. The lock
// meets the standard's BasicLockable requirements, so std::lock_guard holds it. On Windows it is
// a critical section, which every Windows the client runs on has (the C++ library of a toolchain
// without POSIX threads offers no std::mutex); elsewhere it is std::mutex.
#ifndef OCIW32_REGISTRY_LOCK_H
#define OCIW32_REGISTRY_LOCK_H

#if defined(_WIN32)
#include <windows.h>
#else
#include <mutex>
#endif

namespace ociw32 {

class RegistryLock {
public:
#if defined(_WIN32)
    RegistryLock() { InitializeCriticalSection(&section_); }
    ~RegistryLock() { DeleteCriticalSection(&section_); }
    void lock() { EnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }
#else
    RegistryLock() = default;
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
#endif

    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

private:
#if defined(_WIN32)
    CRITICAL_SECTION section_;
#else
    std::mutex mutex_;
#endif
};

}  // namespace ociw32

#endif
