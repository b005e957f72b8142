// The viewer shell: program entry, fixed GL state, frame, camera and input.
#include "shell/viewer.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include <cassert>
#include <cstdio>

#include "shell/file_chooser.h"
#include "shell/framing.h"
#include "shell/gl_check.h"

namespace viewer {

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

ViewerState state;  // the start values are the records' own, in viewer.h

namespace {

constexpr float ROTATE_DEGREES_PER_PIXEL = 0.5f;
constexpr float TRACK_UNITS_PER_PIXEL = 0.2f;
constexpr float ZOOM_UNITS_PER_PIXEL = 0.2f;
constexpr float LIGHT_STEP = 0.2f;

MeshModule mesh = {};

}  // namespace

void bindMeshModule(const MeshModule& module) { mesh = module; }

int runViewer(int argc, char** argv, const MeshModule& module) {
    assert(module.meshLoad && module.meshSetMode && module.meshLoadTextures && module.meshDraw &&
           module.meshSetLightPosition);
    bindMeshModule(module);
    printf("%s", helpText);
    fflush(stdout);  // shown at once even when the console is a pipe or a file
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
    assert(state.camera.viewScale > 0.0f);
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(FIELD_OF_VIEW_DEGREES, static_cast<double>(width) / height,
                   NEAR_DISTANCE * state.camera.viewScale, FAR_DISTANCE * state.camera.viewScale);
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
    glutSolidSphere(0.2f, 10, 10);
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

void frameLoadedMeshes() {
    const Objects& objects = state.objects;
    Camera& camera = state.camera;
    assert(objects.count >= 0 && objects.count <= MAX_OBJECTS);
    if (!mesh.meshBounds) return;
    BoundingSphere scene;
    for (int i = 0; i < objects.count; ++i) {
        BoundingSphere sphere;
        if (!mesh.meshBounds(objects.ids[i], sphere.centre, &sphere.radius)) continue;
        scene = mergeSpheres(scene, sphere);
    }
    // The window's size is the viewport that reshape set last.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3] > 0 ? viewport[3] : 1;
    const double aspect = static_cast<double>(width) / height;
    CameraFraming framing;
    if (!frameSphere(scene, camera.rotationX, camera.rotationY, aspect, &framing)) return;
    camera.panX = framing.panX;
    camera.panY = framing.panY;
    camera.zoom = framing.zoom;
    camera.viewScale = framing.viewScale;
    reshape(width, height);  // the near and far distances follow viewScale
}

void keyboard(unsigned char key, int, int) {
    assert(mesh.meshSetLightPosition);
    float* light = state.light.position;
    if ((key == 'L' || key == 'l') && state.objects.count < MAX_OBJECTS) loadChosenFile();
    if (key == 'f' || key == 'F') frameLoadedMeshes();
    switch (key) {
        case 'w': light[2] += LIGHT_STEP; break;
        case 's': light[2] -= LIGHT_STEP; break;
        case 'd': light[0] += LIGHT_STEP; break;
        case 'a': light[0] -= LIGHT_STEP; break;
        case 'q': light[1] += LIGHT_STEP; break;
        case 'e': light[1] -= LIGHT_STEP; break;
        default: break;
    }
    passLightAndRedraw();
}

void loadFileChosenLater(const char* path) {
    assert(mesh.meshSetLightPosition);
    if (state.objects.count < MAX_OBJECTS) loadFile(path);
    passLightAndRedraw();
}

}  // namespace viewer
