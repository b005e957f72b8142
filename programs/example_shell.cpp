// example_shell: the viewer shell with a mesh module that registers objects and draws nothing.
#include "shell/empty_mesh.h"
#include "shell/viewer.h"

int main(int argc, char** argv) { return viewer::runViewer(argc, argv, empty_mesh::module); }
