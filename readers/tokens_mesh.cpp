// Mesh module of example_tokens: reads every corner form with one tolerant token parser; four drawing
// variants.
#include "readers/tokens_mesh.h"

#include "readers/immediate_draw.h"
#include "readers/obj_load.h"
#include "readers/tokens_reader.h"

namespace tokens_mesh {

// As in example_fan, but a corner may give a position alone, or with a texcoord, a normal or both.
struct MeshObject {
    TriangleMesh mesh;
    MeshObject* next;
    int id;
};

static Registry<MeshObject> registry;

static int meshLoad(const char* path) { return loadMeshObject(registry, path, readTokensPass); }

// Without normals GL lights the mesh with the current normal. Leaves all state.
static void meshDraw(int id) {
    MeshObject* object = meshFind(registry, id);
    if (!object) return;
    drawTriangles(object->mesh);
}

const MeshModule module = {meshLoad, meshSetModeIgnored, meshLoadTexturesIgnored, meshDraw,
                           meshSetLightPositionIgnored};

}  // namespace tokens_mesh
