// The viewer shell in a real GL context (Mesa on the X display named by DISPLAY): the fixed GL
// state, the projection and camera matrices, mouse and keyboard input, loading through the file
// chooser's console prompt, the frame, and example_shell's empty mesh module.
#define GL_GLEXT_PROTOTYPES 1
#include "shell/viewer.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/empty_mesh.h"
#include "shell/framing.h"
#include "support/gl_window.h"
#include "support/harness.h"

namespace {

// The window size the framing and drawing tests give to reshape, with aspect 640 / 480 = 4/3.
// Expected values are computed from the same two constants, so a test that mixes another size in
// would compare against the wrong projection.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

// The shell's state as the program starts, taken before any test runs: it is constant initialised,
// so it already holds its first values during this file's dynamic initialisation.
const viewer::ViewerState startState = viewer::state;

// The five camera values that a test chooses. The shell's camera also holds viewScale, framed and
// pivot, which come from framing and have no counterpart here.
struct Camera {
    float rotationX, rotationY, panX, panY, zoom;
};

// Writes just the five values and leaves viewScale, framed and pivot as they are. After a framing,
// the camera therefore keeps the larger scale until SetUp copies the start camera back.
void setCamera(const Camera& camera) {
    viewer::state.camera.rotationX = camera.rotationX;
    viewer::state.camera.rotationY = camera.rotationY;
    viewer::state.camera.panX = camera.panX;
    viewer::state.camera.panY = camera.panY;
    viewer::state.camera.zoom = camera.zoom;
}

// Hands the same five values to the reference model, from which modelviewMatrix and projectPoint
// compute what the shell should have produced. A test passes one Camera to both setCamera and
// modelOf, so the two sides cannot drift apart.
CameraModel modelOf(const Camera& camera) {
    CameraModel model;
    model.rotationX = camera.rotationX;
    model.rotationY = camera.rotationY;
    model.panX = camera.panX;
    model.panY = camera.panY;
    model.zoom = camera.zoom;
    return model;
}

// The fourth component is 1, which makes this a positional light: the translation of the modelview
// then moves it. With 0 GL would take it as a direction.
void setLight(float x, float y, float z) {
    viewer::state.light.position[0] = x;
    viewer::state.light.position[1] = y;
    viewer::state.light.position[2] = z;
    viewer::state.light.position[3] = 1.0f;
}

// Replaces the loaded objects. There is no bounds check, so ids must hold at most MAX_OBJECTS
// entries. Slots past the new count keep -1, which lets a test notice a write beyond the loaded
// ones.
void setObjects(const std::vector<int>& ids) {
    viewer::Objects& objects = viewer::state.objects;
    for (int i = 0; i < viewer::MAX_OBJECTS; ++i) objects.ids[i] = -1;  // marks untouched slots
    for (size_t i = 0; i < ids.size(); ++i) objects.ids[i] = ids[i];
    objects.count = static_cast<int>(ids.size());
}

// A copy of the first count slots only, so it compares directly with an expected list and leaves
// out whatever stands in the slots behind them.
std::vector<int> loadedObjects() {
    const viewer::Objects& objects = viewer::state.objects;
    return std::vector<int>(objects.ids, objects.ids + objects.count);
}

// --- A mesh module of the test: it logs every operation the shell asks of it, in order. ---------

struct Recorder {
    std::vector<std::string> calls;
    std::vector<int> loadResults;  // ids meshLoad hands out, in turn; past the end it returns 100, 101 ...
    // Counts every call of recordLoad, including those that return 0, and serves as the index of
    // the next entry of loadResults.
    size_t loads = 0;
    // This list and the two after it grow together, one entry for each draw, so the same index in
    // all three belongs to the same draw call.
    std::vector<int> drawnIds;
    std::vector<std::vector<double>> modelviewAtDraw;
    std::vector<std::vector<float>> lightAtDraw;         // GL_LIGHT0's eye-space position when drawn
    std::vector<std::pair<int, BoundingSphere>> bounds;  // what meshBounds tells of which id
};
// Global because the recording functions are called through a MeshModule and get no object to
// write to. SetUp replaces it before each test, and tests that run several cases clear it in
// between.
Recorder recorder;

// Declared apart from its definition because GCC does not accept an attribute in this place on a
// definition. With it the compiler checks the arguments against the pattern: the pattern is
// parameter 1 and the values start at parameter 2.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 511 characters is cut off, since vsnprintf writes at most the buffer's size with the
// closing zero. An expected string joined with + is not cut, so a very long path would make the
// two differ.
std::string format(const char* pattern, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, pattern);
    vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

// The fallback id counts from the call's overall turn, not from the end of the list. With
// loadResults {4, 0, 9} the fourth call has turn 3 and returns 103; with an empty list the first
// call returns 100.
int recordLoad(const char* path) {
    recorder.calls.push_back(format("load %s", path));
    const size_t turn = recorder.loads++;
    return turn < recorder.loadResults.size() ? recorder.loadResults[turn] : 100 + static_cast<int>(turn);
}

void recordSetMode(int id, int mode) { recorder.calls.push_back(format("mode %d %d", id, mode)); }

void recordLoadTextures(int id, const char* bump, const char* base) {
    recorder.calls.push_back(format("textures %d %s %s", id, bump, base));
}

// Reads the matrix and the light while the draw is under way, because that is the state a mesh
// would be drawn with. A check made after the frame would see only what the frame left behind, not
// whether the camera and light were set before the first object.
void recordDraw(int id) {
    recorder.calls.push_back(format("draw %d", id));
    recorder.drawnIds.push_back(id);
    std::vector<double> modelview(16);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
    recorder.modelviewAtDraw.push_back(modelview);
    std::vector<float> light(4);
    glGetLightfv(GL_LIGHT0, GL_POSITION, light.data());
    recorder.lightAtDraw.push_back(light);
}

void recordLightPosition(float x, float y, float z) {
    recorder.calls.push_back(format("light %.2f %.2f %.2f", x, y, z));
}

// Logs the question even when it has no answer. For an id without an entry it returns false and
// leaves centre and radius untouched; with two entries for one id the first wins.
bool recordBounds(int id, float centre[3], float* radius) {
    recorder.calls.push_back(format("bounds %d", id));
    for (const auto& known : recorder.bounds) {
        if (known.first != id) continue;
        for (int axis = 0; axis < 3; ++axis) centre[axis] = known.second.centre[axis];
        *radius = known.second.radius;
        return true;
    }
    return false;
}

// The module without the optional bounds, and with them.
const MeshModule recordingModule = {
    recordLoad, recordSetMode, recordLoadTextures, recordDraw, recordLightPosition, nullptr, nullptr,
};
const MeshModule boundedModule = {
    recordLoad, recordSetMode, recordLoadTextures, recordDraw, recordLightPosition, recordBounds, nullptr,
};

// --- GL read-back helpers. ------------------------------------------------------------------------

void expectMatrixNear(const double* actual, const double* expected, double tolerance) {
    // Both arrays are in GL's order, where element column * 4 + row holds the given row and
    // column. A failure at element 13 thus points at row 1 of column 3, the y translation.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "matrix element " << i << " (column-major)";
    }
}

// Takes the name used for queries, such as GL_MODELVIEW_MATRIX, and not the mode GL_MODELVIEW. The
// query works whichever matrix mode is current and does not change it.
void expectIdentity(GLenum matrix) {
    double actual[16];
    glGetDoublev(matrix, actual);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectMatrixNear(actual, identity, 1e-12);
}

// Compares to within a few units in the last place, so it suits values that GL stores and returns
// unchanged. Computed values, such as an eye-space light, need EXPECT_NEAR with a tolerance of
// their own.
void expectVector4(const float* actual, float a, float b, float c, float d) {
    EXPECT_FLOAT_EQ(actual[0], a);
    EXPECT_FLOAT_EQ(actual[1], b);
    EXPECT_FLOAT_EQ(actual[2], c);
    EXPECT_FLOAT_EQ(actual[3], d);
}

// matrix (column-major) times the point (x, y, z, w).
void transform(const double matrix[16], const float point[4], double out[4]) {
    // One row takes every fourth element: row 0 adds up elements 0, 4, 8 and 12 times x, y, z and
    // w. Each sum starts from 0 here, so out may hold anything on entry.
    for (int row = 0; row < 4; ++row) {
        out[row] = 0;
        for (int column = 0; column < 4; ++column) out[row] += matrix[column * 4 + row] * point[column];
    }
}

// Loads an arbitrary matrix, so a test sees whether the code under test starts from identity.
void loadClutter() {
    // Works on whichever matrix mode is current, so the caller selects it first. Starting from
    // identity makes the clutter the same matrix on each call, however many came before.
    glLoadIdentity();
    glTranslatef(7.0f, -3.0f, 11.0f);
    glRotatef(33.0f, 0.3f, 0.5f, 0.8f);
    glScalef(2.0f, 0.5f, 3.0f);
}

// The background the shell clears to, (0.5, 0.5, 0.5) in 8-bit channels.
bool isBackground(const std::vector<int>& rgb) {
    // 0.5 * 255 is 127.5, which may be stored as 127 or as 128, so both count. One channel outside
    // that pair is enough to make the pixel something drawn.
    for (int channel : rgb) {
        if (channel < 127 || channel > 128) return false;
    }
    return true;
}

// --- Standard input for the file chooser's console prompt. ------------------------------------------

std::string inputFolder;

// Makes the lines the next answers to "Open File: ".
void feedStandardInput(const std::string& text) {
    // The same file is written anew on each call, so unread lines of an earlier answer are gone.
    // The ASSERT lines below leave only this function, not the calling test, and gtest allows them
    // here because it returns void.
    const std::string path = inputFolder + "/stdin.txt";
    writeFile(path, text);
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Puts the new file under descriptor 0 while the stdin stream object stays the same, so code
    // that reads stdin needs no change. The reading position starts at the file's beginning, and
    // descriptor 0 stays open after fd is closed.
    ASSERT_EQ(dup2(fd, 0), 0);
    close(fd);
    // Reading to the end of an earlier file leaves the stream's end-of-file flag set, and
    // replacing the descriptor does not reset it. Without this the next prompt could get end of
    // file instead of the new lines.
    clearerr(stdin);
}

// --- The fixture: one GLUT window for the whole process. ----------------------------------------------

class ViewerGL : public ::testing::Test {
  protected:
    // Runs once, before the first test of this fixture. The order matters: the window needs
    // DISPLAY, so it is opened before the variable is removed, and buffering is switched off
    // before anything is read from stdin.
    static void SetUpTestSuite() {
        window = openTestWindow("shell_gl_tests");
        // Kept apart from the window number so that SetUp can stop a test with a readable message
        // before it makes GL calls without a context.
        windowCreated = window != 0;
        if (!windowCreated) return;  // every test then fails in SetUp with the reason
        // Unbuffered, so that swapping the file under standard input leaves no earlier answers behind.
        setvbuf(stdin, nullptr, _IONBF, 0);
        // GLUT holds its X connection now. Without a display in the environment the file chooser
        // asks on the console, where the tests answer through standard input.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        inputFolder = makeTemporaryFolder();
    }

    static void TearDownTestSuite() {
        closeTestWindow(window);
        windowCreated = false;
    }

    // Resets what the tests share: the recorder, the bound module and the whole camera, including
    // the values framing sets. The light, mouse and object list carry over from the previous test,
    // as do the GL matrices, so a test sets those it depends on.
    void SetUp() override {
        ASSERT_TRUE(windowCreated) << "these tests need an X server named by DISPLAY";
        recorder = Recorder();
        viewer::bindMeshModule(recordingModule);
        viewer::state.camera = startState.camera;  // as at the start, before any framing
        // GL may hold several error flags and glGetError clears one per call, hence the loop. An
        // error left over from earlier would otherwise be blamed on this test in TearDown.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // SetUp emptied the error flags, so an error found here was raised during this test. This
    // catches an invalid GL call even where no expectation looks at its effect.
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    // Static because gtest builds a new fixture object for each test, while the window has to
    // outlive them all and is opened in a static function.
    static bool windowCreated;
    static int window;
};
bool ViewerGL::windowCreated = false;
int ViewerGL::window = 0;

// --- Start state and fixed GL state. -------------------------------------------------------------------

TEST(ViewerStartState, CameraLightAndInputStartAtRest) {
    // Checks the copy taken at program start instead of viewer::state, so the result does not
    // depend on which tests ran before. It needs no window either and therefore does not use the
    // fixture.
    expectVector4(startState.light.position, 0.0f, 10.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(startState.camera.rotationX, 0.001f);
    EXPECT_FLOAT_EQ(startState.camera.rotationY, 0.001f);
    EXPECT_EQ(startState.camera.panX, 0.0f);
    EXPECT_EQ(startState.camera.panY, 0.0f);
    EXPECT_EQ(startState.camera.zoom, 0.0f);
    EXPECT_EQ(startState.camera.viewScale, 1.0f);
    EXPECT_FALSE(startState.mouse.leftButtonDown);
    EXPECT_FALSE(startState.mouse.trackButtonDown);
    EXPECT_EQ(startState.objects.count, 0);
}

// Sets each piece of state to something else, calls initGL and reads everything back. The second
// half checks what initGL must not touch, against GL's own initial values.
TEST_F(ViewerGL, InitGLSetsTheFixedStateAndLeavesTheRestAtDefaults) {
    // Clutter the state initGL owns, so only what initGL itself sets can pass.
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glShadeModel(GL_FLAT);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Differs from the expected colours in every component: the alpha is 1 here where initGL's
    // ambient and diffuse colours have 0. A component that initGL failed to set would therefore
    // show.
    const GLfloat other[] = {0.9f, 0.1f, 0.2f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, other);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, other);
    glLightfv(GL_LIGHT0, GL_AMBIENT, other);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, other);
    // A light position that initGL must leave as it is.
    glMatrixMode(GL_MODELVIEW);
    // glLightfv multiplies a position by the current modelview before storing it. With identity
    // loaded the marker is stored as given, which is why the read-back below can compare with the
    // same numbers.
    glLoadIdentity();
    const GLfloat marker[] = {1.5f, -2.5f, 3.5f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, marker);

    viewer::initGL();

    GLfloat v[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, v);
    expectVector4(v, 0.5f, 0.5f, 0.5f, 0.0f);
    GLint shadeModel = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    EXPECT_EQ(shadeModel, GL_SMOOTH);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    {
        SCOPED_TRACE("front material");
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, v);
        expectVector4(v, 0.4f, 0.4f, 0.4f, 0.0f);
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, v);
        expectVector4(v, 0.75f, 0.75f, 0.75f, 0.0f);
        glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
        expectVector4(v, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    {
        SCOPED_TRACE("back material keeps the defaults: only the front one is set");
        glGetMaterialfv(GL_BACK, GL_AMBIENT, v);
        // These are GL's initial values, and the context is shared by all tests of the fixture. A
        // test that changed the back material or one of the defaults below would have to restore
        // it, or this one would depend on the running order.
        expectVector4(v, 0.2f, 0.2f, 0.2f, 1.0f);
        glGetMaterialfv(GL_BACK, GL_DIFFUSE, v);
        expectVector4(v, 0.8f, 0.8f, 0.8f, 1.0f);
    }
    {
        SCOPED_TRACE("light 0");
        glGetLightfv(GL_LIGHT0, GL_AMBIENT, v);
        expectVector4(v, 0.4f, 0.4f, 0.4f, 0.0f);
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
        expectVector4(v, 0.95f, 0.95f, 0.95f, 0.0f);
        glGetLightfv(GL_LIGHT0, GL_SPECULAR, v);
        expectVector4(v, 1.0f, 1.0f, 1.0f, 1.0f);
        glGetLightfv(GL_LIGHT0, GL_POSITION, v);
        expectVector4(v, marker[0], marker[1], marker[2], marker[3]);
    }
    {
        SCOPED_TRACE("light model and the other switches keep the defaults");
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
        expectVector4(v, 0.2f, 0.2f, 0.2f, 1.0f);
        // GL_FALSE is 0, so starting from -1 keeps a first query that wrote nothing from passing
        // as GL_FALSE.
        GLint value = -1;
        glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &value);
        EXPECT_EQ(value, GL_FALSE);
        glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &value);
        EXPECT_EQ(value, GL_FALSE);
        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
        EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
        EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
        glGetIntegerv(GL_DEPTH_FUNC, &value);
        EXPECT_EQ(value, GL_LESS);
        glGetIntegerv(GL_CULL_FACE_MODE, &value);
        EXPECT_EQ(value, GL_BACK);
    }
}

// --- Projection and camera.
// ----------------------------------------------------------------------------------

TEST_F(ViewerGL, ReshapeSetsViewportAndPerspectiveAndReturnsToIdentityModelview) {
    // The viewport height has its own field because it differs from the height passed in when that
    // is 0. A window can shrink to nothing, and dividing by that height would give no usable
    // aspect.
    struct Case {
        const char* name;
        int width, height;
        int viewportHeight;
        // Worked out in floating point: 200.0 / 600.0 is about 0.333, while the integer division
        // 200 / 600 would be 0.
        double aspect;
    };
    const Case cases[] = {
        {"640 x 480", 640, 480, 480, 640.0 / 480.0},
        {"height 0 is taken as 1", 300, 0, 1, 300.0},
        {"taller than wide", 200, 600, 600, 200.0 / 600.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glMatrixMode(GL_PROJECTION);
        // Both matrices start cluttered. If reshape multiplied its perspective onto the old
        // projection, or left the old modelview standing, the comparisons below would fail.
        loadClutter();
        glMatrixMode(GL_MODELVIEW);
        loadClutter();
        glMatrixMode(GL_PROJECTION);  // reshape must choose the modes itself

        viewer::reshape(c.width, c.height);

        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.viewportHeight);

        double projection[16], expected[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        projectionMatrix(c.width, c.height, expected);
        expectMatrixNear(projection, expected, 1e-5);
        // The aspect is y scale over x scale of the projection: a floating point ratio, never 0.
        EXPECT_NEAR(projection[5] / projection[0], c.aspect, 1e-5);

        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        // The mode has to end at modelview, because camera transforms that follow go to the
        // current matrix and would otherwise be multiplied into the projection.
        EXPECT_EQ(mode, GL_MODELVIEW);
        expectIdentity(GL_MODELVIEW_MATRIX);
    }
}

// Starts each case from a cluttered modelview, so the result matches only if applyCamera begins
// with identity. SetUp has put back the start camera, so viewScale is 1 and no framing takes part
// in these matrices.
TEST_F(ViewerGL, ApplyCameraBuildsTheModelviewFromTheCameraValues) {
    // The cases separate the parts: the start camera, then pan and zoom without rotation, then
    // rotation alone, then everything together. A failure in only some of them tells which step or
    // which order is wrong.
    const Camera cases[] = {
        {startState.camera.rotationX, startState.camera.rotationY, startState.camera.panX,
         startState.camera.panY, startState.camera.zoom},
        {0.0f, 0.0f, 3.0f, -4.0f, 12.5f},
        // Both rotations at once: rotating about x first and then y differs from the other order.
        {35.0f, -70.0f, 0.0f, 0.0f, 0.0f},
        {-20.0f, 135.0f, -1.5f, 2.25f, -8.0f},
    };
    for (const Camera& camera : cases) {
        SCOPED_TRACE(format("rotation %g %g pan %g %g zoom %g", camera.rotationX, camera.rotationY,
                            camera.panX, camera.panY, camera.zoom));
        setCamera(camera);
        glMatrixMode(GL_MODELVIEW);
        loadClutter();

        viewer::applyCamera();

        double actual[16], expected[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, actual);
        modelviewMatrix(modelOf(camera), expected);
        expectMatrixNear(actual, expected, 1e-4);
    }
}

// --- Mouse.
// ---------------------------------------------------------------------------------------------------

struct MouseEvent {
    enum Kind { Press, Release, Move } kind;
    int button, x, y;
};
MouseEvent press(int button, int x, int y) { return {MouseEvent::Press, button, x, y}; }
MouseEvent release(int button, int x, int y) { return {MouseEvent::Release, button, x, y}; }
// The button is a filler: the replay loop passes only the position to mouseMotion, as GLUT's
// motion callback does. Which buttons are down must come from the earlier presses.
MouseEvent move(int x, int y) { return {MouseEvent::Move, 0, x, y}; }

// GLUT's own numbers for the buttons and for pressed and released. freeglut reports the wheel as
// presses of buttons 3 and 4, which is why wheel clicks reach the same function as real buttons.
constexpr int LEFT = 0, MIDDLE = 1, RIGHT = 2, WHEEL_UP = 3, WHEEL_DOWN = 4;
constexpr int DOWN = 0, UP = 1;

// Replays whole event sequences, since the meaning of a move depends on the buttons held and on
// the last recorded position. At scale 1 a pixel is worth 0.5 of rotation and 0.2 of pan or zoom:
// moving by (10, 30) turns by 15 about x and 5 about y, or pans by 2 and -6.
TEST_F(ViewerGL, MouseSequencesMoveTheCameraAndTrackTheButtons) {
    // The camera fields are differences from the start camera, but lastX and lastY are absolute
    // window positions.
    struct Expected {
        float rotationX, rotationY, panX, panY, zoom;  // change from the start camera
        int lastX, lastY;
        bool left, track;
    };
    struct Case {
        const char* name;
        std::vector<MouseEvent> events;
        Expected expected;
    };
    // A press records its position, a release does not. In the re-anchoring case the second press
    // at 200 makes the move to 210 count 10 pixels, a zoom of 2; measured from 110 it would be 100
    // pixels and 20. In the case that releases middle at (50, 50), the move to (20, 4) still
    // counts from (10, 0), which gives rotations of 2 and 5.
    const Case cases[] = {
        {"left drag rotates: x by half of dy, y by half of dx",
         {press(LEFT, 100, 100), move(110, 130)},
         {15, 5, 0, 0, 0, 110, 130, true, false}},
        {"left drag in steps adds up each step from the previous position",
         {press(LEFT, 100, 100), move(90, 80), move(70, 100)},
         {0, -15, 0, 0, 0, 70, 100, true, false}},
        {"middle drag tracks: pan x with dx, pan y against dy",
         {press(MIDDLE, 100, 100), move(110, 130)},
         {0, 0, 2, -6, 0, 110, 130, false, true}},
        {"right drag tracks like middle",
         {press(RIGHT, 100, 100), move(110, 130)},
         {0, 0, 2, -6, 0, 110, 130, false, true}},
        {"left and middle zoom with dx only",
         {press(LEFT, 100, 100), press(MIDDLE, 100, 100), move(120, 60)},
         {0, 0, 0, 0, 4, 120, 60, true, true}},
        {"right then left zoom, dragging left zooms out",
         {press(RIGHT, 50, 50), press(LEFT, 50, 50), move(35, 90)},
         {0, 0, 0, 0, -3, 35, 90, true, true}},
        {"moving with no button held changes nothing but the position",
         {move(30, 40), move(60, 10)},
         {0, 0, 0, 0, 0, 60, 10, false, false}},
        {"a release keeps the position of the press",
         {press(LEFT, 10, 20), release(LEFT, 90, 80)},
         {0, 0, 0, 0, 0, 10, 20, false, false}},
        {"press, drag, release, move away, press again: the new drag starts at the new press",
         {press(LEFT, 100, 100), move(104, 100), release(LEFT, 200, 200), move(300, 300), press(LEFT, 50, 50),
          move(52, 54)},
         {2, 3, 0, 0, 0, 52, 54, true, false}},
        {"a second press re-anchors the drag at its own position",
         {press(LEFT, 100, 100), move(110, 100), press(MIDDLE, 200, 200), move(210, 200)},
         {0, 5, 0, 0, 2, 210, 200, true, true}},
        {"middle and right share one flag: releasing right ends tracking with middle still held",
         {press(MIDDLE, 0, 0), press(RIGHT, 0, 0), release(RIGHT, 0, 0), move(10, 10)},
         {0, 0, 0, 0, 0, 10, 10, false, false}},
        {"releasing middle while zooming goes back to rotating from the last drag position",
         {press(LEFT, 0, 0), press(MIDDLE, 0, 0), move(10, 0), release(MIDDLE, 50, 50), move(20, 4)},
         {2, 5, 0, 0, 2, 20, 4, true, false}},
        {"releasing left while zooming goes on tracking",
         {press(LEFT, 0, 0), press(RIGHT, 0, 0), release(LEFT, 0, 0), move(5, 10)},
         {0, 0, 1, -2, 0, 5, 10, false, true}},
        {"another button's press records its position and sets no flag",
         {press(WHEEL_UP, 40, 45)},
         {0, 0, 0, 0, 0, 40, 45, false, false}},
        {"a drag with another button only updates the position",
         {press(WHEEL_UP, 40, 40), move(60, 70)},
         {0, 0, 0, 0, 0, 60, 70, false, false}},
        {"wheel clicks during a left drag leave the drag going",
         {press(LEFT, 0, 0), press(WHEEL_UP, 0, 0), release(WHEEL_UP, 0, 0), press(WHEEL_DOWN, 0, 0),
          release(WHEEL_DOWN, 0, 0), move(6, 8)},
         {4, 3, 0, 0, 0, 6, 8, true, false}},
    };
    // All values differ from 0, so a handler that assigned a value instead of adding to it would
    // be noticed.
    const Camera start = {10.0f, 20.0f, 1.0f, 2.0f, 3.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCamera(start);
        // A position far from those of the events. If a press did not record its own position, the
        // first move would count over a thousand pixels and miss the expected values by far.
        viewer::state.mouse.lastX = -1000;
        viewer::state.mouse.lastY = -1000;
        viewer::state.mouse.leftButtonDown = false;
        viewer::state.mouse.trackButtonDown = false;

        for (const MouseEvent& event : c.events) {
            if (event.kind == MouseEvent::Move) {
                viewer::mouseMotion(event.x, event.y);
            } else {
                viewer::mouseButton(event.button, event.kind == MouseEvent::Press ? DOWN : UP, event.x,
                                    event.y);
            }
        }

        const Expected& e = c.expected;
        EXPECT_NEAR(viewer::state.camera.rotationX, start.rotationX + e.rotationX, 1e-4);
        EXPECT_NEAR(viewer::state.camera.rotationY, start.rotationY + e.rotationY, 1e-4);
        EXPECT_NEAR(viewer::state.camera.panX, start.panX + e.panX, 1e-4);
        EXPECT_NEAR(viewer::state.camera.panY, start.panY + e.panY, 1e-4);
        EXPECT_NEAR(viewer::state.camera.zoom, start.zoom + e.zoom, 1e-4);
        EXPECT_EQ(viewer::state.mouse.lastX, e.lastX);
        EXPECT_EQ(viewer::state.mouse.lastY, e.lastY);
        EXPECT_EQ(viewer::state.mouse.leftButtonDown, e.left);
        EXPECT_EQ(viewer::state.mouse.trackButtonDown, e.track);
    }
}

// --- Keyboard: the light and loading.
// ---------------------------------------------------------------------------

TEST_F(ViewerGL, LightKeysMoveTheLightAndEveryKeyPassesItToTheMesh) {
    // Holds the complete light position after the key, so a key that also moved another axis fails
    // too.
    struct Case {
        unsigned char key;
        float x, y, z;  // the light afterwards, from (1, 2, 3)
    };
    const Case cases[] = {
        {'w', 1.0f, 2.0f, 3.2f},
        {'s', 1.0f, 2.0f, 2.8f},
        {'d', 1.2f, 2.0f, 3.0f},
        {'a', 0.8f, 2.0f, 3.0f},
        {'q', 1.0f, 2.2f, 3.0f},
        {'e', 1.0f, 1.8f, 3.0f},
        // Upper case and every other key leave the light where it is.
        {'W', 1.0f, 2.0f, 3.0f},
        {'S', 1.0f, 2.0f, 3.0f},
        {'D', 1.0f, 2.0f, 3.0f},
        {'A', 1.0f, 2.0f, 3.0f},
        {'Q', 1.0f, 2.0f, 3.0f},
        {'E', 1.0f, 2.0f, 3.0f},
        {'x', 1.0f, 2.0f, 3.0f},
        {' ', 1.0f, 2.0f, 3.0f},
        {'0', 1.0f, 2.0f, 3.0f},
        {27, 1.0f, 2.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(format("key %d '%c'", c.key, c.key));
        setLight(1.0f, 2.0f, 3.0f);
        setObjects({});
        // A fresh recorder for each key makes the comparison below exact: one light call and
        // nothing else, so a light key must not load, draw or ask for bounds.
        recorder = Recorder();

        viewer::keyboard(c.key, 5, 5);

        EXPECT_NEAR(viewer::state.light.position[0], c.x, 1e-6);
        EXPECT_NEAR(viewer::state.light.position[1], c.y, 1e-6);
        EXPECT_NEAR(viewer::state.light.position[2], c.z, 1e-6);
        EXPECT_EQ(viewer::state.light.position[3], 1.0f);
        EXPECT_EQ(recorder.calls, std::vector<std::string>{format("light %.2f %.2f %.2f", c.x, c.y, c.z)});
        EXPECT_EQ(viewer::state.objects.count, 0);
    }

    // Steps add up from wherever the light is.
    setLight(0.0f, 0.0f, 0.0f);
    // Five w give z = 5 * 0.2 = 1.0, two d give x = 0.4 and one q gives y = 0.2. The tolerance is
    // wider than above because the rounding of each step adds up.
    for (unsigned char key : std::string("wwwwwddq")) viewer::keyboard(key, 0, 0);
    EXPECT_NEAR(viewer::state.light.position[0], 0.4f, 1e-5);
    EXPECT_NEAR(viewer::state.light.position[1], 0.2f, 1e-5);
    EXPECT_NEAR(viewer::state.light.position[2], 1.0f, 1e-5);
}

// Four key presses against four prepared answers, with the whole call log compared in order. The
// module gets absolute paths: a relative name is put after the current directory, while one that
// is already absolute passes through unchanged.
TEST_F(ViewerGL, LoadKeyLoadsTheChosenFileAndKeepsOnlyObjectsThatLoaded) {
    const std::string cwd = currentDirectory();
    ASSERT_FALSE(cwd.empty());
    setLight(1.0f, 2.0f, 3.0f);
    setObjects({11, 12});  // new objects go after the ones already loaded
    // A relative name, a cancel (empty line), an absolute name that fails to load, a name with a space.
    feedStandardInput("models/a.obj\n\n/data/b.obj\nc d.obj\n");
    // Three results for four key presses, because the cancelled prompt never reaches meshLoad and
    // uses none up. An id of 0 means the load failed.
    recorder.loadResults = {4, 0, 9};

    for (unsigned char key : std::string("LlLl")) viewer::keyboard(key, 0, 0);

    const std::string light = "light 1.00 2.00 3.00";
    const std::vector<std::string> expected = {
        "load " + cwd + "/models/a.obj",
        "mode 4 3",
        "textures 4 bump.tga base.tga",
        light,
        light,  // cancelled: nothing loaded
        "load /data/b.obj",
        light,  // id 0: no mode, no textures, no slot
        "load " + cwd + "/c d.obj",
        "mode 9 3",
        "textures 9 bump.tga base.tga",
        light,
    };
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(loadedObjects(), (std::vector<int>{11, 12, 4, 9}));
    // Slots 0 to 3 hold 11, 12, 4 and 9. Slot 4 is the first one behind them and must still have
    // the -1 that setObjects wrote.
    EXPECT_EQ(viewer::state.objects.ids[4], -1) << "the failed load must not have written a slot";
    expectVector4(viewer::state.light.position, 1.0f, 2.0f, 3.0f, 1.0f);
}

// Twenty-three presses with twenty-five lines ready: the first 19 loads succeed, the 20th fails
// and the 21st fills the last slot. The two presses after that must neither prompt nor load, but
// they still pass the light on.
TEST_F(ViewerGL, LoadKeyStopsAskingOnceTwentyObjectsAreLoaded) {
    std::string lines;
    for (int i = 1; i <= 25; ++i) lines += format("m%d.obj\n", i);
    feedStandardInput(lines);
    setLight(0.0f, 0.0f, 0.0f);
    setObjects({});
    // A failed load just under the limit takes no slot, so one more file fits after it.
    recorder.loadResults = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 20};

    for (int i = 0; i < 23; ++i) viewer::keyboard(i % 2 ? 'l' : 'L', 0, 0);

    // Counts attempts, not objects: twenty successes and the one failure.
    EXPECT_EQ(recorder.loads, 21u);
    const std::string cwd = currentDirectory();
    int lightCalls = 0;
    std::vector<std::string> loads;
    for (const std::string& call : recorder.calls) {
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        if (call.rfind("light ", 0) == 0) ++lightCalls;
        if (call.rfind("load ", 0) == 0) loads.push_back(call);
    }
    EXPECT_EQ(lightCalls, 23);
    ASSERT_EQ(loads.size(), 21u);
    EXPECT_EQ(loads.front(), "load " + cwd + "/m1.obj");
    EXPECT_EQ(loads.back(), "load " + cwd + "/m21.obj");
    std::vector<int> expectedIds;
    for (int id = 1; id <= 20; ++id) expectedIds.push_back(id);
    EXPECT_EQ(loadedObjects(), expectedIds);

    // No prompt read anything past the last load: the next line is still waiting.
    char* line = nullptr;
    size_t capacity = 0;
    // Reads through the same stdin stream as the prompts. Had one of the last two presses asked
    // for a file, it would have taken m22.obj and this line would be m23.obj.
    ASSERT_GT(getline(&line, &capacity, stdin), 0);
    EXPECT_STREQ(line, "m22.obj\n");
    free(line);
}

// The path is handed over directly, so no standard input is needed. Otherwise the steps must equal
// those of the load key: mode and textures only for an id other than 0, and the light passed on
// whatever the outcome.
TEST_F(ViewerGL, AFileChosenAfterTheKeyLoadsAsDuringItUpToTwentyObjects) {
    setLight(1.0f, 2.0f, 3.0f);
    setObjects({11});
    recorder.loadResults = {4, 0};

    viewer::loadFileChosenLater("/picked/a.obj");
    viewer::loadFileChosenLater("/picked/b.obj");

    const std::string light = "light 1.00 2.00 3.00";
    const std::vector<std::string> expected = {
        "load /picked/a.obj", "mode 4 3", "textures 4 bump.tga base.tga", light,
        "load /picked/b.obj", light,  // id 0: no slot
    };
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(loadedObjects(), (std::vector<int>{11, 4}));

    // With twenty loaded (say, two pickers answered after one slot was left) nothing more loads.
    std::vector<int> twenty;
    for (int id = 1; id <= 20; ++id) twenty.push_back(id);
    setObjects(twenty);
    recorder = Recorder();
    // The limit is checked again when the file arrives, since the list may have filled up after
    // the key was pressed. Nothing is loaded, yet the light call still comes.
    viewer::loadFileChosenLater("/picked/c.obj");
    EXPECT_EQ(recorder.calls, std::vector<std::string>{light});
    EXPECT_EQ(loadedObjects(), twenty);
}

// --- The framing key.
// -----------------------------------------------------------------------------------------------

BoundingSphere sphere(float x, float y, float z, float radius) { return BoundingSphere{{x, y, z}, radius}; }

// The near and far distances of the current perspective projection.
void projectionDistances(double& nearDistance, double& farDistance) {
    double projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // In a perspective matrix a = -(f + n) / (f - n) and b = -2fn / (f - n), so b / (a - 1) is n
    // and b / (a + 1) is f. For n = 0.01 and f = 500, a is about -1.00004: a + 1 is a tiny
    // difference in which a float's rounding weighs heavily, so the far distance is the less exact
    // of the two.
    const double a = projection[10], b = projection[14];
    nearDistance = b / (a - 1);
    farDistance = b / (a + 1);
}

// Frames two known meshes and compares camera, light and projection with what frameSphere and
// framedLightPosition give for the joint sphere. It then checks that later reshape, mouse and
// light key steps follow the framed scale.
TEST_F(ViewerGL, FrameKeyFramesEveryLoadedMeshKeepingTheRotation) {
    viewer::bindMeshModule(boundedModule);
    viewer::reshape(WIDTH, HEIGHT);
    setLight(1.0f, 2.0f, 3.0f);
    // Two meshes far apart, and one that cannot tell its bounds.
    setObjects({3, 7, 5});
    // The spheres reach from y = -60 to y = 60, so the one around both has its centre at the
    // origin and radius 60. Mesh 7 has no entry and must be passed over without stopping the
    // search.
    recorder.bounds = {{3, sphere(0, 50, 0, 10)}, {5, sphere(0, -50, 0, 10)}};
    const Camera start = {30.0f, 40.0f, 1.0f, 2.0f, 3.0f};
    CameraFraming expected;
    // Uses the aspect of the reshape above, because how far back the camera must go depends on the
    // window. It is an ASSERT since all later expectations are built on its result.
    ASSERT_TRUE(frameSphere(sphere(0, 0, 0, 60), start.rotationX, start.rotationY, double(WIDTH) / HEIGHT,
                            &expected));

    for (unsigned char key : {'f', 'F'}) {
        SCOPED_TRACE(format("key %c", key));
        setCamera(start);
        // Clears only the log. A new Recorder would lose the bounds set above, and nothing could
        // be framed.
        recorder.calls.clear();

        viewer::keyboard(key, 0, 0);

        // The light goes above and in front of the framed meshes, and the module learns of it.
        float light[3];
        framedLightPosition(expected, start.rotationX, start.rotationY, light);
        // The meshes are asked once each in load order, and the light is passed on once, after it
        // has been moved. On the second round the camera is already framed and the light already
        // moved, yet the result must be the same.
        EXPECT_EQ(recorder.calls,
                  (std::vector<std::string>{"bounds 3", "bounds 7", "bounds 5",
                                            format("light %.2f %.2f %.2f", light[0], light[1], light[2])}));
        EXPECT_EQ(viewer::state.camera.rotationX, start.rotationX);
        EXPECT_EQ(viewer::state.camera.rotationY, start.rotationY);
        EXPECT_FLOAT_EQ(viewer::state.camera.panX, expected.panX);
        EXPECT_FLOAT_EQ(viewer::state.camera.panY, expected.panY);
        EXPECT_FLOAT_EQ(viewer::state.camera.zoom, expected.zoom);
        EXPECT_FLOAT_EQ(viewer::state.camera.viewScale, expected.viewScale);
        EXPECT_TRUE(viewer::state.camera.framed);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(viewer::state.camera.pivot[axis], expected.pivot[axis]);
        expectVector4(viewer::state.light.position, light[0], light[1], light[2], 1.0f);
        // The projection follows at once: the near and far distances grow with the framed distance.
        double nearDistance = 0, farDistance = 0;
        projectionDistances(nearDistance, farDistance);
        // Compares the ratio with 1, which makes the tolerance relative: the distances themselves
        // depend on viewScale.
        EXPECT_NEAR(nearDistance / (0.01 * expected.viewScale), 1.0, 1e-3);
        // GL keeps the matrix in floats, from which the far distance comes back to a percent.
        EXPECT_NEAR(farDistance / (500.0 * expected.viewScale), 1.0, 1e-2);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }

    // The projection keeps the framed distances on a later reshape, and tracking and zooming move by
    // steps as much larger: a framed scene is handled as one of the start size.
    viewer::reshape(200, 600);
    double nearDistance = 0, farDistance = 0;
    projectionDistances(nearDistance, farDistance);
    EXPECT_NEAR(nearDistance / (0.01 * expected.viewScale), 1.0, 1e-3);
    viewer::state.mouse.leftButtonDown = false;
    // Sets the held buttons directly instead of sending presses. From (100, 100) to (110, 95) is
    // dx = 10 and dy = -5, so the pan changes by 2 and by +1, each times viewScale.
    viewer::state.mouse.trackButtonDown = true;
    viewer::state.mouse.lastX = 100;
    viewer::state.mouse.lastY = 100;
    viewer::mouseMotion(110, 95);
    EXPECT_NEAR(viewer::state.camera.panX, expected.panX + 2.0f * expected.viewScale,
                1e-4 * expected.viewScale);
    EXPECT_NEAR(viewer::state.camera.panY, expected.panY + 1.0f * expected.viewScale,
                1e-4 * expected.viewScale);
    // With both flags set a move zooms. The previous move left lastX at 110, so going to 90 is -20
    // pixels, or -4 times viewScale.
    viewer::state.mouse.leftButtonDown = true;
    viewer::mouseMotion(90, 95);
    EXPECT_NEAR(viewer::state.camera.zoom, expected.zoom - 4.0f * expected.viewScale,
                1e-4 * expected.viewScale);
    // SetUp does not reset the mouse, so the flags set by hand are cleared here instead of being
    // left to later tests.
    viewer::state.mouse.trackButtonDown = false;
    viewer::state.mouse.leftButtonDown = false;

    // The light keys step as much larger too.
    const float before[3] = {viewer::state.light.position[0], viewer::state.light.position[1],
                             viewer::state.light.position[2]};
    // Two d move x up by two steps, q moves y up by one and s moves z down by one. The changes are
    // measured from where the framing put the light, and one step is 0.2 * viewScale.
    for (unsigned char key : {'d', 'd', 'q', 's'}) viewer::keyboard(key, 0, 0);
    const float step = 0.2f * expected.viewScale;
    EXPECT_NEAR(viewer::state.light.position[0], before[0] + 2 * step, 1e-3 * step);
    EXPECT_NEAR(viewer::state.light.position[1], before[1] + step, 1e-3 * step);
    EXPECT_NEAR(viewer::state.light.position[2], before[2] - step, 1e-3 * step);
}

// Each case gives a different reason why there is nothing to frame. The key must then leave pan,
// zoom, scale, light and projection alone, but still pass the light to the module as other keys
// do.
TEST_F(ViewerGL, FrameKeyChangesNothingWithoutBounds) {
    struct Case {
        const char* name;
        const MeshModule* module;
        std::vector<int> objects;
        std::vector<std::pair<int, BoundingSphere>> bounds;
        std::vector<std::string> calls;
    };
    const std::string light = "light 0.00 10.00 0.00";
    // The expected calls show how far the key gets. With nothing loaded no mesh is asked, although
    // bounds for id 1 are on record; with the unbounded module there is no operation to ask. The
    // radius 3e38 is itself a valid float, just under the limit of about 3.4e38, but the camera
    // distance needed for it is not.
    const Case cases[] = {
        {"nothing loaded", &boundedModule, {}, {{1, sphere(0, 0, 0, 1)}}, {light}},
        {"a module without the operation", &recordingModule, {1}, {}, {light}},
        {"no loaded mesh tells its bounds",
         &boundedModule,
         {1, 2},
         {{4, sphere(0, 0, 0, 1)}},
         {"bounds 1", "bounds 2", light}},
        // A sphere whose framing would put the camera out of floats' range.
        {"bounds too large to frame",
         &boundedModule,
         {1},
         {{1, sphere(0, 0, 0, 3e38f)}},
         {"bounds 1", light}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer::bindMeshModule(*c.module);
        viewer::reshape(WIDTH, HEIGHT);
        double before[16];
        glGetDoublev(GL_PROJECTION_MATRIX, before);
        setLight(0.0f, 10.0f, 0.0f);
        setObjects(c.objects);
        recorder = Recorder();
        // Has to follow the new Recorder above, which starts with no bounds at all.
        recorder.bounds = c.bounds;
        const Camera start = {10.0f, 20.0f, 1.0f, 2.0f, 3.0f};
        setCamera(start);

        viewer::keyboard('f', 0, 0);

        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_EQ(viewer::state.camera.panX, start.panX);
        EXPECT_EQ(viewer::state.camera.panY, start.panY);
        EXPECT_EQ(viewer::state.camera.zoom, start.zoom);
        EXPECT_EQ(viewer::state.camera.viewScale, 1.0f);
        double after[16];
        glGetDoublev(GL_PROJECTION_MATRIX, after);
        // A tolerance of 0 asks for the very same numbers, as the projection must not change in
        // the least when nothing was framed.
        expectMatrixNear(after, before, 0.0);
    }
}

// --- The frame.
// ---------------------------------------------------------------------------------------------------

TEST_F(ViewerGL, DisplayDrawsTheObjectsInLoadOrderUnderTheCameraAndTheLight) {
    // Turned, panned and zoomed at once, so a frame that left out one part of the camera would
    // give a different matrix.
    const Camera camera = {12.0f, -30.0f, 1.5f, -2.0f, 4.0f};
    setCamera(camera);
    setLight(3.0f, 4.0f, 5.0f);
    setObjects({5, 2, 8, 99});
    viewer::state.objects.count = 3;  // 99 sits past the loaded objects
    // Sets the fixed state before the frame, since other tests leave lighting and the clear colour
    // changed.
    viewer::initGL();
    viewer::reshape(WIDTH, HEIGHT);

    viewer::display();

    EXPECT_EQ(recorder.drawnIds, (std::vector<int>{5, 2, 8}));
    double cameraMatrix[16];
    modelviewMatrix(modelOf(camera), cameraMatrix);
    double eyeLight[4];
    // The light's fourth component is 1, so the camera's translation counts as well as its
    // rotation. The result is what GL should hold if the light was set after the camera was
    // applied.
    transform(cameraMatrix, viewer::state.light.position, eyeLight);
    for (size_t i = 0; i < recorder.drawnIds.size(); ++i) {
        SCOPED_TRACE(format("draw of object %d", recorder.drawnIds[i]));
        expectMatrixNear(recorder.modelviewAtDraw[i].data(), cameraMatrix, 1e-4);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(recorder.lightAtDraw[i][k], eyeLight[k], 1e-3);
    }
    // GL keeps the light in eye space: the camera's modelview times the light's position.
    GLfloat stored[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, stored);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(stored[k], eyeLight[k], 1e-3);

    recorder = Recorder();
    // The ids stay in their slots and only the count drops to 0, so this shows that the frame goes
    // by the count alone.
    viewer::state.objects.count = 0;
    viewer::display();
    EXPECT_TRUE(recorder.drawnIds.empty());
}

// Looks at pixels instead of recorded calls. There are no objects, so whatever differs from the
// background must be the light's marker.
TEST_F(ViewerGL, DisplayClearsAndDrawsTheLightMarkerWhereTheLightIs) {
    OffscreenTarget target;
    ASSERT_TRUE(target.complete);
    viewer::initGL();
    viewer::reshape(WIDTH, HEIGHT);
    setObjects({});

    struct Case {
        const char* name;
        Camera camera;
        // The place of the light and so of its marker. The first two lie on the line from (0, 1,
        // 50) to the origin: at z = 40 a fifth of the way is gone and y is 0.8, at z = 30 two
        // fifths and y is 0.6.
        float light[3];
    };
    // The eye is at (0, 1, 50) looking at the origin. The first two markers lie on the line of sight
    // through the centre, the second farther than the first: it only shows when each frame clears depth.
    const Case cases[] = {
        {"near marker in the centre", {0, 0, 0, 0, 0}, {0.0f, 0.8f, 40.0f}},
        {"farther marker behind the last frame's", {0, 0, 0, 0, 0}, {0.0f, 0.6f, 30.0f}},
        {"off-centre light under a turned and panned camera", {20, -40, 3, -2, 10}, {4.0f, -3.0f, 6.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCamera(c.camera);
        setLight(c.light[0], c.light[1], c.light[2]);

        viewer::display();

        const double point[3] = {c.light[0], c.light[1], c.light[2]};
        double x = 0, y = 0;
        projectPoint(modelOf(c.camera), point, WIDTH, HEIGHT, x, y);
        // Requires the projected point to lie more than 20 pixels inside the picture. Nearer to
        // the edge the marker could be cut off, and a point outside would give no pixel to read.
        ASSERT_TRUE(x > 20 && x < WIDTH - 20 && y > 20 && y < HEIGHT - 20) << x << ", " << y;
        const std::vector<int> centre = target.pixel(static_cast<int>(x), static_cast<int>(y));
        EXPECT_FALSE(isBackground(centre))
            << "no marker at " << x << ", " << y << ": " << centre[0] << " " << centre[1] << " " << centre[2];
        // Away from the marker only the clear colour is left.
        EXPECT_TRUE(isBackground(target.pixel(x < WIDTH / 2 ? WIDTH - 5 : 5, 5)));
        // Bounds the marker from both sides: something was drawn, yet less than one percent of the
        // 640 * 480 = 307200 pixels.
        const int markerPixels = target.countDifferentFrom(128, 128, 128);
        EXPECT_GT(markerPixels, 0);
        EXPECT_LT(markerPixels, 2000) << "more than a small sphere was drawn";
    }
}

// --- example_shell's mesh module.
// -----------------------------------------------------------------------------

TEST_F(ViewerGL, EmptyMeshRegistersEveryNameWithoutOpeningIt) {
    // The registry is shared by the whole process, so other tests may have registered names
    // already. Counting from the last id keeps this test free of the running order.
    const int before = empty_mesh::registry.lastObjectId;
    const char* names[] = {"/no/such/folder/a.obj", "missing.obj", ""};
    int expectedId = before;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const int id = empty_mesh::meshLoad(name);
        EXPECT_EQ(id, ++expectedId);  // 1, 2, 3 ... in a fresh program
        // The returned id must also be found in the registry. The files behind the first two names
        // do not exist, so registration cannot depend on reading them.
        ASSERT_NE(meshFind(empty_mesh::registry, id), nullptr);
    }
}

// Tries one registered id and three that are not. Ids are handed out in sequence, so known + 1000
// has not been reached. All four must behave alike, with lighting off and no pixel changed.
TEST_F(ViewerGL, EmptyMeshDrawTurnsLightingOffAndDrawsNothing) {
    OffscreenTarget target;
    ASSERT_TRUE(target.complete);
    const int known = empty_mesh::meshLoad("known.obj");
    const int ids[] = {known, 0, known + 1000, -7};
    viewer::reshape(WIDTH, HEIGHT);
    viewer::applyCamera();
    for (int id : ids) {
        SCOPED_TRACE(format("id %d", id));
        // The channels differ from each other and come out as 64, 128 and 191 in 8 bits, for
        // example 0.25 * 255 = 63.75. Each id starts from a freshly cleared picture.
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Switched on again for each id because the draw before turned it off. Without this the
        // check below would pass from the second id on even if meshDraw did nothing.
        glEnable(GL_LIGHTING);

        empty_mesh::meshDraw(id);

        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_EQ(target.countDifferentFrom(64, 128, 191), 0);
    }
}

}  // namespace
