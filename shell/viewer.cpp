// The viewer shell: program entry, fixed GL state, frame, camera and input.
#include "shell/viewer.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "shell/file_chooser.h"
#include "shell/framing.h"
#include "shell/gl_check.h"
#include "shell/window_system.h"

namespace viewer {

// Runs a GLUT window whose callbacks share the camera, light and object list held in the variables
// below. Mouse and key callbacks change that state and ask for a redisplay; display then rebuilds
// the camera from it and draws the loaded ids through the bound mesh module. The framing key works
// out a new camera from the meshes' bounds and calls reshape itself, because the projection
// depends on viewScale as well as on the window.
const char helpText[] =
    "Polyvista Examples\n"
    "------------------\n"
    "\n"
    "LMB     - Rotate\n"
    "MMB     - Track\n"
    "RMB     - Track\n"
    "LMB+MMB - Zoom\n"
    "LMB+RMB - Zoom\n"
    "\n"
    "L       - Load Obj File\n";

const char keysHelpText[] =
    "\n"
    "w/s     - Light +z/-z\n"
    "d/a     - Light +x/-x\n"
    "q/e     - Light +y/-y\n"
    "f       - Frame Meshes, Place Light\n"
    "Esc     - Quit\n";

ViewerState state;  // the start values are the records' own, in viewer.h

namespace {

constexpr float ROTATE_DEGREES_PER_PIXEL = 0.5f;
constexpr float TRACK_UNITS_PER_PIXEL = 0.2f;
constexpr float ZOOM_UNITS_PER_PIXEL = 0.2f;
constexpr float LIGHT_STEP = 0.2f;

// Its function pointers are null until bindMeshModule runs, so runViewer binds before it enters
// the GLUT loop.
MeshModule mesh = {};

}  // namespace

void bindMeshModule(const MeshModule& module) { mesh = module; }

int runViewer(int argc, char** argv, const MeshModule& module) {
    assert(module.meshLoad && module.meshSetMode && module.meshLoadTextures && module.meshDraw &&
           module.meshSetLightPosition);
    bindMeshModule(module);
    // Every message shows as soon as it is written, also when standard output is a file or a pipe,
    // which the C library would otherwise fill in blocks. Unbuffered rather than by line, as the
    // Windows C library knows no line buffering; each printf is still one write.
    setvbuf(stdout, nullptr, _IONBF, 0);
    printf("%s", helpText);
    printf("%s", keysHelpText);
    prepareWindowSystem();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH | GLUT_RGB);
    glutInitWindowSize(640, 480);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("Polyvista");
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutMouseFunc(mouseButton);
    glutMotionFunc(mouseMotion);
    glutKeyboardFunc(keyboard);
    initGL();
    glutMainLoop();
    return 0;
}

void initGL() {
    const GLfloat materialAmbient[] = {0.4f, 0.4f, 0.4f, 0.0f};
    const GLfloat materialDiffuse[] = {0.75f, 0.75f, 0.75f, 0.0f};
    const GLfloat lightAmbient[] = {0.4f, 0.4f, 0.4f, 0.0f};
    const GLfloat lightDiffuse[] = {0.95f, 0.95f, 0.95f, 0.0f};
    glClearColor(0.5f, 0.5f, 0.5f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glMaterialfv(GL_FRONT, GL_AMBIENT, materialAmbient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, materialDiffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glCheck("initGL");
}

void reshape(int width, int height) {
    assert(width >= 0 && height >= 0);
    const Camera& camera = state.camera;
    assert(camera.nearDistance > 0.0f && camera.farDistance > camera.nearDistance);
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(FIELD_OF_VIEW_DEGREES, static_cast<double>(width) / height, camera.nearDistance,
                   camera.farDistance);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void applyCamera() {
    const Camera& camera = state.camera;
    glLoadIdentity();
    gluLookAt(EYE_X, EYE_Y, EYE_Z, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glTranslatef(camera.panX, camera.panY, camera.zoom);
    glRotatef(camera.rotationX, 1.0f, 0.0f, 0.0f);
    glRotatef(camera.rotationY, 0.0f, 1.0f, 0.0f);
    // Once framed, the scene turns about the framed centre instead of its origin.
    if (camera.framed) glTranslatef(-camera.pivot[0], -camera.pivot[1], -camera.pivot[2]);
}

void display() {
    const Objects& objects = state.objects;
    const float* light = state.light.position;
    assert(objects.count >= 0 && objects.count <= MAX_OBJECTS);
    assert(objects.count == 0 || mesh.meshDraw);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applyCamera();
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    for (int i = 0; i < objects.count; ++i) mesh.meshDraw(objects.ids[i]);
    glPushMatrix();
    glTranslatef(light[0], light[1], light[2]);
    glutSolidSphere(MARKER_RADIUS * state.camera.viewScale, 10, 10);
    glPopMatrix();
    glCheck("display");
    glutSwapBuffers();
}

void mouseButton(int button, int buttonState, int x, int y) {
    assert(buttonState == GLUT_DOWN || buttonState == GLUT_UP);
    Mouse& mouse = state.mouse;
    const bool isTrackButton = button == GLUT_MIDDLE_BUTTON || button == GLUT_RIGHT_BUTTON;
    if (buttonState == GLUT_DOWN) {
        mouse.lastX = x;
        mouse.lastY = y;
        if (button == GLUT_LEFT_BUTTON) mouse.leftButtonDown = true;
        if (isTrackButton) mouse.trackButtonDown = true;
    } else {
        if (button == GLUT_LEFT_BUTTON) mouse.leftButtonDown = false;
        if (isTrackButton) mouse.trackButtonDown = false;
    }
    glutPostRedisplay();
}

void mouseMotion(int x, int y) {
    Mouse& mouse = state.mouse;
    Camera& camera = state.camera;
    const int dx = x - mouse.lastX;
    const int dy = y - mouse.lastY;
    if (mouse.leftButtonDown && mouse.trackButtonDown) {
        camera.zoom += ZOOM_UNITS_PER_PIXEL * camera.viewScale * dx;
    } else if (mouse.leftButtonDown) {
        camera.rotationX += ROTATE_DEGREES_PER_PIXEL * dy;
        camera.rotationY += ROTATE_DEGREES_PER_PIXEL * dx;
    } else if (mouse.trackButtonDown) {
        camera.panX += TRACK_UNITS_PER_PIXEL * camera.viewScale * dx;
        camera.panY -= TRACK_UNITS_PER_PIXEL * camera.viewScale * dy;
    }
    mouse.lastX = x;
    mouse.lastY = y;
    glutPostRedisplay();
}

namespace {

// Loads the file at path; a load that returns no id takes no slot. Called only while fewer than
// MAX_OBJECTS objects are loaded, so the new id has a slot.
void loadFile(const char* path) {
    Objects& objects = state.objects;
    assert(objects.count < MAX_OBJECTS);
    assert(mesh.meshLoad && mesh.meshSetMode && mesh.meshLoadTextures);
    const int id = mesh.meshLoad(path);
    if (id == 0) return;
    assert(id > 0);  // the only ids stored are those meshLoad hands out
    mesh.meshSetMode(id, RENDER_BUFFER_OBJECTS);
    mesh.meshLoadTextures(id, "bump.tga", "base.tga");
    objects.ids[objects.count++] = id;
    LoadSummary summary;
    if (mesh.meshSummary && mesh.meshSummary(id, &summary)) {
        char line[512];
        formatLoadSummary(path, id, summary, line, sizeof line);
        printf("%s\n", line);
    }
}

// The bounding spheres of the loaded meshes whose module tells them, into spheres (one entry more
// than MAX_OBJECTS, for the light marker's that fitViewPlanes adds); returns how many.
int loadedSpheres(BoundingSphere spheres[MAX_OBJECTS + 1]) {
    const Objects& objects = state.objects;
    assert(objects.count >= 0 && objects.count <= MAX_OBJECTS);
    int count = 0;
    if (!mesh.meshBounds) return 0;
    for (int i = 0; i < objects.count; ++i) {
        BoundingSphere& sphere = spheres[count];
        if (mesh.meshBounds(objects.ids[i], sphere.centre, &sphere.radius)) ++count;
    }
    return count;
}

// The window's size: the viewport that reshape set last.
void windowSize(int* width, int* height) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    *width = viewport[2];
    *height = viewport[3] > 0 ? viewport[3] : 1;
}

// Sets the near and far planes to hold the spheres (count of them) and the light marker under the
// camera as it is now, and the projection again; a failure keeps the planes as they were.
void fitViewPlanes(BoundingSphere spheres[MAX_OBJECTS + 1], int count) {
    assert(count >= 0 && count <= MAX_OBJECTS);
    Camera& camera = state.camera;
    const float* light = state.light.position;
    spheres[count++] = BoundingSphere{{light[0], light[1], light[2]}, MARKER_RADIUS * camera.viewScale};
    if (!viewPlanesHolding(camera, spheres, count, &camera.nearDistance, &camera.farDistance)) return;
    int width, height;
    windowSize(&width, &height);
    reshape(width, height);
}

// Once framed, a new mesh or a moved light stays between the planes.
void fitViewPlanesToTheScene() {
    if (!state.camera.framed) return;
    BoundingSphere spheres[MAX_OBJECTS + 1];
    fitViewPlanes(spheres, loadedSpheres(spheres));
}

// Chooses a file and loads it. A chooser that cannot wait for the user answers 0 here, and the file
// comes later to loadFileChosenLater.
void loadChosenFile() {
    char path[CHOSEN_PATH_SIZE];
    if (chooseFile(path)) loadFile(path);
}

// The end of every key: the module learns the light's position, and the frame is drawn again.
void passLightAndRedraw() {
    const float* light = state.light.position;
    mesh.meshSetLightPosition(light[0], light[1], light[2]);
    glutPostRedisplay();
}

}  // namespace

FramingResult frameLoadedMeshes() {
    Camera& camera = state.camera;
    if (state.objects.count == 0) return NOTHING_LOADED;
    if (!mesh.meshBounds) return NO_BOUNDS_KNOWN;
    BoundingSphere spheres[MAX_OBJECTS + 1];
    const int count = loadedSpheres(spheres);
    if (count == 0) return NO_FINITE_POSITION;
    BoundingSphere scene;
    for (int i = 0; i < count; ++i) {
        scene = mergeSpheres(scene, spheres[i]);
        if (isEmpty(scene)) return TOO_LARGE;  // the spheres together do not fit in floats
    }
    int width, height;
    windowSize(&width, &height);
    if (width <= 0) return NO_WINDOW;
    CameraFraming framing;
    if (!frameSphere(scene, camera.rotationX, camera.rotationY, double(width) / height, &framing))
        return TOO_LARGE;
    camera.panX = framing.panX;
    camera.panY = framing.panY;
    camera.zoom = framing.zoom;
    camera.viewScale = framing.viewScale;
    camera.framed = true;
    for (int axis = 0; axis < 3; ++axis) camera.pivot[axis] = framing.pivot[axis];
    framedLightPosition(framing, camera.rotationX, camera.rotationY, state.light.position);
    fitViewPlanes(spheres, count);
    return FRAMED;
}

const char* framingFailureText(FramingResult result) {
    switch (result) {
        case FRAMED: break;
        case NOTHING_LOADED: return "f: nothing to frame: no mesh is loaded";
        case NO_BOUNDS_KNOWN: return "f: nothing to frame: this stage does not read the files it loads";
        case NO_FINITE_POSITION:
            return "f: nothing to frame: no loaded mesh has a position with finite coordinates";
        case TOO_LARGE:
            return "f: cannot frame: the loaded meshes reach too far for the view's floating-point numbers";
        case NO_WINDOW: return "f: cannot frame: the window has no width";
    }
    return "";
}

void keyboard(unsigned char key, int, int) {
    assert(mesh.meshSetLightPosition);
    float* light = state.light.position;
    if (key == ESCAPE_KEY) exit(0);  // nothing to save; GLUT's window goes with the process
    if (key == 'L' || key == 'l') {
        if (state.objects.count < MAX_OBJECTS) {
            loadChosenFile();
            fitViewPlanesToTheScene();
        } else {
            printf("Twenty meshes are loaded, as many as one run holds: no more can be loaded\n");
        }
    }
    if (key == 'f' || key == 'F') {
        const FramingResult result = frameLoadedMeshes();
        if (result != FRAMED) printf("%s\n", framingFailureText(result));
    }
    // The step grows with the framed view, as tracking and zooming do.
    const float step = LIGHT_STEP * state.camera.viewScale;
    bool lightMoved = true;
    switch (key) {
        case 'w': light[2] += step; break;
        case 's': light[2] -= step; break;
        case 'd': light[0] += step; break;
        case 'a': light[0] -= step; break;
        case 'q': light[1] += step; break;
        case 'e': light[1] -= step; break;
        default: lightMoved = false; break;
    }
    if (lightMoved) fitViewPlanesToTheScene();
    passLightAndRedraw();
}

void loadFileChosenLater(const char* path) {
    assert(mesh.meshSetLightPosition);
    if (state.objects.count < MAX_OBJECTS) {
        loadFile(path);
        fitViewPlanesToTheScene();
    }
    passLightAndRedraw();
}

}  // namespace viewer
