// What the programs say on their console, run for real on private X servers: the keys' help after the
// mouse's, one line after each load saying what the stage made of the file, the line of a load past
// the twentieth, messages in a captured output file while the program still runs, and Escape ending
// every program with status 0.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"
#include "support/mesh_files.h"

namespace {

const char HELP_TEXT[] =
    "Polyvista Examples\n------------------\n\nLMB     - Rotate\nMMB     - Track\nRMB     - Track\n"
    "LMB+MMB - Zoom\nLMB+RMB - Zoom\n\nL       - Load Obj File\n";
const char KEYS_TEXT[] =
    "\nw/s     - Light +z/-z\nd/a     - Light +x/-x\nq/e     - Light +y/-y\nf       - Frame Meshes, Place "
    "Light\n"
    "Esc     - Quit\n";

// A square of two triangles, with texcoords and a normal at every corner.
const char FULL[] =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n"
    "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/1/1\n";
// The square as one face of four corners, with and without texcoords and normals.
const char QUAD[] = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1 4/1/1\n";
const char POSITIONS[] = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
const char VERTICES_ALONE[] = "v 0 0 0\nv 1 0 0\nv 1 1 0\n";

std::string ellipsoid() {
    const double centre[3] = {0, 0, 0}, radii[3] = {3, 2, 2};
    return ellipsoidObj(centre, radii, 40, 16);  // 697 vertices of each kind, 1,200 triangles
}

// Waits up to seconds for text to appear in the program's standard output.
bool waitForOutput(const App& app, const std::string& text, double seconds = 20.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (readStandardOutput(app).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

struct SummaryCase {
    const char* program;
    const char* name;  // the file's name
    std::string text;
    const char* line;  // what the program says after the load, without the name's part before it
};

void PrintTo(const SummaryCase& c, std::ostream* out) { *out << c.program << " " << c.name; }

const SummaryCase SUMMARY_CASES[] = {
    {"example_shell", "full.obj", FULL, "(object 1): this stage does not read the file and draws nothing"},
    {"example_points", "full.obj", FULL, "(object 1): 4 v, 3 vt, 1 vn, 2 f; 4 points to draw"},
    {"example_points", "none.obj", "# nothing\n",
     "(object 1): 0 v, 0 vt, 0 vn, 0 f; nothing to draw: no positions"},
    {"example_triangles", "full.obj", FULL, "(object 1): 4 v, 3 vt, 1 vn, 2 f; 2 triangles to draw"},
    {"example_triangles", "positions.obj", POSITIONS,
     "(object 1): 4 v, 0 vt, 0 vn, 1 f; nothing to draw: this stage needs vt and vn lines"},
    {"example_polygons", "quad.obj", QUAD, "(object 1): 4 v, 1 vt, 1 vn, 1 f; 1 polygon to draw"},
    {"example_polygons", "positions.obj", POSITIONS,
     "(object 1): 4 v, 0 vt, 0 vn, 1 f; nothing to draw: positions alone (no vt, no vn) are drawn from "
     "example_tokens on"},
    {"example_fan", "quad.obj", QUAD, "(object 1): 4 v, 1 vt, 1 vn, 1 f; 2 triangles to draw"},
    {"example_fan", "positions.obj", POSITIONS,
     "(object 1): 4 v, 0 vt, 0 vn, 1 f; nothing to draw: positions alone (no vt, no vn) are drawn from "
     "example_tokens on"},
    {"example_tokens", "positions.obj", POSITIONS, "(object 1): 4 v, 0 vt, 0 vn, 1 f; 2 triangles to draw"},
    {"example_tokens", "vertices.obj", VERTICES_ALONE,
     "(object 1): 3 v, 0 vt, 0 vn, 0 f; nothing to draw: no faces"},
    {"example_modes", "ellipsoid.obj", ellipsoid(),
     "(object 1): 697 v, 697 vt, 697 vn, 1,200 f; 1,200 triangles to draw"},
    {"example_vbo", "ellipsoid.obj", ellipsoid(),
     "(object 1): 697 v, 697 vt, 697 vn, 1,200 f; 1,200 triangles to draw"},
    {"example_tangents", "full.obj", FULL, "(object 1): 4 v, 3 vt, 1 vn, 2 f; 2 triangles to draw"},
    {"example_bumpmap", "full.obj", FULL, "(object 1): 4 v, 3 vt, 1 vn, 2 f; 2 triangles to draw"},
};

class LoadSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(LoadSummary, OneLineAfterTheLoadSaysWhatTheStageMadeOfTheFile) {
    const SummaryCase& c = GetParam();
    XServer server;
    ASSERT_TRUE(startXServer(server));
    App app;
    ASSERT_TRUE(startApp(server, c.program, AppOptions(), app)) << readStandardError(app);
    const std::string folder = makeTemporaryFolder();
    writeFile(folder + "/" + c.name, c.text);
    writeInput(app, folder + "/" + c.name + "\n");
    ASSERT_TRUE(keys(app, {"l"}));
    const std::string line = std::string("Loaded ") + c.name + " " + c.line + "\n";
    EXPECT_TRUE(waitForOutput(app, line)) << readStandardOutput(app);
    EXPECT_TRUE(stopApp(app)) << readStandardError(app);
}

INSTANTIATE_TEST_SUITE_P(Stages, LoadSummary, ::testing::ValuesIn(SUMMARY_CASES),
                         [](const ::testing::TestParamInfo<SummaryCase>& tested) {
                             std::string name = std::string(tested.param.program) + "_" + tested.param.name;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

TEST(Console, TheKeysHelpFollowsTheMouseHelpAndAFullTableSaysSo) {
    XServer server;
    ASSERT_TRUE(startXServer(server));
    App app;
    ASSERT_TRUE(startApp(server, "example_points", AppOptions(), app)) << readStandardError(app);
    const std::string help = std::string(HELP_TEXT) + KEYS_TEXT;
    EXPECT_EQ(readStandardOutput(app).substr(0, help.size()), help);

    const std::string folder = makeTemporaryFolder();
    writeFile(folder + "/points.obj", "v 0 0 0\n");
    std::string answers;
    for (int i = 0; i < 21; ++i) answers += folder + "/points.obj\n";
    writeInput(app, answers);
    ASSERT_TRUE(keys(app, std::vector<std::string>(22, "l")));
    const std::string full = "Twenty meshes are loaded, as many as one run holds: no more can be loaded\n";
    ASSERT_TRUE(waitForOutput(app, full + full)) << readStandardOutput(app);
    const std::string output = readStandardOutput(app);
    EXPECT_NE(output.find("Loaded points.obj (object 20)"), std::string::npos);
    EXPECT_EQ(output.find("(object 21)"), std::string::npos);
    EXPECT_EQ(output.find(full + full + full), std::string::npos) << "once for each key past the twentieth";
    EXPECT_TRUE(stopApp(app)) << readStandardError(app);
}

TEST(Console, MessagesReachACapturedFileWhileTheProgramRuns) {
    // example_bumpmap in a folder without its textures: the texture messages and the load's line are
    // in the output file before the program ends.
    const std::string folder = makeTemporaryFolder();
    writeFile(folder + "/full.obj", FULL);
    XServer server;
    ASSERT_TRUE(startXServer(server));
    AppOptions options;
    options.workingDirectory = folder;
    App app;
    ASSERT_TRUE(startApp(server, "example_bumpmap", options, app)) << readStandardError(app);
    writeInput(app, "full.obj\n");
    ASSERT_TRUE(keys(app, {"l"}));
    EXPECT_TRUE(waitForOutput(app, "Loaded full.obj (object 1)")) << readStandardOutput(app);
    const std::string output = readStandardOutput(app);
    EXPECT_NE(output.find("[ERROR] Cannot open bump.tga in the working folder "), std::string::npos)
        << output;
    EXPECT_NE(output.find("[ERROR] Cannot open base.tga in the working folder "), std::string::npos)
        << output;
    EXPECT_EQ(output.back(), '\n') << "a line written only in part";
    EXPECT_TRUE(stopApp(app)) << "example_bumpmap ended before it was stopped";
}

TEST(Console, EscapeEndsEveryProgramWithStatusZero) {
    XServer server;
    ASSERT_TRUE(startXServer(server));
    // The programs end through exit with their GL context current. By the leak check at exit, libGL
    // has unloaded Mesa's driver, whose allocations then lose their module name and with it their
    // suppression; the memcheck run checks the programs' own memory at their end.
    AppOptions options;
    options.environment.push_back("LSAN_OPTIONS=detect_leaks=0");
    for (const std::string& program : programNames()) {
        SCOPED_TRACE(program);
        App app;
        ASSERT_TRUE(startApp(server, program, options, app)) << readStandardError(app);
        // After a load, too, where a stage has meshes to let go of.
        writeInput(app, std::string(POLYVISTA_ASSETS_DIR) + "/cube.obj\n");
        ASSERT_TRUE(keys(app, {"l", "Escape"}));
        int status = -1;
        ASSERT_TRUE(waitForExit(app, 30.0, status)) << "still running after Escape";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
        EXPECT_EQ(WEXITSTATUS(status), 0) << readStandardError(app);
        EXPECT_NE(readStandardOutput(app).find("Loaded cube.obj (object 1)"), std::string::npos)
            << "Escape came before the load was done";
    }
}

}  // namespace
