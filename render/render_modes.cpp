// Display lists, vertex arrays and buffer objects.
#include "render/render_modes.h"

#include <cassert>
#include <cstdint>
#include <cstdio>

#include "render/gl_entry_points.h"
#include "shell/gl_check.h"

// Whether the GL has run out of memory since the last look; reads away every error it has recorded.
static bool glRanOutOfMemory() { return drainGLErrors().outOfMemory; }

// drawImmediate(id) has to draw from mesh's own arrays, so the caller changes the object's render
// mode only after this returns true; until then a draw by id still takes the immediate path that
// is being recorded.
bool convertToDisplayList(void (*drawImmediate)(int id), int id, TriangleMesh* mesh, GLuint* displayList) {
    // glRanOutOfMemory cannot tell when an error was recorded: an out-of-memory error still
    // pending at this point would count as a failure of this list.
    glCheck("before convertToDisplayList");
    GLuint list = glGenLists(1);
    if (list == 0) {
        drainGLErrors();  // reads away the error that glGenLists recorded
        fprintf(
            stderr,
            "[ERROR] Cannot make a display list of the mesh: the GL gave no list name. It stays as it is.\n");
        return false;
    }
    // GL_COMPILE records the calls without executing them, so the conversion itself puts nothing
    // on the screen.
    glNewList(list, GL_COMPILE);
    drawImmediate(id);
    glEndList();
    // Looked at only after glEndList, because that is the call that reports a list too big for the
    // memory left.
    if (glRanOutOfMemory()) {
        glDeleteLists(list, 1);
        fprintf(
            stderr,
            "[ERROR] Cannot make a display list of the mesh: the GL ran out of memory. It stays as it is.\n");
        return false;
    }
    *displayList = list;
    freeTriangleMesh(mesh);  // the list holds all that is drawn of it
    return true;
}

bool weldForVertexArrays(TriangleMesh* mesh, WeldedMesh* welded) {
    // weldMesh returns null on success and otherwise the reason, which goes into the message.
    const char* failure = weldMesh(mesh, welded);
    if (!failure) return true;
    fprintf(stderr, "[ERROR] Cannot weld the mesh into vertex arrays: %s. It stays as it is.\n", failure);
    return false;
}

void drawVertexArrays(const WeldedMesh& welded) {
    glVertexPointer(3, GL_FLOAT, 0, welded.positions);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Without normals the array stays disabled and GL uses the current normal for every vertex.
    if (welded.normals) {
        glNormalPointer(GL_FLOAT, 0, welded.normals);
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    if (welded.texcoords) {
        glTexCoordPointer(2, GL_FLOAT, 0, welded.texcoords);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDrawElements(GL_TRIANGLES, GLsizei(welded.indexCount), GL_UNSIGNED_INT, welded.indices);
    // Disabling an array that was never enabled does no harm, so the tests for normals and
    // texcoords need not be repeated.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glCheck("drawVertexArrays");
}

// Each way of filling the buffer ends in a look at the GL's errors, kept in failed; the buffer is
// deleted or returned on that answer alone.
GLuint makeBuffer(GLenum target, const BufferBlock* blocks, int blockCount, GLenum usage) {
    assert(blocks && blockCount >= 1);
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
        // glBufferSubDataARB can only write into storage that exists, so the total is reserved
        // first, with null data.
        gl_entry::glBufferDataARB(target, GLsizeiptrARB(total), nullptr, usage);
        // glRanOutOfMemory reads the error away: its answer is kept for the check below.
        failed = glRanOutOfMemory();
        // With no storage reserved, the writes would only record further errors.
        if (!failed) {
            size_t offset = 0;
            for (int i = 0; i < blockCount; ++i) {
                // Blocks are packed without gaps: sizes of 48, 48 and 32 bytes land at offsets 0,
                // 48 and 96 of a 128-byte buffer.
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
        // glGenBuffersARB never hands out 0, so it can stand for failure.
        return 0;
    }
    return buffer;
}

// Names are collected locally and handed out only once every buffer exists, which is what leaves
// the callers' names untouched on failure.
bool makeBuffers(const BufferRequest* requests, int count) {
    assert(count >= 0 && count <= MAX_BUFFERS_PER_MESH);
    assert(requests || count == 0);
#ifndef NDEBUG
    for (int i = 0; i < count; ++i) assert(requests[i].blocks && requests[i].name);
#endif
    GLuint names[MAX_BUFFERS_PER_MESH] = {};
    int made = 0;
    for (; made < count; ++made) {
        const BufferRequest& request = requests[made];
        names[made] = makeBuffer(request.target, request.blocks, request.blockCount, request.usage);
        // made stays at the failing index, so it is also the number of buffers to delete: if the
        // second of three fails, made is 1 and only names[0] is deleted.
        if (!names[made]) break;
    }
    // makeBuffer leaves its last success bound, so both targets are reset before the outcome is
    // examined.
    gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    gl_entry::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glCheck("makeBuffers");
    if (made < count) {
        if (made) gl_entry::glDeleteBuffersARB(made, names);
        return false;
    }
    for (int i = 0; i < count; ++i) *requests[i].name = names[i];
    return true;
}

bool uploadBufferObjects(const WeldedMesh& welded, BufferObjects* buffers) {
    const size_t v = welded.vertexCount;
    // The order positions, normals, texcoords is the layout that drawBufferObjects computes its
    // offsets from; change both together.
    const BufferBlock vertexBlocks[] = {{welded.positions, POSITION_BYTES * v},
                                        {welded.normals, NORMAL_BYTES * v},
                                        {welded.texcoords, TEXCOORD_BYTES * v}};
    const BufferBlock indexBlock = {welded.indices, INDEX_BYTES * welded.indexCount};
    const BufferRequest requests[] = {
        {GL_ARRAY_BUFFER_ARB, vertexBlocks, 3, GL_STATIC_DRAW_ARB, &buffers->vertexBuffer},
        {GL_ELEMENT_ARRAY_BUFFER_ARB, &indexBlock, 1, GL_STATIC_DRAW_ARB, &buffers->indexBuffer},
    };
    if (makeBuffers(requests, 2)) return true;
    fprintf(stderr,
            "[ERROR] Cannot put the mesh into buffer objects: the GL ran out of memory. It is drawn from "
            "vertex arrays.\n");
    return false;
}

void drawBufferObjects(const BufferObjects& buffers, uint32_t vertexCount, uint32_t indexCount) {
    // The blocks of the vertex buffer, one after another: V positions, V normals, V texcoords.
    const size_t normalsAt = POSITION_BYTES * vertexCount;
    // For 100 vertices the normals start at byte 1200 and the texcoords at byte 2400. vertexCount
    // must therefore be the count the buffer was uploaded with.
    const size_t texcoordsAt = normalsAt + NORMAL_BYTES * vertexCount;
    // Must come before the pointer calls: each of them captures the buffer bound at that moment
    // and takes its last argument as an offset into it.
    gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers.vertexBuffer);
    glVertexPointer(3, GL_FLOAT, 0, bufferOffset(0));
    glEnableClientState(GL_VERTEX_ARRAY);
    glNormalPointer(GL_FLOAT, 0, bufferOffset(normalsAt));
    glEnableClientState(GL_NORMAL_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, bufferOffset(texcoordsAt));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The index binding is read by glDrawElements itself, whose last argument then means byte 0 of
    // this buffer.
    gl_entry::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers.indexBuffer);
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT, bufferOffset(0));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // If a buffer stayed bound, drawVertexArrays would have its client addresses taken for buffer
    // offsets.
    gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    gl_entry::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glCheck("drawBufferObjects");
}
