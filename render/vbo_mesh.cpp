// Mesh module of example_vbo: adds buffer objects, the welded arrays of a mesh copied once into the
// GL's memory and drawn from there.
#include "render/vbo_mesh.h"

#include "readers/immediate_draw.h"
#include "readers/obj_load.h"
#include "readers/tokens_reader.h"
#include "render/buffer_objects.h"
#include "render/display_list.h"
#include "render/gl_entry_points.h"
#include "render/mode_keys.h"
#include "render/requested_mode.h"
#include "render/vertex_arrays.h"

namespace vbo_mesh {

static Registry<MeshObject> registry;

// The modes the keys can choose: vertex arrays and buffer objects, both after the extension's entry points
// are fetched.
static const StageModes STAGE_MODES = {RENDER_BUFFER_OBJECTS, true};

const MeshObject* findMeshObject(int id) { return meshFind(registry, id); }

static int meshLoad(const char* path) { return loadMeshObject(registry, path, readTokensPass); }

// Defined below, after the conversion: a display list is compiled from what it draws.
static void meshDraw(int id);

// Converts a mesh still in RENDER_IMMEDIATE, once and for good. A request for vertex arrays or buffer
// objects needs the buffer-object extension either way; only a mesh with both normals and texcoords
// goes into buffer objects, any other stays in vertex arrays. Modes other than 1, 2 and 3 change
// nothing.
static void convertMesh(MeshObject* object, int id, int renderMode) {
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

// The mode that the keys 0 to 3 chose for the meshes loaded next; -1 until one is pressed.
static int keyMode = -1;

// Converts as the shell asks, or as a key chose, and says which mode the mesh is drawn in.
static void meshSetMode(int id, int renderMode) {
    MeshObject* object = meshFind(registry, id);
    if (!object || object->renderMode != RENDER_IMMEDIATE) return;
    convertMesh(object, id, modeForLoad(keyMode, renderMode));
    sayDrawnAs(id, object->renderMode);
}

static void meshKeyPressed(unsigned char key) { chooseModeByKey(key, STAGE_MODES, &keyMode); }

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

const MeshModule module = {
    meshLoad,   meshSetMode,    meshLoadTexturesIgnored, meshDraw, meshSetLightPositionIgnored,
    meshBounds, meshKeyPressed,
};

}  // namespace vbo_mesh
