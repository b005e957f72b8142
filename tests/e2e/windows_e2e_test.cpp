// The Windows programs under Wine (tools/windows/wine.sh), each on a private X server and driven
// through the real open-file dialog: every program's picture of tools/screenshots.sh against the one
// its Linux program of this build makes, a cancelled dialog and Escape, and the extension check of the
// stages with buffer objects on a GL without them. They need a Windows build, named by the environment
// variable POLYVISTA_WINDOWS_BUILD (tools/windows/test.sh sets it); without it they are skipped.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"

namespace {

const unsigned char BACKGROUND[3] = {128, 128, 128};

// The Windows build's folder, or "" when none is given.
std::string windowsBuild() {
    const char* folder = getenv("POLYVISTA_WINDOWS_BUILD");
    return folder ? folder : "";
}

// The Wine prefix of the running test's own (tools/windows/wine.sh), so that tests side by side each
// have a Wine server of their own: the test's name, its slashes made dashes.
std::string wineSlot() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string slot = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : slot) {
        if (c == '/') c = '-';
    }
    return "POLYVISTA_WINE_SLOT=" + slot;
}

#define SKIP_WITHOUT_WINDOWS_BUILD() \
    if (windowsBuild().empty()) GTEST_SKIP() << "POLYVISTA_WINDOWS_BUILD names no Windows build"

// Runs tools/screenshots.sh for program alone into folder: with the Linux program of this build, or,
// with windows, with the Windows one under Wine. What it printed, both streams, goes to output.
bool makePicture(const std::string& program, const std::string& folder, bool windows, std::string& output) {
    // This test's own environment names the Windows build, which the Linux picture must not see.
    const std::string windowsVariables =
        windows ? "POLYVISTA_WINDOWS_BUILD='" + windowsBuild() + "' " + wineSlot() + " "
                : "env -u POLYVISTA_WINDOWS_BUILD ";
    int status = 0;
    output = runCommand(windowsVariables +
                            "POLYVISTA_BUILD='" POLYVISTA_BUILD_DIR "' '" POLYVISTA_SCREENSHOTS "' --out '" +
                            folder + "' " + program + " 2>&1",
                        &status);
    return status == 0;
}

class WindowsScreenshot : public testing::TestWithParam<std::string> {};

// Mesa draws both programs' frames, and the shell and the stages are the same source: the pictures
// are equal pixel for pixel (but for a few pixels of frame lines), the file having come through the
// dialog on Windows and the console prompt on Linux.
TEST_P(WindowsScreenshot, EqualsTheLinuxPicture) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    const std::string program = GetParam();
    const std::string linuxFolder = makeTemporaryFolder();
    const std::string windowsFolder = makeTemporaryFolder();
    std::string output;
    ASSERT_TRUE(makePicture(program, linuxFolder, false, output)) << output;
    Image linuxPicture;
    ASSERT_TRUE(readPng(linuxFolder + "/" + program + ".png", linuxPicture)) << output;
    ASSERT_TRUE(makePicture(program, windowsFolder, true, output)) << output;
    EXPECT_EQ(output.find("[ERROR]"), std::string::npos) << output;
    Image windowsPicture;
    ASSERT_TRUE(readPng(windowsFolder + "/" + program + ".png", windowsPicture)) << output;
    saveShot(linuxPicture, "windows-" + program + "-linux");
    saveShot(windowsPicture, "windows-" + program);
    // Where a frame line of example_tangents ends at the tower's outline, it is as deep as the offset
    // faces to the last bits, which differ between the GLX window here and the WGL one under Wine: a
    // few such pixels may differ.
    const int allowed = program == "example_tangents" ? 16 : 0;
    EXPECT_EQ(pictureDifferences(linuxPicture, windowsPicture, allowed), "") << output;
    // Equal pictures of the background alone would say nothing.
    EXPECT_GT(findBlob(windowsPicture, BACKGROUND).count, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, WindowsScreenshot, testing::ValuesIn(programNames()),
                         [](const testing::TestParamInfo<std::string>& shot) { return shot.param; });

// --- The dialog driven from here. --------------------------------------------------------------------

// The Windows program (PROGRAM.exe of the Windows build) under Wine, in the sample assets folder.
bool startWindowsApp(XServer& server, const std::string& program, const std::vector<std::string>& environment,
                     App& app) {
    AppOptions options;
    options.dialogs = true;  // Wine is found through PATH
    options.programFolder = windowsBuild() + "/bin";
    options.runUnder = {POLYVISTA_WINE_RUNNER};
    options.environment = environment;
    options.environment.push_back(wineSlot());
    options.startSeconds = 60.0;  // the first start under Wine makes its prefix
    return startApp(server, program + ".exe", options, app);
}

bool dialogOpen(const App& app) { return findWindowByName(app.server->connection, "Open File") != 0; }

// Presses L and waits for the open-file dialog; gives it the keyboard, which no window manager does.
Window openDialog(App& app) {
    if (!keys(app, {"l"})) return 0;
    const Window dialog = waitForWindow(app.server->connection, "Open File", 20.0);
    if (dialog && !xdotool(*app.server, {"windowfocus", "--sync", std::to_string(dialog)})) return 0;
    return dialog;
}

// Waits for the dialog to close, then gives the program's window the keyboard again.
bool waitForDialogToClose(App& app) {
    for (int i = 0; i < 200 && dialogOpen(app); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return !dialogOpen(app) && xdotool(*app.server, {"windowfocus", "--sync", std::to_string(app.window)});
}

// The full Windows path of a sample file, with backslashes: the dialog takes a slash typed in a name
// for an error, and it starts in the folder of its last use, so a name alone could name another file.
std::string windowsPathOfSample(const std::string& file) {
    int status = 0;
    std::string path = runCommand(
        "'" POLYVISTA_WINE_RUNNER "' --windows-path '" POLYVISTA_ASSETS_DIR "/" + file + "'", &status);
    if (!path.empty()) path.pop_back();  // the line's end
    return status == 0 ? path : "";
}

TEST(WindowsDialog, CancelLoadsNothingAndTheProgramGoesOn) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    XServer server;
    ASSERT_TRUE(startXServer(server));
    App app;
    ASSERT_TRUE(startWindowsApp(server, "example_points", {}, app)) << readStandardError(app);
    const Image before = waitForSettledPicture(app, BACKGROUND, 1);
    // The name typed is never chosen: Escape closes the dialog as its Cancel button does.
    ASSERT_NE(openDialog(app), 0u);
    ASSERT_TRUE(xdotool(server, {"type", "--delay", "5", windowsPathOfSample("torus.obj")}));
    ASSERT_TRUE(xdotool(server, {"key", "Escape"}));
    ASSERT_TRUE(waitForDialogToClose(app));
    // example_points turns the lighting off for good at its first draw: with nothing loaded the light
    // marker stays lit, dark grey, and the picture is the one from before the dialog.
    const Image after = waitForSettledPicture(app, BACKGROUND, 1);
    saveShot(after, "windows-cancel");
    EXPECT_EQ(pictureDifferences(before, after), "");
    // The program goes on: a key moves the light and its marker.
    ASSERT_TRUE(keys(app, {"--repeat", "20", "d"}));
    const Image moved =
        waitForPicture(app, [&](const Image& image) { return !pictureDifferences(before, image).empty(); });
    EXPECT_GT(findBlob(moved, BACKGROUND).centreX, findBlob(before, BACKGROUND).centreX + 5);
    // Escape in the program's window ends it, with status 0.
    ASSERT_TRUE(keys(app, {"Escape"}));
    int status = -1;
    ASSERT_TRUE(waitForExit(app, 30.0, status)) << "still running after Escape";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // Nothing on standard error, freeglut's display warning included: the program clears DISPLAY.
    EXPECT_EQ(readStandardError(app), "");
}

// Mesa without the extensions of after 2002 has no ARB_vertex_buffer_object: at the first load
// wglGetProcAddress gives no glBindBufferARB, and the stages with buffer objects end with their message
// and status 1, the tangent stages after writing the extension list.
TEST(WindowsExtensions, NoBufferObjectsEndsTheProgramWithItsMessage) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    // Standard error is in text mode, as in every Windows program: the line ends in CR LF.
    const std::string message =
        "[ERROR] This hardware does not seem to support Vertex Buffer Objects. You might "
        "want to ask for just vertex arrays next time....\r\n";
    for (const char* program : {"example_vbo", "example_tangents", "example_bumpmap"}) {
        SCOPED_TRACE(program);
        XServer server;
        ASSERT_TRUE(startXServer(server));
        App app;
        ASSERT_TRUE(startWindowsApp(server, program, {"MESA_EXTENSION_MAX_YEAR=2002"}, app));
        // The dialog closes and the program ends, so its window does not come back to get the keyboard.
        ASSERT_NE(openDialog(app), 0u);
        ASSERT_TRUE(xdotool(server, {"type", "--delay", "5", windowsPathOfSample("torus.obj")}));
        ASSERT_TRUE(xdotool(server, {"key", "Return"}));
        int status = 0;
        ASSERT_TRUE(waitForExit(app, 30.0, status)) << readStandardError(app);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(readStandardError(app), message);
        const std::string output = readStandardOutput(app);
        const bool listsExtensions = std::string(program) != "example_vbo";
        EXPECT_EQ(output.find("GL_ARB_multitexture") != std::string::npos, listsExtensions) << output;
        EXPECT_EQ(output.find("GL_ARB_vertex_buffer_object"), std::string::npos) << output;
    }
}

}  // namespace
