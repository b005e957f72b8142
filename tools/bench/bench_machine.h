// What the benchmarks share besides their files: the clock they time with, the figures of several
// runs, and the record of the machine their figures came from.
#pragma once

#include <algorithm>
#include <vector>

// Seconds on the monotonic clock.
double now();

inline double ms(double seconds) { return 1000 * seconds; }

// The times of several runs of one thing.
struct Times {
    std::vector<double> seconds;

    double best() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double median() const {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

// Sleeps for seconds: the idle pause before a measured run, as a user's program starts after the
// machine sat idle rather than straight after another process freed its memory.
void pauseIdle(double seconds);

// Prints where the figures come from, in three lines. "Machine: " names the first processor's model
// (from /proc/cpuinfo), the number of processors and the sizes of its level 2 and level 3 caches,
// then how the figures are taken: "best of 5 runs, scale 1" for taken "best". "System: " names the
// operating system, the kernel, the compiler, the time (UTC) and the load average as the benchmark
// starts: on a shared machine that says how busy it was. "Memory: " gives the kernel's settings for
// large pages (transparent_hugepage enabled and defrag) and the order of free memory it reports to a
// hypervisor ("none" without), which decide how fast fresh memory comes after an idle pause.
void printMachine(const char* taken, int runs, double scale);
