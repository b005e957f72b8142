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
    BoundingSphere bounds;  // around the positions as loaded
    LoadSummary summary;    // what the load read and will draw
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

// The framing key's bounds: the sphere around the positions as loaded.
static bool meshBounds(int id, float centre[3], float* radius) {
    return findMeshBounds(registry, id, centre, radius);
}

// The load's summary: the file's counts and the triangles that will be drawn.
static bool meshSummary(int id, LoadSummary* summary) { return findLoadSummary(registry, id, summary); }

const MeshModule module = {
    meshLoad,   meshSetModeIgnored, meshLoadTexturesIgnored, meshDraw, meshSetLightPositionIgnored,
    meshBounds, meshSummary,
};

}  // namespace tokens_mesh
