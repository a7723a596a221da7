// file_win32.cpp: File on Windows, over file handles with positioned reads and writes.
#include "file.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace quex::xbase {
namespace {

HANDLE AsHandle(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED o = {};
    o.Offset = static_cast<DWORD>(offset);
    o.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return o;
}

constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The writer lock covers one byte far past any data: Windows locks keep other handles from
// reading and writing the bytes they cover, and readers must read on.
OVERLAPPED LockPlace() {
    OVERLAPPED o = {};
    o.Offset = 0xFFFFFFFEu;
    o.OffsetHigh = 0x7FFFFFFFu;
    return o;
}

}  // namespace

void SystemError::Capture() {
    DWORD code = GetLastError();
    char text[sizeof reason] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, text, sizeof text, nullptr);
    // System texts end in a full stop and a line break, which a message does not want.
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.' ||
                     text[n - 1] == ' ')) {
        text[--n] = '\0';
    }
    if (n == 0) std::snprintf(text, sizeof text, "system error %lu", code);
    Set(text);
}

bool File::Open(const char* path, bool writable, SystemError* error) {
    Close();
    DWORD access = GENERIC_READ | (writable ? GENERIC_WRITE : 0);
    HANDLE h =
        CreateFileA(path, access, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error->Capture();
        return false;
    }
    native_ = reinterpret_cast<std::intptr_t>(h);
    path_ = path;
    return true;
}

bool File::Create(const char* path, SystemError* error) {
    Close();
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, kShare, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error->Capture();
        return false;
    }
    native_ = reinterpret_cast<std::intptr_t>(h);
    path_ = path;
    return true;
}

int File::StopWriteback() {
    writeback_ = nullptr;
    return 0;
}

void File::Close() {
    if (native_ != -1) {
        Unlock();
        CloseHandle(AsHandle(native_));
        native_ = -1;
    }
}

bool File::IsOpen() const { return native_ != -1; }

bool File::ReadSome(std::uint64_t offset, void* buffer, std::size_t n, std::size_t* read,
                    SystemError* error) {
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        DWORD want = static_cast<DWORD>(n - done > 0x40000000 ? 0x40000000 : n - done);
        DWORD got = 0;
        OVERLAPPED o = At(offset + done);
        if (!ReadFile(AsHandle(native_), p + done, want, &got, &o)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            error->Capture();
            return false;
        }
        if (got == 0) break;
        done += got;
    }
    *read = done;
    return true;
}

bool File::WriteAt(std::uint64_t offset, const void* data, std::size_t n, SystemError* error) {
    const auto* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < n) {
        DWORD want = static_cast<DWORD>(n - done > 0x40000000 ? 0x40000000 : n - done);
        DWORD put = 0;
        OVERLAPPED o = At(offset + done);
        if (!WriteFile(AsHandle(native_), p + done, want, &put, &o)) {
            error->Capture();
            return false;
        }
        done += put;
    }
    return true;
}

bool File::Size(std::uint64_t* size, SystemError* error) {
    LARGE_INTEGER s;
    if (!GetFileSizeEx(AsHandle(native_), &s)) {
        error->Capture();
        return false;
    }
    *size = static_cast<std::uint64_t>(s.QuadPart);
    return true;
}

bool File::Resize(std::uint64_t size, SystemError* error) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(AsHandle(native_), to, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(AsHandle(native_))) {
        error->Capture();
        return false;
    }
    return true;
}

bool File::Reserve(std::uint64_t size, SystemError* error) {
    std::uint64_t now = 0;
    if (!Size(&now, error)) return false;
    return now >= size || Resize(size, error);
}

bool File::Identity(FileIdentity* identity, SystemError* error) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(AsHandle(native_), &info)) {
        error->Capture();
        return false;
    }
    identity->volume = info.dwVolumeSerialNumber;
    identity->file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool File::Sync(SystemError* error) {
    if (!FlushFileBuffers(AsHandle(native_))) {
        error->Capture();
        return false;
    }
    return NotifySynced(path_.c_str(), error);
}

// Windows writes a file's cached pages behind on its own; FlushFileBuffers waits for the rest.
void File::QueueWriteback(std::uint64_t offset, std::uint64_t length) {
    (void)offset;
    (void)length;
}

bool File::LockNative(bool* busy, SystemError* error) {
    OVERLAPPED o = LockPlace();
    if (LockFileEx(AsHandle(native_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &o)) {
        return true;
    }
    *busy = GetLastError() == ERROR_LOCK_VIOLATION;
    if (!*busy) error->Capture();
    return false;
}

// Released before the handle closes: Windows frees the locks of a closed handle only later.
void File::UnlockNative() {
    OVERLAPPED o = LockPlace();
    UnlockFileEx(AsHandle(native_), 0, 1, 0, &o);
}

// NTFS keeps a new name in its journal with the file's own metadata, which Sync writes.
bool SyncFolderOf(const char* path, SystemError* error) {
    (void)path;
    (void)error;
    return true;
}

bool RemoveFile(const char* path, SystemError* error) {
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;  // nothing to remove
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        SetFileAttributesA(path, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
    if (DeleteFileA(path)) return true;
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    error->Capture();
    return false;
}

bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace quex::xbase
