// example_modes and example_vbo run for real on private X servers, loading samples of assets/ through
// the console prompt. The shell asks for buffer objects at every load, so example_modes draws each
// sample from vertex arrays and example_vbo draws the samples with normals and texcoords from buffer
// objects and the others from vertex arrays: every one of those pictures must be example_tokens'
// immediate-mode picture, pixel for pixel. Without the buffer-object extension example_vbo ends at
// its first load, and example_modes, which needs none, draws on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

const unsigned char BACKGROUND[3] = {128, 128, 128};

const char NO_BUFFER_OBJECTS[] =
    "[ERROR] This hardware does not seem to support Vertex Buffer Objects. You might want to ask for just "
    "vertex arrays next time....\n";

// Answers the console prompt with the sample's name and presses L.
void load(App& app, const std::string& sample) {
    writeInput(app, sample + "\n");
    ASSERT_TRUE(keys(app, {"l"}));
}

// A left drag of (60, 40) pixels: the scene turns so that the cube shows its top and two sides.
void turn(const App& app) {
    ASSERT_TRUE(pointerTo(app, 300, 200));
    ASSERT_TRUE(press(app, 1));
    ASSERT_TRUE(pointerTo(app, 360, 240));
    ASSERT_TRUE(release(app, 1));
}

// Runs program on a server of its own with the environment, turns the scene, loads sample and
// returns the window once it shows at least minimumPixels that are not background and two captures
// in a row are equal (the frame is wholly on screen). The program must print nothing on standard
// error and still run at the end.
void showSample(const std::string& program, const std::string& sample,
                const std::vector<std::string>& environment, int minimumPixels, Image& picture) {
    XServer server;
    ASSERT_TRUE(startXServer(server));
    AppOptions options;
    options.environment = environment;
    App app;
    ASSERT_TRUE(startApp(server, program, options, app)) << readStandardError(app);
    ASSERT_NO_FATAL_FAILURE(turn(app));
    load(app, sample);
    picture = waitForSettledPicture(app, BACKGROUND, minimumPixels, 20.0);
    saveShot(picture, "render-" + program + "-" + sample.substr(0, sample.find('.')) +
                          (environment.empty() ? "" : "-without-buffer-objects"));
    EXPECT_GE(findBlob(picture, BACKGROUND).count, minimumPixels) << program << " did not draw " << sample;
    EXPECT_EQ(readStandardError(app), "") << program << " loading " << sample;
    EXPECT_TRUE(stopApp(app)) << program << " ended early";
}

TEST(RenderProgram, ModesAndVboDrawEverySampleAsExampleTokensDoes) {
    struct Sample {
        const char* file;
        int minimumPixels;  // of the mesh and the marker, turned
    };
    // torus.obj and cube.obj have v/vt/vn corners (buffer objects in example_vbo), sphere_positions.obj
    // positions only (vertex arrays in both).
    const Sample samples[] = {{"torus.obj", 15000}, {"sphere_positions.obj", 15000}, {"cube.obj", 20000}};
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.file);
        Image tokens;
        ASSERT_NO_FATAL_FAILURE(showSample("example_tokens", sample.file, {}, sample.minimumPixels, tokens));
        for (const char* program : {"example_modes", "example_vbo"}) {
            SCOPED_TRACE(program);
            Image picture;
            ASSERT_NO_FATAL_FAILURE(showSample(program, sample.file, {}, sample.minimumPixels, picture));
            EXPECT_EQ(pictureDifferences(tokens, picture), "");
        }
    }
}

TEST(RenderProgram, WithoutBufferObjectsVboEndsAtItsFirstLoadAndModesDrawsOn) {
    // Mesa takes the extension out of its string either way while the GL version stays 4.5.
    const std::vector<std::vector<std::string>> withoutBufferObjects = {
        {"MESA_EXTENSION_OVERRIDE=-GL_ARB_vertex_buffer_object"},
        {"MESA_EXTENSION_MAX_YEAR=2002"},
    };
    for (const std::vector<std::string>& environment : withoutBufferObjects) {
        SCOPED_TRACE(environment[0]);
        XServer server;
        ASSERT_TRUE(startXServer(server));
        AppOptions options;
        options.environment = environment;
        // It ends through exit with its GL context current. By the leak check at exit, libGL has
        // unloaded Mesa's driver, whose allocations then lose their module name and with it their
        // suppression; other runs end by signal and are never checked.
        options.environment.push_back("LSAN_OPTIONS=detect_leaks=0");
        App app;
        // It starts and shows its first frame: the extensions are only looked for at a load.
        ASSERT_TRUE(startApp(server, "example_vbo", options, app)) << readStandardError(app);
        EXPECT_EQ(readStandardError(app), "");
        load(app, "cube.obj");
        int status = 0;
        ASSERT_TRUE(waitForExit(app, 20.0, status)) << "example_vbo still runs after the load";
        EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(readStandardError(app), NO_BUFFER_OBJECTS);
    }

    Image tokens, modes;
    ASSERT_NO_FATAL_FAILURE(showSample("example_tokens", "torus.obj", {}, 15000, tokens));
    ASSERT_NO_FATAL_FAILURE(showSample("example_modes", "torus.obj", withoutBufferObjects[0], 15000, modes));
    EXPECT_EQ(pictureDifferences(tokens, modes), "");
}

// With the address sanitizer's allocator refusing any single allocation above 18 MiB, a file of 2^19
// triangles reads (its triangle array, the largest, takes exactly 18 MiB) but cannot be welded (the
// weld asks for a block just over 18 MiB). Both programs say so in one line and go on drawing the
// mesh as read, in immediate mode: one large triangle and many that cover no pixel.
TEST(RenderProgram, AMeshThatCannotBeWeldedIsDrawnAsRead) {
#ifndef POLYVISTA_ASAN
    GTEST_SKIP() << "needs the address sanitizer's allocation limit";
#else
    const std::string folder = makeTemporaryFolder();
    std::string text = "v -8 -8 0\nv 8 -8 0\nv 0 8 0\nv 0 0 0\nf 1 2 3\n";
    for (int i = 1; i < 524288; ++i) text += "f 4 4 4\n";
    writeFile(folder + "/unweldable.obj", text);
    for (const char* program : {"example_modes", "example_vbo"}) {
        SCOPED_TRACE(program);
        XServer server;
        ASSERT_TRUE(startXServer(server));
        AppOptions options;
        options.workingDirectory = folder;
        options.environment = {"ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=18"};
        App app;
        ASSERT_TRUE(startApp(server, program, options, app)) << readStandardError(app);
        load(app, "unweldable.obj");
        const Image picture = waitForPicture(
            app, [&](const Image& image) { return findBlob(image, BACKGROUND).count > 10000; }, 30.0);
        saveShot(picture, std::string("render-") + program + "-unweldable");
        EXPECT_GT(findBlob(picture, BACKGROUND).count, 10000) << "the mesh as read is not drawn";
        // The sanitizer's own warning about the refused allocation, a line starting "==", aside.
        std::string errors;
        std::istringstream lines(readStandardError(app));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("==", 0) != 0) errors += line + "\n";
        }
        EXPECT_EQ(
            errors,
            "[ERROR] Cannot weld the mesh into vertex arrays: there is not enough memory to weld it. It "
            "stays as it is.\n");
        EXPECT_TRUE(stopApp(app)) << program << " ended early";
    }
#endif
}

}  // namespace
