// The keys 0 to 3 of the stages with render modes, pressed for real on private X servers: each says on
// the console which mode the meshes loaded next are drawn in, the line after the next load names that
// mode, and the mesh looks as it does in the mode the shell asks for; a mode the stage cannot draw in
// is said so.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"

namespace {

const unsigned char BACKGROUND[3] = {128, 128, 128};

// Waits up to seconds for the program's standard output to hold text; returns the output then.
std::string waitForOutput(const App& app, const std::string& text, double seconds = 20.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string output = readStandardOutput(app);
    while (output.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        output = readStandardOutput(app);
    }
    return output;
}

// Answers the console prompt with the sample's name and presses L.
void load(App& app, const std::string& sample) {
    writeInput(app, sample + "\n");
    ASSERT_TRUE(keys(app, {"l"}));
}

// A run of program: key pressed (none when empty), the cube loaded, the window once it has settled.
// The mode line the key prints and the cube's load line, ending with the mode, must both appear.
void showCube(const std::string& program, const std::string& key, const std::string& chosenLine,
              const std::string& drawnAs, Image& picture) {
    const std::string drawnLine = "(object 1): 8 v, 4 vt, 6 vn, 12 f; 12 triangles to draw as " + drawnAs;
    XServer server;
    ASSERT_TRUE(startXServer(server));
    App app;
    ASSERT_TRUE(startApp(server, program, AppOptions(), app)) << readStandardError(app);
    if (!key.empty()) {
        ASSERT_TRUE(keys(app, {key}));
        EXPECT_NE(waitForOutput(app, chosenLine + "\n").find(chosenLine + "\n"), std::string::npos)
            << readStandardOutput(app);
    }
    load(app, "cube.obj");
    EXPECT_NE(waitForOutput(app, drawnLine + "\n").find(drawnLine + "\n"), std::string::npos)
        << readStandardOutput(app);
    picture = waitForSettledPicture(app, BACKGROUND, 3000, 20.0);
    saveShot(picture, "mode-keys-" + program + (key.empty() ? "" : "-" + key));
    EXPECT_EQ(readStandardError(app), "");
    EXPECT_TRUE(stopApp(app)) << program << " ended early";
}

struct KeyCase {
    const char* key;
    const char* chosenLine;
    const char* drawnAs;  // the end of the load's line
};

// Every mode that program can choose draws the cube as the mode the shell asks for does.
void expectEveryModeAlike(const std::string& program, const std::string& shellsMode,
                          const std::vector<KeyCase>& cases) {
    Image asked;
    ASSERT_NO_FATAL_FAILURE(showCube(program, "", "", shellsMode, asked));
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        Image chosen;
        ASSERT_NO_FATAL_FAILURE(showCube(program, c.key, c.chosenLine, c.drawnAs, chosen));
        EXPECT_EQ(pictureDifferences(asked, chosen), "");
    }
}

TEST(ModeKeys, ExampleModesDrawsTheCubeAlikeInEveryMode) {
    expectEveryModeAlike(
        "example_modes", "vertex arrays",
        {{"0", "Render mode for meshes loaded next: immediate mode", "immediate mode"},
         {"1", "Render mode for meshes loaded next: display list", "display list"},
         {"3", "Render mode for meshes loaded next: vertex arrays (this stage has no buffer objects)",
          "vertex arrays"}});
}

TEST(ModeKeys, ExampleVboDrawsTheCubeAlikeInEveryMode) {
    expectEveryModeAlike("example_vbo", "buffer objects",
                         {{"1", "Render mode for meshes loaded next: display list", "display list"},
                          {"2", "Render mode for meshes loaded next: vertex arrays", "vertex arrays"}});
}

// A key chooses for the meshes loaded after it only: a mesh loaded before keeps its mode. In the
// tangent stages a display list draws the mesh as read, without frame lines.
TEST(ModeKeys, AKeyChoosesForTheMeshesLoadedAfterIt) {
    for (const char* program : {"example_tangents", "example_bumpmap"}) {
        SCOPED_TRACE(program);
        XServer server;
        ASSERT_TRUE(startXServer(server));
        App app;
        ASSERT_TRUE(startApp(server, program, AppOptions(), app)) << readStandardError(app);
        load(app, "cube.obj");
        const std::string cube =
            "(object 1): 8 v, 4 vt, 6 vn, 12 f; 12 triangles to draw as buffer objects\n";
        waitForOutput(app, cube);
        ASSERT_TRUE(keys(app, {"1"}));
        waitForOutput(app, "Render mode for meshes loaded next: display list\n");
        load(app, "torus.obj");
        const std::string torus =
            "(object 2): 512 v, 561 vt, 512 vn, 512 f; 1,024 triangles to draw as display list\n";
        const std::string output = waitForOutput(app, torus);
        EXPECT_NE(output.find(cube), std::string::npos) << output;
        EXPECT_NE(output.find("Render mode for meshes loaded next: display list\n"), std::string::npos)
            << output;
        EXPECT_NE(output.find(torus), std::string::npos) << output;
        EXPECT_TRUE(stopApp(app)) << program << " ended early";
    }
}

// Without the buffer-object extension, example_vbo says that the modes which need it cannot be had,
// keeps the choice it had, and draws in a mode that needs none.
TEST(ModeKeys, WithoutBufferObjectsExampleVboSaysSoAndDrawsADisplayList) {
    XServer server;
    ASSERT_TRUE(startXServer(server));
    AppOptions options;
    options.environment = {"MESA_EXTENSION_OVERRIDE=-GL_ARB_vertex_buffer_object"};
    App app;
    ASSERT_TRUE(startApp(server, "example_vbo", options, app)) << readStandardError(app);
    ASSERT_TRUE(keys(app, {"3", "2", "1"}));
    const std::string said = waitForOutput(app, "Render mode for meshes loaded next: display list\n");
    EXPECT_NE(said.find("Render mode buffer objects needs GL_ARB_vertex_buffer_object, which this GL does "
                        "not have\n"
                        "Render mode vertex arrays needs GL_ARB_vertex_buffer_object, which this GL does "
                        "not have\n"
                        "Render mode for meshes loaded next: display list\n"),
              std::string::npos)
        << said;
    load(app, "cube.obj");
    const std::string cube = "12 triangles to draw as display list\n";
    EXPECT_NE(waitForOutput(app, cube).find(cube), std::string::npos) << readStandardOutput(app);
    const Image picture = waitForSettledPicture(app, BACKGROUND, 3000, 20.0);
    EXPECT_GT(findBlob(picture, BACKGROUND).count, 3000) << "the cube is not drawn";
    EXPECT_EQ(readStandardError(app), "");
    EXPECT_TRUE(stopApp(app)) << "example_vbo ended at the load";
}

}  // namespace
