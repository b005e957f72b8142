// The one GLUT window of a GL test process.
#include "support/gl_window.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

#include "support/harness.h"

int openTestWindow(const char* programName) {
    const char* display = getenv("DISPLAY");
    if (!display || !*display) return 0;
    prepareSoftwareGL();
    static char name[64];
    snprintf(name, sizeof name, "%s", programName);
    static char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH | GLUT_RGB);
    glutInitWindowSize(640, 480);
    return glutCreateWindow("Polyvista");
}

void closeTestWindow(int window) {
    if (!window) return;
    glutDestroyWindow(window);
    glutExit();
}
