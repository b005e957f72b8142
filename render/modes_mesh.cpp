// Mesh module of example_modes: adds the render mode, converting a mesh once into a display list or
// into welded vertex arrays drawn with one glDrawElements.
#include "render/modes_mesh.h"

#include "readers/immediate_draw.h"
#include "readers/obj_load.h"
#include "readers/tokens_reader.h"
#include "render/display_list.h"
#include "render/requested_mode.h"
#include "render/vertex_arrays.h"

namespace modes_mesh {

static Registry<MeshObject> registry;

const MeshObject* findMeshObject(int id) { return meshFind(registry, id); }

static int meshLoad(const char* path) { return loadMeshObject(registry, path, readTokensPass); }

// Defined below, after the conversion: a display list is compiled from what it draws.
static void meshDraw(int id);

// Converts a mesh still in RENDER_IMMEDIATE, once and for good. This stage has no buffer objects: a
// request for them welds into vertex arrays. Modes other than 1, 2 and 3 change nothing.
static void meshSetMode(int id, int renderMode) {
    MeshObject* object = meshFind(registry, id);
    if (!object || object->renderMode != RENDER_IMMEDIATE) return;
    switch (requestedMode(renderMode)) {
        case RENDER_DISPLAY_LIST:
            if (convertToDisplayList(meshDraw, id, &object->mesh, &object->displayList))
                object->renderMode = RENDER_DISPLAY_LIST;
            break;
        case RENDER_VERTEX_ARRAYS:
        case RENDER_BUFFER_OBJECTS:
            if (weldForVertexArrays(&object->mesh, &object->welded))
                object->renderMode = RENDER_VERTEX_ARRAYS;
            break;
    }
}

// Leaves all state as it found it.
static void meshDraw(int id) {
    MeshObject* object = meshFind(registry, id);
    if (!object || drawAsReadOrFromDisplayList(object->renderMode, object->mesh, object->displayList)) return;
    if (object->renderMode == RENDER_VERTEX_ARRAYS) drawVertexArrays(object->welded);
}

// The framing key's bounds: the sphere around the positions as loaded.
static bool meshBounds(int id, float centre[3], float* radius) {
    return findMeshBounds(registry, id, centre, radius);
}

// The load's summary: the file's counts and the triangles that will be drawn.
static bool meshSummary(int id, LoadSummary* summary) { return findLoadSummary(registry, id, summary); }

const MeshModule module = {
    meshLoad,   meshSetMode, meshLoadTexturesIgnored, meshDraw, meshSetLightPositionIgnored,
    meshBounds, meshSummary,
};

}  // namespace modes_mesh
