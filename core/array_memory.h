// Memory for the large arrays of a mesh, shared by the readers and the weld.
#pragma once

#include <cstddef>

// malloc for the large arrays of a mesh: memory that free gives back, asked to be mapped in large
// pages where the system offers them, so that filling a large array faults in fewer pages
// (docs/performance.md has the figures).
// A port provides its own .cpp (here array_memory_posix.cpp, and array_memory_win32.cpp, which is plain
// malloc: a correct implementation anywhere).
void* allocateArray(size_t bytes);
