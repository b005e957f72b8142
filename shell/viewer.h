// The viewer shell every program runs: window, fixed GL state, camera, input and loading, driving
// the mesh module that the program binds through the operations of MeshModule.
#pragma once

#include <cstddef>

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
// Printed right after helpText: the keys it does not list.
extern const char keysHelpText[];

// The light marker's radius at the start view.
constexpr float MARKER_RADIUS = 0.2f;

// The camera: the scene's rotation about x and then y (degrees), its track and its zoom (scene units).
struct Camera {
    float rotationX = 0.001f;
    float rotationY = 0.001f;
    float panX = 0.0f;
    float panY = 0.0f;
    float zoom = 0.0f;
    // 1 until the framing key frames a scene; then the framed distance over the start one (always > 0).
    // The track and zoom steps, the light keys' step and the light marker are multiplied by it.
    float viewScale = 1.0f;
    // Set by the framing key: from then on the scene turns about pivot (scene coordinates), which the
    // track and zoom put in the middle of the view. Until then it turns about the origin.
    bool framed = false;
    float pivot[3] = {0.0f, 0.0f, 0.0f};
    // The projection's near and far distances: the start ones until the framing key; then ones that
    // hold every loaded mesh, set again at each load.
    float nearDistance = NEAR_DISTANCE;
    float farDistance = FAR_DISTANCE;
};

// The light: its position in scene coordinates, w 1 (a point light).
struct Light {
    float position[4] = {0.0f, 10.0f, 0.0f, 1.0f};
};

// The mouse: the position of the last press or drag event and the held buttons.
struct Mouse {
    int lastX = 0;
    int lastY = 0;
    bool leftButtonDown = false;
    bool trackButtonDown = false;  // middle or right: one flag for both
};

// The loaded objects in load order: count ids (0 to MAX_OBJECTS). The shell stores only ids that
// meshLoad returned (> 0).
struct Objects {
    int ids[MAX_OBJECTS] = {};
    int count = 0;
};

// What the shell keeps between its callbacks: the input callbacks change it and display reads it.
struct ViewerState {
    Camera camera;
    Light light;
    Mouse mouse;
    Objects objects;
};

// The shell's state, with the start values above. Constant initialised: it holds them before any code
// of the program runs.
extern ViewerState state;

// Makes module the mesh module that the callbacks drive. A module is bound before any callback runs,
// with the operations that callback calls: display meshDraw (when an object is loaded), keyboard
// meshSetLightPosition, the load key also meshLoad, meshSetMode and meshLoadTextures; meshBounds and
// meshSummary may be null.
void bindMeshModule(const MeshModule& module);

// Program entry: makes standard output unbuffered, prints the help texts, clears what the platform's
// GLUT would misread, opens the window and runs the GLUT loop (never returns). module
// provides the five operations; its meshBounds and meshSummary may be null.
int runViewer(int argc, char** argv, const MeshModule& module);

void initGL();
// width and height as GLUT reports the window's size (>= 0); a height of 0 counts as 1.
void reshape(int width, int height);
void applyCamera();
// One frame: the camera, the light, every loaded object in load order through meshDraw, the light
// marker. state.objects.count is 0 to MAX_OBJECTS.
void display();

// buttonState is GLUT_DOWN or GLUT_UP.
void mouseButton(int button, int buttonState, int x, int y);
void mouseMotion(int x, int y);
// The load key stores an id only while fewer than MAX_OBJECTS objects are loaded.
void keyboard(unsigned char key, int x, int y);
// A file chosen after the load key's callback has returned, from a chooser that cannot wait for the
// user (a web page's picker: its chooseFile opens the picker and returns 0): loaded as a file chosen
// during the key is, then the light passed on and the frame redrawn as after a key. Loads nothing
// while MAX_OBJECTS objects are loaded.
void loadFileChosenLater(const char* path);

// Why the framing key framed nothing, or FRAMED.
enum FramingResult { FRAMED, NOTHING_LOADED, NO_BOUNDS_KNOWN, NO_FINITE_POSITION, TOO_LARGE, NO_WINDOW };

// The framing key (f or F): keeps the rotation and sets zoom, track and pivot so that the bounding
// sphere of every loaded mesh whose module tells its bounds fills most of the view, in its middle, and
// the scene turns about its centre; puts the light above and in front of it; sets viewScale and the
// projection to match. Changes nothing, and says why, when there is nothing it can frame.
FramingResult frameLoadedMeshes();

// The one line the framing key prints when it frames nothing (result is not FRAMED).
const char* framingFailureText(FramingResult result);

// The one line that says what the module made of the load of id from path: written into line
// (size bytes, always zero-terminated). Pure formatting.
void formatLoadSummary(const char* path, int id, const LoadSummary& summary, char* line, size_t size);

// The escape key: ends the program with status 0.
constexpr unsigned char ESCAPE_KEY = 27;

}  // namespace viewer
