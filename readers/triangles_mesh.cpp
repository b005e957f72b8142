// Mesh module of example_triangles: reads triangles written with position, texcoord and normal at every
// corner and draws them lit.
#include "readers/triangles_mesh.h"

#include "readers/immediate_draw.h"
#include "readers/obj_load.h"
#include "readers/triangles_reader.h"

namespace triangles_mesh {

// Every stored triangle names a position, a texcoord and a normal at each corner.
struct MeshObject {
    TriangleMesh mesh;
    BoundingSphere bounds;  // around the positions as loaded
    LoadSummary summary;    // what the load read and will draw
    int id;
    MeshObject* next;
};

static Registry<MeshObject> registry;

static int meshLoad(const char* path) { return loadMeshObject(registry, path, readTrianglesPass); }

// Lit by the shell's light; texturing is off, so the texcoords have no visible effect. Leaves all state.
static void meshDraw(int id) {
    if (MeshObject* object = meshFind(registry, id)) drawTriangles(object->mesh, VARIANT_FULL);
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

}  // namespace triangles_mesh
