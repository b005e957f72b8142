// The reading stages' mesh modules in a real GL context (Mesa on the X display named by DISPLAY):
// small OBJ files loaded through each stage's meshLoad, and what its meshDraw then sends to GL, seen
// through GL's feedback mode. The probe's lighting makes a lit vertex's colour spell out the normal
// it was given, and the current texcoord, normal and colour are set to values no fixture uses, so
// an attribute a draw does not give shows as that value.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "readers/fan_mesh.h"
#include "readers/points_mesh.h"
#include "readers/polygons_mesh.h"
#include "readers/tokens_mesh.h"
#include "readers/triangles_mesh.h"
#include "support/gl_window.h"
#include "support/harness.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

struct Stage {
    const char* name;
    const MeshModule* module;
};
const Stage POINTS = {"example_points", &points_mesh::module};
const Stage TRIANGLES = {"example_triangles", &triangles_mesh::module};
const Stage POLYGONS = {"example_polygons", &polygons_mesh::module};
const Stage FAN = {"example_fan", &fan_mesh::module};
const Stage TOKENS = {"example_tokens", &tokens_mesh::module};
const Stage ALL_STAGES[] = {POINTS, TRIANGLES, POLYGONS, FAN, TOKENS};

// --- Fixture files. ---------------------------------------------------------------------------------

// Vertex data the fixtures share: a convex pentagon (1 to 5) facing +z and one more position, with
// texcoords and normals whose values tell every entry apart. Every number has at most two decimals
// and every normal component lies in [0, 1], where the probe's lighting shows it unchanged.
const std::string POSITION_LINES =
    "v -0.6 -0.5 0.1\n"
    "v 0.6 -0.5 0.2\n"
    "v 0.8 0.3 0.3\n"
    "v 0 0.8 0.4\n"
    "v -0.8 0.3 0.5\n"
    "v 0.2 -0.9 -0.6\n";
const std::string TEXCOORD_LINES =
    "vt 0.1 0.15\n"
    "vt 0.2 0.25\n"
    "vt 0.3 0.35\n"
    "vt 0.4 0.45\n"
    "vt 0.5 0.55\n"
    "vt 0.6 0.65\n";
const std::string NORMAL_LINES =
    "vn 0.1 0.2 0.3\n"
    "vn 0.4 0.5 0.6\n"
    "vn 0.7 0.8 0.9\n"
    "vn 0.9 0.1 0.5\n"
    "vn 0.2 0.9 0.4\n"
    "vn 0.6 0.3 0.1\n";
const std::string VERTEX_DATA = POSITION_LINES + TEXCOORD_LINES + NORMAL_LINES;

const float POSITIONS[6][3] = {{-0.6f, -0.5f, 0.1f}, {0.6f, -0.5f, 0.2f}, {0.8f, 0.3f, 0.3f},
                               {0.0f, 0.8f, 0.4f},   {-0.8f, 0.3f, 0.5f}, {0.2f, -0.9f, -0.6f}};
const float TEXCOORDS[6][2] = {{0.1f, 0.15f}, {0.2f, 0.25f}, {0.3f, 0.35f},
                               {0.4f, 0.45f}, {0.5f, 0.55f}, {0.6f, 0.65f}};
const float NORMALS[6][3] = {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f},
                             {0.9f, 0.1f, 0.5f}, {0.2f, 0.9f, 0.4f}, {0.6f, 0.3f, 0.1f}};

// What is current before every probed draw.
const float CURRENT_COLOUR[4] = {0.25f, 0.5f, 0.75f, 1.0f};    // what an unlit vertex shows
const float CURRENT_NORMAL[3] = {0.95f, 0.05f, 0.45f};         // lights a vertex that gets no normal
const float CURRENT_TEXCOORD[4] = {0.65f, 0.7f, 0.85f, 0.5f};  // a vertex that gets no texcoord keeps it

std::string fixtureFolder;
int fixtureNumber = 0;

// Writes text to a new file of the test's own and returns its path.
std::string writeFixture(const std::string& text) {
    const std::string path = fixtureFolder + "/mesh-" + std::to_string(++fixtureNumber) + ".obj";
    writeFile(path, text);
    return path;
}

// Runs action with standard error going to a file, and returns what it wrote there.
std::string standardErrorOf(const std::function<void()>& action) {
    return ::standardErrorOf(fixtureFolder + "/stderr.txt", action);
}

// Loads path through the stage's meshLoad; what it printed goes to *errors.
int loadFile(const Stage& stage, const std::string& path, std::string* errors) {
    int id = 0;
    *errors = standardErrorOf([&] { id = stage.module->meshLoad(path.c_str()); });
    return id;
}

// Loads text as a file through the stage's meshLoad and expects an id and no message.
int load(const Stage& stage, const std::string& text) {
    const std::string path = writeFixture(text);
    std::string errors;
    const int id = loadFile(stage, path, &errors);
    EXPECT_GT(id, 0) << stage.name << " did not load " << path;
    EXPECT_EQ(errors, "") << stage.name << " loading " << path;
    return id;
}

// --- The probe: GL feedback of a draw. ------------------------------------------------------------------

// Identity matrices over the whole window, so that a vertex comes back where it was given. Three
// directional lights along x, y and z of pure red, green and blue on a white material that reflects
// diffuse light only: a lit vertex's colour is (nx, ny, nz, 1) for its normal. Culling is off, so that
// every face comes back whatever its winding.
void setUpProbe() {
    glViewport(0, 0, WIDTH, HEIGHT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat black[] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    for (int axis = 0; axis < 3; ++axis) {
        GLfloat direction[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        GLfloat colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        direction[axis] = 1.0f;
        colour[axis] = 1.0f;
        const GLenum light = GL_LIGHT0 + axis;
        glLightfv(light, GL_POSITION, direction);
        glLightfv(light, GL_AMBIENT, black);
        glLightfv(light, GL_DIFFUSE, colour);
        glLightfv(light, GL_SPECULAR, black);
        glEnable(light);
    }
    glEnable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    glColor4fv(CURRENT_COLOUR);
    glNormal3fv(CURRENT_NORMAL);
    glTexCoord4fv(CURRENT_TEXCOORD);
}

// A number as the descriptions print it: three decimals, and no "-0.000".
std::string number(double value) {
    if (std::fabs(value) < 5e-4) value = 0.0;
    char text[32];
    snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string vertexText(const double position[3], const double texcoord[4], const double colour[4]) {
    return "p(" + number(position[0]) + " " + number(position[1]) + " " + number(position[2]) + ") t(" +
           number(texcoord[0]) + " " + number(texcoord[1]) + " " + number(texcoord[2]) + " " +
           number(texcoord[3]) + ") c(" + number(colour[0]) + " " + number(colour[1]) + " " +
           number(colour[2]) + " " + number(colour[3]) + ")";
}

// One vertex of GL_3D_COLOR_TEXTURE feedback: window x, y, z, then RGBA, then STRQ. Under the probe's
// identity matrices the window position turns back into the position the draw gave.
std::string fedVertex(const GLfloat* values) {
    const double position[3] = {values[0] / (WIDTH / 2.0) - 1.0, values[1] / (HEIGHT / 2.0) - 1.0,
                                values[2] * 2.0 - 1.0};
    const double colour[4] = {values[3], values[4], values[5], values[6]};
    const double texcoord[4] = {values[7], values[8], values[9], values[10]};
    return vertexText(position, texcoord, colour);
}
constexpr int FED_VERTEX_SIZE = 11;

// A corner as a test expects it to come back: 1-based indices into the fixture's arrays, 0 for a
// texcoord or normal the draw must not give.
struct Corner {
    int position, texcoord, normal;
};

// A lit corner: the colour is the normal it was given, or the current normal's.
std::string litCorner(const Corner& corner) {
    const float* p = POSITIONS[corner.position - 1];
    const double position[3] = {p[0], p[1], p[2]};
    double texcoord[4] = {CURRENT_TEXCOORD[0], CURRENT_TEXCOORD[1], CURRENT_TEXCOORD[2], CURRENT_TEXCOORD[3]};
    if (corner.texcoord) {
        const float* t = TEXCOORDS[corner.texcoord - 1];
        texcoord[0] = t[0];
        texcoord[1] = t[1];
        texcoord[2] = 0.0;
        texcoord[3] = 1.0;
    }
    const float* n = corner.normal ? NORMALS[corner.normal - 1] : CURRENT_NORMAL;
    const double colour[4] = {n[0], n[1], n[2], 1.0};
    return vertexText(position, texcoord, colour);
}

std::string triangle(const Corner& a, const Corner& b, const Corner& c) {
    return "triangle: " + litCorner(a) + " | " + litCorner(b) + " | " + litCorner(c);
}

// An outline is a cycle: GL may start it at any corner (Mesa starts a triangle's at its last), so it is
// written from its least corner on, in the order of the cycle.
std::string outlineText(std::vector<std::string> corners) {
    std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
    std::string text = "outline:";
    for (size_t i = 0; i < corners.size(); ++i) text += (i ? " | " : " ") + corners[i];
    return text;
}

std::string outline(const std::vector<Corner>& corners) {
    std::vector<std::string> texts;
    for (const Corner& corner : corners) texts.push_back(litCorner(corner));
    return outlineText(texts);
}

// An unlit point at a position of its own: the current colour, and no texcoord given.
std::string point(double x, double y, double z) {
    const double position[3] = {x, y, z};
    const double texcoord[4] = {CURRENT_TEXCOORD[0], CURRENT_TEXCOORD[1], CURRENT_TEXCOORD[2],
                                CURRENT_TEXCOORD[3]};
    const double colour[4] = {CURRENT_COLOUR[0], CURRENT_COLOUR[1], CURRENT_COLOUR[2], CURRENT_COLOUR[3]};
    return "point: " + vertexText(position, texcoord, colour);
}

// What draw sends to GL, one description per primitive in the order GL received them, under the probe.
// In GL_FILL mode a triangle comes back as "triangle: a | b | c" (a polygon of more corners comes back
// as triangles too: Mesa splits it before feedback). In GL_LINE mode the edge flags keep only the
// outline of a polygon: each one starts with a line reset, and comes back as "outline: a | b | ..."
// with its corners in cyclic order, so one polygon of five corners and a fan of three triangles differ.
// Whatever the draw printed on standard error (GL errors among it) goes to *errors.
std::vector<std::string> fedBack(const std::function<void()>& draw, GLenum polygonMode, std::string* errors) {
    static std::vector<GLfloat> buffer(1 << 20);
    setUpProbe();
    glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    *errors = standardErrorOf(draw);
    const GLint size = glRenderMode(GL_RENDER);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    std::vector<std::string> primitives;
    if (size < 0) {
        primitives.push_back("feedback buffer overflow");
        return primitives;
    }
    std::vector<std::string> chain;  // the corners of the outline being followed
    auto finishOutline = [&] {
        if (chain.empty()) return;
        if (chain.size() > 1 && chain.back() == chain.front()) {
            chain.pop_back();
            primitives.push_back(outlineText(chain));
        } else {
            std::string text = "open outline:";
            for (size_t i = 0; i < chain.size(); ++i) text += (i ? " | " : " ") + chain[i];
            primitives.push_back(text);
        }
        chain.clear();
    };
    for (GLint i = 0; i < size;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        if (token == GL_POINT_TOKEN) {
            finishOutline();
            primitives.push_back("point: " + fedVertex(&buffer[i]));
            i += FED_VERTEX_SIZE;
        } else if (token == GL_POLYGON_TOKEN) {
            finishOutline();
            const GLint count = static_cast<GLint>(buffer[i++]);
            std::string text = count == 3 ? "triangle:" : "polygon of " + std::to_string(count) + ":";
            for (GLint v = 0; v < count; ++v, i += FED_VERTEX_SIZE)
                text += (v ? " | " : " ") + fedVertex(&buffer[i]);
            primitives.push_back(text);
        } else if (token == GL_LINE_RESET_TOKEN || token == GL_LINE_TOKEN) {
            const std::string from = fedVertex(&buffer[i]);
            const std::string to = fedVertex(&buffer[i + FED_VERTEX_SIZE]);
            i += 2 * FED_VERTEX_SIZE;
            if (token == GL_LINE_RESET_TOKEN || chain.empty() || chain.back() != from) {
                finishOutline();
                chain.push_back(from);
            }
            chain.push_back(to);
        } else {
            primitives.push_back("unexpected feedback token " + std::to_string(token));
            break;
        }
    }
    finishOutline();
    return primitives;
}

// What meshDraw(id) sends to GL, expecting it to print nothing.
std::vector<std::string> drawn(const Stage& stage, int id, GLenum polygonMode = GL_FILL) {
    std::string errors;
    std::vector<std::string> primitives = fedBack([&] { stage.module->meshDraw(id); }, polygonMode, &errors);
    EXPECT_EQ(errors, "") << stage.name << " drawing " << id;
    return primitives;
}

// --- GL state a draw may touch. ------------------------------------------------------------------------

std::string floats(GLenum name, int count) {
    GLfloat values[16] = {};
    glGetFloatv(name, values);
    std::string text;
    for (int i = 0; i < count; ++i) text += " " + number(values[i]);
    return text;
}

std::string integers(GLenum name, int count) {
    GLint values[4] = {};
    glGetIntegerv(name, values);
    std::string text;
    for (int i = 0; i < count; ++i) text += " " + std::to_string(values[i]);
    return text;
}

// The switches, modes, bindings and matrices that a stage's draw has no business changing, and
// lighting. The current normal and texcoord are left out: immediate mode sets them by design.
std::vector<std::string> stateNow() {
    struct Switch {
        const char* name;
        GLenum value;
    };
    const Switch switches[] = {
        {"lighting", GL_LIGHTING},
        {"light 0", GL_LIGHT0},
        {"light 1", GL_LIGHT1},
        {"depth test", GL_DEPTH_TEST},
        {"cull face", GL_CULL_FACE},
        {"texture 2D", GL_TEXTURE_2D},
        {"colour material", GL_COLOR_MATERIAL},
        {"normalize", GL_NORMALIZE},
        {"blend", GL_BLEND},
        {"vertex array", GL_VERTEX_ARRAY},
        {"normal array", GL_NORMAL_ARRAY},
        {"texcoord array", GL_TEXTURE_COORD_ARRAY},
    };
    std::vector<std::string> state;
    for (const Switch& s : switches)
        state.push_back(std::string(s.name) + (glIsEnabled(s.value) ? " on" : " off"));
    state.push_back("matrix mode" + integers(GL_MATRIX_MODE, 1));
    state.push_back("shade model" + integers(GL_SHADE_MODEL, 1));
    state.push_back("polygon mode" + integers(GL_POLYGON_MODE, 2));
    state.push_back("cull face mode" + integers(GL_CULL_FACE_MODE, 1));
    state.push_back("front face" + integers(GL_FRONT_FACE, 1));
    state.push_back("texture binding" + integers(GL_TEXTURE_BINDING_2D, 1));
    state.push_back("current colour" + floats(GL_CURRENT_COLOR, 4));
    state.push_back("point size" + floats(GL_POINT_SIZE, 1));
    state.push_back("modelview" + floats(GL_MODELVIEW_MATRIX, 16));
    state.push_back("projection" + floats(GL_PROJECTION_MATRIX, 16));
    return state;
}

// --- The fixture: one GLUT window for the whole process. ----------------------------------------------

class ReaderDraw : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        fixtureFolder = makeTemporaryFolder();
        window = openTestWindow("reader_gl_tests");
        windowCreated = window != 0;  // without it every test fails in SetUp with the reason
    }

    static void TearDownTestSuite() {
        closeTestWindow(window);
        windowCreated = false;
    }

    void SetUp() override {
        ASSERT_TRUE(windowCreated) << "these tests need an X server named by DISPLAY";
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    static bool windowCreated;
    static int window;
};
bool ReaderDraw::windowCreated = false;
int ReaderDraw::window = 0;

// --- example_points. -----------------------------------------------------------------------------------

TEST_F(ReaderDraw, PointsDrawOneUnlitPointPerPositionLineInFileOrder) {
    const int id = load(POINTS,
                        "# only v lines are points\n"
                        "v 0.1 0.2 0.3\n"
                        "vt 0.5 0.5\n"
                        "vn 0 0 1\n"
                        "  v -0.4 0.5 -0.6\n"  // indented
                        "vp 0.7 0.7 0.7\n"     // a parameter-space vertex, not a position
                        "v 0.7 -0.8\n"         // z missing: 0
                        "v\t0.25\t-0.25\t0.5\n"
                        "f 1 2 3\n"
                        "v 0.9 0.9 0.9 1.0\n"  // w is not read into the position
                        "g group\n");

    // The probe lights the scene: the points must come back in the current colour all the same.
    const std::vector<std::string> expected = {
        point(0.1, 0.2, 0.3),    point(-0.4, 0.5, -0.6), point(0.7, -0.8, 0.0),
        point(0.25, -0.25, 0.5), point(0.9, 0.9, 0.9),
    };
    EXPECT_EQ(drawn(POINTS, id), expected);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    // The second draw sees lighting on again and gives the same.
    EXPECT_EQ(drawn(POINTS, id), expected);
}

// --- example_triangles. --------------------------------------------------------------------------------

TEST_F(ReaderDraw, TrianglesSendTexcoordNormalAndVertexPerCornerInFaceOrder) {
    // Position, texcoord and normal indices differ at every corner, so a swapped field shows.
    const int id = load(TRIANGLES, VERTEX_DATA +
                                       "f 1/4/3 2/3/2 3/2/1\n"
                                       "f 6/1/5 1/6/4 5/5/6\n"
                                       "f 3/3/3 4/4/4 5/5/5 1/1/1\n");  // a fourth corner is ignored
    const std::vector<std::string> expected = {
        triangle({1, 4, 3}, {2, 3, 2}, {3, 2, 1}),
        triangle({6, 1, 5}, {1, 6, 4}, {5, 5, 6}),
        triangle({3, 3, 3}, {4, 4, 4}, {5, 5, 5}),
    };
    EXPECT_EQ(drawn(TRIANGLES, id), expected);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "the triangles are lit";
}

// --- example_polygons. ---------------------------------------------------------------------------------

TEST_F(ReaderDraw, PolygonsDrawOnePolygonPerFaceWithItsCornersInOrder) {
    const int id = load(POLYGONS, VERTEX_DATA +
                                      "f 1/2/3 2/3/4 3/4/5\n"
                                      "f 6/1/1 2/2/6 3/3/2 1/5/4\n"
                                      "f 1/1/1 2/2/2 3/3/3 4/4/4 5/5/5\n");
    const std::vector<std::string> outlines = {
        outline({{1, 2, 3}, {2, 3, 4}, {3, 4, 5}}),
        outline({{6, 1, 1}, {2, 2, 6}, {3, 3, 2}, {1, 5, 4}}),
        outline({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}}),
    };
    EXPECT_EQ(drawn(POLYGONS, id, GL_LINE), outlines);

    // Filled, they are polygons and not only outlines: GL splits each into corners - 2 triangles.
    const std::vector<std::string> filled = drawn(POLYGONS, id, GL_FILL);
    EXPECT_EQ(filled.size(), 1u + 2u + 3u);
    for (const std::string& primitive : filled) EXPECT_EQ(primitive.rfind("triangle: ", 0), 0u) << primitive;
}

TEST_F(ReaderDraw, PolygonsDrawTheVariantOfTheMeshsKindsAndNothingOfPositionsOnly) {
    struct Case {
        const char* name;
        std::string obj;
        std::vector<std::string> outlines;
    };
    const Case cases[] = {
        {"p/t/n: texcoord and normal",
         VERTEX_DATA + "f 1/3/5 2/2/4 3/1/3 4/6/2\n",
         {outline({{1, 3, 5}, {2, 2, 4}, {3, 1, 3}, {4, 6, 2}})}},
        {"p//n: normals only",
         POSITION_LINES + NORMAL_LINES + "f 1//5 2//4 3//3 4//2\n",
         {outline({{1, 0, 5}, {2, 0, 4}, {3, 0, 3}, {4, 0, 2}})}},
        {"p/t/: texcoords only",
         POSITION_LINES + TEXCOORD_LINES + "f 1/3/ 2/2/ 3/1/ 4/6/\n",
         {outline({{1, 3, 0}, {2, 2, 0}, {3, 1, 0}, {4, 6, 0}})}},
        {"positions only: not drawn in this stage", POSITION_LINES + "f 1 2 3 4\nf 1 2 5\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = load(POLYGONS, c.obj);
        EXPECT_EQ(drawn(POLYGONS, id, GL_LINE), c.outlines);
        if (c.outlines.empty()) {
            EXPECT_EQ(drawn(POLYGONS, id, GL_FILL), std::vector<std::string>());
        }
    }
}

// --- example_fan. --------------------------------------------------------------------------------------

TEST_F(ReaderDraw, FanTurnsAPentagonIntoThreeTrianglesFromItsFirstCorner) {
    const int id = load(FAN, VERTEX_DATA + "f 1/5/2 2/4/3 3/3/4 4/2/5 5/1/6\n");
    const Corner p0 = {1, 5, 2}, p1 = {2, 4, 3}, p2 = {3, 3, 4}, p3 = {4, 2, 5}, p4 = {5, 1, 6};
    EXPECT_EQ(drawn(FAN, id),
              (std::vector<std::string>{triangle(p0, p1, p2), triangle(p0, p2, p3), triangle(p0, p3, p4)}));
    // Triangles, not a polygon: every one has its own outline.
    EXPECT_EQ(drawn(FAN, id, GL_LINE), (std::vector<std::string>{outline({p0, p1, p2}), outline({p0, p2, p3}),
                                                                 outline({p0, p3, p4})}));
}

TEST_F(ReaderDraw, FanPutsEachFacesFirstTriangleAtItsLineAndTheAddedOnesAfterAll) {
    const std::string quad = "f 1/2/3 2/3/4 3/4/5 4/5/6\n";
    const std::string triangleLine = "f 6/1/1 1/6/2 2/5/3\n";
    const std::string pentagon = "f 1/1/1 2/2/2 3/3/3 4/4/4 5/5/5\n";
    const Corner q0 = {1, 2, 3}, q1 = {2, 3, 4}, q2 = {3, 4, 5}, q3 = {4, 5, 6};
    const Corner t0 = {6, 1, 1}, t1 = {1, 6, 2}, t2 = {2, 5, 3};
    const Corner p0 = {1, 1, 1}, p1 = {2, 2, 2}, p2 = {3, 3, 3}, p3 = {4, 4, 4}, p4 = {5, 5, 5};
    // Whatever faces are left out, the valid ones come out the same.
    const std::vector<std::string> expected = {
        triangle(q0, q1, q2), triangle(t0, t1, t2), triangle(p0, p1, p2),
        triangle(q0, q2, q3), triangle(p0, p2, p3), triangle(p0, p3, p4),
    };
    struct Case {
        const char* name;
        std::string faces;
        int leftOut;
    };
    const Case cases[] = {
        {"every face valid", quad + triangleLine + pentagon, 0},
        {"a pentagon naming no vertex between them",
         quad + "f 1/1/1 2/2/2 3/3/3 4/4/4 9/5/5\n" + triangleLine + pentagon, 1},
        {"a hexagon and a face of two corners left out first",
         "f 1/1/1 2/2/2 3/3/3 4/4/4 5/5/5 0/6/6\nf 1/1/1 2/2/2\n" + quad + triangleLine + pentagon, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFixture(VERTEX_DATA + c.faces);
        std::string errors;
        const int id = loadFile(FAN, path, &errors);
        ASSERT_GT(id, 0);
        EXPECT_EQ(errors.empty(), c.leftOut == 0) << errors;
        EXPECT_EQ(drawn(FAN, id), expected);
    }
}

// --- Variants of the stages that draw triangles. -------------------------------------------------------

TEST_F(ReaderDraw, FanAndTokensDrawTheVariantOfTheMeshsKinds) {
    struct Case {
        const char* name;
        Stage stage;
        std::string obj;
        std::vector<std::string> triangles;
    };
    const std::vector<std::string> full = {triangle({1, 3, 5}, {2, 2, 4}, {3, 1, 3}),
                                           triangle({1, 3, 5}, {3, 1, 3}, {4, 6, 2})};
    const std::vector<std::string> normals = {triangle({1, 0, 5}, {2, 0, 4}, {3, 0, 3}),
                                              triangle({1, 0, 5}, {3, 0, 3}, {4, 0, 2})};
    const std::vector<std::string> texcoords = {triangle({1, 3, 0}, {2, 2, 0}, {3, 1, 0}),
                                                triangle({1, 3, 0}, {3, 1, 0}, {4, 6, 0})};
    // Lit with whatever normal is current.
    const std::vector<std::string> positions = {triangle({1, 0, 0}, {2, 0, 0}, {3, 0, 0}),
                                                triangle({1, 0, 0}, {3, 0, 0}, {4, 0, 0})};
    const std::string fullObj = VERTEX_DATA + "f 1/3/5 2/2/4 3/1/3 4/6/2\n";
    const std::string normalsObj = POSITION_LINES + NORMAL_LINES + "f 1//5 2//4 3//3 4//2\n";
    const std::string texcoordsObj = POSITION_LINES + TEXCOORD_LINES + "f 1/3/ 2/2/ 3/1/ 4/6/\n";
    const std::string positionsObj = POSITION_LINES + "f 1 2 3 4\n";
    const Case cases[] = {
        {"fan p/t/n", FAN, fullObj, full},
        {"fan p//n", FAN, normalsObj, normals},
        {"fan p/t/", FAN, texcoordsObj, texcoords},
        {"fan positions only: not drawn in this stage", FAN, positionsObj, {}},
        {"tokens p/t/n", TOKENS, fullObj, full},
        {"tokens p//n", TOKENS, normalsObj, normals},
        {"tokens p/t", TOKENS, POSITION_LINES + TEXCOORD_LINES + "f 1/3 2/2 3/1 4/6\n", texcoords},
        {"tokens positions only", TOKENS, positionsObj, positions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = load(c.stage, c.obj);
        EXPECT_EQ(drawn(c.stage, id), c.triangles);
    }
}

// --- example_tokens. -----------------------------------------------------------------------------------

TEST_F(ReaderDraw, TokensReadMixedCornerFormsRelativeIndicesAndContinuedLines) {
    // In a mesh with texcoords and normals a corner that leaves one out gets the first of its kind.
    const int id = load(TOKENS, VERTEX_DATA +
                                    "f 1/2/3 2/4 3//5 4\n"
                                    "f -6/-5/-4 -5/-4/-3 \\\n"
                                    "  -4//-2 -3/-1\n");
    const Corner a0 = {1, 2, 3}, a1 = {2, 4, 1}, a2 = {3, 1, 5}, a3 = {4, 1, 1};
    const Corner b0 = {1, 2, 3}, b1 = {2, 3, 4}, b2 = {3, 1, 5}, b3 = {4, 6, 1};
    EXPECT_EQ(drawn(TOKENS, id), (std::vector<std::string>{triangle(a0, a1, a2), triangle(b0, b1, b2),
                                                           triangle(a0, a2, a3), triangle(b0, b2, b3)}));
}

// --- Every stage. --------------------------------------------------------------------------------------

TEST_F(ReaderDraw, EveryStageLeavesOutFacesItCannotResolveAndSaysSoInOneLine) {
    struct Case {
        Stage stage;
        std::string validFaces;  // drawn the same with or without the others
        std::string faces;  // the valid ones among others with a corner that is no number or names no vertex
        int leftOut;
    };
    const Case cases[] = {
        // The points stage reads no faces, so it leaves none out.
        {POINTS, "", "f 1/1/1 2/2/2 9/9/9\nf 0 0 0\n", 0},
        {TRIANGLES, "f 1/1/1 2/2/2 3/3/3\nf 4/4/4 5/5/5 1/1/1\n",
         "f 1/1/1 2/2/2 3/3/3\n"
         "f 1/1/1 2/2/2 7/3/3\n"  // position past the last
         "f 1/1/1 2/7/2 3/3/3\n"  // texcoord past the last
         "f 4/4/4 5/5/5 1/1/1\n"
         "f 1/1/1 2/2/2 3/3/0\n",  // normal 0
         3},
        {POLYGONS, "f 1/1/1 2/2/2 3/3/3 4/4/4\n",
         "f 1/1/1 2/2/2 3/3/3 4/4/-7\n"  // relative normal before the first
         "f 1/1/1 2/2/2 3/3/3 4/4/4\n"
         "f 1/1/1 2/2/2 3/3/3 x/4/4\n",  // a position that is not a number
         2},
        {FAN, "f 1/1/1 2/2/2 3/3/3 4/4/4 5/5/5\n",
         "f 1/1/1 2/2/2 3/3/3 4/4/4 5/5/5\n"
         "f 1/1/1 2/2/2 3/3/3 4/4/4 0/5/5\n",
         1},
        {TOKENS, "f 1 2 3 4\nf 4/4 5//5 6\n",
         "f 1 2 7\n"
         "f 1 2 3 4\n"
         "f 1/9 2 3\n"  // texcoord past the last
         "f -7 1 2\n"   // relative position before the first
         "f 4/4 5//5 6\n",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage.name);
        const int validId = load(c.stage, VERTEX_DATA + c.validFaces);
        const std::string path = writeFixture(VERTEX_DATA + c.faces);
        std::string errors;
        const int id = loadFile(c.stage, path, &errors);
        ASSERT_GT(id, 0) << "a file with faces left out still loads";
        EXPECT_EQ(drawn(c.stage, id), drawn(c.stage, validId));
        EXPECT_EQ(drawn(c.stage, id, GL_LINE), drawn(c.stage, validId, GL_LINE));
        if (c.leftOut == 0) {
            EXPECT_EQ(errors, "");
            continue;
        }
        // One line: "[ERROR] ", the file's name, and the count as a number of its own.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
        EXPECT_EQ(errors.rfind("[ERROR] ", 0), 0u) << errors;
        const size_t at = errors.find(path);
        ASSERT_NE(at, std::string::npos) << errors;
        const std::string rest = errors.substr(0, at) + errors.substr(at + path.size());
        const std::regex count("(^|[^0-9])" + std::to_string(c.leftOut) + "([^0-9]|$)");
        EXPECT_TRUE(std::regex_search(rest, count)) << errors;
    }
}

TEST_F(ReaderDraw, EveryStageDrawsTheMeshOfTheIdItIsGivenAndNothingForOtherIds) {
    const std::string first = VERTEX_DATA + "f 1/1/1 2/2/2 3/3/3\nf 1/1/1 3/3/3 4/4/4 5/5/5\n";
    const std::string second =
        "v 0.1 0.1 0.1\nv 0.3 0.1 0.2\nv 0.2 0.4 0.3\nv 0.1 0.3 0.4\nvt 0.5 0.5\nvn 0.3 0.3 0.3\n"
        "f 1/1/1 2/1/1 3/1/1 4/1/1\n";
    for (const Stage& stage : ALL_STAGES) {
        SCOPED_TRACE(stage.name);
        const int a = load(stage, first);
        const std::vector<std::string> ofA = drawn(stage, a);
        const int b = load(stage, second);
        EXPECT_EQ(b, a + 1);
        const std::vector<std::string> ofB = drawn(stage, b);
        EXPECT_FALSE(ofA.empty());
        EXPECT_FALSE(ofB.empty());
        EXPECT_NE(ofA, ofB);
        // Loading more leaves every earlier id drawing its own mesh.
        const int empty = load(stage, "# nothing but a comment\n");
        EXPECT_EQ(empty, b + 1);
        EXPECT_EQ(drawn(stage, a), ofA);
        EXPECT_EQ(drawn(stage, b), ofB);
        EXPECT_EQ(drawn(stage, empty), std::vector<std::string>());

        // A file that cannot be opened loads nothing, says why and hands out no id.
        std::string errors;
        const std::string missing = fixtureFolder + "/no such file.obj";
        EXPECT_EQ(loadFile(stage, missing, &errors), 0);
        EXPECT_EQ(errors, "[ERROR] Cannot open " + missing + ": No such file or directory\n");
        // A picture is no OBJ: it says so, and loads as an empty mesh does.
        const std::string picture = std::string(POLYVISTA_ASSETS_DIR) + "/bump.tga";
        const int pictureId = loadFile(stage, picture, &errors);
        EXPECT_EQ(pictureId, empty + 1);
        EXPECT_EQ(errors,
                  "[ERROR] " + picture + ": no OBJ content (no vertex, face, comment or other OBJ line)\n");
        EXPECT_EQ(drawn(stage, pictureId), std::vector<std::string>());
        EXPECT_EQ(load(stage, second), pictureId + 1);

        for (int unknown : {0, -1, empty + 100}) {
            SCOPED_TRACE("id " + std::to_string(unknown));
            EXPECT_EQ(drawn(stage, unknown), std::vector<std::string>());
        }
    }
}

TEST_F(ReaderDraw, EveryDrawLeavesTheStateAsItFoundItButPointsLeaveLightingOff) {
    // The shell's fixed state, and its opposite with other modes and matrices.
    auto shellState = [] {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glDisable(GL_LIGHT1);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_COLOR_MATERIAL);
        glDisable(GL_NORMALIZE);
        glDisable(GL_BLEND);
        glShadeModel(GL_SMOOTH);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    };
    auto otherState = [] {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(30.0f, 0.2f, 0.3f, 0.9f);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2.0, 2.0, -2.0, 2.0, -2.0, 2.0);
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glEnable(GL_LIGHT1);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_COLOR_MATERIAL);
        glEnable(GL_NORMALIZE);
        glEnable(GL_BLEND);
        glShadeModel(GL_FLAT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    };
    struct Start {
        const char* name;
        std::function<void()> set;
    };
    const Start starts[] = {{"the shell's state", shellState}, {"other state", otherState}};
    for (const Stage& stage : ALL_STAGES) {
        const int id = load(stage, VERTEX_DATA + "f 1/1/1 2/2/2 3/3/3 4/4/4\n");
        for (const Start& start : starts) {
            for (int drawnId : {id, id + 1000}) {
                SCOPED_TRACE(std::string(stage.name) + ", " + start.name + ", id " + std::to_string(drawnId));
                start.set();
                std::vector<std::string> expected = stateNow();
                if (stage.module == POINTS.module) expected[0] = "lighting off";

                const std::string errors = standardErrorOf([&] { stage.module->meshDraw(drawnId); });

                EXPECT_EQ(stateNow(), expected);
                EXPECT_EQ(errors, "") << "GL errors are printed by the draw";
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            }
        }
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

}  // namespace
