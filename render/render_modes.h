// The retained render modes of the later stages: a display list of the immediate drawing, welded
// client-side vertex arrays, and buffer objects holding the welded arrays in the GL's memory.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>

#include "readers/immediate_draw.h"
#include "render/weld.h"
#include "shell/mesh_interface.h"

// The render mode that meshSetMode's int argument asks for: only its low 8 bits count.
inline unsigned char requestedMode(int renderMode) { return static_cast<unsigned char>(renderMode & 0xff); }

// Compiles what drawImmediate(id) draws of mesh into a new display list, stored in *displayList, and
// frees mesh's arrays. False, with one "[ERROR] " line on standard error, no list kept and mesh as it
// was, when the GL gives no list name or runs out of memory compiling.
bool convertToDisplayList(void (*drawImmediate)(int id), int id, TriangleMesh* mesh, GLuint* displayList);

// The start of meshSetMode that every stage with render modes shares: it compiles the display list
// itself and hands back the mesh to weld. Record is the stage's MeshObject, with the fields mesh,
// displayList and renderMode. Finds the mesh with id; a mesh that is not in RENDER_IMMEDIATE any
// more is never converted again. A request for RENDER_DISPLAY_LIST compiles drawImmediate(id) into
// the mesh's display list here and returns null. A request for RENDER_VERTEX_ARRAYS or
// RENDER_BUFFER_OBJECTS returns the mesh, with that mode in *mode, for the stage to weld. Modes
// other than 1, 2 and 3 change nothing (null).
template <typename Record>
Record* compileListOrFindMeshToWeld(Registry<Record>& registry, int id, int renderMode,
                                    void (*drawImmediate)(int id), unsigned char* mode) {
    Record* object = meshFind(registry, id);
    if (!object || object->renderMode != RENDER_IMMEDIATE) return nullptr;
    *mode = requestedMode(renderMode);
    if (*mode == RENDER_DISPLAY_LIST) {
        if (convertToDisplayList(drawImmediate, id, &object->mesh, &object->displayList))
            object->renderMode = RENDER_DISPLAY_LIST;
        return nullptr;
    }
    return *mode == RENDER_VERTEX_ARRAYS || *mode == RENDER_BUFFER_OBJECTS ? object : nullptr;
}

// Draws object in the modes that every stage draws alike, as read and from its display list. False,
// drawing nothing, for the other modes.
template <typename Record>
bool drawReadOrListed(const Record& object) {
    switch (object.renderMode) {
        case RENDER_IMMEDIATE: drawTriangles(object.mesh); return true;
        case RENDER_DISPLAY_LIST: glCallList(object.displayList); return true;
        default: return false;
    }
}

// Welds mesh into *welded (weldMesh). False, with one "[ERROR] " line on standard error, when it
// cannot: mesh is then as it was and still drawable in immediate mode.
bool weldForVertexArrays(TriangleMesh* mesh, WeldedMesh* welded);

// Draws welded from client-side vertex arrays with one glDrawElements: positions always, normals and
// texcoords when welded has them. Needs no buffer bound to GL_ARRAY_BUFFER_ARB or
// GL_ELEMENT_ARRAY_BUFFER_ARB. Leaves the vertex, normal and texcoord arrays disabled.
void drawVertexArrays(const WeldedMesh& welded);

// The buffer objects of a welded mesh with normals and texcoords.
struct BufferObjects {
    // Blocks of V entries one after another: the positions from byte 0, the normals from
    // POSITION_BYTES·V (12·V), the texcoords from (POSITION_BYTES + NORMAL_BYTES)·V (24·V).
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;  // the indices, INDEX_BYTES each
};

// One block of a buffer's contents.
struct BufferBlock {
    const void* data;  // null: the bytes are reserved, not filled
    size_t bytes;
};

// Makes a buffer object for target holding the blockCount (at least 1) blocks one after another (one
// block: glBufferDataARB with its data; more: glBufferDataARB reserving their total, then
// glBufferSubDataARB per block), and leaves it bound to target. blocks is never null; debug builds
// assert that. Returns its name, or 0, printing nothing, when the GL ran out of memory for it (no
// buffer is left behind then). Needs loadExtensions.
GLuint makeBuffer(GLenum target, const BufferBlock* blocks, int blockCount, GLenum usage);

// One buffer object to make: its target, its contents, its usage, and where its name goes.
struct BufferRequest {
    GLenum target;
    const BufferBlock* blocks;
    int blockCount;
    GLenum usage;
    GLuint* name;
};

// The most buffers that one makeBuffers call makes.
constexpr int MAX_BUFFERS_PER_MESH = 4;

// Makes the count (at most MAX_BUFFERS_PER_MESH) buffers of requests in order with makeBuffer, storing each
// name, and leaves both buffer bindings at 0 (meshes drawn from client memory later need them there). Every
// request's blocks and name are set; debug builds assert that and the count. False, printing nothing, when
// the GL runs out of memory for one of them: those made before it are deleted again and every name is left
// as it was.
bool makeBuffers(const BufferRequest* requests, int count);

// Uploads welded, which must have normals and texcoords, into *buffers with the usage
// GL_STATIC_DRAW_ARB. Leaves both buffer bindings at 0. False, with one "[ERROR] " line on standard
// error and no buffer left behind, when the GL runs out of memory; welded is not changed either way.
bool uploadBufferObjects(const WeldedMesh& welded, BufferObjects* buffers);

// A byte offset into the bound buffer, in the pointer argument that the array calls take.
inline const void* bufferOffset(size_t bytes) { return reinterpret_cast<const void*>(uintptr_t(bytes)); }

// Draws vertexCount vertices and indexCount indices from buffers with one glDrawElements. Leaves the
// vertex, normal and texcoord arrays disabled and both buffer bindings at 0.
void drawBufferObjects(const BufferObjects& buffers, uint32_t vertexCount, uint32_t indexCount);
