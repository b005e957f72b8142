// The render modes of example_modes and example_vbo in a real GL context (Mesa on the X display named
// by DISPLAY): small OBJ files loaded through each module's meshLoad, converted with meshSetMode and
// drawn through the viewer shell's own display into an offscreen framebuffer, whose pixels are read
// back. A mode is right when it draws the picture that the same mesh draws in immediate mode. Also
// what the buffer objects hold, the GL state each draw leaves, the GL refusing a display list or a
// buffer, and the extension check with extensions removed from Mesa's extension string for real.
#define GL_GLEXT_PROTOTYPES 1
#include "render/buffer_objects.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gl/buffer_readback.h"
#include "render/gl_entry_points.h"
#include "render/modes_mesh.h"
#include "render/vbo_mesh.h"
#include "shell/viewer.h"
#include "support/gl_window.h"
#include "support/harness.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

// --- The two mesh modules. ------------------------------------------------------------------------------

// What a module's record of a mesh holds, whichever module: the mode is -1 when no mesh has the id.
struct Record {
    int mode = -1;
    GLuint displayList = 0;
    const TriangleMesh* mesh = nullptr;  // the mesh as read
};

template <typename Object>
Record recordOf(const Object* object) {
    Record record;
    if (!object) return record;
    record.mode = object->renderMode;
    record.displayList = object->displayList;
    record.mesh = &object->mesh;
    return record;
}
Record modesRecord(int id) { return recordOf(modes_mesh::findMeshObject(id)); }
Record vboRecord(int id) { return recordOf(vbo_mesh::findMeshObject(id)); }

struct Stage {
    const char* name;
    const MeshModule* module;
    Record (*recordOf)(int id);

    int modeOf(int id) const { return recordOf(id).mode; }
};
const Stage MODES = {"example_modes", &modes_mesh::module, modesRecord};
const Stage VBO = {"example_vbo", &vbo_mesh::module, vboRecord};
const Stage BOTH_STAGES[] = {MODES, VBO};

// --- Fixture files. -------------------------------------------------------------------------------------

// A tent of four triangles around an apex pointing at the camera, 16 units across like the samples.
// Each side has its own normal at its base corners, so a base position is used with two normals, and
// the left side gives the apex a texcoord of its own: welding must keep all of those apart (10 welded
// vertices). The apex normal is shared, so the shading is smooth towards it.
const std::string TENT_POSITIONS =
    "v -8 -8 0\n"
    "v 8 -8 0\n"
    "v 8 8 0\n"
    "v -8 8 0\n"
    "v 0 0 6\n";
const std::string TENT = TENT_POSITIONS +
                         "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\nvt 0.2 0.7\n"
                         "vn 0 -0.6 0.8\nvn 0.6 0 0.8\nvn 0 0.6 0.8\nvn -0.6 0 0.8\nvn 0 0 1\n"
                         "f 1/1/1 2/2/1 5/5/5\n"
                         "f 2/2/2 3/3/2 5/5/5\n"
                         "f 3/3/3 4/4/3 5/5/5\n"
                         "f 4/4/4 1/1/4 5/6/5\n";
// The same tent with positions only.
const std::string TENT_OF_POSITIONS = TENT_POSITIONS + "f 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n";
// The tent with normals only, and with texcoords only.
const std::string TENT_OF_NORMALS =
    TENT_POSITIONS +
    "vn 0 -0.6 0.8\nvn 0.6 0 0.8\nvn 0 0.6 0.8\nvn -0.6 0 0.8\nvn 0 0 1\n"
    "f 1//1 2//1 5//5\nf 2//2 3//2 5//5\nf 3//3 4//3 5//5\nf 4//4 1//4 5//5\n";
const std::string TENT_OF_TEXCOORDS = TENT_POSITIONS +
                                      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\n"
                                      "f 1/1 2/2 5/5\nf 2/2 3/3 5/5\nf 3/3 4/4 5/5\nf 4/4 1/1 5/5\n";
// A square of positions only to the right of the tent, so both show in one frame without overlap.
const std::string SIDE_SQUARE = "v 10 -4 0\nv 18 -4 0\nv 18 4 0\nv 10 4 0\nf 1 2 3 4\n";
// Vertex data with normals and texcoords and no face at all.
const std::string NO_TRIANGLES = "v 1 2 3\nv 4 5 6\nvt 0.5 0.5\nvn 0 0 1\n";

// The welded square: one quad line that the reader fans into corners 1 2 3 and 1 3 4, every vertex
// with values of its own.
const std::string SQUARE =
    "v -4 -4 0\nv 4 -4 0.5\nv 4 4 1\nv -4 4 1.5\n"
    "vt 0.125 0.25\nvt 0.375 0.5\nvt 0.625 0.75\nvt 0.875 1\n"
    "vn 0 0 1\nvn 0.6 0 0.8\nvn 0 0.6 0.8\nvn -0.6 0 0.8\n"
    "f 1/1/1 2/2/2 3/3/3 4/4/4\n";
const float SQUARE_POSITIONS[] = {-4, -4, 0, 4, -4, 0.5f, 4, 4, 1, -4, 4, 1.5f};
const float SQUARE_NORMALS[] = {0, 0, 1, 0.6f, 0, 0.8f, 0, 0.6f, 0.8f, -0.6f, 0, 0.8f};
const float SQUARE_TEXCOORDS[] = {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1};
const uint32_t SQUARE_INDICES[] = {0, 1, 2, 0, 2, 3};

const std::string TORUS = std::string(POLYVISTA_ASSETS_DIR) + "/torus.obj";

int fixtureNumber = 0;

// Writes text to a new file of the test's own and returns its path.
std::string writeFixture(const std::string& text) {
    const std::string path =
        GLWindowEnvironment::folder + "/mesh-" + std::to_string(++fixtureNumber) + ".obj";
    writeFile(path, text);
    return path;
}

// Runs action with standard error going to a file, and returns what it wrote there.
std::string standardErrorOf(const std::function<void()>& action) {
    return ::standardErrorOf(GLWindowEnvironment::folder + "/stderr.txt", action);
}

// Loads the file at path through the stage's meshLoad and expects an id and no message.
int loadPath(const Stage& stage, const std::string& path) {
    int id = 0;
    const std::string errors = standardErrorOf([&] { id = stage.module->meshLoad(path.c_str()); });
    EXPECT_GT(id, 0) << stage.name << " did not load " << path;
    EXPECT_EQ(errors, "") << stage.name << " loading " << path;
    return id;
}

int load(const Stage& stage, const std::string& text) { return loadPath(stage, writeFixture(text)); }

// meshSetMode, expecting it to print nothing.
void setMode(const Stage& stage, int id, int mode) {
    const std::string errors = standardErrorOf([&] { stage.module->meshSetMode(id, mode); });
    EXPECT_EQ(errors, "") << stage.name << " setting mode " << mode << " of " << id;
}

// --- Pictures. ------------------------------------------------------------------------------------------

// A checker texture of two greys, 4 x 4 texels over the texcoord square, so that texcoords show.
GLuint checkerTexture() {
    static GLuint texture = 0;
    if (texture) return texture;
    unsigned char texels[4 * 4 * 3];
    for (int i = 0; i < 16; ++i) memset(texels + 3 * i, ((i % 4) + (i / 4)) % 2 ? 255 : 96, 3);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Paints the light marker, a small sphere at the shell's start light (0, 10, 0), in the background
// grey. Textured, it takes the current texcoord, as it has none of its own: immediate drawing leaves
// the mesh's last texcoord current and array draws leave the current one alone, so the marker's
// colour tells the modes apart while the mesh's pixels do not.
void hideMarker(Image& picture) {
    const double light[3] = {0.0, 10.0, 0.0};
    double x = 0, y = 0;
    projectPoint(CameraModel(), light, WIDTH, HEIGHT, x, y);
    for (int py = int(y) - 6; py <= int(y) + 6; ++py) {
        for (int px = int(x) - 6; px <= int(x) + 6; ++px) {
            if (std::hypot(px + 0.5 - x, py + 0.5 - y) < 6.0)
                memset(&picture.rgb[(size_t(py) * WIDTH + px) * 3], 128, 3);
        }
    }
}

// The shell's frame of the stage's meshes ids under its start camera and light: initGL, reshape and
// display as the program runs them. Texturing is off in the shell, so texcoords do not show; with
// textured the checker texture is bound and texturing on, so they do, and the marker is hidden. Immediate
// drawing leaves its last normal and texcoord current, and a mesh without normals is lit with the current
// normal, so every frame starts from GL's initial current values: pictures drawn after different earlier
// draws then compare. Expects the frame to print nothing (no GL error either).
Image frameOf(const Stage& stage, const std::vector<int>& ids, bool textured = false) {
    viewer::bindMeshModule(*stage.module);
    for (size_t i = 0; i < ids.size(); ++i) viewer::state.objects.ids[i] = ids[i];
    viewer::state.objects.count = static_cast<int>(ids.size());
    viewer::initGL();
    viewer::reshape(WIDTH, HEIGHT);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord4f(0.0f, 0.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (textured) {
        glBindTexture(GL_TEXTURE_2D, checkerTexture());
        glEnable(GL_TEXTURE_2D);
    }
    const std::string errors = standardErrorOf([] { viewer::display(); });
    EXPECT_EQ(errors, "") << stage.name << " drawing its frame";
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    viewer::state.objects.count = 0;
    Image picture = readPicture();
    if (textured) hideMarker(picture);
    return picture;
}

Image pictureOf(const Stage& stage, int id, bool textured = false) {
    return frameOf(stage, std::vector<int>{id}, textured);
}

// The pixels that are not the shell's background grey (the light marker among them, some 30 pixels).
int coveredPixels(const Image& image) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.at(x, y);
            if (p[0] < 127 || p[0] > 128 || p[1] < 127 || p[1] > 128 || p[2] < 127 || p[2] > 128) ++count;
        }
    }
    return count;
}

// --- GL state. ------------------------------------------------------------------------------------------

GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// The client arrays and buffer bindings that every draw and every conversion must leave off and at 0.
std::string arrayState() {
    auto onOff = [](GLenum array) { return glIsEnabled(array) ? " on" : " off"; };
    return std::string("vertex array") + onOff(GL_VERTEX_ARRAY) + ", normal array" + onOff(GL_NORMAL_ARRAY) +
           ", texcoord array" + onOff(GL_TEXTURE_COORD_ARRAY) + ", array buffer " +
           std::to_string(integer(GL_ARRAY_BUFFER_BINDING_ARB)) + ", element buffer " +
           std::to_string(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB));
}
const char CLEAN_ARRAYS[] =
    "vertex array off, normal array off, texcoord array off, array buffer 0, element buffer 0";

template <typename T>
std::vector<T> valuesOf(const T* values, size_t count) {
    return std::vector<T>(values, values + count);
}

// --- The one GLUT window of the process, for every test of this file. -----------------------------------

::testing::Environment* const glWindowEnvironment =
    ::testing::AddGlobalTestEnvironment(new GLWindowEnvironment("render_gl_tests"));

using RenderModes = OffscreenGLTest;

// --- One picture in every mode. -------------------------------------------------------------------------

// Every mode draws exactly the triangles, attributes and order of the immediate drawing, so Mesa
// rasterises the same fragments with the same colours: the pictures must be equal pixel for pixel,
// with and without a texture that shows the texcoords.
TEST_F(RenderModes, EveryModeDrawsThePictureOfImmediateModePixelForPixel) {
    struct Mesh {
        const char* name;
        std::string path;
        bool normalsAndTexcoords;
    };
    const Mesh meshes[] = {
        {"tent with normals and texcoords", writeFixture(TENT), true},
        {"tent of positions only", writeFixture(TENT_OF_POSITIONS), false},
        {"torus.obj", TORUS, true},
    };
    for (const Mesh& mesh : meshes) {
        const bool full = mesh.normalsAndTexcoords;
        Image reference[2];
        for (const Stage& stage : BOTH_STAGES) {
            SCOPED_TRACE(std::string(stage.name) + ", " + mesh.name);
            const int modes[] = {RENDER_IMMEDIATE, RENDER_DISPLAY_LIST, RENDER_VERTEX_ARRAYS,
                                 RENDER_BUFFER_OBJECTS};
            // What each request ends in: example_modes has no buffer objects, and example_vbo puts only
            // a mesh with normals and texcoords into them.
            const int ends[] = {
                RENDER_IMMEDIATE, RENDER_DISPLAY_LIST, RENDER_VERTEX_ARRAYS,
                stage.module == VBO.module && full ? RENDER_BUFFER_OBJECTS : RENDER_VERTEX_ARRAYS};
            int ids[4];
            for (int m = 0; m < 4; ++m) ids[m] = loadPath(stage, mesh.path);
            for (int m = 0; m < 4; ++m) {
                setMode(stage, ids[m], modes[m]);
                EXPECT_EQ(stage.modeOf(ids[m]), ends[m]) << "asked for " << modes[m];
            }
            for (int textured = 0; textured < 2; ++textured) {
                for (int m = 0; m < 4; ++m) {
                    SCOPED_TRACE("mode " + std::to_string(ends[m]) + (textured ? ", textured" : ""));
                    const Image picture = pictureOf(stage, ids[m], textured);
                    if (reference[textured].rgb.empty()) {
                        reference[textured] = picture;
                        EXPECT_GE(coveredPixels(picture), 20000) << "the mesh fills much of the window";
                    }
                    EXPECT_EQ(pictureDifferences(reference[textured], picture), "");
                    if (m == 3) {
                        std::string name = std::string("render-") + stage.name + "-" + mesh.name + "-mode" +
                                           std::to_string(ends[m]) + (textured ? "-textured" : "");
                        for (char& c : name) c = c == ' ' || c == '.' ? '_' : c;
                        saveShot(picture, name);
                    }
                }
            }
        }
    }
}

// --- What example_vbo's buffer objects hold. ------------------------------------------------------------

TEST_F(RenderModes, VboPutsOnlyMeshesWithNormalsAndTexcoordsIntoBuffersOfTheirWeldedArrays) {
    struct Case {
        const char* name;
        std::string obj;
        int mode;              // what a request for buffer objects ends in
        uint32_t vertexCount;  // welded vertices
        uint32_t indexCount;
        bool normals, texcoords;  // the welded arrays kept in vertex arrays
    };
    const Case cases[] = {
        {"the welded square", SQUARE, RENDER_BUFFER_OBJECTS, 4, 6, false, false},
        {"the tent with normals and texcoords", TENT, RENDER_BUFFER_OBJECTS, 10, 12, false, false},
        {"normals and texcoords but no triangles", NO_TRIANGLES, RENDER_BUFFER_OBJECTS, 0, 0, false, false},
        {"normals only", TENT_OF_NORMALS, RENDER_VERTEX_ARRAYS, 9, 12, true, false},
        {"texcoords only", TENT_OF_TEXCOORDS, RENDER_VERTEX_ARRAYS, 5, 12, false, true},
        {"positions only", TENT_OF_POSITIONS, RENDER_VERTEX_ARRAYS, 5, 12, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = load(VBO, c.obj);
        setMode(VBO, id, RENDER_BUFFER_OBJECTS);
        const vbo_mesh::MeshObject* object = vbo_mesh::findMeshObject(id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->renderMode, c.mode);
        EXPECT_EQ(object->mesh.triangles, nullptr) << "the mesh as read is freed";
        EXPECT_EQ(object->mesh.positions, nullptr);
        const WeldedMesh& welded = object->welded;
        EXPECT_EQ(welded.vertexCount, c.vertexCount);
        EXPECT_EQ(welded.indexCount, c.indexCount);
        EXPECT_EQ(arrayState(), CLEAN_ARRAYS) << "right after the conversion";
        if (c.mode == RENDER_VERTEX_ARRAYS) {
            EXPECT_NE(welded.positions, nullptr);
            EXPECT_NE(welded.indices, nullptr);
            EXPECT_EQ(welded.normals != nullptr, c.normals);
            EXPECT_EQ(welded.texcoords != nullptr, c.texcoords);
            EXPECT_EQ(object->buffers.vertexBuffer, 0u);
            EXPECT_EQ(object->buffers.indexBuffer, 0u);
            continue;
        }
        // In buffer objects the welded arrays are gone and only their counts stay.
        EXPECT_EQ(welded.positions, nullptr);
        EXPECT_EQ(welded.normals, nullptr);
        EXPECT_EQ(welded.texcoords, nullptr);
        EXPECT_EQ(welded.indices, nullptr);
        const BufferObjects& buffers = object->buffers;
        ASSERT_NE(buffers.vertexBuffer, 0u);
        ASSERT_NE(buffers.indexBuffer, 0u);
        EXPECT_NE(buffers.vertexBuffer, buffers.indexBuffer);
        EXPECT_TRUE(gl_entry::glIsBufferARB(buffers.vertexBuffer));
        EXPECT_TRUE(gl_entry::glIsBufferARB(buffers.indexBuffer));
        EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER_ARB, buffers.vertexBuffer), GLint(32 * c.vertexCount));
        EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers.indexBuffer), GLint(4 * c.indexCount));
        if (c.obj == SQUARE) {
            // Positions at 0, normals from byte 12·V, texcoords from byte 24·V: 48 and 96 for V = 4.
            EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER_ARB, buffers.vertexBuffer, 0, 12),
                      valuesOf(SQUARE_POSITIONS, 12));
            EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER_ARB, buffers.vertexBuffer, 48, 12),
                      valuesOf(SQUARE_NORMALS, 12));
            EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER_ARB, buffers.vertexBuffer, 96, 8),
                      valuesOf(SQUARE_TEXCOORDS, 8));
            EXPECT_EQ(bufferContents<uint32_t>(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers.indexBuffer, 0, 6),
                      valuesOf(SQUARE_INDICES, 6));
        }
        // It draws (nothing, for the mesh without triangles) without a GL error.
        const std::string errors = standardErrorOf([&] { VBO.module->meshDraw(id); });
        EXPECT_EQ(errors, "");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// The sample torus: its buffers are sized by its own welded counts, which are those of its distinct
// corner forms (the sample gives distinct values distinct indices).
TEST_F(RenderModes, VboSizesTheTorussBuffersByItsWeldedCounts) {
    std::set<std::string> cornerForms;
    size_t triangles = 0;
    std::istringstream lines(readFile(TORUS));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("f ", 0) != 0) continue;
        std::istringstream corners(line.substr(2));
        size_t count = 0;
        for (std::string corner; corners >> corner; ++count) cornerForms.insert(corner);
        triangles += count - 2;
    }
    ASSERT_EQ(triangles, 32u * 16u * 2u);
    const int id = loadPath(VBO, TORUS);
    setMode(VBO, id, RENDER_BUFFER_OBJECTS);
    const vbo_mesh::MeshObject* object = vbo_mesh::findMeshObject(id);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->renderMode, RENDER_BUFFER_OBJECTS);
    EXPECT_EQ(object->welded.vertexCount, cornerForms.size());
    EXPECT_EQ(object->welded.indexCount, 3 * triangles);
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER_ARB, object->buffers.vertexBuffer),
              GLint(32 * object->welded.vertexCount));
    EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER_ARB, object->buffers.indexBuffer),
              GLint(4 * object->welded.indexCount));
}

// --- Mode transitions. ----------------------------------------------------------------------------------

TEST_F(RenderModes, OnlyTheFirstRequestOfModeOneTwoOrThreeConvertsAMesh) {
    struct Case {
        const char* name;
        std::vector<int> requests;
        int modes, vbo;  // the mode each stage's mesh ends in
    };
    const Case cases[] = {
        {"0 stays immediate", {0}, RENDER_IMMEDIATE, RENDER_IMMEDIATE},
        {"0 then 2 converts", {0, 2}, RENDER_VERTEX_ARRAYS, RENDER_VERTEX_ARRAYS},
        {"2 then 1 stays in vertex arrays", {2, 1}, RENDER_VERTEX_ARRAYS, RENDER_VERTEX_ARRAYS},
        {"1 then 2 stays a display list", {1, 2}, RENDER_DISPLAY_LIST, RENDER_DISPLAY_LIST},
        {"3 then 1 stays", {3, 1}, RENDER_VERTEX_ARRAYS, RENDER_BUFFER_OBJECTS},
        {"4 and 255 change nothing", {4, 255}, RENDER_IMMEDIATE, RENDER_IMMEDIATE},
        {"4 and 255, then 1 converts", {4, 255, 1}, RENDER_DISPLAY_LIST, RENDER_DISPLAY_LIST},
        {"256 is 0 in the low 8 bits", {256}, RENDER_IMMEDIATE, RENDER_IMMEDIATE},
        {"-1 is 255 in the low 8 bits", {-1}, RENDER_IMMEDIATE, RENDER_IMMEDIATE},
        {"259 is 3 in the low 8 bits", {259}, RENDER_VERTEX_ARRAYS, RENDER_BUFFER_OBJECTS},
        {"-254 is 2 in the low 8 bits", {-254}, RENDER_VERTEX_ARRAYS, RENDER_VERTEX_ARRAYS},
        {"513 is 1 in the low 8 bits", {513}, RENDER_DISPLAY_LIST, RENDER_DISPLAY_LIST},
    };
    for (const Stage& stage : BOTH_STAGES) {
        const Image reference = pictureOf(stage, load(stage, TENT), true);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(stage.name) + ", " + c.name);
            const int id = load(stage, TENT);
            GLuint firstList = 0;
            for (int request : c.requests) {
                setMode(stage, id, request);
                if (!firstList) firstList = stage.recordOf(id).displayList;
            }
            const Record record = stage.recordOf(id);
            EXPECT_EQ(record.mode, stage.module == VBO.module ? c.vbo : c.modes);
            if (record.mode == RENDER_DISPLAY_LIST) {
                EXPECT_EQ(record.displayList, firstList) << "a later request compiled another list";
                EXPECT_TRUE(glIsList(record.displayList));
            }
            // Every conversion frees the mesh as read; a mesh left immediate keeps it whole.
            const bool converted = record.mode != RENDER_IMMEDIATE;
            EXPECT_EQ(record.mesh->triangles == nullptr, converted);
            EXPECT_EQ(record.mesh->positions == nullptr, converted);
            EXPECT_EQ(record.mesh->triangleCount, converted ? 0u : 4u);
            EXPECT_EQ(pictureDifferences(reference, pictureOf(stage, id, true)), "");
        }
    }
}

TEST_F(RenderModes, AnIdThatNamesNoMeshIsNeitherConvertedNorDrawn) {
    for (const Stage& stage : BOTH_STAGES) {
        SCOPED_TRACE(stage.name);
        const int id = load(stage, TENT);
        const Image before = pictureOf(stage, id);
        const Image empty = frameOf(stage, {});
        for (int unknown : {0, -1, id + 1000}) {
            SCOPED_TRACE("id " + std::to_string(unknown));
            for (int mode = 1; mode <= 3; ++mode) setMode(stage, unknown, mode);
            EXPECT_EQ(stage.modeOf(unknown), -1);
            EXPECT_EQ(pictureDifferences(empty, pictureOf(stage, unknown)), "") << "only the light marker";
        }
        EXPECT_EQ(stage.modeOf(id), RENDER_IMMEDIATE) << "the loaded mesh was left alone";
        EXPECT_EQ(pictureDifferences(before, pictureOf(stage, id)), "");
    }
}

TEST_F(RenderModes, ADisplayListDrawsItsMeshOnEveryLaterFrame) {
    for (const Stage& stage : BOTH_STAGES) {
        SCOPED_TRACE(stage.name);
        const Image reference = pictureOf(stage, load(stage, TENT));
        const int id = load(stage, TENT);
        setMode(stage, id, RENDER_DISPLAY_LIST);
        ASSERT_EQ(stage.modeOf(id), RENDER_DISPLAY_LIST);
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            EXPECT_EQ(pictureDifferences(reference, pictureOf(stage, id)), "");
        }
    }
}

// --- GL state each draw leaves behind. ------------------------------------------------------------------

TEST_F(RenderModes, EveryDrawAndConversionLeavesTheClientArraysOffAndNoBufferBound) {
    const std::string meshes[] = {TENT, TENT_OF_POSITIONS, TENT_OF_NORMALS, TENT_OF_TEXCOORDS};
    for (const Stage& stage : BOTH_STAGES) {
        for (const std::string& obj : meshes) {
            for (int mode = 0; mode <= 3; ++mode) {
                const int id = load(stage, obj);
                SCOPED_TRACE(std::string(stage.name) + ", mode " + std::to_string(mode) + ", mesh " +
                             std::to_string(&obj - meshes));
                setMode(stage, id, mode);
                EXPECT_EQ(arrayState(), CLEAN_ARRAYS) << "after the conversion";
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
                viewer::reshape(WIDTH, HEIGHT);
                viewer::applyCamera();
                for (int draw = 0; draw < 2; ++draw) {
                    const std::string errors = standardErrorOf([&] { stage.module->meshDraw(id); });
                    EXPECT_EQ(errors, "") << "GL errors are printed by the draw";
                    EXPECT_EQ(arrayState(), CLEAN_ARRAYS) << "after draw " << draw;
                    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
                }
            }
        }
    }
}

// A mesh drawn from client memory right after another mesh's upload, before any buffer-object draw
// has reset the bindings, and both drawn in one frame after each other: each gives its own picture.
TEST_F(RenderModes, VertexArraysDrawRightAfterAnotherMeshsUploadAndNextToBufferObjects) {
    const int immediateTent = load(VBO, TENT);
    const int immediateSquare = load(VBO, SIDE_SQUARE);
    const Image squareAlone = pictureOf(VBO, immediateSquare);
    const Image both = frameOf(VBO, {immediateTent, immediateSquare});
    ASSERT_GT(coveredPixels(both), coveredPixels(squareAlone) + 30000);

    const int square = load(VBO, SIDE_SQUARE);
    setMode(VBO, square, RENDER_VERTEX_ARRAYS);
    const int tent = load(VBO, TENT);
    setMode(VBO, tent, RENDER_BUFFER_OBJECTS);
    ASSERT_EQ(VBO.modeOf(tent), RENDER_BUFFER_OBJECTS);
    EXPECT_EQ(arrayState(), CLEAN_ARRAYS) << "right after the upload";
    EXPECT_EQ(pictureDifferences(squareAlone, pictureOf(VBO, square)), "")
        << "the first draw after the upload";
    EXPECT_EQ(pictureDifferences(both, frameOf(VBO, {tent, square})), "")
        << "buffer objects, then vertex arrays";
    EXPECT_EQ(pictureDifferences(both, frameOf(VBO, {square, tent})), "")
        << "vertex arrays, then buffer objects";
    saveShot(frameOf(VBO, {tent, square}), "render-example_vbo-buffer-objects-and-vertex-arrays");
}

// --- The GL refusing a display list or a buffer. -------------------------------------------------------

// Between glBegin and glEnd the GL refuses glGenLists and returns 0 (recording GL_INVALID_OPERATION,
// which only glGetError after glEnd can read).
TEST_F(RenderModes, AMeshForWhichTheGLGivesNoListNameStaysImmediate) {
    for (const Stage& stage : BOTH_STAGES) {
        SCOPED_TRACE(stage.name);
        const Image reference = pictureOf(stage, load(stage, TENT), true);
        const int id = load(stage, TENT);
        const std::string errors = standardErrorOf([&] {
            glBegin(GL_POINTS);
            stage.module->meshSetMode(id, RENDER_DISPLAY_LIST);
            glEnd();
        });
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION)) << "the GL refused the list";
        while (glGetError() != GL_NO_ERROR) {
        }
        EXPECT_EQ(errors.rfind("[ERROR] ", 0), 0u) << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
        EXPECT_EQ(stage.modeOf(id), RENDER_IMMEDIATE);
        EXPECT_EQ(pictureDifferences(reference, pictureOf(stage, id, true)), "");
        // It stays as it was, so a later request converts it.
        setMode(stage, id, RENDER_DISPLAY_LIST);
        EXPECT_EQ(stage.modeOf(id), RENDER_DISPLAY_LIST);
        EXPECT_EQ(pictureDifferences(reference, pictureOf(stage, id, true)), "");
    }
}

// Mesa refuses any buffer of more than 4 GiB - 1 bytes with GL_OUT_OF_MEMORY without allocating it.
TEST_F(RenderModes, MakeBufferReturnsTheBufferItFilledOrZeroWhenTheGLCannotAllocateIt) {
    loadExtensions(EXTENSIONS_BUFFER_OBJECTS);
    const size_t terabytes4 = size_t(1) << 42;
    const size_t gigabytes3 = size_t(3) << 30;
    const uint32_t first[] = {1, 2, 3};
    const uint32_t second[] = {4, 5};
    struct Case {
        const char* name;
        GLenum target;
        std::vector<BufferBlock> blocks;
        std::vector<uint32_t> contents;  // empty when the GL is to refuse the buffer
    };
    const Case cases[] = {
        {"one block", GL_ELEMENT_ARRAY_BUFFER_ARB, {{first, 12}}, {1, 2, 3}},
        {"blocks one after another",
         GL_ARRAY_BUFFER_ARB,
         {{first, 12}, {second, 8}, {first, 4}},
         {1, 2, 3, 4, 5, 1}},
        {"one block of 4 TiB", GL_ARRAY_BUFFER_ARB, {{nullptr, terabytes4}}, {}},
        {"one block of 4 TiB for indices", GL_ELEMENT_ARRAY_BUFFER_ARB, {{nullptr, terabytes4}}, {}},
        {"blocks of 9 GiB together",
         GL_ARRAY_BUFFER_ARB,
         {{nullptr, gigabytes3}, {nullptr, gigabytes3}, {nullptr, gigabytes3}},
         {}},
    };
    const GLenum binding[] = {GL_ARRAY_BUFFER_BINDING_ARB, GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLuint buffer = 0;
        const std::string errors = standardErrorOf([&] {
            buffer = makeBuffer(c.target, c.blocks.data(), int(c.blocks.size()), GL_STATIC_DRAW_ARB);
        });
        EXPECT_EQ(errors, "");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "makeBuffer reads the errors it causes";
        const GLenum bound = binding[c.target == GL_ELEMENT_ARRAY_BUFFER_ARB];
        if (c.contents.empty()) {
            EXPECT_EQ(buffer, 0u);
            EXPECT_EQ(integer(bound), 0) << "no buffer is left bound";
            continue;
        }
        ASSERT_NE(buffer, 0u);
        EXPECT_EQ(integer(bound), GLint(buffer)) << "left bound to its target";
        gl_entry::glBindBufferARB(c.target, 0);
        EXPECT_EQ(bufferSize(c.target, buffer), GLint(4 * c.contents.size()));
        EXPECT_EQ(bufferContents<uint32_t>(c.target, buffer, 0, c.contents.size()), c.contents);
        gl_entry::glDeleteBuffersARB(1, &buffer);
    }
    EXPECT_EQ(arrayState(), CLEAN_ARRAYS);
}

// --- The extension check. -------------------------------------------------------------------------------

TEST(RenderExtensionList, NamesCountOnlyAsWholeEntries) {
    struct Case {
        const char* list;
        const char* extension;
        bool listed;
    };
    const char* const list = "GL_ARB_multitexture GL_ARB_vertex_buffer_object GL_EXT_abgr";
    const Case cases[] = {
        {list, "GL_ARB_multitexture", true},            // first
        {list, "GL_ARB_vertex_buffer_object", true},    // between two
        {list, "GL_EXT_abgr", true},                    // last
        {"GL_EXT_abgr", "GL_EXT_abgr", true},           // only
        {list, "GL_ARB_multi", false},                  // a prefix of an entry
        {list, "buffer_object", false},                 // a suffix of an entry
        {list, "ARB_vertex_buffer_object", false},      // the end of an entry
        {list, "GL_ARB_multitexture GL_ARB", false},    // more than one entry
        {list, "GL_ARB_vertex_buffer_object2", false},  // longer than every entry
        {"GL_ARB_multitexture_x GL_ARB_multitexture", "GL_ARB_multitexture", true},  // after a longer one
        {"xGL_EXT_abgr GL_EXT_abgrx", "GL_EXT_abgr", false},  // inside other entries only
        {"GL_EXT_abgr ", "GL_EXT_abgr", true},                // Mesa's string ends with a blank
        {"", "GL_EXT_abgr", false},
        {nullptr, "GL_EXT_abgr", false},
        {list, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list ? c.list : "(null)") + " / " + c.extension);
        EXPECT_EQ(extensionListed(c.list, c.extension), c.listed);
    }
}

// Each row runs in a child process of its own, which opens its window with Mesa's extension string
// changed by the environment. Mesa keeps the extensions that it always offers behind one switch:
// MESA_EXTENSION_OVERRIDE="-GL_ARB_multitexture" (or "-GL_ARB_vertex_buffer_object") prints
// "Warning: extension ... cannot be disabled" and takes every one of them out of the string, both
// of these and GL_ARB_texture_env_dot3 with them, while the version stays 4.5; no override leaves
// one of the two without the other. MESA_EXTENSION_MAX_YEAR=2002 takes out the buffer objects (2003)
// and keeps multitexturing (1998).
class RenderExtensionsDeathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_NE(GLWindowEnvironment::window, 0) << "these tests need an X server named by DISPLAY";
    }
};

// The names of a blank-separated list, or of one given one a line.
std::vector<std::string> namesOf(const std::string& list) {
    std::vector<std::string> names;
    std::istringstream words(list);
    for (std::string name; words >> name;) names.push_back(name);
    return names;
}

// Whether every name of some is in all, in the same order.
bool isSubsequence(const std::vector<std::string>& some, const std::vector<std::string>& all) {
    size_t at = 0;
    for (const std::string& name : all) {
        if (at < some.size() && some[at] == name) ++at;
    }
    return at == some.size();
}

// In the child: standard output to the file at outputPath, then loadExtensions(set). Should it return,
// the child exits with 0 when every entry point of set was fetched and no other.
void loadExtensionsInChild(ExtensionSet set, const std::string& outputPath) {
    fflush(stdout);
    const int file = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, 1);
    close(file);
    loadExtensions(set);
    const bool buffers = gl_entry::glBindBufferARB && gl_entry::glBufferDataARB &&
                         gl_entry::glBufferSubDataARB && gl_entry::glDeleteBuffersARB &&
                         gl_entry::glGenBuffersARB && gl_entry::glGetBufferParameterivARB &&
                         gl_entry::glGetBufferPointervARB && gl_entry::glGetBufferSubDataARB &&
                         gl_entry::glIsBufferARB && gl_entry::glMapBufferARB && gl_entry::glUnmapBufferARB;
    const bool multitexture = gl_entry::glActiveTextureARB && gl_entry::glClientActiveTextureARB;
    const bool wanted = set == EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE;
    exit(buffers && multitexture == wanted ? 0 : 2);
}

TEST_F(RenderExtensionsDeathTest, LoadExtensionsDecidesByTheExtensionStringAndEndsWithItsMessage) {
    const std::string noBuffers =
        "^\\[ERROR\\] This hardware does not seem to support Vertex Buffer Objects\\. You might want to ask "
        "for just vertex arrays next time\\.\\.\\.\\.\n$";
    const std::set<std::string> bothAndDot3 = {"GL_ARB_multitexture", "GL_ARB_vertex_buffer_object",
                                               "GL_ARB_texture_env_dot3"};
    struct Case {
        const char* name;
        const char* variable;  // "NAME=value" in the child's environment, or ""
        ExtensionSet set;
        int status;
        std::string message;  // what the child writes on standard error, all of it
        bool writesList;
        std::set<std::string> listed, unlisted;  // in the list written, and not in it
    };
    const Case cases[] = {
        {"every extension", "", EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE, 0, "^$", true, bothAndDot3, {}},
        {"every extension, buffer objects only", "", EXTENSIONS_BUFFER_OBJECTS, 0, "^$", false, {}, {}},
        {"-GL_ARB_multitexture, buffer objects only",
         "MESA_EXTENSION_OVERRIDE=-GL_ARB_multitexture",
         EXTENSIONS_BUFFER_OBJECTS,
         1,
         noBuffers,
         false,
         {},
         {}},
        {"-GL_ARB_multitexture, both",
         "MESA_EXTENSION_OVERRIDE=-GL_ARB_multitexture",
         EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE,
         1,
         noBuffers,
         true,
         {},
         bothAndDot3},
        {"-GL_ARB_vertex_buffer_object, buffer objects only",
         "MESA_EXTENSION_OVERRIDE=-GL_ARB_vertex_buffer_object",
         EXTENSIONS_BUFFER_OBJECTS,
         1,
         noBuffers,
         false,
         {},
         {}},
        {"-GL_ARB_vertex_buffer_object, both",
         "MESA_EXTENSION_OVERRIDE=-GL_ARB_vertex_buffer_object",
         EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE,
         1,
         noBuffers,
         true,
         {},
         bothAndDot3},
        {"up to 2002: multitexture without buffer objects",
         "MESA_EXTENSION_MAX_YEAR=2002",
         EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE,
         1,
         noBuffers,
         true,
         {"GL_ARB_multitexture", "GL_ARB_texture_env_dot3"},
         {"GL_ARB_vertex_buffer_object"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output =
            GLWindowEnvironment::folder + "/extensions-" + std::to_string(&c - cases) + ".txt";
        const std::string variable = c.variable;
        const size_t equals = variable.find('=');
        const std::string name = variable.substr(0, equals);
        if (equals != std::string::npos) setenv(name.c_str(), variable.substr(equals + 1).c_str(), 1);
        EXPECT_EXIT(loadExtensionsInChild(c.set, output), ::testing::ExitedWithCode(c.status), c.message);
        if (equals != std::string::npos) unsetenv(name.c_str());

        const std::string written = readFile(output);
        if (!c.writesList) {
            EXPECT_EQ(written, "");
            continue;
        }
        // One name a line, every line ended (Mesa's string ends with a blank), in the GL's order: the
        // names of this process's string, which has every extension, or some of them.
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.find(' '), std::string::npos);
        EXPECT_EQ(written.back(), '\n');
        const std::vector<std::string> names = namesOf(written);
        const std::vector<std::string> all =
            namesOf(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
        if (c.unlisted.empty()) {
            EXPECT_EQ(names, all);
        } else {
            EXPECT_TRUE(isSubsequence(names, all));
            EXPECT_LT(names.size(), all.size());
        }
        const std::set<std::string> nameSet(names.begin(), names.end());
        for (const std::string& listed : c.listed) EXPECT_EQ(nameSet.count(listed), 1u) << listed;
        for (const std::string& unlisted : c.unlisted) EXPECT_EQ(nameSet.count(unlisted), 0u) << unlisted;
    }
}

// No driver at hand offers buffer objects without multitexturing, so the multitexturing message is
// reached with an extension list given in place of the context's; the entry points are still looked
// up in the real context.
TEST_F(RenderExtensionsDeathTest, AListWithoutMultitexturingEndsWithItsMessageAfterTheList) {
    const std::string output = GLWindowEnvironment::folder + "/extensions-given.txt";
    auto loadInChild = [&](const char* list) {
        fflush(stdout);
        const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, 1);
        close(file);
        loadExtensionsFromList(list, EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE);
        exit(gl_entry::glActiveTextureARB && gl_entry::glClientActiveTextureARB ? 0 : 2);
    };
    EXPECT_EXIT(loadInChild("GL_ARB_vertex_buffer_object GL_ARB_multitexture_extra"),
                ::testing::ExitedWithCode(1),
                "^\\[ERROR\\] This hardware does not seem to support multi-texturing\\. Buy a new graphics "
                "card!\n$");
    EXPECT_EQ(readFile(output), "GL_ARB_vertex_buffer_object\nGL_ARB_multitexture_extra");
    EXPECT_EXIT(loadInChild("GL_ARB_multitexture GL_ARB_vertex_buffer_object"), ::testing::ExitedWithCode(0),
                "^$");
    EXPECT_EXIT(loadInChild(""), ::testing::ExitedWithCode(1), "Vertex Buffer Objects");
    EXPECT_EQ(readFile(output), "");
}

}  // namespace
