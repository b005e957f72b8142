// What the process does with memory it frees: keeps it for its next allocations.
#pragma once

// Has the process keep every block it frees and serve its later allocations from them, instead of
// giving large blocks back to the system and faulting in fresh pages for the next ones. A load frees
// the triangles and the weld's source arrays (the file's bytes are mapped, not allocated) just before
// the GL allocates its buffer objects and the working memory of the first frame: reused, that memory
// costs no page faults.
// The price: memory the process once held is not given back while it runs, so the peak rises, and it
// stays at its peak (docs/performance.md has the figures of both). Called once, at start, before
// anything large is allocated. A port provides its own .cpp (here process_memory_posix.cpp); doing
// nothing is a correct implementation.
void keepFreedMemory();
