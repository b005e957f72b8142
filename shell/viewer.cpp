// The viewer shell: program entry, fixed GL state, frame, camera and input.
#include "shell/viewer.h"

#include <GL/glu.h>
#include <GL/glut.h>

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

float lightPosition[4] = {0.0f, 10.0f, 0.0f, 1.0f};
float rotationX = 0.001f;
float rotationY = 0.001f;
float panX = 0.0f;
float panY = 0.0f;
float zoom = 0.0f;
float viewScale = 1.0f;

int lastMouseX = 0;
int lastMouseY = 0;
bool leftButtonDown = false;
bool trackButtonDown = false;

int objectIds[MAX_OBJECTS] = {};
int objectCount = 0;

namespace {

constexpr float ROTATE_DEGREES_PER_PIXEL = 0.5f;
constexpr float TRACK_UNITS_PER_PIXEL = 0.2f;
constexpr float ZOOM_UNITS_PER_PIXEL = 0.2f;
constexpr float LIGHT_STEP = 0.2f;

MeshModule mesh = {};

}  // namespace

void bindMeshModule(const MeshModule& module) { mesh = module; }

int runViewer(int argc, char** argv, const MeshModule& module) {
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
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(FIELD_OF_VIEW_DEGREES, static_cast<double>(width) / height, NEAR_DISTANCE * viewScale,
                   FAR_DISTANCE * viewScale);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void applyCamera() {
    glLoadIdentity();
    gluLookAt(EYE_X, EYE_Y, EYE_Z, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glTranslatef(panX, panY, zoom);
    glRotatef(rotationX, 1.0f, 0.0f, 0.0f);
    glRotatef(rotationY, 0.0f, 1.0f, 0.0f);
}

void display() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applyCamera();
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    for (int i = 0; i < objectCount; ++i) mesh.meshDraw(objectIds[i]);
    glPushMatrix();
    glTranslatef(lightPosition[0], lightPosition[1], lightPosition[2]);
    glutSolidSphere(0.2f, 10, 10);
    glPopMatrix();
    glCheck("display");
    glutSwapBuffers();
}

void mouseButton(int button, int state, int x, int y) {
    const bool isTrackButton = button == GLUT_MIDDLE_BUTTON || button == GLUT_RIGHT_BUTTON;
    if (state == GLUT_DOWN) {
        lastMouseX = x;
        lastMouseY = y;
        if (button == GLUT_LEFT_BUTTON) leftButtonDown = true;
        if (isTrackButton) trackButtonDown = true;
    } else {
        if (button == GLUT_LEFT_BUTTON) leftButtonDown = false;
        if (isTrackButton) trackButtonDown = false;
    }
    glutPostRedisplay();
}

void mouseMotion(int x, int y) {
    const int dx = x - lastMouseX;
    const int dy = y - lastMouseY;
    if (leftButtonDown && trackButtonDown) {
        zoom += ZOOM_UNITS_PER_PIXEL * viewScale * dx;
    } else if (leftButtonDown) {
        rotationX += ROTATE_DEGREES_PER_PIXEL * dy;
        rotationY += ROTATE_DEGREES_PER_PIXEL * dx;
    } else if (trackButtonDown) {
        panX += TRACK_UNITS_PER_PIXEL * viewScale * dx;
        panY -= TRACK_UNITS_PER_PIXEL * viewScale * dy;
    }
    lastMouseX = x;
    lastMouseY = y;
    glutPostRedisplay();
}

namespace {

// Chooses a file and loads it; a load that returns no id takes no slot.
void loadChosenFile() {
    char path[CHOSEN_PATH_SIZE];
    if (!chooseFile(path)) return;
    const int id = mesh.meshLoad(path);
    if (id == 0) return;
    mesh.meshSetMode(id, RENDER_BUFFER_OBJECTS);
    mesh.meshLoadTextures(id, "bump.tga", "base.tga");
    objectIds[objectCount++] = id;
}

}  // namespace

void frameLoadedMeshes() {
    if (!mesh.meshBounds) return;
    BoundingSphere scene;
    for (int i = 0; i < objectCount; ++i) {
        BoundingSphere sphere;
        if (mesh.meshBounds(objectIds[i], sphere.centre, &sphere.radius)) scene = mergeSpheres(scene, sphere);
    }
    // The window's size is the viewport that reshape set last.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3] > 0 ? viewport[3] : 1;
    CameraFraming framing;
    if (!frameSphere(scene, rotationX, rotationY, static_cast<double>(width) / height, &framing)) return;
    panX = framing.panX;
    panY = framing.panY;
    zoom = framing.zoom;
    viewScale = framing.viewScale;
    reshape(width, height);  // the near and far distances follow viewScale
}

void keyboard(unsigned char key, int, int) {
    if ((key == 'L' || key == 'l') && objectCount < MAX_OBJECTS) loadChosenFile();
    if (key == 'f' || key == 'F') frameLoadedMeshes();
    switch (key) {
        case 'w': lightPosition[2] += LIGHT_STEP; break;
        case 's': lightPosition[2] -= LIGHT_STEP; break;
        case 'd': lightPosition[0] += LIGHT_STEP; break;
        case 'a': lightPosition[0] -= LIGHT_STEP; break;
        case 'q': lightPosition[1] += LIGHT_STEP; break;
        case 'e': lightPosition[1] -= LIGHT_STEP; break;
        default: break;
    }
    mesh.meshSetLightPosition(lightPosition[0], lightPosition[1], lightPosition[2]);
    glutPostRedisplay();
}

}  // namespace viewer
