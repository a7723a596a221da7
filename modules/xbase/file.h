// file.h: the files the driver reads and writes, on POSIX and on Windows.
//
// A File owns one open file and closes it when destroyed. Reads and writes name their
// offset, so no call depends on a file position left by another. Every failing call returns
// false and leaves the system's reason in the SystemError it is given, for the message of the
// failure the caller records.
//
// Sync writes a file's data to the device; SyncFolderOf does the same for the folder entry of
// a file just made (on POSIX, where a new name is not durable with the file itself). A writer
// lock (TryLock) is exclusive, taken without waiting and held until Unlock or Close; it binds
// only those who take it too, so readers, who take none, are not kept out.
#ifndef QUEX_XBASE_FILE_H
#define QUEX_XBASE_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace quex::xbase {

// The system's text for the last failure of a file call.
struct SystemError {
    char reason[128] = {};
    // Captures errno (POSIX) or GetLastError (Windows) as text.
    void Capture();
    void Set(const char* text);
};

// Identifies a file on its volume, so that two paths of one table are seen as one.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

class File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    // Opens an existing file, for reading and writing when writable is set.
    bool Open(const char* path, bool writable, SystemError* error);
    // Creates the file for reading and writing, emptying a file that exists.
    bool Create(const char* path, SystemError* error);
    void Close();
    bool IsOpen() const;

    // Reads n bytes at offset; fails with "unexpected end of file" when fewer are there.
    bool ReadExactly(std::uint64_t offset, void* buffer, std::size_t n, SystemError* error);
    // Reads up to n bytes at offset and stores how many were read (fewer at the end).
    bool ReadSome(std::uint64_t offset, void* buffer, std::size_t n, std::size_t* read,
                  SystemError* error);
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t n, SystemError* error);
    bool Size(std::uint64_t* size, SystemError* error);
    // Sets the file's size, cutting or extending it.
    bool Resize(std::uint64_t size, SystemError* error);
    // Extends the file to at least size with its space allocated, so that writes into a
    // mapping of it cannot run out of disk space.
    bool Reserve(std::uint64_t size, SystemError* error);
    bool Identity(FileIdentity* identity, SystemError* error);
    // Writes what the file holds, through writes and mappings alike, to the device.
    bool Sync(SystemError* error);
    // Starts writing [offset, offset + length) to the device without waiting, where the system
    // allows (Linux, on a thread of the file's own that Sync and Close end). That thread waits
    // for the range and then has the device flush its write cache, without writing any other
    // page of the file, so that a Sync later finds only what came after. Sync still has to
    // follow. A hint that never fails itself; but the system reports a write or flush that
    // fails on that thread to that thread alone, so the next Sync fails with it. Ranges are
    // written in whole pages: one that is to leave a file's first page alone starts at
    // kFirstPageEnd or later.
    void StartWriteback(std::uint64_t offset, std::uint64_t length);
    // Takes the writer lock. busy is set (and false returned) when another opening, in this
    // process or another, holds it.
    bool TryLock(bool* busy, SystemError* error);
    void Unlock();

    // The descriptor (POSIX) or HANDLE (Windows), for the mapping of append_map.h.
    std::intptr_t Native() const { return native_; }

private:
    void QueueWriteback(std::uint64_t offset, std::uint64_t length);
    bool LockNative(bool* busy, SystemError* error);
    void UnlockNative();
    // Ends the thread of StartWriteback: 0, or the errno of a failure seen there, which only
    // the caller can still report.
    int StopWriteback();

    std::intptr_t native_ = -1;
    std::string path_;  // as opened, for the sync observer
    bool locked_ = false;
    void* writeback_ = nullptr;  // the thread of StartWriteback, owned; null when none runs
};

// The end of a file's first page where StartWriteback writes pages (a multiple of the page
// size of every system it runs on).
constexpr std::uint64_t kFirstPageEnd = 4096;

// Removes a file; a file that does not exist is no failure. A read-only file is made
// writable first, so that dropping a table removes it on Windows as well.
bool RemoveFile(const char* path, SystemError* error);

bool FileExists(const char* path);

// Writes the folder that holds path (its entries: names made or changed) to the device.
bool SyncFolderOf(const char* path, SystemError* error);

// A test seam: when set, called by every Sync (with the path the file was opened by) and
// SyncFolderOf (with the folder's path, ending in a separator) once the system has done its
// part, so that tests see what is made durable and in which order; returning false makes the
// call fail as if the device had refused. Not for use while tables are written on other threads.
using SyncObserver = bool (*)(const char* path);
void SetSyncObserver(SyncObserver observer);
// The observer's answer for path (true when none is set); a refusal is left in error.
bool NotifySynced(const char* path, SystemError* error);

// A test seam: when set, called by every StartWriteback (with the path the file was opened by
// and the range) before the range is handed on, so that tests see what may reach the device
// ahead of the close. The same caveat as for SetSyncObserver.
using WritebackObserver = void (*)(const char* path, std::uint64_t offset, std::uint64_t length);
void SetWritebackObserver(WritebackObserver observer);

}  // namespace quex::xbase

#endif  // QUEX_XBASE_FILE_H
