// example_modes: the viewer shell with a mesh module that draws each mesh as a display list or from
// welded vertex arrays.
#include "core/process_memory.h"
#include "render/modes_mesh.h"
#include "shell/viewer.h"

// Freed memory stays with the process from the start, before anything large is allocated: the arrays
// a load frees then serve the first frame without fresh page faults.
int main(int argc, char** argv) {
    keepFreedMemory();
    return viewer::runViewer(argc, argv, modes_mesh::module);
}
