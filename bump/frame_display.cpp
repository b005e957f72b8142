// Frame lines, sent in immediate mode on every frame.
#include "bump/frame_display.h"

#include <GL/gl.h>

#include <cstddef>

#include "shell/gl_check.h"

// One line of FRAME_LINE_LENGTH from position p along v.
static void frameLine(const float* p, const float* v) {
    glVertex3fv(p);
    glVertex3f(v[0] * FRAME_LINE_LENGTH + p[0], v[1] * FRAME_LINE_LENGTH + p[1],
               v[2] * FRAME_LINE_LENGTH + p[2]);
}

void drawTangentFrames(const float* positions, const float* normals, const float* tangents,
                       const float* binormals, uint32_t vertexCount) {
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    for (size_t k = 0; k < vertexCount; ++k) {
        const float* p = positions + 3 * k;
        glColor3f(1, 0, 0);
        frameLine(p, tangents + 4 * k);
        glColor3f(0, 1, 0);
        frameLine(p, normals + 3 * k);
        glColor3f(0, 0, 1);
        frameLine(p, binormals + 3 * k);
    }
    glEnd();
    glEnable(GL_LIGHTING);
    glCheck("drawTangentFrames");
}
