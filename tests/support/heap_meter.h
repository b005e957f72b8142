// The heap that a piece of code holds at its peak, counted through the address sanitizer's allocator
// hooks, which see every malloc, calloc, realloc, posix_memalign and new of the process.
#pragma once

#include <cstddef>
#include <functional>

#include "support/sanitizer.h"

#ifdef POLYVISTA_ASAN
// The size the sanitizer's allocator gave a block (its interface header is not installed everywhere).
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* pointer);
#endif

// Runs action and returns the most bytes it held at once beyond what was held when it started: the
// requested sizes of the blocks it allocated and had not freed yet (a realloc holds the old block and
// the new one while it copies). A block it frees that was allocated before it started counts against
// it. Not to be nested. Only with the address sanitizer (POLYVISTA_ASAN); without it, 0.
size_t peakHeapOf(const std::function<void()>& action);
