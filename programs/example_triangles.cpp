// example_triangles: the viewer shell with a mesh module that reads triangles with position, texcoord and
// normal at every corner and draws them lit.
#include "core/process_memory.h"
#include "readers/triangles_mesh.h"
#include "shell/viewer.h"

// Freed memory stays with the process from the start, before anything large is allocated: the arrays
// a load frees then serve the first frame without fresh page faults.
int main(int argc, char** argv) {
    keepFreedMemory();
    return viewer::runViewer(argc, argv, triangles_mesh::module);
}
