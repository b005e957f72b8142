// What the benchmarks share besides their files: the clock they time with and the name of the
// machine their figures came from.
#pragma once

// Seconds on the monotonic clock.
double now();

// The first processor's model name from /proc/cpuinfo, or "unknown processor".
const char* processorModel();
