// append_map_posix.cpp: AppendMap on POSIX, with shared mappings of the file.
//
// A stretch of the window is readied in two steps. Zeros are first written through the file
// where no record is yet: that puts the pages into the file's cache by the write path, which
// costs the system far less than having the mapping read them in (the reserved space is read
// page by page, as zeros). Then, where MADV_POPULATE_WRITE exists, the system maps the stretch
// in one call. The pages of a shared file mapping hold the file's cache, so the stores land
// where a process that dies cannot lose them, as with faults.
//
// Both steps are system work that the appending thread need not wait for: while records go
// into one stretch, a thread of the map's own readies the next. Nothing is stored into a
// stretch until that thread is done with it (TakeAhead), and the window is not moved while it
// works, so its zeros never land on a record.
#include "append_map.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quex::xbase {
namespace {

// Readies the file's [from, to), mapped at view: zeros through the file from zeroFrom on
// (where no record is yet), then the mapping's pages. A failure leaves the pages to their
// faults.
void ReadyStretch(int fd, std::uint8_t* view, std::uint64_t from, std::uint64_t zeroFrom,
                  std::uint64_t to) {
    static const std::uint8_t zeros[kReadyStep] = {};
    for (std::uint64_t at = zeroFrom; at < to;) {
        const ssize_t put = ::pwrite(fd, zeros + (at - zeroFrom), static_cast<std::size_t>(to - at),
                                     static_cast<off_t>(at));
        if (put <= 0) break;
        at += static_cast<std::uint64_t>(put);
    }
#ifdef MADV_POPULATE_WRITE
    ::madvise(view, static_cast<std::size_t>(to - from), MADV_POPULATE_WRITE);
#else
    (void)view;
    (void)from;
#endif
}

// The thread that readies a stretch ahead of the records, one at a time.
class Readier {
public:
    explicit Readier(int fd) : fd_(fd), thread_([this] { Run(); }) {}
    ~Readier() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Readier(const Readier&) = delete;
    Readier& operator=(const Readier&) = delete;

    // Starts readying [from, to), mapped at view; the one before must be waited for.
    void Start(std::uint8_t* view, std::uint64_t from, std::uint64_t to) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            view_ = view;
            from_ = from;
            to_ = to;
            busy_ = true;
        }
        wake_.notify_one();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return !busy_; });
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || busy_; });
            if (busy_) {
                std::uint8_t* const view = view_;
                const std::uint64_t from = from_;
                const std::uint64_t to = to_;
                lock.unlock();
                if (ReadyObserver observe = CurrentReadyObserver()) observe();
                ReadyStretch(fd_, view, from, from, to);
                lock.lock();
                busy_ = false;
                done_.notify_one();
            }
            if (stop_) return;
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::uint8_t* view_ = nullptr;
    std::uint64_t from_ = 0;
    std::uint64_t to_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: started once everything it uses is made
};

}  // namespace

bool AppendMap::Start(File* file, std::size_t headerBytes, SystemError* error) {
    Stop();
    void* p = ::mmap(nullptr, headerBytes, PROT_READ | PROT_WRITE, MAP_SHARED,
                     static_cast<int>(file->Native()), 0);
    if (p == MAP_FAILED) {
        error->Capture();
        return false;
    }
    file_ = file;
    headerBytes_ = headerBytes;
    header_ = static_cast<std::uint8_t*>(p);
    return true;
}

bool AppendMap::MapWindow(std::uint64_t start, std::size_t length, SystemError* error) {
    UnmapWindow();
    const std::uint64_t end = start + length;
    if (!file_->Reserve(end + (kFileGrowth - end % kFileGrowth) % kFileGrowth, error)) {
        return false;
    }
    void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED,
                     static_cast<int>(file_->Native()), static_cast<off_t>(start));
    if (p == MAP_FAILED) {
        error->Capture();
        return false;
    }
    window_ = static_cast<std::uint8_t*>(p);
    windowStart_ = start;
    windowLength_ = length;
    readyEnd_ = start;
    return true;
}

void AppendMap::TakeAhead() {
    if (aheadEnd_ == 0) return;
    static_cast<Readier*>(readier_)->Wait();
    readyEnd_ = aheadEnd_;
    aheadEnd_ = 0;
}

void AppendMap::Prepare(std::uint64_t end) {
    const std::uint64_t windowEnd = windowStart_ + windowLength_;
    if (end <= readyEnd_) return;
    TakeAhead();
    if (end > readyEnd_) {
        // The thread fell behind, or there was none: this stretch is readied here. From end
        // on the file holds no record (the caller writes up to end).
        std::uint64_t to = end + (kReadyStep - (end - windowStart_) % kReadyStep) % kReadyStep;
        if (to > windowEnd) to = windowEnd;
        ReadyStretch(static_cast<int>(file_->Native()), window_ + (readyEnd_ - windowStart_),
                     readyEnd_, std::max(readyEnd_, end), to);
        readyEnd_ = to;
    }
    if (readyEnd_ >= windowEnd) return;
    if (!readier_) {
        try {
            readier_ = new Readier(static_cast<int>(file_->Native()));
        } catch (...) {  // no thread to be had: every stretch is readied here
            return;
        }
    }
    aheadEnd_ = std::min<std::uint64_t>(readyEnd_ + kReadyStep, windowEnd);
    static_cast<Readier*>(readier_)->Start(window_ + (readyEnd_ - windowStart_), readyEnd_,
                                           aheadEnd_);
}

void AppendMap::UnmapWindow() {
    TakeAhead();  // the thread may be storing through the window
    if (window_) ::munmap(window_, windowLength_);
    window_ = nullptr;
    windowLength_ = 0;
    readyEnd_ = 0;
}

// MS_ASYNC: where the mapped pages are the file's cached pages (Linux) this is no work, and
// elsewhere it queues them so that the file's sync includes them.
bool AppendMap::FlushViews(SystemError* error) {
    if ((window_ && ::msync(window_, windowLength_, MS_ASYNC) != 0) ||
        (header_ && ::msync(header_, headerBytes_, MS_ASYNC) != 0)) {
        error->Capture();
        return false;
    }
    return true;
}

void AppendMap::Stop() {
    UnmapWindow();
    delete static_cast<Readier*>(readier_);
    readier_ = nullptr;
    if (header_) ::munmap(header_, headerBytes_);
    header_ = nullptr;
    file_ = nullptr;
}

}  // namespace quex::xbase
