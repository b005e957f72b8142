// The two-unit pass of example_bumpmap first (unit 0 the dot3 combiner of the bump texel and the
// vertex's light colour, unit 1 the base texture), then the buffers it draws from, then the texture
// objects.
#include "bump/bump_pass.h"

#include <GL/glext.h>

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bump/tga.h"
#include "render/buffer_objects.h"
#include "render/gl_entry_points.h"
#include "shell/gl_check.h"

// The bytes of one light colour: r, g, b.
constexpr size_t LIGHT_COLOR_BYTES = 3 * sizeof(float);

// The pass's steps for one texture unit, below it.
static void setUnit(GLenum unit, GLuint texture, GLenum function, GLenum source0, GLenum source1);
static void setTexcoords(GLenum unit);
static void switchUnitOff(GLenum unit);

void drawBumpMapped(const BumpBuffers& buffers, uint32_t vertexCount, uint32_t indexCount, GLuint bumpTexture,
                    GLuint baseTexture, const float* lightColors) {
    assert(buffers.vertexBuffer && buffers.texcoordBuffer && buffers.indexBuffer);
    assert(indexCount % 3 == 0 && (vertexCount > 0 || indexCount == 0));
    // The blocks of the vertex buffer, one after another: V positions, V normals, V light colours.
    const size_t normalsAt = POSITION_BYTES * vertexCount;
    const size_t lightColorsAt = normalsAt + NORMAL_BYTES * vertexCount;
    // With lighting on, the GL would take the primary colour from the material and the light and
    // ignore the light colours of the colour array.
    glDisable(GL_LIGHTING);
    setUnit(GL_TEXTURE0_ARB, bumpTexture, GL_DOT3_RGB_EXT, GL_TEXTURE, GL_PRIMARY_COLOR_ARB);
    setUnit(GL_TEXTURE1_ARB, baseTexture, GL_MODULATE, GL_PREVIOUS_ARB, GL_TEXTURE);

    gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers.vertexBuffer);
    // Positions and normals never change once uploaded; only the light colours follow the light.
    if (lightColors)
        gl_entry::glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, GLintptrARB(lightColorsAt),
                                     GLsizeiptrARB(LIGHT_COLOR_BYTES * vertexCount), lightColors);
    glVertexPointer(3, GL_FLOAT, 0, bufferOffset(0));
    glEnableClientState(GL_VERTEX_ARRAY);
    glNormalPointer(GL_FLOAT, 0, bufferOffset(normalsAt));
    glEnableClientState(GL_NORMAL_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, bufferOffset(lightColorsAt));
    glEnableClientState(GL_COLOR_ARRAY);

    gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers.texcoordBuffer);
    setTexcoords(GL_TEXTURE0_ARB);
    setTexcoords(GL_TEXTURE1_ARB);

    gl_entry::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers.indexBuffer);
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT, bufferOffset(0));

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    switchUnitOff(GL_TEXTURE1_ARB);
    switchUnitOff(GL_TEXTURE0_ARB);
    gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    gl_entry::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glEnable(GL_LIGHTING);
    glCheck("drawBumpMapped");
}

// Binds texture on unit and has the unit combine source0 and source1 with function, both by colour.
static void setUnit(GLenum unit, GLuint texture, GLenum function, GLenum source0, GLenum source1) {
    gl_entry::glActiveTextureARB(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLfloat(GL_COMBINE_ARB));
    glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GLfloat(function));
    glTexEnvf(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GLfloat(source0));
    glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GLfloat(GL_SRC_COLOR));
    glTexEnvf(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GLfloat(source1));
    glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, GLfloat(GL_SRC_COLOR));
}

// Has unit read its texture coordinates from the start of the bound buffer.
static void setTexcoords(GLenum unit) {
    gl_entry::glClientActiveTextureARB(unit);
    glTexCoordPointer(2, GL_FLOAT, 0, bufferOffset(0));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

static void switchUnitOff(GLenum unit) {
    gl_entry::glClientActiveTextureARB(unit);
    gl_entry::glActiveTextureARB(unit);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

// --- The buffers the pass draws from ------------------------------------------------------------

bool uploadBumpBuffers(const WeldedMesh& welded, const float* lightColors, BumpBuffers* buffers) {
    assert(welded.positions && welded.normals && welded.texcoords && welded.indices && lightColors);
    assert(buffers && !buffers->vertexBuffer && !buffers->texcoordBuffer && !buffers->indexBuffer &&
           "a mesh is uploaded once");
    const size_t v = welded.vertexCount;
    const BufferBlock texcoordBlock = {welded.texcoords, TEXCOORD_BYTES * v};
    const BufferBlock indexBlock = {welded.indices, INDEX_BYTES * welded.indexCount};
    const BufferBlock vertexBlocks[] = {{welded.positions, POSITION_BYTES * v},
                                        {welded.normals, NORMAL_BYTES * v},
                                        {lightColors, LIGHT_COLOR_BYTES * v}};
    // In this order, each only once the one before it was made: texcoords, indices, vertices.
    const GLuint texcoordBuffer = makeBuffer(GL_ARRAY_BUFFER_ARB, &texcoordBlock, 1, GL_STATIC_DRAW_ARB);
    const GLuint indexBuffer =
        texcoordBuffer ? makeBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, &indexBlock, 1, GL_DYNAMIC_DRAW_ARB) : 0;
    const GLuint vertexBuffer =
        indexBuffer ? makeBuffer(GL_ARRAY_BUFFER_ARB, vertexBlocks, 3, GL_STATIC_DRAW_ARB) : 0;
    if (!vertexBuffer)
        return abandonUpload("vertex arrays, without its textures", texcoordBuffer, indexBuffer);

    // Meshes drawn from client memory later need both bindings at 0.
    gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    gl_entry::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glCheck("uploadBumpBuffers");
    buffers->texcoordBuffer = texcoordBuffer;
    buffers->indexBuffer = indexBuffer;
    buffers->vertexBuffer = vertexBuffer;
    return true;
}

// --- Texture objects ------------------------------------------------------------------------------

GLuint createTexture(const unsigned char* pixels, int width, int height, int components) {
    GLenum format;
    switch (components) {
        case 1:
        case 8: format = GL_ALPHA; break;
        case 3:
        case 24: format = GL_RGB; break;
        case 4:
        case 32: format = GL_RGBA; break;
        default: printf("Unsupported mode\n"); return 0;
    }
    glCheck("before createTexture");
    drainGLErrors();  // so that only this image's errors count below
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    if (drainGLErrors().any) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
        printf("[ERROR] OpenGL refused a texture of %d x %d pixels.\n", width, height);
        return 0;
    }
    return texture;
}

bool loadTexture(const char* path, GLuint* texture, char* cannotOpen, size_t cannotOpenSize) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0, bytesPerPixel = 0;
    if (!readTgaFile(path, &pixels, &width, &height, &bytesPerPixel, cannotOpen, cannotOpenSize))
        return cannotOpenSize == 0 || cannotOpen[0] == '\0';
    *texture = createTexture(pixels, width, height, bytesPerPixel);
    free(pixels);
    return true;
}
