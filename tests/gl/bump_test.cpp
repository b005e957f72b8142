// The tangent stages in a real GL context (Mesa on the X display named by DISPLAY): OBJ files loaded
// through each module's meshLoad, converted with meshSetMode and drawn through the viewer shell's own
// display into an offscreen framebuffer whose pixels are read back. The bump-mapped pass must give the
// colour of its combiner formula for known texels and light directions; the frame lines must show in
// their colours; textures, buffers and the GL state left behind are read back from the GL.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bump/bump_pass.h"
#include "bump/bumpmap_mesh.h"
#include "bump/frame_display.h"
#include "bump/tangents_mesh.h"
#include "gl/buffer_readback.h"
#include "render/gl_entry_points.h"
#include "shell/viewer.h"
#include "support/gl_window.h"
#include "support/harness.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

int fixtureNumber = 0;

std::string writeFixture(const std::string& text, const char* extension = ".obj") {
    const std::string path =
        GLWindowEnvironment::folder + "/fixture-" + std::to_string(++fixtureNumber) + extension;
    writeFile(path, text);
    return path;
}

std::string standardErrorOf(const std::function<void()>& action) {
    return ::standardErrorOf(GLWindowEnvironment::folder + "/stderr.txt", action);
}

// A TGA file of type 2 (uncompressed true-colour), 24 bits, stored bottom-up, of width × height
// pixels given as RGB rows, top row first.
std::string tgaFile(int width, int height, const std::vector<unsigned char>& rgb) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(width & 0xff);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xff);
    bytes[15] = char(height >> 8);
    bytes[16] = 24;
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &rgb[(size_t(row) * width + x) * 3];
            bytes += char(p[2]);
            bytes += char(p[1]);
            bytes += char(p[0]);
        }
    }
    return bytes;
}

// A TGA file of 4 × 4 pixels all of one colour.
std::string uniformTga(int r, int g, int b) {
    std::vector<unsigned char> rgb;
    for (int i = 0; i < 16; ++i)
        rgb.insert(rgb.end(), {(unsigned char)r, (unsigned char)g, (unsigned char)b});
    return tgaFile(4, 4, rgb);
}

// A square 16 units across in the x-y plane facing the camera, s along +x and t along +y: its frame is
// T = (1, 0, 0), B = (0, 1, 0), N = (0, 0, 1) everywhere.
const std::string SQUARE =
    "v -8 -8 0\nv 8 -8 0\nv 8 8 0\nv -8 8 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
    "f 1/1/1 2/2/1 3/3/1 4/4/1\n";
// The same square with its texture turned a quarter: s along +y and t along -x, so T = (0, 1, 0) and
// B = N × T = (-1, 0, 0).
const std::string TURNED_SQUARE =
    "v -8 -8 0\nv 8 -8 0\nv 8 8 0\nv -8 8 0\n"
    "vt 0 1\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n"
    "f 1/1/1 2/2/1 3/3/1 4/4/1\n";
// The square with positions only, and shifted to the right of the first one.
const std::string BARE_SQUARE = "v -8 -8 0\nv 8 -8 0\nv 8 8 0\nv -8 8 0\nf 1 2 3 4\n";
const std::string SIDE_SQUARE = "v 10 -4 0\nv 18 -4 0\nv 18 4 0\nv 10 4 0\nf 1 2 3 4\n";

template <typename Object>
int modeOf(const Object* object) {
    return object ? object->renderMode : -1;
}
int tangentsMode(int id) { return modeOf(tangents_mesh::findMeshObject(id)); }
int bumpmapMode(int id) { return modeOf(bumpmap_mesh::findMeshObject(id)); }

struct Stage {
    const char* name;
    const MeshModule* module;
    int (*modeOf)(int id);  // -1 for an id that names no mesh
};
const Stage TANGENTS = {"example_tangents", &tangents_mesh::module, tangentsMode};
const Stage BUMPMAP = {"example_bumpmap", &bumpmap_mesh::module, bumpmapMode};

const unsigned char BACKGROUND[3] = {128, 128, 128};

// Loads text and converts it to mode, expecting neither to print anything.
int loadAs(const Stage& stage, const std::string& text, int mode) {
    const std::string path = writeFixture(text);
    int id = 0;
    const std::string errors = standardErrorOf([&] {
        id = stage.module->meshLoad(path.c_str());
        stage.module->meshSetMode(id, mode);
    });
    EXPECT_GT(id, 0) << stage.name;
    EXPECT_EQ(errors, "") << stage.name;
    return id;
}

// The shell's frame of ids under its start camera: initGL, reshape and display as the program runs
// them, with the light given to the module (meshSetLightPosition) and to the shell first.
Image frameOf(const Stage& stage, const std::vector<int>& ids, const float light[3]) {
    viewer::bindMeshModule(*stage.module);
    for (size_t i = 0; i < ids.size(); ++i) viewer::state.objects.ids[i] = ids[i];
    viewer::state.objects.count = int(ids.size());
    std::copy(light, light + 3, viewer::state.light.position);
    stage.module->meshSetLightPosition(light[0], light[1], light[2]);
    viewer::initGL();
    viewer::reshape(WIDTH, HEIGHT);
    const std::string errors = standardErrorOf([] { viewer::display(); });
    EXPECT_EQ(errors, "") << stage.name << " drawing its frame";
    viewer::state.objects.count = 0;
    return readPicture();
}

const float START_LIGHT[3] = {0, 10, 0};

::testing::Environment* const glWindowEnvironment =
    ::testing::AddGlobalTestEnvironment(new GLWindowEnvironment("bump_gl_tests"));

using TangentStages = OffscreenGLTest;

// A bump-mapped square with the given uniform textures.
int texturedSquare(const std::vector<int>& bump, const std::vector<int>& base,
                   const std::string& mesh = SQUARE) {
    const int id = loadAs(BUMPMAP, mesh, RENDER_BUFFER_OBJECTS);
    const std::string bumpPath = writeFixture(uniformTga(bump[0], bump[1], bump[2]), ".tga");
    const std::string basePath = writeFixture(uniformTga(base[0], base[1], base[2]), ".tga");
    BUMPMAP.module->meshLoadTextures(id, bumpPath.c_str(), basePath.c_str());
    return id;
}

TEST_F(TangentStages, TheBumpPassGivesTheCombinersColourForKnownTexelsAndLightDirections) {
    struct Case {
        const char* name;
        std::vector<int> bump, base;
        float light[3];  // far away, so that every vertex sees the same direction
        bool turned;     // TURNED_SQUARE instead of SQUARE
    };
    const float far = 1e5f;
    const Case cases[] = {
        {"flat texel, light straight above", {128, 128, 255}, {250, 180, 90}, {0, 0, far}, false},
        {"flat texel, light 45 degrees from +x", {128, 128, 255}, {250, 180, 90}, {far, 0, far}, false},
        {"texel tilted towards +s, light from +x",
         {230, 128, 180},
         {200, 220, 240},
         {far, 0, far / 2},
         false},
        {"texel tilted towards +t, light from -x and +y",
         {110, 210, 200},
         {255, 255, 255},
         {-far, far, far},
         false},
        {"light below the surface: black", {128, 128, 255}, {250, 180, 90}, {0, 0, -far}, false},
        // s runs along +y here: light from +y comes from the +s side, which the texel leans towards.
        {"turned texture, texel tilted towards +s, light from +y",
         {230, 128, 180},
         {255, 255, 255},
         {0, far, far / 2},
         true},
        {"turned texture, texel tilted towards +t, light from -x",
         {128, 230, 180},
         {255, 255, 255},
         {-far, 0, far / 2},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = texturedSquare(c.bump, c.base, c.turned ? TURNED_SQUARE : SQUARE);
        const Image picture = frameOf(BUMPMAP, {id}, c.light);
        // The light colour the pass must be fed: the unit direction to the light in the square's frame
        // (l·T, l·B, l·N), mapped from -1..1 to 0..1.
        const float length =
            std::sqrt(c.light[0] * c.light[0] + c.light[1] * c.light[1] + c.light[2] * c.light[2]);
        const double l[3] = {c.light[0] / length, c.light[1] / length, c.light[2] / length};
        const double inFrame[3] = {c.turned ? l[1] : l[0], c.turned ? -l[0] : l[1], l[2]};
        double dot = 0;
        for (int k = 0; k < 3; ++k) dot += (c.bump[k] / 255.0 - 0.5) * ((inFrame[k] + 1) / 2 - 0.5);
        const double shade = std::min(1.0, std::max(0.0, 4 * dot));
        // The middle of the square, away from the light marker.
        for (int y : {200, 260}) {
            for (int x : {280, 360}) {
                const unsigned char* p = picture.at(x, y);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(p[k], 255 * shade * (c.base[k] / 255.0), 3.0)
                        << "channel " << k << " at " << x << ", " << y;
                }
            }
        }
    }
}

// The GL state that a draw leaves, in words.
std::string stateAfterDraw() {
    auto onOff = [](GLenum cap) { return glIsEnabled(cap) ? "on" : "off"; };
    GLint active = 0, clientActive = 0, arrayBuffer = -1, elementBuffer = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &clientActive);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &elementBuffer);
    std::string state = std::string("lighting ") + onOff(GL_LIGHTING) + ", arrays " + onOff(GL_VERTEX_ARRAY) +
                        onOff(GL_NORMAL_ARRAY) + onOff(GL_COLOR_ARRAY);
    for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) {
        gl_entry::glActiveTextureARB(unit);
        gl_entry::glClientActiveTextureARB(unit);
        state += std::string(", unit ") + std::to_string(unit - GL_TEXTURE0_ARB) + " texture " +
                 onOff(GL_TEXTURE_2D) + " texcoords " + onOff(GL_TEXTURE_COORD_ARRAY);
    }
    gl_entry::glActiveTextureARB(GLenum(active));
    gl_entry::glClientActiveTextureARB(GLenum(clientActive));
    return state + ", active unit " + std::to_string(active - GL_TEXTURE0_ARB) + "/" +
           std::to_string(clientActive - GL_TEXTURE0_ARB) + ", buffers " + std::to_string(arrayBuffer) + " " +
           std::to_string(elementBuffer);
}
const char CLEAN_STATE[] =
    "lighting on, arrays offoffoff, unit 1 texture off texcoords off, unit 0 texture off texcoords off, "
    "active unit 0/0, buffers 0 0";

TEST_F(TangentStages, TheBumpPassLeavesTheStateTheNextDrawerExpects) {
    const int bumped = texturedSquare({128, 128, 255}, {255, 255, 255});
    frameOf(BUMPMAP, {bumped}, START_LIGHT);
    viewer::initGL();
    BUMPMAP.module->meshDraw(bumped);
    EXPECT_EQ(stateAfterDraw(), CLEAN_STATE);
    // A mesh drawn from client memory right after the pass: the pass's colour array, pointing into a
    // buffer, must not be left on for it.
    const int inArrays = loadAs(BUMPMAP, SIDE_SQUARE, RENDER_VERTEX_ARRAYS);
    const Image both = frameOf(BUMPMAP, {bumped, inArrays}, START_LIGHT);
    const Image alone = frameOf(BUMPMAP, {inArrays}, START_LIGHT);
    EXPECT_EQ(both.at(500, 240)[0], alone.at(500, 240)[0]);
    EXPECT_NE(alone.at(500, 240)[0], 128) << "the square in vertex arrays is not drawn";
    BUMPMAP.module->meshDraw(inArrays);
    EXPECT_EQ(stateAfterDraw(), CLEAN_STATE);
}

TEST_F(TangentStages, TheLightColoursFollowTheLightWhileNothingElseIsUploadedAgain) {
    const int id = texturedSquare({128, 128, 255}, {255, 255, 255});
    const float left[3] = {-30, 0, 10}, right[3] = {30, 0, 10};
    const Image first = frameOf(BUMPMAP, {id}, left);
    const Image again = frameOf(BUMPMAP, {id}, left);
    const Image moved = frameOf(BUMPMAP, {id}, right);
    const Image back = frameOf(BUMPMAP, {id}, left);
    EXPECT_EQ(pictureDifferences(first, again), "");
    EXPECT_EQ(pictureDifferences(first, back), "");
    // The light to the left lights the left edge more than the right one, and the other way round.
    EXPECT_GT(first.at(240, 240)[0], first.at(400, 240)[0]);
    EXPECT_LT(moved.at(240, 240)[0], moved.at(400, 240)[0]);
    // A mesh converted and drawn for the first time with the light to the left, so that everything is
    // uploaded at once, draws the same picture.
    const int fresh = texturedSquare({128, 128, 255}, {255, 255, 255});
    EXPECT_EQ(pictureDifferences(first, frameOf(BUMPMAP, {fresh}, left)), "");
}

TEST_F(TangentStages, TheBumpMappedMeshKeepsEveryArrayAndFillsItsThreeBuffers) {
    const int id = texturedSquare({128, 128, 255}, {255, 255, 255});
    frameOf(BUMPMAP, {id}, START_LIGHT);
    const bumpmap_mesh::MeshObject* object = bumpmap_mesh::findMeshObject(id);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->renderMode, RENDER_BUFFER_OBJECTS);
    const WeldedMesh& w = object->welded;
    ASSERT_EQ(w.vertexCount, 4u);
    ASSERT_TRUE(w.positions && w.normals && w.texcoords && w.indices && object->frames.tangents &&
                object->frames.binormals && object->frames.lightColors);
    const BumpBuffers& b = object->buffers;
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER_ARB, b.vertexBuffer), 36 * 4);
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER_ARB, b.texcoordBuffer), 8 * 4);
    EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER_ARB, b.indexBuffer), 4 * 6);
    EXPECT_EQ(bufferParameter(GL_ARRAY_BUFFER_ARB, b.vertexBuffer, GL_BUFFER_USAGE_ARB), GL_STATIC_DRAW_ARB);
    EXPECT_EQ(bufferParameter(GL_ARRAY_BUFFER_ARB, b.texcoordBuffer, GL_BUFFER_USAGE_ARB),
              GL_STATIC_DRAW_ARB);
    EXPECT_EQ(bufferParameter(GL_ELEMENT_ARRAY_BUFFER_ARB, b.indexBuffer, GL_BUFFER_USAGE_ARB),
              GL_DYNAMIC_DRAW_ARB);
    EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER_ARB, b.vertexBuffer, 0, 12),
              std::vector<float>(w.positions, w.positions + 12));
    EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER_ARB, b.vertexBuffer, 48, 12),
              std::vector<float>(w.normals, w.normals + 12));
    const float* colors = object->frames.lightColors;
    EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER_ARB, b.vertexBuffer, 96, 12),
              std::vector<float>(colors, colors + 12));
    EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER_ARB, b.texcoordBuffer, 0, 8),
              std::vector<float>(w.texcoords, w.texcoords + 8));
    // Every mesh has its own two textures, even from the same files.
    const int other = texturedSquare({128, 128, 255}, {255, 255, 255});
    const bumpmap_mesh::MeshObject* second = bumpmap_mesh::findMeshObject(other);
    const std::vector<GLuint> names = {object->bumpTexture, object->baseTexture, second->bumpTexture,
                                       second->baseTexture};
    for (GLuint name : names) EXPECT_TRUE(glIsTexture(name)) << name;
    EXPECT_EQ(std::set<GLuint>(names.begin(), names.end()).size(), 4u);
}

// The internal format of texture, as the GL reports it.
GLint internalFormatOf(GLuint texture) {
    GLint format = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    return format;
}

TEST_F(TangentStages, CreateTextureTakesComponentsInBytesOrBitsAndRefusesTheRest) {
    const unsigned char pixels[4 * 4 * 4] = {};
    struct Case {
        int components;
        GLint format;  // 0: refused with "Unsupported mode"
    };
    const Case cases[] = {{1, GL_ALPHA}, {8, GL_ALPHA}, {3, GL_RGB}, {24, GL_RGB}, {4, GL_RGBA},
                          {32, GL_RGBA}, {2, 0},        {0, 0},      {16, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        testing::internal::CaptureStdout();
        const GLuint texture = createTexture(pixels, 4, 4, c.components);
        const std::string output = testing::internal::GetCapturedStdout();
        if (c.format == 0) {
            EXPECT_EQ(texture, 0u);
            EXPECT_EQ(output, "Unsupported mode\n");
            continue;
        }
        EXPECT_EQ(output, "");
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(internalFormatOf(texture), c.format);
        GLint unpack = 0, wrap = 0, filter = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(unpack, 1);
        EXPECT_EQ(wrap, GL_REPEAT);
        EXPECT_EQ(filter, GL_LINEAR);
    }
    // An image larger than the GL takes is refused with a message instead of leaving a broken texture.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    testing::internal::CaptureStdout();
    EXPECT_EQ(createTexture(pixels, largest * 2, 1, 3), 0u);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.rfind("[ERROR] ", 0), 0u) << output;
}

TEST_F(TangentStages, ATextureFileThatCannotBeReadLeavesItsTextureAndTheOtherIsStillRead) {
    const int id = loadAs(BUMPMAP, SQUARE, RENDER_BUFFER_OBJECTS);
    const std::string base = writeFixture(uniformTga(10, 20, 30), ".tga");
    const std::string missing = GLWindowEnvironment::folder + "/no-such.tga";
    const std::string refused = writeFixture(std::string(18, '\0'), ".tga");  // image type 0
    // A file that cannot be opened is said once a run for the bump file and once for the base file,
    // with the folder a relative name is looked for in.
    const std::string cannotOpen = "[ERROR] Cannot open " + missing + " in the working folder " +
                                   currentDirectory() + ": No such file or directory\n";
    testing::internal::CaptureStdout();
    BUMPMAP.module->meshLoadTextures(id, missing.c_str(), base.c_str());
    BUMPMAP.module->meshLoadTextures(id + 100, base.c_str(), base.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), cannotOpen);
    const bumpmap_mesh::MeshObject* object = bumpmap_mesh::findMeshObject(id);
    EXPECT_EQ(object->bumpTexture, 0u);
    EXPECT_NE(object->baseTexture, 0u);
    testing::internal::CaptureStdout();
    BUMPMAP.module->meshLoadTextures(id, refused.c_str(), missing.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[ERROR] The file " + refused + " contains no image data (image type 0)\n" + cannotOpen);
    EXPECT_EQ(object->bumpTexture, 0u);
    EXPECT_NE(object->baseTexture, 0u);
    // A picture of no pixels is refused too, saying why, and the texture stays as a missing one does.
    std::string header(18, '\0');
    header[2] = 2, header[14] = 2, header[16] = 24;  // true-colour, 0 x 2 pixels of 24 bits
    const std::string empty = writeFixture(header, ".tga");
    const int third = loadAs(BUMPMAP, SQUARE, RENDER_BUFFER_OBJECTS);
    testing::internal::CaptureStdout();
    BUMPMAP.module->meshLoadTextures(third, empty.c_str(), base.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[ERROR] The file " + empty + " has no pixels: it is 0 x 2\n");
    EXPECT_EQ(bumpmap_mesh::findMeshObject(third)->bumpTexture, 0u);
    EXPECT_NE(bumpmap_mesh::findMeshObject(third)->baseTexture, 0u);
    testing::internal::CaptureStdout();
    const int other = loadAs(BUMPMAP, SQUARE, RENDER_BUFFER_OBJECTS);
    BUMPMAP.module->meshLoadTextures(other, missing.c_str(), missing.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "said once a run, not once a mesh";
    // Drawn without a bump texture, the pass still draws and leaves its state.
    frameOf(BUMPMAP, {id}, START_LIGHT);
    EXPECT_EQ(stateAfterDraw(), CLEAN_STATE);
}

// A small square of 2 × 2 quads, close enough to the camera that its frame lines show (the shell's
// camera is 50 units away, where 0.2 units are some 2 pixels), and tilted by 45 degrees about the x
// axis so that its normals do not point straight at the camera.
std::string nearGrid() {
    std::string text;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            text += "v " + std::to_string(i) + " " + std::to_string(j * 0.7) + " " +
                    std::to_string(40 + j * 0.7) + "\n";
            text += "vt " + std::to_string((i + 1) / 2.0) + " " + std::to_string((j + 1) / 2.0) + "\n";
        }
    }
    text += "vn 0 -0.7071 0.7071\n";
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const int a = 3 * j + i + 1;
            const std::string c[4] = {std::to_string(a), std::to_string(a + 1), std::to_string(a + 4),
                                      std::to_string(a + 3)};
            text += "f";
            for (const std::string& k : c) text += " " + k + "/" + k + "/1";
            text += "\n";
        }
    }
    return text;
}
const std::string NEAR_GRID = nearGrid();

TEST_F(TangentStages, FramesShowAsRedGreenAndBlueLinesInVertexArraysAndBufferObjectsOnly) {
    const int inArrays = loadAs(TANGENTS, NEAR_GRID, RENDER_VERTEX_ARRAYS);
    const int inBuffers = loadAs(TANGENTS, NEAR_GRID, RENDER_BUFFER_OBJECTS);
    const int immediate = loadAs(TANGENTS, NEAR_GRID, 0);
    const int listed = loadAs(TANGENTS, NEAR_GRID, RENDER_DISPLAY_LIST);
    const Image arrays = frameOf(TANGENTS, {inArrays}, START_LIGHT);
    const Image buffers = frameOf(TANGENTS, {inBuffers}, START_LIGHT);
    const PrimaryPixels lines = countPrimaryPixels(arrays);
    EXPECT_GT(lines.red, 20) << "red tangent lines";
    EXPECT_GT(lines.green, 20) << "green normal lines";
    EXPECT_GT(lines.blue, 20) << "blue binormal lines";
    EXPECT_EQ(pictureDifferences(arrays, buffers), "");
    for (int id : {immediate, listed}) {
        const PrimaryPixels none = countPrimaryPixels(frameOf(TANGENTS, {id}, START_LIGHT));
        EXPECT_EQ(none.red + none.green + none.blue, 0) << "mesh " << id;
    }
    // After the lines: lighting on, the polygon offset under the faces off again, the current colour blue.
    viewer::initGL();
    TANGENTS.module->meshDraw(inBuffers);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(std::vector<float>(colour, colour + 3), std::vector<float>({0, 0, 1}));

    // In buffer objects the frame lines' arrays stay in memory; texcoords and indices are freed.
    const tangents_mesh::MeshObject* object = tangents_mesh::findMeshObject(inBuffers);
    EXPECT_TRUE(object->welded.positions && object->welded.normals && object->frames.tangents &&
                object->frames.binormals);
    EXPECT_FALSE(object->welded.texcoords || object->welded.indices);
}

// The frame lines lie on the surface they start from, the binormals in it, and are depth-tested against
// it: every line on the side of the brick tower that the camera sees must show over the mesh. The lines
// of the vertices whose normals face the eye (the tower is convex, so they are that side), drawn alone,
// are what must show.
TEST_F(TangentStages, EveryFrameLineOnTheSideOfTheTowerThatFacesTheCameraShowsOverTheMesh) {
    const std::string tower = std::string(POLYVISTA_ASSETS_DIR) + "/brick_tower.obj";
    const int id = TANGENTS.module->meshLoad(tower.c_str());
    TANGENTS.module->meshSetMode(id, RENDER_BUFFER_OBJECTS);
    ASSERT_EQ(tangentsMode(id), RENDER_BUFFER_OBJECTS);
    // Near the tower, so that a line of 0.2 units is some 4 pixels long.
    viewer::state.camera.zoom = 40;
    const Image withMesh = frameOf(TANGENTS, {id}, START_LIGHT);

    const tangents_mesh::MeshObject& object = *tangents_mesh::findMeshObject(id);
    const float eye[3] = {0, float(viewer::EYE_Y), float(viewer::EYE_Z) - viewer::state.camera.zoom};
    std::vector<float> positions, normals, tangents, binormals;
    for (uint32_t k = 0; k < object.welded.vertexCount; ++k) {
        const float* p = object.welded.positions + 3 * k;
        const float* n = object.welded.normals + 3 * k;
        if (n[0] * (eye[0] - p[0]) + n[1] * (eye[1] - p[1]) + n[2] * (eye[2] - p[2]) <= 0) continue;
        positions.insert(positions.end(), p, p + 3);
        normals.insert(normals.end(), n, n + 3);
        tangents.insert(tangents.end(), object.frames.tangents + 4 * k, object.frames.tangents + 4 * k + 4);
        binormals.insert(binormals.end(), object.frames.binormals + 3 * k,
                         object.frames.binormals + 3 * k + 3);
    }
    viewer::initGL();
    viewer::reshape(WIDTH, HEIGHT);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    viewer::applyCamera();
    drawTangentFrames(positions.data(), normals.data(), tangents.data(), binormals.data(),
                      uint32_t(positions.size() / 3));
    const Image linesAlone = readPicture();
    viewer::state.camera.zoom = 0;
    saveShot(withMesh, "bump-tower-frames");
    saveShot(linesAlone, "bump-tower-frames-alone");

    const PrimaryPixels shown = countPrimaryPixels(withMesh);
    const PrimaryPixels alone = countPrimaryPixels(linesAlone);
    ASSERT_GT(alone.blue, 500) << "the binormals are not drawn";
    EXPECT_GE(shown.blue, 0.95 * alone.blue) << "binormals hidden by the surface they lie in";
    EXPECT_GE(shown.red, 0.95 * alone.red) << "tangents hidden by the surface";
}

TEST_F(TangentStages, MeshesWithoutNormalsOrTexcoordsAndWithoutTrianglesDrawInBothStages) {
    for (const Stage& stage : {TANGENTS, BUMPMAP}) {
        SCOPED_TRACE(stage.name);
        for (const std::string& text : {BARE_SQUARE, std::string("v 1 2 3\nvt 0 0\nvn 0 0 1\n")}) {
            const int id = loadAs(stage, text, RENDER_BUFFER_OBJECTS);
            EXPECT_EQ(stage.modeOf(id), RENDER_BUFFER_OBJECTS);
            const Image picture = frameOf(stage, {id}, START_LIGHT);
            if (text == BARE_SQUARE) {
                EXPECT_GT(findBlob(picture, BACKGROUND).count, 20000);
            }
        }
    }
}

}  // namespace
