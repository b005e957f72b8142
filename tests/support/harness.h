// Test helpers for the programs' windows: a private X server per test, a program run as a child
// process with its console in files and pipes, real X input through xdotool, and pixel checks.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "support/sanitizer.h"
#include "support/test_files.h"
#include "xcapture.h"

// An Xvfb server of the test's own, so tests neither share input focus nor see each other's windows.
struct XServer {
    pid_t pid = 0;
    std::string name;  // ":N"
    Display* connection = nullptr;

    ~XServer();
};

// Starts Xvfb on a free display number (1280 x 1024, 24 bits). False, with a message, on failure.
bool startXServer(XServer& server);

// One program run on a server. Its standard input is a pipe written by the test; its standard
// output and standard error go to files.
struct App {
    pid_t pid = 0;
    int input = -1;
    std::string outputPath;
    std::string errorPath;
    XServer* server = nullptr;
    Window window = 0;

    ~App();
};

struct AppOptions {
    // With false, PATH names an empty folder, so the file chooser finds no dialog program and
    // asks on the console.
    bool dialogs = false;
    std::string workingDirectory = POLYVISTA_ASSETS_DIR;
    // Variables ("NAME=value") set in the program's environment over those it inherits (not over
    // DISPLAY, PATH and the XDG folders, which startApp sets).
    std::vector<std::string> environment;
    // The folder that holds the program: the build's bin folder, or another such as an installed one.
    std::string programFolder = POLYVISTA_BIN_DIR;
    // A command that the program runs under, such as a memory checker: its absolute path and its
    // arguments, which go before the program's path. Empty: the program runs by itself.
    std::vector<std::string> runUnder;
    // How long startApp waits for the window, and then for its first frame.
    double startSeconds = 20.0;
};

// The programs of the series, in the order of the table in the top-level CMakeLists.txt.
std::vector<std::string> programNames();

// Starts program (a file name in options.programFolder) and waits for its window "Polyvista".
bool startApp(XServer& server, const std::string& program, const AppOptions& options, App& app);

std::string readStandardOutput(const App& app);
std::string readStandardError(const App& app);
void writeInput(App& app, const std::string& text);

// Ends the program; true when it was still running until then (it did not crash or exit).
bool stopApp(App& app);

// Waits up to seconds for the program to end by itself. True, with its waitpid status in status, when
// it did; then it is no longer the test's to stop.
bool waitForExit(App& app, double seconds, int& status);

// Asks the program to close its window as a window manager does when the user closes it: a
// WM_DELETE_WINDOW message, on which GLUT ends the program through exit. True when it was sent.
bool closeWindow(const App& app);

// Runs xdotool on the server with these arguments; true when it exited with status 0.
bool xdotool(const XServer& server, const std::vector<std::string>& arguments);

// Window-relative pointer moves, button presses and key strokes, each through xdotool.
bool pointerTo(const App& app, int x, int y);
bool press(const App& app, int button);
bool release(const App& app, int button);
bool keys(const App& app, const std::vector<std::string>& keyNames);

Image captureApp(const App& app);

// Reads a PNG file as writePng writes them (8-bit RGB, no interlacing, every row unfiltered) into
// image. False, with image empty, when the file cannot be read or is of another kind.
bool readPng(const std::string& path, Image& image);

// Writes image to the build's test-shots folder as name.png, for people to look at.
void saveShot(const Image& image, const std::string& name);

// Captures the window until accept returns true or seconds pass; returns the last capture.
Image waitForPicture(const App& app, const std::function<bool(const Image&)>& accept, double seconds = 10.0);

// Captures the window until accept returns true for a capture equal to the one before it, so that the
// frame is wholly on screen, or seconds pass; returns the last capture.
Image waitForSettledPicture(const App& app, const std::function<bool(const Image&)>& accept, double seconds);

// Captures the window until at least minimumPixels differ from background (findBlob) and two captures
// in a row are equal, so that the frame is wholly on screen, or seconds pass; returns the last capture.
Image waitForSettledPicture(const App& app, const unsigned char background[3], int minimumPixels,
                            double seconds = 20.0);

// "" when the two pictures are equal pixel for pixel, or differ in at most allowed pixels; else how
// many pixels differ and the first of them, or that their sizes differ.
std::string pictureDifferences(const Image& expected, const Image& actual, int allowed = 0);

// The pixels that differ from the background colour by more than tolerance in any channel.
struct Blob {
    int count = 0;
    double centreX = 0;  // window pixels, x to the right
    double centreY = 0;  // window pixels, y downward
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
};
Blob findBlob(const Image& image, const unsigned char background[3], int tolerance = 8);

// How many pixels are close to pure red, to pure green and to pure blue (one channel above 200, the
// other two below 60): the colours of drawn lines such as tangent frames.
struct PrimaryPixels {
    int red = 0, green = 0, blue = 0;
};
PrimaryPixels countPrimaryPixels(const Image& image);

// The camera and window of the viewer, computed in double precision independently of GL: where a
// point of the scene lands in a 640 x 480 window.
struct CameraModel {
    double rotationX = 0.001, rotationY = 0.001;
    double panX = 0, panY = 0, zoom = 0;
    double pivot[3] = {0, 0, 0};  // the point the scene turns about (the framing key's)
};
// Column-major 4x4 matrices as glGetDoublev returns them.
void modelviewMatrix(const CameraModel& camera, double out[16]);
void projectionMatrix(int width, int height, double out[16]);
// Window coordinates (x right, y down) of a scene point.
void projectPoint(const CameraModel& camera, const double point[3], int width, int height, double& x,
                  double& y);

// Readies Mesa's software GL driver for a test process; call it before the first GL context.
// - It keeps the driver loaded until the process ends. libGL unloads the driver when the last context
//   goes, and the leak checker then can no longer tell the driver's own allocations from the
//   program's: pinned, they keep their module name and its suppression applies.
// - It switches Mesa's shader disk cache off and has the software rasterizer draw on the calling
//   thread: the cache's writer and the rasterizer's workers, still about while the process exits,
//   now and again made the leak checker's scan at exit crash.
void prepareSoftwareGL();
