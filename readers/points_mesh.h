// Mesh module of example_points: reads the position lines of an OBJ file and draws them as unlit points.
#pragma once

#include "shell/mesh_interface.h"

namespace points_mesh {

extern const MeshModule module;

}  // namespace points_mesh
