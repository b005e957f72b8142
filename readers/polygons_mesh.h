// Mesh module of example_polygons: reads faces of any size in three corner forms and draws each as one
// polygon.
#pragma once

#include "shell/mesh_interface.h"

namespace polygons_mesh {

extern const MeshModule module;

}  // namespace polygons_mesh
