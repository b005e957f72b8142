// The benchmarks' clock and the record of their machine.
#include "bench_machine.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Reads a monotonic clock for timing and prints a three-line record of the machine from files
// under /proc, /sys and /etc and from system calls. The two text readers fill a buffer their
// caller owns and leave it empty on failure, so printMachine and cacheSize test the first
// character and put in a fallback word where they have one. A missing source thus costs one
// figure, not the run. Only the difference between two readings of the clock means anything, as
// its zero point is arbitrary.
double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The first line of the file at path without its line end, or "" when it cannot be read.
static void firstLine(const char* path, char* text, size_t size) {
    text[0] = '\0';
    FILE* file = fopen(path, "r");
    if (!file) return;
    // An empty file gives no line, and fgets then leaves the buffer as it was.
    if (!fgets(text, int(size), file)) text[0] = '\0';
    text[strcspn(text, "\n")] = '\0';
    fclose(file);
}

// The value of the first line of path that starts with key, after the key and the characters of skip
// around it; "" when there is none.
static void keyedValue(const char* path, const char* key, const char* skip, char* value, size_t size) {
    value[0] = '\0';
    FILE* file = fopen(path, "r");
    if (!file) return;
    char line[512];
    while (fgets(line, sizeof line, file)) {
        if (strncmp(line, key, strlen(key)) != 0) continue;
        const char* start = line + strlen(key);
        // With skip " \t:", the rest "\t: Some CPU" starts at "Some CPU".
        start += strspn(start, skip);
        snprintf(value, size, "%s", start);
        // The line end goes first, or it would shield a closing quote from the loop below, which
        // stops at the first character not in skip.
        value[strcspn(value, "\n")] = '\0';
        for (size_t end = strlen(value); end > 0 && strchr(skip, value[end - 1]); --end)
            value[end - 1] = '\0';
        break;
    }
    fclose(file);
}

// The size of the first processor's cache of level (as the system writes it, "1024K"), or "?".
static void cacheSize(int level, char* size, size_t capacity) {
    snprintf(size, capacity, "?");
    for (int index = 0; index < 16; ++index) {
        char path[128], text[64];
        snprintf(path, sizeof path, "/sys/devices/system/cpu/cpu0/cache/index%d/level", index);
        firstLine(path, text, sizeof text);
        // Indexes count up without gaps, so the first missing one ends the search and leaves "?".
        if (!text[0]) return;
        if (atoi(text) != level) continue;
        snprintf(path, sizeof path, "/sys/devices/system/cpu/cpu0/cache/index%d/size", index);
        firstLine(path, size, capacity);
        // firstLine has emptied size by now, so the "?" must be set again.
        if (!size[0]) snprintf(size, capacity, "?");
        return;
    }
}

#define BENCH_TEXT(x) #x
// The extra step expands x before # quotes it; BENCH_TEXT(__clang_major__) alone would give the
// macro's name.
#define BENCH_NUMBER(x) BENCH_TEXT(x)

// Clang is tested first because it defines __GNUC__ too.
static const char* compilerName() {
#if defined(__clang__)
    return "Clang " BENCH_NUMBER(__clang_major__) "." BENCH_NUMBER(__clang_minor__) "." BENCH_NUMBER(
        __clang_patchlevel__);
#elif defined(__GNUC__)
    return "GCC " __VERSION__;
#else
    return "an unknown compiler";
#endif
}

void pauseIdle(double seconds) {
    timespec pause;
    pause.tv_sec = time_t(seconds);
    // For 2.25 seconds, tv_sec is 2 and this is 250000000.
    pause.tv_nsec = long((seconds - double(pause.tv_sec)) * 1e9);
    // When a signal interrupts the sleep, nanosleep writes the time left into pause, so the next
    // call sleeps only the remainder.
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

void printMachine(const char* taken, int runs, double scale) {
    char model[256], level2[32], level3[32];
    keyedValue("/proc/cpuinfo", "model name", " \t:", model, sizeof model);
    if (!model[0]) snprintf(model, sizeof model, "unknown processor");
    cacheSize(2, level2, sizeof level2);
    cacheSize(3, level3, sizeof level3);
    printf("Machine: %s, %ld processors, L2 %s, L3 %s; %s of %d runs, scale %g\n", model,
           sysconf(_SC_NPROCESSORS_ONLN), level2, level3, taken, runs, scale);

    char system[256];
    keyedValue("/etc/os-release", "PRETTY_NAME=", "\"", system, sizeof system);
    utsname names;
    const bool named = uname(&names) == 0;
    char date[64] = "";
    const time_t seconds = time(nullptr);
    tm utc;
    if (gmtime_r(&seconds, &utc)) strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", &utc);
    double load[3] = {0, 0, 0};
    // getloadavg may deliver fewer than three samples; the load is then left out.
    const bool loaded = getloadavg(load, 3) == 3;
    printf("System: %s%s%s %s, %s; %s", system, system[0] ? ", " : "", named ? names.sysname : "unknown",
           named ? names.release : "", compilerName(), date);
    if (loaded) printf(", load average %.2f %.2f %.2f (1, 5, 15 minutes)", load[0], load[1], load[2]);
    printf("\n");

    char enabled[128], defrag[128], reporting[32];
    firstLine("/sys/kernel/mm/transparent_hugepage/enabled", enabled, sizeof enabled);
    firstLine("/sys/kernel/mm/transparent_hugepage/defrag", defrag, sizeof defrag);
    firstLine("/sys/module/page_reporting/parameters/page_reporting_order", reporting, sizeof reporting);
    if (!reporting[0]) snprintf(reporting, sizeof reporting, "none");
    printf("Memory: transparent_hugepage enabled %s, defrag %s; free page reporting order %s\n", enabled,
           defrag, reporting);
}
