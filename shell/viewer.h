// The viewer shell every program runs: window, fixed GL state, camera, input and loading, driving
// the mesh module that the program binds through the five operations of MeshModule.
#pragma once

#include "shell/mesh_interface.h"

namespace viewer {

constexpr int MAX_OBJECTS = 20;

extern const char helpText[];

// Camera and light, changed by the input callbacks and read by display.
extern float lightPosition[4];
extern float rotationX;
extern float rotationY;
extern float panX;
extern float panY;
extern float zoom;

// Mouse state: the position of the last press or drag event and the held buttons.
extern int lastMouseX;
extern int lastMouseY;
extern bool leftButtonDown;
extern bool trackButtonDown;  // middle or right: one flag for both

// Ids of the loaded objects in load order.
extern int objectIds[MAX_OBJECTS];
extern int objectCount;

// Makes module the mesh module that the callbacks drive.
void bindMeshModule(const MeshModule& module);

// Program entry: prints the help text, opens the window and runs the GLUT loop (never returns).
int runViewer(int argc, char** argv, const MeshModule& module);

void initGL();
void reshape(int width, int height);
void applyCamera();
void display();

void mouseButton(int button, int state, int x, int y);
void mouseMotion(int x, int y);
void keyboard(unsigned char key, int x, int y);

}  // namespace viewer
