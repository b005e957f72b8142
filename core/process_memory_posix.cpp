// keepFreedMemory with the GNU C library's allocator: every block from the heap, and the heap never
// trimmed. Other C libraries keep their own ways.
#include <climits>  // first: it says which C library this is

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/process_memory.h"

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Blocks above the mmap threshold would be mapped afresh and unmapped again when freed; with no
    // mmap at all every block lies in the heap, where a freed one serves the next allocation.
    mallopt(M_MMAP_MAX, 0);
    // Free memory at the top of the heap stays there, however much there is.
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
}
