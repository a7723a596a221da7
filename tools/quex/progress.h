// progress.h: the one updating line that run and exec show on a terminal while rows move.
//
// Progress writes to standard error, and only when standard error is a terminal: piped or
// redirected output never receives progress text. Updates are throttled to a few a second,
// so calling Update() for every row costs next to nothing.
#ifndef QUEX_TOOL_PROGRESS_H
#define QUEX_TOOL_PROGRESS_H

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace quex::tool {

// True when the stream is an interactive terminal.
bool IsTerminal(std::FILE* stream);

class Progress {
public:
    using Clock = std::chrono::steady_clock;

    // stream: where the line goes when it is shown; shown: whether it is shown at all.
    Progress(std::FILE* stream, bool shown);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Update(uint64_t rows);
    // Clears the line, so that what is printed next starts on a clean line.
    void Finish();

    double Seconds() const;

private:
    void Draw(uint64_t rows);

    std::FILE* stream_;
    bool shown_;
    bool drawn_ = false;
    int width_ = 0;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};

}  // namespace quex::tool

#endif
