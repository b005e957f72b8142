// Mesh module of example_tokens: reads every corner form with one tolerant token parser; four drawing
// variants.
#pragma once

#include "shell/mesh_interface.h"

namespace tokens_mesh {

extern const MeshModule module;

}  // namespace tokens_mesh
