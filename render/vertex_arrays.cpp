// Welded vertex arrays in client memory, and their draw.
#include "render/vertex_arrays.h"

#include <GL/gl.h>

#include <cassert>
#include <cstdio>

#include "shell/gl_check.h"

bool weldForVertexArrays(TriangleMesh* mesh, WeldedMesh* welded) {
    assert(mesh && welded);
    // weldMesh begins by resetting *welded, so arrays it still held would leak.
    assert(!welded->positions && !welded->indices && "a mesh is welded once");
    const char* failure = weldMesh(mesh, welded);
    if (!failure) return true;
    fprintf(stderr, "[ERROR] Cannot weld the mesh into vertex arrays: %s. It stays as it is.\n", failure);
    return false;
}

void drawVertexArrays(const WeldedMesh& welded) {
    assert(welded.positions && welded.indices);
    assert(welded.indexCount % 3 == 0);
    // Stride 0 means tightly packed, here three floats a vertex. With a buffer bound to
    // GL_ARRAY_BUFFER_ARB, the GL would take these addresses as offsets into it.
    glVertexPointer(3, GL_FLOAT, 0, welded.positions);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (welded.normals) {
        glNormalPointer(GL_FLOAT, 0, welded.normals);
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    if (welded.texcoords) {
        glTexCoordPointer(2, GL_FLOAT, 0, welded.texcoords);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDrawElements(GL_TRIANGLES, GLsizei(welded.indexCount), GL_UNSIGNED_INT, welded.indices);
    // Disabling an array that was not enabled above does no harm. One left enabled would make a
    // later draw read through this mesh's pointer, perhaps after its arrays are freed.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glCheck("drawVertexArrays");
}
