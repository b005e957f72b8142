// example_vbo: the viewer shell with a mesh module that draws meshes with normals and texcoords from
// buffer objects.
#include "render/vbo_mesh.h"
#include "shell/viewer.h"

int main(int argc, char** argv) { return viewer::runViewer(argc, argv, vbo_mesh::module); }
