// example_triangles: the viewer shell with a mesh module that reads triangles with position, texcoord and
// normal at every corner and draws them lit.
#include "readers/triangles_mesh.h"
#include "shell/viewer.h"

int main(int argc, char** argv) { return viewer::runViewer(argc, argv, triangles_mesh::module); }
