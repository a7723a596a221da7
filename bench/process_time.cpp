// process_time: runs one command and appends its wall time, CPU time and peak resident size
// to a file, for the whole-process benchmarks (bench/transfer_floor.sh).
//
//   process_time OUT_FILE COMMAND [ARGS...]
//
// Appends one line "wall_s cpu_s peak_kib". Wall time runs from just before the fork to the
// moment the command is reaped (monotonic clock, nanoseconds); CPU time is the user and system
// time that wait4 reports for the command and all its threads (microseconds); peak resident
// size is the kernel's maximum resident set of the command in KiB. This program is small, so
// the resident set the command inherits at the fork is far below what any measured command
// reaches. The command's standard output goes to /dev/null. A command that fails, or is
// killed, makes this program fail without writing a line, so that no figure comes from a
// broken run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

double Seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9; }

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: process_time OUT_FILE COMMAND [ARGS...]\n");
        return 2;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(126);
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 1;
    }
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (wait status %d)\n", argv[2], status);
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "a");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const double wall = Seconds(end) - Seconds(start);
    const double cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    std::fprintf(out, "%.6f %.6f %ld\n", wall, cpu, usage.ru_maxrss);
    return std::fclose(out) == 0 ? 0 : 1;
}
