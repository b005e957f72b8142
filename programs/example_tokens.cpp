// example_tokens: the viewer shell with a mesh module that reads every corner form with one tolerant token
// parser.
#include "readers/tokens_mesh.h"
#include "shell/viewer.h"

int main(int argc, char** argv) { return viewer::runViewer(argc, argv, tokens_mesh::module); }
