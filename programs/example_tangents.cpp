// example_tangents: the viewer shell with a mesh module that computes per-vertex tangent frames and
// shows them as red, green and blue lines.
#include "bump/tangents_mesh.h"
#include "shell/viewer.h"

int main(int argc, char** argv) { return viewer::runViewer(argc, argv, tangents_mesh::module); }
