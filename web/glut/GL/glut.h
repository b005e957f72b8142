// GLUT for a web page: the calls the viewer shell makes, and no others, over emscripten's html5 API.
// The window is the page's canvas; its WebGL context runs the GL 1.x layer of web/gl. The values of
// the constants are GLUT's own.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#ifdef __cplusplus
extern "C" {
#endif

// glutInitDisplayMode's bits: GLUT_RGB is 0, the RGBA colour model.
#define GLUT_RGB 0x0000
#define GLUT_RGBA 0x0000
#define GLUT_DOUBLE 0x0002
#define GLUT_ALPHA 0x0008
#define GLUT_DEPTH 0x0010
#define GLUT_STENCIL 0x0020

// The mouse callback's buttons and states. The wheel comes as buttons 3 (away from the user) and 4,
// each a press and at once a release, as freeglut gives it on X11.
#define GLUT_LEFT_BUTTON 0
#define GLUT_MIDDLE_BUTTON 1
#define GLUT_RIGHT_BUTTON 2
#define GLUT_DOWN 0
#define GLUT_UP 1

// argc and argv are taken and not read: the page has no command line.
void glutInit(int* argc, char** argv);
// The bits above; those not listed there are refused in debug builds.
void glutInitDisplayMode(unsigned int mode);
// The canvas's size in pixels when the window is made (640 x 480 unless set), both > 0.
void glutInitWindowSize(int width, int height);
// Taken and not used: the canvas stays where the page puts it.
void glutInitWindowPosition(int x, int y);
// Makes the canvas the window: sizes it, makes its WebGL 1 context current and starts the GL layer.
// Returns the window's number, 1; the title is not shown (the page has its own). Only one window.
int glutCreateWindow(const char* title);

void glutDisplayFunc(void (*display)(void));
void glutReshapeFunc(void (*reshape)(int width, int height));
void glutMouseFunc(void (*mouse)(int button, int state, int x, int y));
// Called for each move of the pointer while a button pressed on the canvas is held, with the
// pointer's current position in canvas pixels (outside the canvas too, as under a pointer grab).
void glutMotionFunc(void (*motion)(int x, int y));
// Called for each key pressed while the page has the focus, with its character (Escape 27, Return 13,
// Backspace 8, Tab 9, Delete 127); keys held with Ctrl, Alt or Meta stay the browser's.
void glutKeyboardFunc(void (*keyboard)(unsigned char key, int x, int y));

// Calls reshape with the canvas's size, draws the first frame, and hands the page back to the
// browser, which calls the callbacks from then on; never returns.
void glutMainLoop(void);
// The next animation frame calls display once, however many times this is called before it.
void glutPostRedisplay(void);
// The browser shows the frame when display returns: nothing left to do.
void glutSwapBuffers(void);

// A sphere about the origin, poles on the z axis, drawn from client arrays of positions and normals
// with the current matrices and state; both arrays are disabled afterwards. slices >= 3, stacks >= 2.
void glutSolidSphere(double radius, int slices, int stacks);

#ifdef __cplusplus
}
#endif
