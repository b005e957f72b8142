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

const MeshModule module = {
    meshLoad, meshSetModeIgnored, meshLoadTexturesIgnored, meshDraw, meshSetLightPositionIgnored, meshBounds,
    nullptr,
};

}  // namespace points_mesh
