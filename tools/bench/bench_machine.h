// What the benchmarks share besides their files: the clock they time with, the figures of several
// runs, and the name of the machine their figures came from.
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

// The first processor's model name from /proc/cpuinfo, or "unknown processor".
const char* processorModel();
