// example_bumpmap: the viewer shell with a mesh module that draws every mesh bump-mapped with the
// textures bump.tga and base.tga of the working directory, lit by the movable light.
#include "bump/bumpmap_mesh.h"
#include "core/process_memory.h"
#include "shell/viewer.h"

// Freed memory stays with the process from the start, before anything large is allocated: the arrays
// a load frees then serve the first frame without fresh page faults.
int main(int argc, char** argv) {
    keepFreedMemory();
    return viewer::runViewer(argc, argv, bumpmap_mesh::module);
}
