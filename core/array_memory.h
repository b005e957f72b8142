// Memory for the large arrays of a mesh, shared by the readers and the weld.
#pragma once

#include <cstddef>

// malloc for the large arrays of a mesh: memory that free gives back. The one place where a port may
// ask for the large arrays' memory in another way; both ports here take plain malloc, a correct
// implementation anywhere (array_memory_posix.cpp says why not large pages, docs/performance.md has
// the figures). A port provides its own .cpp (here array_memory_posix.cpp and array_memory_win32.cpp).
void* allocateArray(size_t bytes);
