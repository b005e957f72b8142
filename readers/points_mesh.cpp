// Mesh module of example_points: reads the position lines of an OBJ file and draws them as unlit points.
#include "readers/points_mesh.h"

#include <GL/gl.h>

#include "readers/immediate_draw.h"
#include "readers/obj_load.h"
#include "readers/points_reader.h"

namespace points_mesh {

// mesh holds positions only.
struct MeshObject {
    TriangleMesh mesh;
    BoundingSphere bounds;  // around the positions as loaded
    LoadSummary summary;    // what the load read and will draw
    int id;
    MeshObject* next;
};

static Registry<MeshObject> registry;

static int meshLoad(const char* path) { return loadMeshObject(registry, path, readPointsPass); }

// Leaves lighting off, for this and everything drawn after it, whether or not the id is known.
static void meshDraw(int id) {
    glDisable(GL_LIGHTING);
    if (MeshObject* object = meshFind(registry, id)) drawPoints(object->mesh);
}

// The framing key's bounds: the sphere around the positions as loaded.
static bool meshBounds(int id, float centre[3], float* radius) {
    return findMeshBounds(registry, id, centre, radius);
}

// The load's summary: the file's counts and every position read, drawn as a point.
static bool meshSummary(int id, LoadSummary* summary) {
    const MeshObject* object = meshFind(registry, id);
    if (!object) return false;
    *summary = object->summary;
    summary->drawnCount = object->mesh.positionCount;
    summary->drawnUnit = "points";
    summary->nothingDrawnBecause = summary->drawnCount ? nullptr : "no positions";
    return true;
}

const MeshModule module = {
    meshLoad,   meshSetModeIgnored, meshLoadTexturesIgnored, meshDraw, meshSetLightPositionIgnored,
    meshBounds, meshSummary,
};

}  // namespace points_mesh
