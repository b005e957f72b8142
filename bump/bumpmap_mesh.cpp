// Mesh module of example_bumpmap: adds two textures per mesh and the bump-mapped pass, a dot product
// of a normal map with per-vertex light directions, times a base texture.
#include "bump/bumpmap_mesh.h"

#include "bump/tangent_conversion.h"
#include "bump/tga.h"
#include "readers/immediate_draw.h"
#include "readers/obj_load.h"
#include "readers/tokens_reader.h"
#include "render/display_list.h"
#include "render/requested_mode.h"
#include "render/vertex_arrays.h"

namespace bumpmap_mesh {

static Registry<MeshObject> registry;

const MeshObject* findMeshObject(int id) { return meshFind(registry, id); }

static int meshLoad(const char* path) { return loadMeshObject(registry, path, readTokensPass); }

// Defined below, after the conversion: a display list is compiled from what it draws.
static void meshDraw(int id);

// Converts a mesh still in RENDER_IMMEDIATE, once and for good: 1 into a display list; 2 and 3 weld
// it and compute its frames, and 3 then uploads it into its three buffer objects. Modes other than
// 1, 2 and 3 change nothing.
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
    if (!weldWithTangentFrames(&object->mesh, &object->welded, true, &object->frames)) return;
    object->renderMode = RENDER_VERTEX_ARRAYS;
    if (mode != RENDER_BUFFER_OBJECTS || !object->frames.tangents) return;
    if (!uploadBumpBuffers(object->welded, object->frames.lightColors, &object->buffers)) return;
    object->renderMode = RENDER_BUFFER_OBJECTS;
}

// Whether the run has said that it cannot open the bump file, and the base file: every mesh asks for
// the same two, and once is enough.
static bool bumpFileMissingSaid = false;
static bool baseFileMissingSaid = false;

// loadTexture; the first time in a run that the file cannot be opened, one line says so, with the
// folder it was looked for in, since a relative name is looked for in the working folder.
static void loadTextureSayingOnce(const char* path, GLuint* texture, bool* missingSaid) {
    char cannotOpen[256];
    if (loadTexture(path, texture, cannotOpen, sizeof cannotOpen) || *missingSaid) return;
    *missingSaid = true;
    reportTgaCannotOpen(path, cannotOpen);
}

// Gives the mesh its bump texture (the first file) and its base texture (the second). A file that
// cannot be read leaves its texture as it was.
static void meshLoadTextures(int id, const char* bumpPath, const char* basePath) {
    MeshObject* object = meshFind(registry, id);
    if (!object) return;
    loadTextureSayingOnce(bumpPath, &object->bumpTexture, &bumpFileMissingSaid);
    loadTextureSayingOnce(basePath, &object->baseTexture, &baseFileMissingSaid);
}

// Leaves what drawBumpMapped leaves: texturing and every client array off, unit 0 active, both
// buffer bindings at 0, lighting on.
static void meshDraw(int id) {
    MeshObject* object = meshFind(registry, id);
    if (!object || drawAsReadOrFromDisplayList(object->renderMode, object->mesh, object->displayList)) return;
    switch (object->renderMode) {
        case RENDER_VERTEX_ARRAYS: drawVertexArrays(object->welded); break;
        case RENDER_BUFFER_OBJECTS:
            drawBumpMapped(object->buffers, object->welded.vertexCount, object->welded.indexCount,
                           object->bumpTexture, object->baseTexture,
                           object->lightColorsChanged ? object->frames.lightColors : nullptr);
            object->lightColorsChanged = false;
            break;
    }
}

// Recomputes the light colours of every mesh that has frames. The frames themselves depend only on
// the welded positions, texcoords and indices, which never change, so they are not computed again.
static void meshSetLightPosition(float x, float y, float z) {
    const float light[3] = {x, y, z};
    for (MeshObject* object = registry.objectList; object; object = object->next) {
        const TangentFrames& frames = object->frames;
        if (!frames.lightColors) continue;
        const WeldedMesh& welded = object->welded;
        computeLightColors(welded.positions, welded.normals, frames.tangents, frames.binormals,
                           welded.vertexCount, light, frames.lightColors);
        object->lightColorsChanged = true;
    }
}

// The framing key's bounds: the sphere around the positions as loaded.
static bool meshBounds(int id, float centre[3], float* radius) {
    return findMeshBounds(registry, id, centre, radius);
}

// The load's summary: the file's counts and the triangles that will be drawn.
static bool meshSummary(int id, LoadSummary* summary) { return findLoadSummary(registry, id, summary); }

const MeshModule module = {
    meshLoad, meshSetMode, meshLoadTextures, meshDraw, meshSetLightPosition, meshBounds, meshSummary,
};

}  // namespace bumpmap_mesh
