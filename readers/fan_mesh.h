// Mesh module of example_fan: turns every polygon into a fan of triangles while reading.
#pragma once

#include "shell/mesh_interface.h"

namespace fan_mesh {

extern const MeshModule module;

}  // namespace fan_mesh
