// writer_lock.h: the Xbase driver's writer lock on a data file, taken by the tool itself.
//
// The driver holds an exclusive lock on the data file of every table it has open for writing
// (flock on POSIX; on Windows LockFileEx on one byte far past any data). The tool takes the
// same lock on saved data it is about to replace, so that neither a driver writing that table
// nor a second tool replacing it can run beside it. The lock is taken without waiting and held
// until the object goes; the file is opened for reading only and with every sharing mode, so
// the file can still be read, renamed and removed meanwhile.
#ifndef QUEX_TOOL_WRITER_LOCK_H
#define QUEX_TOOL_WRITER_LOCK_H

#include <cstdint>
#include <string>

namespace quex::tool {

class WriterLock {
public:
    enum class Result { kHeld, kInUse, kFailed };

    WriterLock() = default;
    ~WriterLock() { Release(); }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Takes the lock of the data file at path. kInUse when another writer holds it (or the file
    // was replaced while the lock was being taken); kFailed, with the system's reason, when the
    // file cannot be opened or locked.
    Result Take(const std::string& path, std::string* reason);
    void Release();

private:
    std::intptr_t native_ = -1;
};

// Writes the folder that holds path (the names made or moved in it) to the device; a no-op
// where the system keeps names with the files (Windows). False, with the reason, on failure.
bool SyncFolderOf(const std::string& path, std::string* reason);

}  // namespace quex::tool

#endif
