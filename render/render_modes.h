// The retained render modes of the later stages: a display list of the immediate drawing, welded
// client-side vertex arrays, and buffer objects holding the welded arrays in the GL's memory.
#pragma once

#include <GL/gl.h>

#include "render/weld.h"

// The render mode that meshSetMode's int argument asks for: only its low 8 bits count.
inline unsigned char requestedMode(int renderMode) { return static_cast<unsigned char>(renderMode & 0xff); }

// Compiles what drawImmediate(id) draws of mesh into a new display list, stored in *displayList, and
// frees mesh's arrays. False, with one "[ERROR] " line, no list kept and mesh as it was, when the GL
// gives no list name or runs out of memory compiling.
bool convertToDisplayList(void (*drawImmediate)(int id), int id, TriangleMesh* mesh, GLuint* displayList);

// Welds mesh into *welded (weldMesh). False, with one "[ERROR] " line, when it cannot: mesh is then
// as it was and still drawable in immediate mode.
bool weldForVertexArrays(TriangleMesh* mesh, WeldedMesh* welded);

// Draws welded from client-side vertex arrays with one glDrawElements: positions always, normals and
// texcoords when welded has them. Needs no buffer bound to GL_ARRAY_BUFFER_ARB or
// GL_ELEMENT_ARRAY_BUFFER_ARB. Leaves the vertex, normal and texcoord arrays disabled.
void drawVertexArrays(const WeldedMesh& welded);

// The buffer objects of a welded mesh with normals and texcoords.
struct BufferObjects {
    GLuint vertexBuffer = 0;  // positions at 0, normals at 12·V, texcoords at 24·V bytes
    GLuint indexBuffer = 0;   // the indices
};

// One block of a buffer's contents.
struct BufferBlock {
    const void* data;
    size_t bytes;
};

// Makes a buffer object for target holding the blocks one after another (one block: glBufferDataARB
// with its data; more: glBufferDataARB reserving their total, then glBufferSubDataARB per block),
// and leaves it bound to target. Returns its name, or 0 when the GL ran out of memory for it (no
// buffer is left behind then). Needs loadExtensions.
GLuint makeBuffer(GLenum target, const BufferBlock* blocks, int blockCount, GLenum usage);

// Uploads welded, which must have normals and texcoords, into *buffers with the usage
// GL_STATIC_DRAW_ARB. Leaves both buffer bindings at 0. False, with one "[ERROR] " line and no buffer
// left behind, when the GL runs out of memory; welded is not changed either way.
bool uploadBufferObjects(const WeldedMesh& welded, BufferObjects* buffers);

// Draws vertexCount vertices and indexCount indices from buffers with one glDrawElements. Leaves the
// vertex, normal and texcoord arrays disabled and both buffer bindings at 0.
void drawBufferObjects(const BufferObjects& buffers, uint32_t vertexCount, uint32_t indexCount);
