// example_shell: the viewer shell with a mesh module that registers objects and draws nothing.
#include "core/process_memory.h"
#include "shell/empty_mesh.h"
#include "shell/viewer.h"

// Freed memory stays with the process from the start, before anything large is allocated: the arrays
// a load frees then serve the first frame without fresh page faults.
int main(int argc, char** argv) {
    keepFreedMemory();
    return viewer::runViewer(argc, argv, empty_mesh::module);
}
