// Mesh module of example_vbo: adds buffer objects, the welded arrays of a mesh copied once into the
// GL's memory and drawn from there.
#include "render/vbo_mesh.h"

#include "readers/immediate_draw.h"
#include "readers/obj_load.h"
#include "readers/tokens_reader.h"
#include "render/buffer_objects.h"
#include "render/display_list.h"
#include "render/gl_entry_points.h"
#include "render/requested_mode.h"
#include "render/vertex_arrays.h"

namespace vbo_mesh {

static Registry<MeshObject> registry;

const MeshObject* findMeshObject(int id) { return meshFind(registry, id); }

static int meshLoad(const char* path) { return loadMeshObject(registry, path, readTokensPass); }

// Defined below, after the conversion: a display list is compiled from what it draws.
static void meshDraw(int id);

// Converts a mesh still in RENDER_IMMEDIATE, once and for good. A request for vertex arrays or buffer
// objects needs the buffer-object extension either way; only a mesh with both normals and texcoords
// goes into buffer objects, any other stays in vertex arrays. Modes other than 1, 2 and 3 change
// nothing.
static void meshSetMode(int id, int renderMode) {
    MeshObject* object = meshFind(registry, id);
    if (!object || object->renderMode != RENDER_IMMEDIATE) return;
    const unsigned char mode = requestedMode(renderMode);
    if (mode == RENDER_DISPLAY_LIST) {
        if (convertToDisplayList(meshDraw, id, &object->mesh, &object->displayList))
            object->renderMode = RENDER_DISPLAY_LIST;
        return;
    }
    if (mode != RENDER_VERTEX_ARRAYS && mode != RENDER_BUFFER_OBJECTS) return;
    loadExtensions(EXTENSIONS_BUFFER_OBJECTS);
    if (!weldForVertexArrays(&object->mesh, &object->welded)) return;
    object->renderMode = RENDER_VERTEX_ARRAYS;
    WeldedMesh& welded = object->welded;
    if (mode != RENDER_BUFFER_OBJECTS || !welded.normals || !welded.texcoords) return;
    if (!uploadBufferObjects(welded, &object->buffers)) return;
    object->renderMode = RENDER_BUFFER_OBJECTS;
    freeWeldedArrays(&welded);
}

// Leaves all state as it found it, both buffer bindings at 0 included.
static void meshDraw(int id) {
    MeshObject* object = meshFind(registry, id);
    if (!object || drawAsReadOrFromDisplayList(object->renderMode, object->mesh, object->displayList)) return;
    switch (object->renderMode) {
        case RENDER_VERTEX_ARRAYS: drawVertexArrays(object->welded); break;
        case RENDER_BUFFER_OBJECTS:
            drawBufferObjects(object->buffers, object->welded.vertexCount, object->welded.indexCount);
            break;
    }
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

}  // namespace vbo_mesh
