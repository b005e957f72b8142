// The viewer shell every program runs: window, fixed GL state, camera, input and loading, driving
// the mesh module that the program binds through the operations of MeshModule.
#pragma once

#include "shell/mesh_interface.h"

namespace viewer {

constexpr int MAX_OBJECTS = 20;

// The view: the eye looking at the origin, and the perspective's vertical field of view and its near
// and far distances at the start.
constexpr double EYE_X = 0.0, EYE_Y = 1.0, EYE_Z = 50.0;
constexpr double FIELD_OF_VIEW_DEGREES = 45.0;
constexpr float NEAR_DISTANCE = 0.01f;
constexpr float FAR_DISTANCE = 500.0f;

extern const char helpText[];

// Camera and light, changed by the input callbacks and read by display.
extern float lightPosition[4];
extern float rotationX;
extern float rotationY;
extern float panX;
extern float panY;
extern float zoom;
// 1 until the framing key frames a scene; then the framed distance over the start one. The near and
// far distances and the track and zoom steps are multiplied by it.
extern float viewScale;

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

// The framing key (f or F, beyond the listed keys): keeps the rotation and sets zoom and track so that
// the bounding sphere of every loaded mesh whose module tells its bounds fills most of the view, in
// its middle; sets viewScale and the projection to match. Changes nothing when no bounds are known.
void frameLoadedMeshes();

}  // namespace viewer
