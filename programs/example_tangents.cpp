// example_tangents: the viewer shell with a mesh module that computes per-vertex tangent frames and
// shows them as red, green and blue lines.
#include "bump/tangents_mesh.h"
#include "core/process_memory.h"
#include "shell/viewer.h"

// Freed memory stays with the process from the start, before anything large is allocated: the arrays
// a load frees then serve the first frame without fresh page faults.
int main(int argc, char** argv) {
    keepFreedMemory();
    return viewer::runViewer(argc, argv, tangents_mesh::module);
}
