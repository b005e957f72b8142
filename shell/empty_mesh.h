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
void meshSetMode(int id, int renderMode);
void meshLoadTextures(int id, const char* bumpPath, const char* basePath);
void meshDraw(int id);
void meshSetLightPosition(float x, float y, float z);

}  // namespace empty_mesh
