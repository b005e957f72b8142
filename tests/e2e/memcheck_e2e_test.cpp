// Each of the ten programs run under Valgrind's memcheck on a private X server: the scene is moved
// with the mouse, samples of assets/ are loaded through the console prompt (and converted into the
// render modes of the stage), the light is moved with the keys, and the window is then closed as a
// window manager closes it, so that the program ends through exit and memcheck looks at the heap it
// leaves. Memcheck must report no error: no invalid read or write, no use of an uninitialised value,
// and no definite leak but those of the system's graphics libraries that tests/valgrind.supp names.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

// Under memcheck a program runs many times slower than by itself: every wait allows for that.
const double SECONDS = 90.0;
const int CHECKER_FOUND_ERRORS = 42;

struct ProgramRun {
    const char* name;  // of the test: the program, and what is special about the run
    const char* program;
    std::vector<std::string> samples;  // loaded in this order
    std::vector<std::string> environment;
    int exitStatus = 0;  // not 0: the program ends by itself with this status at its first load
};

// The samples of each stage are those it reads whole. From example_modes on, the shell asks for buffer
// objects at every load: example_modes puts every mesh into vertex arrays, example_vbo a mesh with
// normals and texcoords (the torus) into buffer objects and one without (the sphere) into vertex
// arrays; example_tangents and example_bumpmap give every mesh normals, texcoords and tangent frames,
// made up where the file has none (the sphere, the corners of the house without them), and put it
// into buffer objects.
const ProgramRun RUNS[] = {
    {"example_shell", "example_shell", {"cube.obj"}, {}},
    {"example_points", "example_points", {"cube.obj", "sphere_positions.obj"}, {}},
    {"example_triangles", "example_triangles", {"cube.obj"}, {}},
    {"example_polygons", "example_polygons", {"torus.obj", "dodecahedron.obj"}, {}},
    {"example_fan", "example_fan", {"torus.obj", "dodecahedron.obj"}, {}},
    {"example_tokens", "example_tokens", {"mixed_corners.obj", "sphere_positions.obj"}, {}},
    {"example_modes", "example_modes", {"torus.obj", "sphere_positions.obj"}, {}},
    {"example_vbo", "example_vbo", {"torus.obj", "sphere_positions.obj"}, {}},
    // Without the buffer-object extension example_vbo says so and ends through exit at its first load.
    {"example_vbo_without_buffer_objects",
     "example_vbo",
     {"cube.obj"},
     {"MESA_EXTENSION_OVERRIDE=-GL_ARB_vertex_buffer_object"},
     1},
    {"example_tangents", "example_tangents", {"brick_tower.obj", "mixed_corners.obj"}, {}},
    // In assets/, so that it also reads bump.tga and base.tga for every mesh.
    {"example_bumpmap", "example_bumpmap", {"brick_wedge.obj", "sphere_positions.obj"}, {}},
};

// Waits until the window shows something else than before and two captures in a row are equal: the
// program has handled the input and its new frame is wholly on screen. Fails when that does not come.
Image waitForNewFrame(const App& app, const Image& before, const std::string& what) {
    const Image now = waitForSettledPicture(
        app, [&](const Image& image) { return image.rgb != before.rgb; }, SECONDS);
    EXPECT_TRUE(now.rgb != before.rgb) << "the window did not change after " << what;
    return now;
}

// The run's name in test listings and failures, instead of its bytes.
void PrintTo(const ProgramRun& run, std::ostream* out) { *out << run.name; }

class UnderMemcheck : public ::testing::TestWithParam<ProgramRun> {};

TEST_P(UnderMemcheck, ReportsNoErrorFromStartToExit) {
    const ProgramRun& run = GetParam();
    const std::string log = makeTemporaryFolder() + "/memcheck.log";
    AppOptions options;
    // Mesa's softpipe, which compiles no code at run time, runs the whole table under memcheck in less
    // than half the time that llvmpipe takes.
    options.environment = {"GALLIUM_DRIVER=softpipe"};
    options.environment.insert(options.environment.end(), run.environment.begin(), run.environment.end());
    options.startSeconds = SECONDS;
    // Only definite leaks count as errors: what the program still points to at exit, such as the
    // meshes in its registry, is not lost. Mesa's driver is unloaded when the last context goes: with
    // its debug information kept, its frames in the leak reports at exit still name its library, which
    // its suppression needs.
    options.runUnder = {POLYVISTA_VALGRIND,
                        "--tool=memcheck",
                        "--error-exitcode=" + std::to_string(CHECKER_FOUND_ERRORS),
                        "--log-file=" + log,
                        "--suppressions=" POLYVISTA_VALGRIND_SUPPRESSIONS,
                        "--leak-check=full",
                        "--show-leak-kinds=definite",
                        "--errors-for-leak-kinds=definite",
                        "--keep-debuginfo=yes",
                        "--num-callers=30"};
    XServer server;
    ASSERT_TRUE(startXServer(server));
    App app;
    ASSERT_TRUE(startApp(server, run.program, options, app)) << readStandardError(app) << readFile(log);

    // A right drag moves the scene 6 units to the right and 3 down, the light marker with it.
    Image picture = captureApp(app);
    ASSERT_TRUE(pointerTo(app, 300, 200));
    ASSERT_TRUE(press(app, 3));
    ASSERT_TRUE(pointerTo(app, 330, 215));
    ASSERT_TRUE(release(app, 3));
    picture = waitForNewFrame(app, picture, "the drag");

    int status = 0;
    for (const std::string& sample : run.samples) {
        writeInput(app, sample + "\n");
        ASSERT_TRUE(keys(app, {"l"}));
        if (run.exitStatus) break;
        picture = waitForNewFrame(app, picture, "loading " + sample);
    }
    if (!run.exitStatus) {
        // The light 1 unit to the right: the marker moves, and example_bumpmap recomputes its light
        // colours at every press.
        ASSERT_TRUE(keys(app, std::vector<std::string>(5, "d")));
        waitForNewFrame(app, picture, "the light keys");
        EXPECT_EQ(readStandardError(app), "");
        ASSERT_TRUE(closeWindow(app));
    }
    ASSERT_TRUE(waitForExit(app, SECONDS, status)) << run.program << " still runs";

    const std::string report = readFile(log);
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status << "\n" << report;
    EXPECT_EQ(WEXITSTATUS(status), run.exitStatus)
        << "memcheck ends with " << CHECKER_FOUND_ERRORS << " when it reported errors";
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors from 0 contexts"), std::string::npos) << report;
}

// A program added to the series is checked too: the table has a run of each.
TEST(UnderMemcheckTable, RunsEveryProgram) {
    for (const std::string& program : programNames()) {
        bool found = false;
        for (const ProgramRun& run : RUNS) found = found || program == run.program;
        EXPECT_TRUE(found) << program << " has no run under memcheck";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, UnderMemcheck, ::testing::ValuesIn(RUNS),
                         [](const ::testing::TestParamInfo<ProgramRun>& described) {
                             return std::string(described.param.name);
                         });

}  // namespace
