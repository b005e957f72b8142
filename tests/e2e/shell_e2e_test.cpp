// example_shell run for real on a private X server: its console, its first frame, the mouse and the
// light keys moving the light marker, loading through the console prompt and the zenity dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"

namespace {

const unsigned char BACKGROUND[3] = {128, 128, 128};
const char HELP_TEXT[] =
    "Polyvista Examples\n------------------\n\nLMB     - Rotate\nMMB     - Track\nRMB     - Track\n"
    "LMB+MMB - Zoom\nLMB+RMB - Zoom\n\nL       - Load Obj File\n";

// The scene as the test expects it: camera and light, and where the marker must appear.
struct Scene {
    CameraModel camera;
    double light[3] = {0, 10, 0};
};

void expectedMarker(const Scene& scene, double& x, double& y) {
    projectPoint(scene.camera, scene.light, 640, 480, x, y);
}

bool markerAt(const Image& image, const Scene& scene, double tolerance = 1.0) {
    double x = 0, y = 0;
    expectedMarker(scene, x, y);
    const Blob blob = findBlob(image, BACKGROUND);
    return blob.count > 0 && std::fabs(blob.centreX - x) <= tolerance &&
           std::fabs(blob.centreY - y) <= tolerance;
}

// The colour at the marker's centre pixel.
const unsigned char* markerColour(const Image& image) {
    const Blob blob = findBlob(image, BACKGROUND);
    return image.at(static_cast<int>(blob.centreX), static_cast<int>(blob.centreY));
}

bool markerIsWhite(const Image& image) {
    const Blob blob = findBlob(image, BACKGROUND);
    return blob.count > 0 && markerColour(image)[0] > 240;
}

size_t countOf(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// Waits for the marker where the scene says, and fails with both positions if it does not get there.
void expectMarker(const App& app, const Scene& scene, const std::string& shotName) {
    const Image image = waitForPicture(app, [&](const Image& i) { return markerAt(i, scene); });
    saveShot(image, shotName);
    double x = 0, y = 0;
    expectedMarker(scene, x, y);
    const Blob blob = findBlob(image, BACKGROUND);
    EXPECT_TRUE(markerAt(image, scene))
        << "marker expected at (" << x << ", " << y << "), found at (" << blob.centreX << ", " << blob.centreY
        << ") from " << blob.count << " pixels";
}

class ShellProgram : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(startXServer(server)); }

    void start(const AppOptions& options = AppOptions()) {
        ASSERT_TRUE(startApp(server, "example_shell", options, app)) << readStandardError(app);
    }

    XServer server;
    App app;
};

TEST_F(ShellProgram, PrintsHelpAndShowsALitMarkerThatTurnsWhiteAfterTheFirstLoad) {
    start();
    EXPECT_EQ(readStandardOutput(app).substr(0, sizeof HELP_TEXT - 1), HELP_TEXT);

    const Scene scene;
    const Image first = captureApp(app);
    saveShot(first, "shell-first-frame");
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, 480);
    EXPECT_TRUE(markerAt(first, scene));
    // Mid grey everywhere but the marker, which sits above the centre.
    const Blob marker = findBlob(first, BACKGROUND, 1);
    EXPECT_GT(marker.count, 4);
    EXPECT_LT(marker.maxX - marker.minX, 10);
    EXPECT_LT(marker.centreY, 240);
    // Only ambient light reaches the marker's surface: an even dark grey.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(markerColour(first)[c], 61, 6);

    // The empty module's first draw switches lighting off for good: the marker turns white.
    writeInput(app, "anything.obj\n");
    ASSERT_TRUE(keys(app, {"l"}));
    const Image loaded = waitForPicture(app, markerIsWhite);
    saveShot(loaded, "shell-after-load");
    EXPECT_TRUE(markerIsWhite(loaded));
    EXPECT_TRUE(markerAt(loaded, scene));
    EXPECT_EQ(findBlob(loaded, BACKGROUND, 1).count, marker.count) << "nothing but the marker is drawn";
    EXPECT_EQ(countOf(readStandardOutput(app), "Open File: "), 1u);
    EXPECT_EQ(readStandardError(app), "") << "no GL error and no message";
    EXPECT_TRUE(stopApp(app)) << readStandardError(app);
}

TEST_F(ShellProgram, MouseDragsRotateTrackAndZoomTheScene) {
    start();
    // Off the y axis, turns about y move the light as well as turns about x.
    ASSERT_TRUE(keys(app, std::vector<std::string>(20, "d")));
    Scene scene;
    scene.light[0] = 4.0;
    expectMarker(app, scene, "shell-drag-start");
    // Large drags, so that a wrong factor moves the marker by several pixels.
    struct Drag {
        const char* name;
        std::vector<int> buttons;  // X buttons: 1 left, 2 middle, 3 right
        int dx, dy;
        double rotationX, rotationY, panX, panY, zoom;  // expected change
    };
    const Drag drags[] = {
        {"rotate-down", {1}, 0, 120, 60, 0, 0, 0, 0},
        {"rotate-right", {1}, 120, 0, 0, 60, 0, 0, 0},
        {"rotate-back", {1}, -120, -120, -60, -60, 0, 0, 0},
        {"track-middle", {2}, 50, 0, 0, 0, 10, 0, 0},
        {"track-right", {3}, -20, 30, 0, 0, -4, -6, 0},
        {"zoom-left-right", {1, 3}, 40, 25, 0, 0, 0, 0, 8},
        {"zoom-left-middle", {1, 2}, -60, -30, 0, 0, 0, 0, -12},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        const int x = 300, y = 200;
        ASSERT_TRUE(pointerTo(app, x, y));
        for (int button : drag.buttons) ASSERT_TRUE(press(app, button));
        ASSERT_TRUE(pointerTo(app, x + drag.dx, y + drag.dy));
        for (auto b = drag.buttons.rbegin(); b != drag.buttons.rend(); ++b) ASSERT_TRUE(release(app, *b));
        scene.camera.rotationX += drag.rotationX;
        scene.camera.rotationY += drag.rotationY;
        scene.camera.panX += drag.panX;
        scene.camera.panY += drag.panY;
        scene.camera.zoom += drag.zoom;
        expectMarker(app, scene, std::string("shell-drag-") + drag.name);
    }
    // A press starts afresh: moving without a button, then a drag from elsewhere, has no jump.
    ASSERT_TRUE(pointerTo(app, 50, 400));
    ASSERT_TRUE(press(app, 2));
    ASSERT_TRUE(pointerTo(app, 60, 400));
    ASSERT_TRUE(release(app, 2));
    scene.camera.panX += 2;
    expectMarker(app, scene, "shell-drag-fresh-press");
}

TEST_F(ShellProgram, LightKeysMoveTheMarkerAndUpperCaseKeysDoNot) {
    start();
    Scene scene;
    // Unequal numbers of each pair, so that keys wrongly handled cannot cancel out.
    std::vector<std::string> upperCaseThenD;
    for (const char* key : {"D", "Q", "W"}) upperCaseThenD.insert(upperCaseThenD.end(), 10, key);
    for (const char* key : {"A", "E", "S", "x"}) upperCaseThenD.insert(upperCaseThenD.end(), 3, key);
    upperCaseThenD.push_back("d");
    struct Keys {
        std::vector<std::string> pressed;
        double dx, dy, dz;
    };
    const Keys steps[] = {
        {{"d", "d", "d", "d", "d"}, 1.0, 0, 0},
        {{"a", "a"}, -0.4, 0, 0},
        {{"q", "q", "q"}, 0, 0.6, 0},
        {{"e"}, 0, -0.2, 0},
        {std::vector<std::string>(10, "w"), 0, 0, 2.0},
        {std::vector<std::string>(5, "s"), 0, 0, -1.0},
        // Upper-case keys change nothing: only the lower-case key after them moves the marker.
        {upperCaseThenD, 0.2, 0, 0},
    };
    for (const Keys& step : steps) {
        SCOPED_TRACE(step.pressed.front());
        ASSERT_TRUE(keys(app, step.pressed));
        scene.light[0] += step.dx;
        scene.light[1] += step.dy;
        scene.light[2] += step.dz;
        expectMarker(app, scene, "shell-keys-" + step.pressed.front());
    }
}

TEST_F(ShellProgram, TwentyLoadsFillTheTableAndTheTwentyFirstOpensNoDialog) {
    start();
    // One more answer than loads: a twenty-first prompt would take it.
    std::string answers;
    for (int i = 1; i <= 21; ++i) answers += "mesh-" + std::to_string(i) + ".obj\n";
    writeInput(app, answers);
    ASSERT_TRUE(keys(app, std::vector<std::string>(21, "l")));
    // The light key after them is handled only once every L before it has been.
    ASSERT_TRUE(keys(app, {"d"}));
    Scene scene;
    scene.light[0] += 0.2;
    expectMarker(app, scene, "shell-twenty-loads");
    EXPECT_EQ(countOf(readStandardOutput(app), "Open File: "), 20u);
    EXPECT_TRUE(markerIsWhite(captureApp(app)));
    EXPECT_TRUE(stopApp(app)) << readStandardError(app);
}

// The real zenity dialog: waits for it, then types into its location field.
// Presses L, waits for the zenity dialog and gives it the keyboard; 0 when no dialog appeared.
Window openDialog(const XServer& server, const App& app) {
    if (!keys(app, {"l"})) return 0;
    const Window dialog = waitForWindow(server.connection, "Open File", 30.0);
    if (dialog == 0) return 0;
    const std::string id = std::to_string(dialog);
    if (!xdotool(server, {"mousemove", "--window", id, "200", "200"})) return 0;
    if (!xdotool(server, {"windowfocus", "--sync", id})) return 0;
    return dialog;
}

TEST_F(ShellProgram, ZenityDialogLoadsAFileWhoseNameLooksLikeACommand) {
    // Run in the file's folder, where a command hidden in the name would leave its mark.
    const std::string folder = makeTemporaryFolder();
    AppOptions options;
    options.dialogs = true;
    options.workingDirectory = folder;
    start(options);
    const std::string name = folder + "/odd name; $(touch INJECTED) `touch INJECTED` 'q' \"x\".obj";
    FILE* file = fopen(name.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fclose(file);

    const Window dialog = openDialog(server, app);
    ASSERT_NE(dialog, 0u) << "no dialog appeared; " << readStandardError(app);
    // The location field takes a moment to open, longer on a busy machine; keys typed before it would
    // be lost. Wait until the dialog's picture changes, and a little more for the field to take keys.
    Image before;
    ASSERT_TRUE(captureWindow(server.connection, dialog, before));
    ASSERT_TRUE(xdotool(server, {"key", "ctrl+l"}));
    Image now;
    for (int i = 0; i < 200 && captureWindow(server.connection, dialog, now) && now.rgb == before.rgb; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(now.rgb, before.rgb) << "the location field did not open";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(xdotool(server, {"type", "--delay", "20", name}));
    // The dialog may still be taking in the keys (and completing the folder names), and on a busy
    // machine it can stall for a moment halfway: wait until its picture has stayed the same for one
    // and a half seconds before pressing Return.
    Image typed, previous;
    int unchanged = 0;
    for (int i = 0; i < 60 && unchanged < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!captureWindow(server.connection, dialog, typed)) break;
        unchanged = typed.rgb == previous.rgb ? unchanged + 1 : 0;
        previous = typed;
    }
    saveShot(typed, "shell-zenity-dialog");
    ASSERT_TRUE(xdotool(server, {"key", "Return"}));

    const Image loaded = waitForPicture(app, markerIsWhite, 40.0);
    saveShot(loaded, "shell-zenity-load");
    EXPECT_TRUE(markerIsWhite(loaded)) << readStandardError(app);
    struct stat info;
    EXPECT_NE(stat((folder + "/INJECTED").c_str(), &info), 0) << "the name ran a command";
    EXPECT_EQ(countOf(readStandardOutput(app), "Open File: "), 0u) << "the console was asked instead";
    EXPECT_TRUE(stopApp(app)) << readStandardError(app);
}

TEST_F(ShellProgram, CancellingTheZenityDialogLoadsNothing) {
    AppOptions options;
    options.dialogs = true;
    start(options);
    const Window dialog = openDialog(server, app);
    ASSERT_NE(dialog, 0u) << "no dialog appeared; " << readStandardError(app);
    ASSERT_TRUE(xdotool(server, {"key", "--delay", "200", "Escape"}));

    // The key after the dialog is handled once the dialog is gone; the marker is still lit.
    ASSERT_TRUE(keys(app, {"d"}));
    Scene scene;
    scene.light[0] += 0.2;
    expectMarker(app, scene, "shell-zenity-cancel");
    const Image after = captureApp(app);
    EXPECT_FALSE(markerIsWhite(after));
    EXPECT_EQ(findWindowByName(server.connection, "Open File"), 0u);
    EXPECT_EQ(readStandardError(app), "");
    EXPECT_TRUE(stopApp(app));
}

}  // namespace
