// example_polygons: the viewer shell with a mesh module that reads faces of any size in three corner forms
// and draws each as one polygon.
#include "readers/polygons_mesh.h"
#include "shell/viewer.h"

int main(int argc, char** argv) { return viewer::runViewer(argc, argv, polygons_mesh::module); }
