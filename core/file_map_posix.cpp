// mapFileBytes on POSIX systems: the file mapped copy-on-write over a zeroed anonymous span one byte
// longer than the file, so that the byte after the last is zero even when the file ends on a page
// boundary.
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "core/file_map.h"

// The mapping a bus error may come from, one at a time as the programs read one file at a time: a
// second mapping takes the watch over from the first.
static char* volatile g_watchedArea = nullptr;
static volatile size_t g_watchedSpan = 0;
static volatile sig_atomic_t g_watchedShortened = 0;
static struct sigaction g_previousBusError;

// A file shortened while it is mapped raises SIGBUS when a byte past its new end is touched. For the
// watched mapping the rest of it, from the touched page on, becomes zeroed memory, and the touch is
// tried again and reads a zero. (mmap is not on POSIX's list of calls safe in a signal handler, but on
// the systems that map here it is a plain system call.) A bus error anywhere else is handed to the
// handler there was before, by putting it back and letting the touch fault again.
static void onBusError(int, siginfo_t* info, void*) {
    char* area = g_watchedArea;
    char* address = static_cast<char*>(info->si_addr);
    if (area && address >= area && address < area + g_watchedSpan) {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        char* from = area + size_t(address - area) / page * page;
        if (mmap(from, size_t(area + g_watchedSpan - from), PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            g_watchedShortened = 1;
            return;
        }
    }
    sigaction(SIGBUS, &g_previousBusError, nullptr);
}

static void watchMapping(char* area, size_t span) {
    static bool installed = false;
    if (!installed) {
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        installed = sigaction(SIGBUS, &action, &g_previousBusError) == 0;
    }
    g_watchedArea = nullptr;
    g_watchedSpan = span;
    g_watchedShortened = 0;
    g_watchedArea = area;
}

// The span of a mapping for size bytes and the zero after them: whole pages.
static size_t spanOf(size_t size) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (size + 1 + page - 1) / page * page;
}

char* mapFileBytes(FILE* file, size_t size) {
    if (size == 0 || size == size_t(-1)) return nullptr;
    const size_t span = spanOf(size);
    void* area = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return nullptr;
    void* bytes = mmap(area, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fileno(file), 0);
    if (bytes == MAP_FAILED) {
        munmap(area, span);
        return nullptr;
    }
    watchMapping(static_cast<char*>(area), span);
    return static_cast<char*>(area);
}

void unmapFileBytes(char* data, size_t size) {
    if (data == g_watchedArea) g_watchedArea = nullptr;
    munmap(data, spanOf(size));
}

bool mappingShortened(const char* data) { return data && data == g_watchedArea && g_watchedShortened; }

void releaseFileBytes(char* data, size_t from, size_t to) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t first = (from + page - 1) / page * page;
    const size_t last = to / page * page;
    if (first < last) madvise(data + first, last - first, MADV_DONTNEED);
}
