// Mesh module of example_shell: registers an object per chosen file and draws nothing.
#pragma once

#include "shell/mesh_interface.h"

namespace empty_mesh {

struct MeshObject {
    int id;
    MeshObject* next;
};

extern Registry<MeshObject> registry;
extern const MeshModule module;

int meshLoad(const char* path);
void meshDraw(int id);

}  // namespace empty_mesh
