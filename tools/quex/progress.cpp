// progress.cpp: drawing and clearing the progress line.
#include "progress.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quex::tool {

bool IsTerminal(std::FILE* stream) {
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

Progress::Progress(std::FILE* stream, bool shown)
    : stream_(stream), shown_(shown), start_(Clock::now()), lastDraw_(start_) {}

Progress::~Progress() { Finish(); }

double Progress::Seconds() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

void Progress::Update(uint64_t rows) {
    if (!shown_) return;
    // Checking the clock is cheap next to a row; drawing is not, so draw five times a second.
    if ((rows & 63) != 0 && rows != 1) return;
    Clock::time_point now = Clock::now();
    if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(200)) return;
    lastDraw_ = now;
    Draw(rows);
}

void Progress::Draw(uint64_t rows) {
    double seconds = Seconds();
    double rate = seconds > 0 ? rows / seconds : 0;
    char line[128];
    int length = std::snprintf(line, sizeof line, "  %llu rows  %.0f rows/s  %.1f s",
                               static_cast<unsigned long long>(rows), rate, seconds);
    // Blanks over the rest of a longer earlier line: plain consoles know no erase sequence.
    std::fprintf(stream_, "\r%s%*s", line, width_ > length ? width_ - length : 0, "");
    std::fflush(stream_);
    width_ = length;
    drawn_ = true;
}

void Progress::Finish() {
    if (!drawn_) return;
    std::fprintf(stream_, "\r%*s\r", width_, "");
    std::fflush(stream_);
    drawn_ = false;
}

}  // namespace quex::tool
