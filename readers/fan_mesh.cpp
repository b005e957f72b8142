// Mesh module of example_fan: turns every polygon into a fan of triangles while reading.
#include "readers/fan_mesh.h"

#include "readers/fan_reader.h"
#include "readers/immediate_draw.h"
#include "readers/obj_load.h"

namespace fan_mesh {

// The first triangle of each valid face line at its index, the triangles its fan adds after them.
struct MeshObject {
    TriangleMesh mesh;
    BoundingSphere bounds;  // around the positions as loaded
    LoadSummary summary;    // what the load read and will draw
    MeshObject* next;
    int id;
};

static Registry<MeshObject> registry;

static int meshLoad(const char* path) { return loadMeshObject(registry, path, readFanPass); }

// A mesh of positions only is not drawn in this stage. Leaves all state.
static void meshDraw(int id) {
    MeshObject* object = meshFind(registry, id);
    if (!object) return;
    DrawVariant variant = drawVariant(object->mesh.normals != nullptr, object->mesh.texcoords != nullptr);
    if (variant != VARIANT_POSITIONS) drawTriangles(object->mesh, variant);
}

// The framing key's bounds: the sphere around the positions as loaded.
static bool meshBounds(int id, float centre[3], float* radius) {
    return findMeshBounds(registry, id, centre, radius);
}

// The load's summary: the file's counts and the triangles that will be drawn; a mesh of positions
// only is not drawn in this stage.
static bool meshSummary(int id, LoadSummary* summary) {
    return findLoadSummaryWithoutPositionsAlone(registry, id, summary);
}

const MeshModule module = {
    meshLoad,   meshSetModeIgnored, meshLoadTexturesIgnored, meshDraw, meshSetLightPositionIgnored,
    meshBounds, meshSummary,
};

}  // namespace fan_mesh
