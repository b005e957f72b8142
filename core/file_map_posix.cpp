// mapFileBytes on POSIX systems: the file mapped copy-on-write over a zeroed anonymous span one byte
// longer than the file, so that the byte after the last is zero even when the file ends on a page
// boundary.
#include <sys/mman.h>
#include <unistd.h>

#include "core/file_map.h"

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
    return static_cast<char*>(area);
}

void unmapFileBytes(char* data, size_t size) { munmap(data, spanOf(size)); }

void releaseFileBytes(char* data, size_t from, size_t to) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t first = (from + page - 1) / page * page;
    const size_t last = to / page * page;
    if (first < last) madvise(data + first, last - first, MADV_DONTNEED);
}
