// append_map.h: the mapped views through which records are appended to a data file.
//
// Two views of the file stay mapped while a table is written: its first bytes (the header,
// whose record count changes with every record) and a window at the end of the file, where
// new records go. Stores into the views reach the system's file cache at once, so a record
// and the count that includes it survive the death of the process without a system call per
// record. The window moves in steps of kAppendWindow, letting go of the part already
// written, so the memory a table's writing holds stays the same however long the table
// gets; the file grows in steps of kFileGrowth, and the caller cuts it to its true length
// when it closes the table. Where the system allows, the window's pages are made ready for
// writing a stretch at a time (kReadyStep) ahead of the records, instead of a page fault on
// each page's first store; on POSIX that stretch is first filled with zeros through the file,
// and the next stretch is readied on a thread of the map's own while records go into this one.
//
// The File given to Start must stay open until Stop; the pointers returned stay valid until
// the next Span or Stop.
#ifndef QUEX_XBASE_APPEND_MAP_H
#define QUEX_XBASE_APPEND_MAP_H

#include <cstddef>
#include <cstdint>

#include "file.h"

namespace quex::xbase {

class AppendMap {
public:
    AppendMap() = default;
    ~AppendMap() { Stop(); }
    AppendMap(const AppendMap&) = delete;
    AppendMap& operator=(const AppendMap&) = delete;

    // Maps the first headerBytes of file for writing; the file holds at least that many.
    bool Start(File* file, std::size_t headerBytes, SystemError* error);
    // A writable view of the file's bytes [offset, offset + n), growing the file when needed.
    // Appending is what it is for: the bytes of the file past offset + n hold nothing to
    // keep, and readying the window may write over them.
    std::uint8_t* Span(std::uint64_t offset, std::size_t n, SystemError* error);
    std::uint8_t* Header() const { return header_; }
    bool Active() const { return header_ != nullptr; }
    // Hands what was stored through the views to the file, so that File::Sync writes it.
    bool FlushViews(SystemError* error);
    // Unmaps both views. The file keeps the size that it was grown to.
    void Stop();

private:
    bool MapWindow(std::uint64_t start, std::size_t length, SystemError* error);
    void UnmapWindow();
    // Makes the window ready for stores up to file offset end at least (best effort: a
    // page not made ready is faulted in by its first store).
    void Prepare(std::uint64_t end);

    File* file_ = nullptr;
    std::size_t headerBytes_ = 0;
    std::uint8_t* header_ = nullptr;
    std::uint8_t* window_ = nullptr;
    std::uint64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
    // Waits until the stretch asked of the readying thread is ready, and takes it on.
    void TakeAhead();

    std::uint64_t readyEnd_ = 0;  // the window is ready for stores below this file offset
    // [readyEnd_, aheadEnd_) is being readied on the readying thread (POSIX); nothing is
    // stored there before TakeAhead.
    std::uint64_t aheadEnd_ = 0;
    void* readier_ = nullptr;    // that thread, owned; null when none runs
    std::intptr_t mapping_ = 0;  // the file-mapping object on Windows
};

// A test seam: when set, called on the readying thread before each stretch it readies, so that
// a test can hold that thread back. Set it only while no table is written.
using ReadyObserver = void (*)();
void SetReadyObserver(ReadyObserver observer);
// The observer set, or null.
ReadyObserver CurrentReadyObserver();

// Views start at multiples of this (the allocation granularity of Windows, a multiple of
// every page size).
constexpr std::size_t kMapGranularity = 65536;
constexpr std::size_t kAppendWindow = 2u << 20;
constexpr std::size_t kReadyStep = 256u << 10;
constexpr std::uint64_t kFileGrowth = 8u << 20;

}  // namespace quex::xbase

#endif  // QUEX_XBASE_APPEND_MAP_H
