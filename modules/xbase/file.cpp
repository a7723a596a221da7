// file.cpp: the parts of File that do not depend on the system.
#include "file.h"

#include <cstdio>
#include <utility>

namespace quex::xbase {

void SystemError::Set(const char* text) {
    std::snprintf(reason, sizeof reason, "%s", text ? text : "unknown reason");
}

namespace {

SyncObserver g_syncObserver = nullptr;
WritebackObserver g_writebackObserver = nullptr;

}  // namespace

void SetSyncObserver(SyncObserver observer) { g_syncObserver = observer; }

void SetWritebackObserver(WritebackObserver observer) { g_writebackObserver = observer; }

void File::StartWriteback(std::uint64_t offset, std::uint64_t length) {
    if (g_writebackObserver) g_writebackObserver(path_.c_str(), offset, length);
    QueueWriteback(offset, length);
}

bool NotifySynced(const char* path, SystemError* error) {
    if (!g_syncObserver || g_syncObserver(path)) return true;
    error->Set("the device refused the flush");
    return false;
}

File::~File() { Close(); }

File::File(File&& other) noexcept
    : native_(other.native_),
      path_(std::move(other.path_)),
      locked_(other.locked_),
      writeback_(other.writeback_) {
    other.native_ = -1;
    other.locked_ = false;
    other.writeback_ = nullptr;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        native_ = other.native_;
        path_ = std::move(other.path_);
        locked_ = other.locked_;
        writeback_ = other.writeback_;
        other.native_ = -1;
        other.locked_ = false;
        other.writeback_ = nullptr;
    }
    return *this;
}

bool File::TryLock(bool* busy, SystemError* error) {
    *busy = false;
    if (locked_) return true;
    if (!LockNative(busy, error)) {
        if (*busy) error->Set("in use by another writer");
        return false;
    }
    locked_ = true;
    return true;
}

void File::Unlock() {
    if (!locked_) return;
    UnlockNative();
    locked_ = false;
}

bool File::ReadExactly(std::uint64_t offset, void* buffer, std::size_t n, SystemError* error) {
    std::size_t read = 0;
    if (!ReadSome(offset, buffer, n, &read, error)) return false;
    if (read != n) {
        error->Set("unexpected end of file");
        return false;
    }
    return true;
}

}  // namespace quex::xbase
