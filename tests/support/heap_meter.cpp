// The heap's peak while a piece of code runs, from the address sanitizer's allocator hooks.
#include "support/heap_meter.h"

#ifdef POLYVISTA_ASAN

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {

// The hooks run for every allocation of the process, from the first one on and on every thread; they
// count only while a meter runs. The sanitizer takes a few hooks and cannot remove them, so they are
// installed once.
std::atomic<bool> counting{false};
std::atomic<int64_t> held{0};
std::atomic<int64_t> peak{0};

void onMalloc(const volatile void*, size_t size) {
    if (!counting.load(std::memory_order_relaxed)) return;
    const int64_t now = held.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size);
    int64_t most = peak.load(std::memory_order_relaxed);
    while (now > most && !peak.compare_exchange_weak(most, now, std::memory_order_relaxed)) {
    }
}

void onFree(const volatile void* pointer) {
    if (!counting.load(std::memory_order_relaxed)) return;
    held.fetch_sub(int64_t(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
}

}  // namespace

size_t peakHeapOf(const std::function<void()>& action) {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    if (!installed) {
        fprintf(stderr, "the sanitizer refused the allocator hooks\n");
        abort();
    }
    held = 0;
    peak = 0;
    counting = true;
    action();
    counting = false;
    return size_t(peak.load());
}

#else

size_t peakHeapOf(const std::function<void()>& action) {
    action();
    return 0;
}

#endif
