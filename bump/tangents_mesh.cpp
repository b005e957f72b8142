// Mesh module of example_tangents: adds per-vertex normals and tangent frames, computed after welding
// and drawn over the mesh as red (tangent), green (normal) and blue (binormal) lines.
#include "bump/tangents_mesh.h"

#include <GL/gl.h>

#include <cstdlib>

#include "bump/frame_display.h"
#include "bump/tangent_conversion.h"
#include "readers/immediate_draw.h"
#include "readers/obj_load.h"
#include "readers/tokens_reader.h"
#include "render/buffer_objects.h"
#include "render/display_list.h"
#include "render/requested_mode.h"
#include "render/vertex_arrays.h"

namespace tangents_mesh {

static Registry<MeshObject> registry;

const MeshObject* findMeshObject(int id) { return meshFind(registry, id); }

static int meshLoad(const char* path) { return loadMeshObject(registry, path, readTokensPass); }

// Defined below, after the conversion: a display list is compiled from what it draws.
static void meshDraw(int id);

// Converts a mesh still in RENDER_IMMEDIATE, once and for good: 1 into a display list; 2 and 3 weld
// it and compute its frames, and 3 then uploads it into buffer objects. Modes other than 1, 2 and 3
// change nothing.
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
    WeldedMesh& welded = object->welded;
    if (!weldWithTangentFrames(&object->mesh, &welded, false, &object->frames)) return;
    object->renderMode = RENDER_VERTEX_ARRAYS;
    if (mode != RENDER_BUFFER_OBJECTS || !object->frames.tangents) return;
    if (!uploadBufferObjects(welded, &object->buffers)) return;
    object->renderMode = RENDER_BUFFER_OBJECTS;
    // The frame lines need positions, normals and frames; the rest lives on in the buffers only.
    free(welded.texcoords);
    free(welded.indices);
    welded.texcoords = nullptr;
    welded.indices = nullptr;
}

static void drawFrames(const MeshObject& object) {
    if (!object.frames.tangents) return;
    drawTangentFrames(object.welded.positions, object.welded.normals, object.frames.tangents,
                      object.frames.binormals, object.welded.vertexCount);
}

// The frame lines start on the surface and the binormals lie in it, so a line and the faces under it
// have the same depths: the faces are pushed a little back while they are drawn, so that every line on
// a visible face passes the depth test. The offset is twice the slope of the face plus two steps of
// the depth buffer: less leaves lines hidden on faces that turn slightly away from the viewer, and
// which ones depends on the depth buffer the window system gives.
static void startFacesUnderLines() {
    glPolygonOffset(2.0f, 2.0f);
    glEnable(GL_POLYGON_OFFSET_FILL);
}

static void endFacesUnderLines() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, 0.0f);
}

// Leaves both buffer bindings at 0, every client array disabled, the polygon offset off and, after
// frame lines, the current colour blue.
static void meshDraw(int id) {
    MeshObject* object = meshFind(registry, id);
    if (!object || drawAsReadOrFromDisplayList(object->renderMode, object->mesh, object->displayList)) return;
    switch (object->renderMode) {
        case RENDER_VERTEX_ARRAYS:
            startFacesUnderLines();
            drawVertexArrays(object->welded);
            endFacesUnderLines();
            drawFrames(*object);
            break;
        case RENDER_BUFFER_OBJECTS:
            startFacesUnderLines();
            drawBufferObjects(object->buffers, object->welded.vertexCount, object->welded.indexCount);
            endFacesUnderLines();
            drawFrames(*object);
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

}  // namespace tangents_mesh
