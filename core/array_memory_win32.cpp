// allocateArray on Windows: plain malloc. Large pages there need a privilege that a user's account
// does not hold by default, and memory from VirtualAlloc could not be given back with free.
#include <cstdlib>

#include "core/array_memory.h"

void* allocateArray(size_t bytes) { return malloc(bytes); }
