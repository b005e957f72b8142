// Buffer objects: the upload of a welded mesh, the draw from its buffers, and below them what is done
// when the GL runs out of memory.
#include "render/buffer_objects.h"

#include <cassert>
#include <cstdio>

#include "render/gl_entry_points.h"
#include "shell/gl_check.h"

// What a mesh that cannot go into buffer objects is drawn from instead.
static const char DRAWN_FROM_VERTEX_ARRAYS[] = "vertex arrays";

bool uploadBufferObjects(const WeldedMesh& welded, BufferObjects* buffers) {
    assert(welded.positions && welded.normals && welded.texcoords && welded.indices);
    assert(buffers && buffers->vertexBuffer == 0 && buffers->indexBuffer == 0 && "a mesh is uploaded once");
    assert(gl_entry::glGenBuffersARB && "needs loadExtensions");
    glCheck("before uploadBufferObjects");
    const size_t positionBytes = POSITION_BYTES * welded.vertexCount;
    const size_t normalBytes = NORMAL_BYTES * welded.vertexCount;
    const size_t texcoordBytes = TEXCOORD_BYTES * welded.vertexCount;
    const size_t indexBytes = INDEX_BYTES * welded.indexCount;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;

    // The vertex buffer: room for its three blocks, then each block copied into its place.
    gl_entry::glGenBuffersARB(1, &vertexBuffer);
    gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
    gl_entry::glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(positionBytes + normalBytes + texcoordBytes),
                              nullptr, GL_STATIC_DRAW_ARB);
    if (glRanOutOfMemory()) return abandonUpload(DRAWN_FROM_VERTEX_ARRAYS, vertexBuffer);
    gl_entry::glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, GLsizeiptrARB(positionBytes), welded.positions);
    gl_entry::glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, GLintptrARB(positionBytes), GLsizeiptrARB(normalBytes),
                                 welded.normals);
    gl_entry::glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, GLintptrARB(positionBytes + normalBytes),
                                 GLsizeiptrARB(texcoordBytes), welded.texcoords);
    if (glRanOutOfMemory()) return abandonUpload(DRAWN_FROM_VERTEX_ARRAYS, vertexBuffer);

    // The index buffer, filled as it is made.
    gl_entry::glGenBuffersARB(1, &indexBuffer);
    gl_entry::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer);
    gl_entry::glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptrARB(indexBytes), welded.indices,
                              GL_STATIC_DRAW_ARB);
    if (glRanOutOfMemory()) return abandonUpload(DRAWN_FROM_VERTEX_ARRAYS, vertexBuffer, indexBuffer);

    // Meshes drawn from client memory later need both bindings at 0.
    gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    gl_entry::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glCheck("uploadBufferObjects");
    buffers->vertexBuffer = vertexBuffer;
    buffers->indexBuffer = indexBuffer;
    return true;
}

void drawBufferObjects(const BufferObjects& buffers, uint32_t vertexCount, uint32_t indexCount) {
    assert(buffers.vertexBuffer != 0 && buffers.indexBuffer != 0);
    assert(indexCount % 3 == 0 && (vertexCount > 0 || indexCount == 0));
    assert(gl_entry::glBindBufferARB && "needs loadExtensions");
    // The blocks of the vertex buffer, one after another: V positions, V normals, V texcoords.
    const size_t normalsAt = POSITION_BYTES * vertexCount;
    const size_t texcoordsAt = normalsAt + NORMAL_BYTES * vertexCount;
    gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers.vertexBuffer);
    glVertexPointer(3, GL_FLOAT, 0, bufferOffset(0));
    glEnableClientState(GL_VERTEX_ARRAY);
    glNormalPointer(GL_FLOAT, 0, bufferOffset(normalsAt));
    glEnableClientState(GL_NORMAL_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, bufferOffset(texcoordsAt));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl_entry::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers.indexBuffer);
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT, bufferOffset(0));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    gl_entry::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glCheck("drawBufferObjects");
}

// --- When the GL runs out of memory, and uploads of later stages. ---------------------------------------

bool glRanOutOfMemory() { return drainGLErrors().outOfMemory; }

bool abandonUpload(const char* drawnFrom, GLuint first, GLuint second, GLuint third) {
    assert(drawnFrom);
    assert(gl_entry::glDeleteBuffersARB && "needs loadExtensions");
    // Deleting a bound buffer would unbind it too; binding 0 first leaves no doubt.
    gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    gl_entry::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    const GLuint made[] = {first, second, third};
    gl_entry::glDeleteBuffersARB(3, made);  // the GL passes over the names that are 0
    glCheck("abandonUpload");
    fprintf(
        stderr,
        "[ERROR] Cannot put the mesh into buffer objects: the GL ran out of memory. It is drawn from %s.\n",
        drawnFrom);
    return false;
}

GLuint makeBuffer(GLenum target, const BufferBlock* blocks, int blockCount, GLenum usage) {
    assert(blocks && blockCount >= 1);
    assert(gl_entry::glGenBuffersARB && "needs loadExtensions");
    glCheck("before makeBuffer");
    GLuint buffer = 0;
    gl_entry::glGenBuffersARB(1, &buffer);
    gl_entry::glBindBufferARB(target, buffer);
    bool failed = false;
    if (blockCount == 1) {
        gl_entry::glBufferDataARB(target, GLsizeiptrARB(blocks[0].bytes), blocks[0].data, usage);
        failed = glRanOutOfMemory();
    } else {
        size_t total = 0;
        for (int i = 0; i < blockCount; ++i) total += blocks[i].bytes;
        gl_entry::glBufferDataARB(target, GLsizeiptrARB(total), nullptr, usage);
        // glRanOutOfMemory reads the error away: its answer is kept for the check below.
        failed = glRanOutOfMemory();
        if (!failed) {
            size_t offset = 0;
            for (int i = 0; i < blockCount; ++i) {
                gl_entry::glBufferSubDataARB(target, GLintptrARB(offset), GLsizeiptrARB(blocks[i].bytes),
                                             blocks[i].data);
                offset += blocks[i].bytes;
            }
            failed = glRanOutOfMemory();
        }
    }
    if (failed) {
        gl_entry::glBindBufferARB(target, 0);
        gl_entry::glDeleteBuffersARB(1, &buffer);
        return 0;
    }
    return buffer;
}
