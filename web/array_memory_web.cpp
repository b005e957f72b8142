// allocateArray in the browser: WebAssembly's memory has no pages to advise, so every array comes
// from malloc as it is.
#include <cstdlib>

#include "core/array_memory.h"

void* allocateArray(size_t bytes) { return malloc(bytes); }
