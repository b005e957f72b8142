// allocateArray on POSIX systems: plain malloc, in the system's ordinary pages. Large pages
// (madvise MADV_HUGEPAGE) fault in faster only straight after another process has freed memory; after
// the machine sat idle, as when a user starts a program, each large page costs more than the small
// pages it replaces, its fault may wait for the kernel to compact memory, and every array is rounded
// up to 2 MiB, which raises the peak (docs/performance.md has the figures of both ways).
#include <cstdlib>

#include "core/array_memory.h"

void* allocateArray(size_t bytes) { return malloc(bytes); }
