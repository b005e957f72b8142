// example_fan: the viewer shell with a mesh module that turns every polygon into a fan of triangles while
// reading.
#include "readers/fan_mesh.h"
#include "shell/viewer.h"

int main(int argc, char** argv) { return viewer::runViewer(argc, argv, fan_mesh::module); }
