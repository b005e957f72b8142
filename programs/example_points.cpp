// example_points: the viewer shell with a mesh module that reads the position lines of an OBJ file and draws
// them as unlit points.
#include "core/process_memory.h"
#include "readers/points_mesh.h"
#include "shell/viewer.h"

// Freed memory stays with the process from the start, before anything large is allocated: the arrays
// a load frees then serve the first frame without fresh page faults.
int main(int argc, char** argv) {
    keepFreedMemory();
    return viewer::runViewer(argc, argv, points_mesh::module);
}
