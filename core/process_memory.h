// What the process does with memory it frees: keeps it for its next allocations.
#pragma once

// Has the process keep every block it frees and serve its later allocations from them, instead of
// giving large blocks back to the system and faulting in fresh pages for the next ones. A load frees
// the file's bytes, the triangles and the weld's source arrays just before the GL allocates its
// buffer objects and the working memory of the first frame (Mesa's software renderer bins a mesh of
// 1,000,000 triangles into about 160 MB): reused, that memory costs no page faults, which otherwise
// take as long as the first frame's drawing itself. The price: memory the process once held is not
// given back while it runs, so the peak rises (by about a fifth for that mesh in example_bumpmap: 343
// MB instead of 288 MB), and it stays at its peak. Called once, at start, before anything large is
// allocated. A port provides its own .cpp (here process_memory_posix.cpp); doing nothing is a correct
// implementation.
void keepFreedMemory();
