// Mesh module of example_triangles: reads triangles written with position, texcoord and normal at every
// corner and draws them lit.
#pragma once

#include "shell/mesh_interface.h"

namespace triangles_mesh {

extern const MeshModule module;

}  // namespace triangles_mesh
