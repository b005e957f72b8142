// Mesh module of example_polygons: reads faces of any size in three corner forms and draws each as one
// polygon.
#include "readers/polygons_mesh.h"

#include "readers/immediate_draw.h"
#include "readers/obj_load.h"
#include "readers/polygons_reader.h"

namespace polygons_mesh {

// One PolygonFace per valid face line; normals and texcoords exist only when the file has them.
struct MeshObject {
    PolygonMesh mesh;
    BoundingSphere bounds;  // around the positions as loaded
    LoadSummary summary;    // what the load read and will draw
    MeshObject* next;
    int id;
};

static Registry<MeshObject> registry;

static int meshLoad(const char* path) { return loadMeshObject(registry, path, readPolygonsPass); }

// A mesh of positions only is not drawn in this stage. Leaves all state.
static void meshDraw(int id) {
    MeshObject* object = meshFind(registry, id);
    if (!object) return;
    DrawVariant variant = drawVariant(object->mesh.normals != nullptr, object->mesh.texcoords != nullptr);
    if (variant != VARIANT_POSITIONS) drawPolygons(object->mesh, variant);
}

// The framing key's bounds: the sphere around the positions as loaded.
static bool meshBounds(int id, float centre[3], float* radius) {
    return findMeshBounds(registry, id, centre, radius);
}

// The load's summary: the file's counts and the polygons that will be drawn; a mesh of positions
// only is not drawn in this stage.
static bool meshSummary(int id, LoadSummary* summary) {
    return findLoadSummaryWithoutPositionsAlone(registry, id, summary);
}

const MeshModule module = {
    meshLoad,   meshSetModeIgnored, meshLoadTexturesIgnored, meshDraw, meshSetLightPositionIgnored,
    meshBounds, meshSummary,
};

}  // namespace polygons_mesh
