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

// The load's summary: the file is never read, so there is nothing to count or to draw.
static bool meshSummary(int id, LoadSummary* summary) {
    if (!meshFind(registry, id)) return false;
    *summary = LoadSummary{};
    return true;
}

// Nothing to convert, no textures and nothing that depends on the light: the shell's no-ops. The
// files are never read, so there are no bounds to frame either.
const MeshModule module = {meshLoad,   meshSetModeIgnored,          meshLoadTexturesIgnored,
                           meshDraw,   meshSetLightPositionIgnored, nullptr,
                           meshSummary};

}  // namespace empty_mesh
