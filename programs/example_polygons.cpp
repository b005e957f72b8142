// example_polygons: the viewer shell with a mesh module that reads faces of any size in three corner forms
// and draws each as one polygon.
#include "core/process_memory.h"
#include "readers/polygons_mesh.h"
#include "shell/viewer.h"

// Freed memory stays with the process from the start, before anything large is allocated: the arrays
// a load frees then serve the first frame without fresh page faults.
int main(int argc, char** argv) {
    keepFreedMemory();
    return viewer::runViewer(argc, argv, polygons_mesh::module);
}
