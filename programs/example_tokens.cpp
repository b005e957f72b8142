// example_tokens: the viewer shell with a mesh module that reads every corner form with one tolerant token
// parser.
#include "core/process_memory.h"
#include "readers/tokens_mesh.h"
#include "shell/viewer.h"

// Freed memory stays with the process from the start, before anything large is allocated: the arrays
// a load frees then serve the first frame without fresh page faults.
int main(int argc, char** argv) {
    keepFreedMemory();
    return viewer::runViewer(argc, argv, tokens_mesh::module);
}
