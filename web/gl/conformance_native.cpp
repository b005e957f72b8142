// The conformance scene drawn by the native GL in a GLUT window: prints its samples and ends.
#include <GL/glut.h>

#include <cstdlib>

#include "web/gl/conformance_scene.h"

static void display() {
    drawConformanceScene();
    printConformanceSamples();
    exit(0);
}

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH | GLUT_RGB);
    glutInitWindowSize(CONFORMANCE_WIDTH, CONFORMANCE_HEIGHT);
    glutCreateWindow("Polyvista GL conformance");
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
