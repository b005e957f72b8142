// Mesh module of example_shell: registers an object per chosen file and draws nothing.
#include "shell/empty_mesh.h"

#include <GL/gl.h>

namespace empty_mesh {

Registry<MeshObject> registry;

// The file is never opened: every chosen name registers an object.
int meshLoad(const char*) {
    MeshObject* object = meshCreate(registry);
    return object ? object->id : 0;
}

void meshSetMode(int, int) {}

void meshLoadTextures(int, const char*, const char*) {}

// Leaves lighting off, for this and everything drawn after it, whether or not the id is known.
void meshDraw(int id) {
    glDisable(GL_LIGHTING);
    meshFind(registry, id);
}

void meshSetLightPosition(float, float, float) {}

const MeshModule module = {meshLoad, meshSetMode, meshLoadTextures, meshDraw, meshSetLightPosition};

}  // namespace empty_mesh
