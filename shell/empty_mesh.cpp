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

// Leaves lighting off, for this and everything drawn after it, whether or not the id is known.
void meshDraw(int id) {
    glDisable(GL_LIGHTING);
    meshFind(registry, id);
}

// Nothing to convert, no textures and nothing that depends on the light: the shell's no-ops. The
// files are never read, so there are no bounds to frame either.
const MeshModule module = {meshLoad, meshSetModeIgnored,          meshLoadTexturesIgnored,
                           meshDraw, meshSetLightPositionIgnored, nullptr,
                           nullptr};

}  // namespace empty_mesh
