// Whether the tests are built with the address sanitizer.
#pragma once

// POLYVISTA_ASAN is defined in programs built with the address sanitizer, whose allocator can be told
// to refuse large allocations (max_allocation_size_mb), as some tests of running out of memory do.
#if defined(__SANITIZE_ADDRESS__)
#define POLYVISTA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POLYVISTA_ASAN 1
#endif
#endif
