// example_bumpmap: the viewer shell with a mesh module that draws every mesh bump-mapped with the
// textures bump.tga and base.tga of the working directory, lit by the movable light.
#include "bump/bumpmap_mesh.h"
#include "shell/viewer.h"

int main(int argc, char** argv) { return viewer::runViewer(argc, argv, bumpmap_mesh::module); }
