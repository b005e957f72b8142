// Textures and the bump-mapped pass of example_bumpmap: a dot-product bump map on texture unit 0
// fed with per-vertex light colours, times a base texture on unit 1, from three buffer objects.
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "bump/tangent_frames.h"
#include "render/weld.h"

// Makes a 2D texture of width × height pixels of components bytes each (1 or 8: GL_ALPHA, 3 or 24:
// GL_RGB, 4 or 32: GL_RGBA; the count may be given in bytes or in bits), linear filtering, repeating
// both ways, no mipmaps, and leaves it bound on the active unit with the unpack alignment at 1.
// Returns its name, or 0: for any other count after printing "Unsupported mode\n" on standard output,
// and with one "[ERROR] " line there when the GL refuses the image (too large, no memory).
GLuint createTexture(const unsigned char* pixels, int width, int height, int components);

// readTga of path, then createTexture of what it read into *texture. A file that readTga cannot
// read (with its message, or silently when it cannot be opened) leaves *texture as it was; an image
// that createTexture refuses sets it to 0. False when the file cannot be opened, with the system's
// reason in cannotOpen (cannotOpenSize bytes).
bool loadTexture(const char* path, GLuint* texture, char* cannotOpen, size_t cannotOpenSize);

// The three buffer objects of a bump-mapped mesh.
struct BumpBuffers {
    // Blocks of V entries one after another: the positions from byte 0, the normals from
    // POSITION_BYTES·V (12·V), the light colours (3 floats each) from (POSITION_BYTES + NORMAL_BYTES)·V
    // (24·V).
    GLuint vertexBuffer = 0;
    GLuint texcoordBuffer = 0;  // the texcoords, TEXCOORD_BYTES each
    GLuint indexBuffer = 0;     // the indices, INDEX_BYTES each
};

// Uploads welded and its V lightColors into *buffers, made in the order texcoord buffer, index buffer,
// vertex buffer: the vertex and texcoord buffers GL_STATIC_DRAW_ARB, the index buffer
// GL_DYNAMIC_DRAW_ARB. welded has every array (normals and texcoords included), lightColors is never
// null, and every name in *buffers is 0: a mesh is uploaded once. Leaves both buffer bindings at 0.
// False, with one "[ERROR] " line on standard error, no buffer left behind and *buffers as it was, when
// the GL runs out of memory. Needs loadExtensions.
bool uploadBumpBuffers(const WeldedMesh& welded, const float* lightColors, BumpBuffers* buffers);

// Draws vertexCount vertices and indexCount indices (a multiple of 3, none without vertices) from
// buffers, every name of which is set, in one pass: unit 0 takes 4·((b − ½)·(c − ½)) of the bump texel
// b and the vertex's light colour c, clamped to 0..1, unit 1 multiplies that by the base texel. With
// lightColors set, it first replaces the light-colour block of the vertex buffer by those V × 3 floats;
// null leaves the buffer as it is. Lighting is off during the pass (it would keep the light colours
// from the combiner) and on afterwards. Leaves texturing and every client array disabled on both
// units, unit 0 active and client-active, and both buffer bindings at 0.
void drawBumpMapped(const BumpBuffers& buffers, uint32_t vertexCount, uint32_t indexCount, GLuint bumpTexture,
                    GLuint baseTexture, const float* lightColors);
