// A display list of the immediate drawing, and the drawing of a mesh as read or from its list.
#include "render/display_list.h"

#include <cassert>
#include <cstdio>

#include "readers/immediate_draw.h"
#include "shell/gl_check.h"
#include "shell/mesh_interface.h"

bool convertToDisplayList(void (*drawImmediate)(int id), int id, TriangleMesh* mesh, GLuint* displayList) {
    assert(drawImmediate && mesh && displayList);
    assert(*displayList == 0 && "a mesh is compiled into a display list once");
    glCheck("before convertToDisplayList");
    GLuint list = glGenLists(1);
    if (list == 0) {
        drainGLErrors();  // reads away the error that glGenLists recorded
        fprintf(
            stderr,
            "[ERROR] Cannot make a display list of the mesh: the GL gave no list name. It stays as it is.\n");
        return false;
    }
    glNewList(list, GL_COMPILE);
    drawImmediate(id);
    glEndList();
    // The compiled calls are only stored, so running out of memory for them is the one failure here.
    if (drainGLErrors().outOfMemory) {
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

bool drawAsReadOrFromDisplayList(unsigned char renderMode, const TriangleMesh& mesh, GLuint displayList) {
    assert(renderMode != RENDER_DISPLAY_LIST || displayList != 0);
    switch (renderMode) {
        case RENDER_IMMEDIATE: drawTriangles(mesh); return true;
        case RENDER_DISPLAY_LIST: glCallList(displayList); return true;
        default: return false;
    }
}
