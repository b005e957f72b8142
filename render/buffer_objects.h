// Mode 3 of example_vbo, kept by the tangent stages: the welded arrays of a mesh copied once into
// buffer objects in the GL's own memory, and drawn from there.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstdint>

#include "render/weld.h"

// The buffer objects of a welded mesh with normals and texcoords; 0 while not made.
struct BufferObjects {
    // Blocks of V entries one after another: the positions from byte 0, the normals from
    // POSITION_BYTES·V (12·V), the texcoords from (POSITION_BYTES + NORMAL_BYTES)·V (24·V).
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;  // the indices, INDEX_BYTES each
};

// Uploads welded into *buffers with the usage GL_STATIC_DRAW_ARB: first the vertex buffer, then the
// index buffer. welded has every array (normals and texcoords included), and both names in *buffers are
// 0: a mesh is uploaded once. Leaves both buffer bindings at 0. False, with one "[ERROR] " line on
// standard error, no buffer left behind and *buffers as it was, when the GL runs out of memory; welded
// is not changed either way. Needs loadExtensions.
bool uploadBufferObjects(const WeldedMesh& welded, BufferObjects* buffers);

// A byte offset into the bound buffer, in the pointer argument that the array calls take.
inline const void* bufferOffset(size_t bytes) { return reinterpret_cast<const void*>(uintptr_t(bytes)); }

// Draws vertexCount vertices and indexCount indices (a multiple of 3, none without vertices) from
// buffers, both of whose names are set, with one glDrawElements. Leaves the vertex, normal and texcoord
// arrays disabled and both buffer bindings at 0. Needs loadExtensions.
void drawBufferObjects(const BufferObjects& buffers, uint32_t vertexCount, uint32_t indexCount);

// --- When the GL runs out of memory, and uploads of later stages. ---------------------------------------

// Whether the GL has run out of memory since the last look; reads away every error it has recorded.
bool glRanOutOfMemory();

// Undoes an upload that ran out of memory: leaves both buffer bindings at 0, deletes the buffers
// first, second and third that were made (a 0 stands for one that was not), and says on standard error
// in one line "[ERROR] Cannot put the mesh into buffer objects: the GL ran out of memory. It is drawn
// from <drawnFrom>." drawnFrom is never null. Returns false, the failed upload's answer. Needs
// loadExtensions.
bool abandonUpload(const char* drawnFrom, GLuint first, GLuint second = 0, GLuint third = 0);

// One block of a buffer's contents.
struct BufferBlock {
    const void* data;  // null: the bytes are reserved, not filled
    size_t bytes;
};

// Makes a buffer object for target holding the blockCount (at least 1) blocks one after another (one
// block: glBufferDataARB with its data; more: glBufferDataARB reserving their total, then
// glBufferSubDataARB per block), and leaves it bound to target. blocks is never null; debug builds
// assert that. Returns its name, or 0, printing nothing, when the GL ran out of memory for it (no
// buffer is left behind then, and none bound to target). Needs loadExtensions.
GLuint makeBuffer(GLenum target, const BufferBlock* blocks, int blockCount, GLenum usage);
