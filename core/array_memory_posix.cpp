// allocateArray on POSIX systems: arrays of 4 MiB and more start on a 2 MiB boundary and are advised
// into large pages.
#include <sys/mman.h>

#include <cstdlib>

#include "core/array_memory.h"

void* allocateArray(size_t bytes) {
    const size_t LARGE_PAGE = size_t(2) << 20;
    if (bytes < 2 * LARGE_PAGE) return malloc(bytes);
    void* memory = nullptr;
    size_t rounded = (bytes + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
    if (posix_memalign(&memory, LARGE_PAGE, rounded) != 0) return nullptr;
#ifdef MADV_HUGEPAGE  // Linux's: other systems have no such advice, and take the memory as it comes
    madvise(memory, rounded, MADV_HUGEPAGE);  // only advice: without large pages nothing changes
#endif
    return memory;
}
