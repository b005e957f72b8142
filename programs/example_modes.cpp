// example_modes: the viewer shell with a mesh module that draws each mesh as a display list or from
// welded vertex arrays.
#include "render/modes_mesh.h"
#include "shell/viewer.h"

int main(int argc, char** argv) { return viewer::runViewer(argc, argv, modes_mesh::module); }
