// example_points: the viewer shell with a mesh module that reads the position lines of an OBJ file and draws
// them as unlit points.
#include "readers/points_mesh.h"
#include "shell/viewer.h"

int main(int argc, char** argv) { return viewer::runViewer(argc, argv, points_mesh::module); }
