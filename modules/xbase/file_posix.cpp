// file_posix.cpp: File on POSIX, over file descriptors.
#include "file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#if defined(__linux__)
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#endif

namespace quex::xbase {

namespace {

// The folder that holds path, ending in a separator.
std::string FolderOf(const char* path) {
    std::string folder(path);
    const std::size_t slash = folder.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : folder.substr(0, slash + 1);
}

#if defined(__linux__)
// Hands ranges of one file to the device on a thread of its own, so that preparing the writes
// (the system cleans every mapped page it writes) costs the appending thread nothing, and so
// that the device has written them for good by the time the file is synced.
//
// A device with a write cache (a virtual disk whose host caches it, most of all) takes a write
// at once but makes it durable only at the flush that a sync ends with, and that flush costs in
// proportion to what was written since the last one. So each range is waited for and then the
// device's cache is flushed, here, while the table is still being written: a sync of the
// file's folder, which writes none of this file's pages (its header, whose count moves with
// every record, keeps to the order of File::Sync at the close) but has the file system flush
// the device, as it does at every sync. Where a file system skips that flush, the final sync
// merely finds more to do.
class BackgroundWriteback {
public:
    BackgroundWriteback(int fd, const char* path)
        : fd_(fd),
          folder_(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          thread_([this] { Run(); }) {}
    ~BackgroundWriteback() {
        Finish();
        if (folder_ >= 0) ::close(folder_);
    }
    BackgroundWriteback(const BackgroundWriteback&) = delete;
    BackgroundWriteback& operator=(const BackgroundWriteback&) = delete;

    void Add(std::uint64_t offset, std::uint64_t length) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ranges_.emplace_back(offset, length);
        }
        wake_.notify_one();
    }

    // Stops the thread and gives the errno of the first write or flush that failed on it, or
    // 0. The system reports such a failure once, to the call that waited for it here, and no
    // longer to the sync at the close: the caller must report it in the sync's place.
    int Finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
        return failure_;
    }

private:
    // Ranges still queued when it stops are left to the sync that follows. Ranges queued
    // together share one flush of the device.
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || !ranges_.empty(); });
            if (stop_) return;
            std::deque<std::pair<std::uint64_t, std::uint64_t>> taken;
            taken.swap(ranges_);
            lock.unlock();
            int failure = 0;
            for (const auto& [offset, length] : taken) {
                if (::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(length),
                                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                          SYNC_FILE_RANGE_WAIT_AFTER) != 0 &&
                    failure == 0) {
                    failure = errno;
                }
            }
            if (folder_ >= 0 && ::fsync(folder_) != 0 && failure == 0) failure = errno;
            lock.lock();
            if (failure_ == 0) failure_ = failure;
        }
    }

    const int fd_;
    const int folder_;  // -1 when it could not be opened: the ranges are then only written
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::uint64_t, std::uint64_t>> ranges_;
    bool stop_ = false;
    int failure_ = 0;     // the errno of the first failure on the thread, 0 while none
    std::thread thread_;  // last: started once everything it uses is made
};
#endif

}  // namespace

int File::StopWriteback() {
    int failure = 0;
#if defined(__linux__)
    if (auto* writeback = static_cast<BackgroundWriteback*>(writeback_)) {
        failure = writeback->Finish();
        delete writeback;
    }
#endif
    writeback_ = nullptr;
    return failure;
}

// Reads errno, so it must be called straight after the failing call, before another one can
// overwrite it.
void SystemError::Capture() { Set(std::strerror(errno)); }

// A file already held is closed first, even if the new one then fails to open; after a failure the
// object is closed.
bool File::Open(const char* path, bool writable, SystemError* error) {
    Close();
    // O_CLOEXEC keeps the descriptor out of programs this process starts; an inherited copy would
    // also keep a flock lock held.
    int fd = ::open(path, (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        error->Capture();
        return false;
    }
    struct stat st;
    // A read-only open of a directory succeeds on POSIX, and only later reads would fail, so it is
    // turned away here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        // No system call failed here, so errno has nothing to report and the text is given
        // directly.
        error->Set("is a directory");
        return false;
    }
    native_ = fd;
    path_ = path;
    return true;
}

// An existing file is emptied, not refused. The mode 0666 is narrowed by the process's umask.
bool File::Create(const char* path, SystemError* error) {
    Close();
    int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error->Capture();
        return false;
    }
    native_ = fd;
    path_ = path;
    return true;
}

void File::Close() {
    // Must come before the close: the thread still uses the descriptor number, which the system
    // may give to the next file opened.
    StopWriteback();
    if (native_ >= 0) {
        Unlock();
        ::close(static_cast<int>(native_));
        // Makes a second Close harmless and IsOpen false.
        native_ = -1;
    }
}

bool File::IsOpen() const { return native_ >= 0; }

// Reaching the end of the file is no failure: the caller learns of it from a count below n. For a
// 100-byte file, offset 90 and n 20, the first pread gives 10 bytes, the next at 100 gives 0, and
// the result is true with 10 read. On failure the count is left unset.
bool File::ReadSome(std::uint64_t offset, void* buffer, std::size_t n, std::size_t* read,
                    SystemError* error) {
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(static_cast<int>(native_), p + done, n - done,
                              static_cast<off_t>(offset + done));
        if (got < 0) {
            // A signal interrupted the call before it transferred anything, so the same range is
            // tried again.
            if (errno == EINTR) continue;
            error->Capture();
            return false;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    *read = done;
    return true;
}

// The system may take fewer bytes than asked; the loop goes on from there, so true means all n
// were accepted. After a failure, a first part of the data may already be in the file.
bool File::WriteAt(std::uint64_t offset, const void* data, std::size_t n, SystemError* error) {
    const auto* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < n) {
        ssize_t put = ::pwrite(static_cast<int>(native_), p + done, n - done,
                               static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR) continue;
            error->Capture();
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool File::Size(std::uint64_t* size, SystemError* error) {
    struct stat st;
    if (::fstat(static_cast<int>(native_), &st) != 0) {
        error->Capture();
        return false;
    }
    *size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool File::Resize(std::uint64_t size, SystemError* error) {
    if (::ftruncate(static_cast<int>(native_), static_cast<off_t>(size)) != 0) {
        error->Capture();
        return false;
    }
    return true;
}

// Only ever grows the file. With 4096 bytes now and 10000 asked, it allocates the 5904 bytes from
// 4096 on, and the file size becomes 10000.
bool File::Reserve(std::uint64_t size, SystemError* error) {
    std::uint64_t now = 0;
    if (!Size(&now, error)) return false;
    // Also keeps the unsigned difference below from wrapping round, and its length from being
    // zero, which posix_fallocate rejects.
    if (now >= size) return true;
    int rc = ::posix_fallocate(static_cast<int>(native_), static_cast<off_t>(now),
                               static_cast<off_t>(size - now));
    if (rc == EINVAL || rc == EOPNOTSUPP) return Resize(size, error);  // no allocation there
    if (rc != 0) {
        // posix_fallocate returns its error code and does not set errno, which Capture reads.
        errno = rc;
        error->Capture();
        return false;
    }
    return true;
}

bool File::Identity(FileIdentity* identity, SystemError* error) {
    struct stat st;
    if (::fstat(static_cast<int>(native_), &st) != 0) {
        error->Capture();
        return false;
    }
    // Device and inode together name the file itself, so two paths or hard links to it compare
    // equal.
    identity->volume = static_cast<std::uint64_t>(st.st_dev);
    identity->file = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

bool File::Sync(SystemError* error) {
    const int lost = StopWriteback();  // what it has not handed on yet, this writes
    // Pages stored through a shared mapping are the file's cached pages, which this writes too.
#if defined(__APPLE__)
    const int rc = ::fsync(static_cast<int>(native_));
#else
    const int rc = ::fdatasync(static_cast<int>(native_));
#endif
    if (rc == 0 && lost != 0) errno = lost;
    if (rc != 0 || lost != 0) {
        error->Capture();
        return false;
    }
    return NotifySynced(path_.c_str(), error);
}

void File::QueueWriteback(std::uint64_t offset, std::uint64_t length) {
#if defined(__linux__)
    if (!writeback_) {
        try {
            writeback_ = new BackgroundWriteback(static_cast<int>(native_), path_.c_str());
        } catch (...) {  // no thread to be had: the writes are prepared here instead
            ::sync_file_range(static_cast<int>(native_), static_cast<off_t>(offset),
                              static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
            return;
        }
    }
    static_cast<BackgroundWriteback*>(writeback_)->Add(offset, length);
#else
    (void)offset;
    (void)length;
#endif
}

// flock, not fcntl: an fcntl lock belongs to the process and is dropped when any descriptor
// of the file closes (as looking a file up by identity does), and never keeps out a second
// opening in the same process.
bool File::LockNative(bool* busy, SystemError* error) {
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK, reported through busy
    // with error left alone. Other failures clear busy and fill error. On success neither is
    // touched.
    while (::flock(static_cast<int>(native_), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        *busy = errno == EWOULDBLOCK;
        if (!*busy) error->Capture();
        return false;
    }
    return true;
}

void File::UnlockNative() { ::flock(static_cast<int>(native_), LOCK_UN); }

bool SyncFolderOf(const char* path, SystemError* error) {
    const std::string folder = FolderOf(path);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error->Capture();
        return false;
    }
    const int rc = ::fsync(fd);
    if (rc != 0) error->Capture();
    ::close(fd);
    if (rc != 0) return false;
    return NotifySynced(folder.c_str(), error);
}

bool RemoveFile(const char* path, SystemError* error) {
    // A file that is already gone counts as removed, so the call can be repeated.
    if (::unlink(path) == 0 || errno == ENOENT) return true;
    error->Capture();
    return false;
}

// True for directories too; stat follows symbolic links, so a link whose target is missing gives
// false.
bool FileExists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}

}  // namespace quex::xbase
