// Test helpers: files and folders, private X servers, child processes, X input and pixels.
#include "support/harness.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// Runs programs on private Xvfb servers, drives them with X events and xdotool, and judges the
// pictures they draw. startXServer comes first, since startApp passes that server's display name
// to the child and finds its window over the server's connection. Captures then go through
// waitForPicture, which polls until a predicate accepts one, and the pixel helpers count or
// compare what was drawn. The matrix code recomputes the camera on the CPU, so that a test can
// tell where a point should appear. XServer and App own their child processes and end them in
// their destructors.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The result points into the given strings and ends with the null that exec expects, so the
// strings must outlive it and stay unchanged while it is in use.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(&s[0]);
    out.push_back(nullptr);
    return out;
}

// The current environment with the given variables replaced or added ("NAME=value").
std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
    // An inherited entry is dropped when a change sets the same name, and all changes are then
    // appended in their order. A name given twice among the changes is passed on twice.
    std::vector<std::string> out;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& change : changes) {
            // The comparison includes the equals sign, so a change of PATH= does not drop an entry
            // such as PATHEXT=.
            const size_t equals = change.find('=');
            if (text.compare(0, equals + 1, change, 0, equals + 1) == 0) replaced = true;
        }
        if (!replaced) out.push_back(text);
    }
    out.insert(out.end(), changes.begin(), changes.end());
    return out;
}

// Spawns argv[0] (searched on PATH) with the environment, the file actions' redirections and an
// optional working directory. Returns the child's pid or 0.
pid_t spawn(std::vector<std::string> argv, std::vector<std::string> environment,
            posix_spawn_file_actions_t* actions) {
    pid_t pid = 0;
    // Both vectors were taken by value, so these pointers refer to writable copies that live until
    // posix_spawnp has returned.
    std::vector<char*> args = pointers(argv);
    std::vector<char*> env = pointers(environment);
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), env.data()) != 0) return 0;
    return pid;
}

// Polls every 10 ms until the child has ended or the time is up, and reaps it on success, after
// which its pid must not be used again. With zero seconds it returns false without looking.
bool exitedWithin(pid_t pid, double seconds, int& status) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return true;
        // There is no such child left to wait for, for example because it was reaped earlier;
        // status then keeps the caller's value.
        if (done < 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Asks politely with SIGTERM, and after five seconds forces the end with SIGKILL; the last waitpid
// reaps the child so that no zombie stays. The pid must be that of a real child, as kill with 0
// signals the caller's own process group.
void endProcess(pid_t pid) {
    int status = 0;
    kill(pid, SIGTERM);
    if (!exitedWithin(pid, 5.0, status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

// Computes out = a * b for column-major matrices as OpenGL stores them, where element (row,
// column) is at column * 4 + row. Applied to a point, b acts first.
void multiply(const double a[16], const double b[16], double out[16]) {
    double result[16];
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            result[column * 4 + row] = sum;
        }
    }
    // The product is built aside and copied last, so out may be the same array as a or b, as
    // modelviewMatrix relies on.
    memcpy(out, result, sizeof result);
}

void identity(double m[16]) {
    // The diagonal of a 4 x 4 matrix lies at 0, 5, 10 and 15, the multiples of five.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// Overwrites all of m; the offsets fill the fourth column, elements 12 to 14.
void translation(double x, double y, double z, double m[16]) {
    identity(m);
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

// Rotation by degrees about the unit axis (x, y, z), as glRotate builds it.
void rotation(double degrees, double x, double y, double z, double m[16]) {
    // For 90 degrees about y, c is 0 and s and t are 1, so the first column becomes (0, 0, -1):
    // the x axis turns to -z.
    const double a = degrees * M_PI / 180.0, c = cos(a), s = sin(a), t = 1 - c;
    identity(m);
    m[0] = x * x * t + c;
    m[1] = y * x * t + z * s;
    m[2] = x * z * t - y * s;
    m[4] = x * y * t - z * s;
    m[5] = y * y * t + c;
    m[6] = y * z * t + x * s;
    m[8] = x * z * t + y * s;
    m[9] = y * z * t - x * s;
    m[10] = z * z * t + c;
}

// The view of an eye at (0, 1, 50) looking at the origin with y up.
void lookAtMatrix(double m[16]) {
    const double eye[3] = {0, 1, 50};
    // The viewing direction, from the eye to the origin; its length before scaling is sqrt(2501),
    // about 50.01.
    double f[3] = {-eye[0], -eye[1], -eye[2]};
    const double fl = sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& v : f) v /= fl;
    const double up[3] = {0, 1, 0};
    // Right is forward x up, here (1, 0, 0) once scaled. It needs scaling because forward and up
    // are not perpendicular.
    double s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
    const double sl = sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (double& v : s) v /= sl;
    // Right and forward are perpendicular unit vectors, so their cross product already has length
    // 1.
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    double view[16];
    identity(view);
    for (int i = 0; i < 3; ++i) {
        // The three axes become the rows of the rotation. Forward is negated because eye space
        // looks down its negative z axis.
        view[i * 4 + 0] = s[i];
        view[i * 4 + 1] = u[i];
        view[i * 4 + 2] = -f[i];
    }
    double move[16];
    translation(-eye[0], -eye[1], -eye[2], move);
    // The move is on the right, so points are first shifted to put the eye at the origin and only
    // then turned.
    multiply(view, move, m);
}

}  // namespace

// The connection is closed while the server still runs; Xlib ends the whole process when it finds
// its server gone.
XServer::~XServer() {
    if (connection) XCloseDisplay(connection);
    if (pid) endProcess(pid);
}

// Lets Xvfb choose a free display number and reads it back through a pipe, which also shows that
// the server is ready to be connected to. On failure, whatever was started stays in server for its
// destructor to clean up.
bool startXServer(XServer& server) {
    int numberPipe[2];
    if (pipe(numberPipe) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Xvfb writes its display number to descriptor 3.
    posix_spawn_file_actions_addclose(&actions, numberPipe[0]);
    // This must follow the close of the read end. If pipe returned 3 and 4, closing 3 afterwards
    // would take away the descriptor just set up for Xvfb.
    posix_spawn_file_actions_adddup2(&actions, numberPipe[1], 3);
    server.pid =
        spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
              environmentWith({}), &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its write end, or the read below would never see end of file if Xvfb
    // died without writing a number.
    close(numberPipe[1]);
    // Collects the digits up to the newline, so "99" and a newline give the display name ":99". It
    // stays empty if the spawn failed or Xvfb ended early.
    std::string number;
    char c;
    while (server.pid && read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
    close(numberPipe[0]);
    if (number.empty()) {
        fprintf(stderr, "Xvfb did not start\n");
        return false;
    }
    server.name = ":" + number;
    server.connection = XOpenDisplay(server.name.c_str());
    if (!server.connection) fprintf(stderr, "cannot connect to Xvfb on %s\n", server.name.c_str());
    return server.connection != nullptr;
}

// The pipe is closed after the program has ended, so that the program does not see its standard
// input end while it is being stopped.
App::~App() {
    if (pid) stopApp(*this);
    if (input >= 0) close(input);
}

// Splits the build's list of programs at white space.
std::vector<std::string> programNames() {
    std::stringstream list(POLYVISTA_PROGRAM_NAMES);
    std::vector<std::string> names;
    for (std::string name; list >> name;) names.push_back(name);
    return names;
}

// Starts the program with its output in files and its input on a pipe, then waits for its window.
// Once the window is found the result is true, even if the wait for a first frame runs out. After
// a false result, app still holds any process and pipe for its destructor to release.
bool startApp(XServer& server, const std::string& program, const AppOptions& options, App& app) {
    app.server = &server;
    const std::string folder = makeTemporaryFolder();
    app.outputPath = folder + "/stdout.txt";
    app.errorPath = folder + "/stderr.txt";
    int inputPipe[2];
    if (pipe(inputPipe) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputPipe[0], 0);
    // The child must not keep the write end of its own standard input, or it would never see end
    // of file when the test closes app.input.
    posix_spawn_file_actions_addclose(&actions, inputPipe[1]);
    posix_spawn_file_actions_addopen(&actions, 1, app.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, app.errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> changes = {"DISPLAY=" + server.name};
    // With this PATH the program does not find helper programs installed on the system. A runUnder
    // command without a slash is looked up here too, since env searches the PATH it was given.
    if (!options.dialogs) changes.push_back("PATH=" + makeTemporaryFolder());
    // The dialog's recent-files list and the like go to a folder of the test's own.
    for (const char* variable : {"XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME="}) {
        changes.push_back(variable + folder);
    }
    changes.insert(changes.end(), options.environment.begin(), options.environment.end());
    // The program is started through env so that it runs in the asked-for working directory.
    std::vector<std::string> command = {"/usr/bin/env", "-C", options.workingDirectory};
    command.insert(command.end(), options.runUnder.begin(), options.runUnder.end());
    // env changes folder before it runs the command, so a relative programFolder is resolved from
    // workingDirectory.
    command.push_back(options.programFolder + "/" + program);
    // env replaces itself with the command, so this pid is that of the program, or of the first
    // runUnder command, and not of a wrapper.
    app.pid = spawn(command, environmentWith(changes), &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(inputPipe[0]);
    app.input = inputPipe[1];
    // Children spawned later, such as xdotool, would otherwise inherit this write end and hold the
    // program's input open after the test closes it.
    fcntl(app.input, F_SETFD, FD_CLOEXEC);
    if (!app.pid) return false;
    app.window = waitForWindow(server.connection, "Polyvista", options.startSeconds);
    if (!app.window) return false;
    // The first frame is drawn once the window is exposed; wait until it is on screen.
    waitForPicture(
        app, [](const Image& image) { return !image.rgb.empty() && image.at(0, 0)[0] > 100; },
        options.startSeconds);
    return true;
}

std::string readStandardOutput(const App& app) { return readFile(app.outputPath); }

std::string readStandardError(const App& app) { return readFile(app.errorPath); }

// Repeats the write because a pipe may take only part of the text at once; gives up without a
// report when a write fails.
void writeInput(App& app, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(app.input, text.data() + done, text.size() - done);
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

// Returns whether the program was still running when asked to stop, so a test can tell an earlier
// exit or crash from a normal stop. Clearing pid keeps the destructor from stopping it again.
bool stopApp(App& app) {
    int status = 0;
    const bool running = waitpid(app.pid, &status, WNOHANG) == 0;
    endProcess(app.pid);
    app.pid = 0;
    return running;
}

// On success the child has been reaped, so pid is cleared; status is waitpid's raw value, to be
// read with WIFEXITED and the like. When the time runs out, the app keeps running and stays owned.
bool waitForExit(App& app, double seconds, int& status) {
    if (!app.pid || !exitedWithin(app.pid, seconds, status)) return false;
    app.pid = 0;
    return true;
}

// Sends the message a window manager sends when the user clicks the close button. True means only
// that the event was sent; waitForExit tells whether the program ended.
bool closeWindow(const App& app) {
    Display* display = app.server->connection;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = app.window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, app.window, False, NoEventMask, &event) != 0;
    // Xlib buffers requests, so without the flush the message could stay in this process while the
    // test waits.
    XFlush(display);
    return sent;
}

// Waits for xdotool to finish, so input calls made one after another reach the server in that
// order. A crash or a non-zero exit code gives false.
bool xdotool(const XServer& server, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const pid_t pid = spawn(argv, environmentWith({"DISPLAY=" + server.name}), nullptr);
    if (!pid) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The coordinates are relative to the app's window, not to the screen.
bool pointerTo(const App& app, int x, int y) {
    return xdotool(*app.server, {"mousemove", "--window", std::to_string(app.window), std::to_string(x),
                                 std::to_string(y)});
}

// Acts wherever the pointer is, so call pointerTo first; the button stays down until release,
// which makes drags possible.
bool press(const App& app, int button) { return xdotool(*app.server, {"mousedown", std::to_string(button)}); }

bool release(const App& app, int button) { return xdotool(*app.server, {"mouseup", std::to_string(button)}); }

bool keys(const App& app, const std::vector<std::string>& keyNames) {
    // Without a window manager the keyboard follows the pointer, so keep it over the window.
    if (!pointerTo(app, 600, 460)) return false;
    std::vector<std::string> arguments = {"key", "--delay", "20"};
    arguments.insert(arguments.end(), keyNames.begin(), keyNames.end());
    return xdotool(*app.server, arguments);
}

// Callers recognise a capture without a picture by its empty rgb.
Image captureApp(const App& app) {
    Image image;
    captureWindow(app.server->connection, app.window, image);
    return image;
}

void saveShot(const Image& image, const std::string& name) {
    // The result is not looked at because the folder usually exists already, which makes mkdir
    // fail.
    mkdir(POLYVISTA_SHOTS_DIR, 0755);
    writePng(std::string(POLYVISTA_SHOTS_DIR) + "/" + name + ".png", image);
}

namespace {

// Reads four bytes, most significant first: 00 00 02 80 gives 640. The cast keeps bytes from 80 up
// from being sign-extended. The caller must make sure that at + 4 lies within the string.
unsigned long bigEndian(const std::string& bytes, size_t at) {
    unsigned long value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

// Reads just the plain kind of PNG checked below, and reports anything else as false. The image is
// emptied first and filled last, so a failure leaves it empty.
bool readPng(const std::string& path, Image& image) {
    image = Image();
    const std::string file = readFile(path);
    if (file.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0) return false;
    unsigned long width = 0, height = 0;
    std::string packed;
    // Each chunk has 12 bytes besides its data: length, type and checksum. The condition
    // guarantees them, so the subtraction in the length check cannot wrap below zero.
    for (size_t at = 8; at + 12 <= file.size();) {
        const size_t length = bigEndian(file, at);
        if (length > file.size() - at - 12) return false;
        const std::string type = file.substr(at + 4, 4);
        const size_t data = at + 8;
        if (type == "IHDR") {
            // 8 bits, RGB, deflate, PNG's one filter method, no interlacing.
            if (length != 13 || file.compare(data + 8, 5, "\x08\x02\x00\x00\x00", 5) != 0) return false;
            width = bigEndian(file, data);
            height = bigEndian(file, data + 4);
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream and can only be unpacked once joined.
            packed.append(file, data, length);
        } else if (type == "IEND") {
            break;
        }
        // Skips the data and the four checksum bytes, which are not verified.
        at = data + length + 4;
    }
    // Zero also covers a file without an IHDR chunk; the upper limit bounds the memory allocated
    // next.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return false;
    const size_t rowBytes = width * 3;
    // One filter byte precedes each row: 640 x 480 gives 480 rows of 1921 bytes, 922080 in all.
    std::vector<unsigned char> raw((rowBytes + 1) * height);
    uLongf rawSize = raw.size();
    const Bytef* compressed = reinterpret_cast<const Bytef*>(packed.data());
    const int inflated = uncompress(raw.data(), &rawSize, compressed, packed.size());
    // A stream that unpacks to fewer bytes than the header promises is refused as well.
    if (inflated != Z_OK || rawSize != raw.size()) return false;
    std::vector<unsigned char> rgb(rowBytes * height);
    for (size_t y = 0; y < height; ++y) {
        // Each row starts with its filter type; writePng writes 0, the rows as they are.
        const unsigned char* row = &raw[y * (rowBytes + 1)];
        if (row[0] != 0) return false;
        memcpy(&rgb[y * rowBytes], row + 1, rowBytes);
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgb.swap(rgb);
    return true;
}

// Captures at least once, even with zero seconds. When the time runs out it returns the last
// capture, accepted or not and possibly empty, so the caller must check the picture itself.
Image waitForPicture(const App& app, const std::function<bool(const Image&)>& accept, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    Image image = captureApp(app);
    while (!(!image.rgb.empty() && accept(image)) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        image = captureApp(app);
    }
    return image;
}

// Accepts a picture only when it equals the capture before it, so a frame still changing is passed
// over. The first non-empty capture never counts as settled, because last starts empty.
Image waitForSettledPicture(const App& app, const std::function<bool(const Image&)>& accept, double seconds) {
    Image last;
    return waitForPicture(
        app,
        [&](const Image& image) {
            const bool settled = image.rgb == last.rgb;
            last = image;
            return settled && accept(image);
        },
        seconds);
}

// Settled here also means that at least minimumPixels pixels differ from the background.
Image waitForSettledPicture(const App& app, const unsigned char background[3], int minimumPixels,
                            double seconds) {
    return waitForSettledPicture(
        app, [&](const Image& image) { return findBlob(image, background).count >= minimumPixels; }, seconds);
}

PrimaryPixels countPrimaryPixels(const Image& image) {
    PrimaryPixels counts;
    int* channels[3] = {&counts.red, &counts.green, &counts.blue};
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        const unsigned char* p = &image.rgb[i];
        for (int k = 0; k < 3; ++k) {
            // One channel must be bright and the other two dark: (230, 10, 10) counts as red,
            // while white and yellow count as nothing.
            if (p[k] > 200 && p[(k + 1) % 3] < 60 && p[(k + 2) % 3] < 60) ++*channels[k];
        }
    }
    return counts;
}

// Returns an empty string when at most allowed pixels differ, otherwise a message with their
// number and the first one. Different sizes are reported whatever is allowed.
std::string pictureDifferences(const Image& expected, const Image& actual, int allowed) {
    if (expected.width != actual.width || expected.height != actual.height) return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const unsigned char* e = expected.at(x, y);
            const unsigned char* a = actual.at(x, y);
            // Every differing pixel raises the count, but only the first goes on to be described.
            if (memcmp(e, a, 3) == 0 || ++count > 1) continue;
            first = " first at (" + std::to_string(x) + ", " + std::to_string(y) +
                    "): " + std::to_string(e[0]) + " " + std::to_string(e[1]) + " " + std::to_string(e[2]) +
                    " expected, " + std::to_string(a[0]) + " " + std::to_string(a[1]) + " " +
                    std::to_string(a[2]) + " drawn";
        }
    }
    return count > allowed ? std::to_string(count) + " pixels differ," + first : "";
}

// Finds the bounds and centre of all pixels that differ from the background in some channel by
// more than tolerance; they need not be connected. If there are none, count is 0 and the minima
// stay at the image's width and height.
Blob findBlob(const Image& image, const unsigned char background[3], int tolerance) {
    Blob blob;
    blob.minX = image.width;
    blob.minY = image.height;
    double sumX = 0, sumY = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.at(x, y);
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs = differs || abs(p[c] - background[c]) > tolerance;
            if (!differs) continue;
            ++blob.count;
            // Pixel centres lie at half coordinates, so columns 10 and 11 average to 11.0, the
            // edge between them.
            sumX += x + 0.5;
            sumY += y + 0.5;
            if (x < blob.minX) blob.minX = x;
            if (y < blob.minY) blob.minY = y;
            if (x > blob.maxX) blob.maxX = x;
            if (y > blob.maxY) blob.maxY = y;
        }
    }
    if (blob.count) {
        blob.centreX = sumX / blob.count;
        blob.centreY = sumY / blob.count;
    }
    return blob;
}

// Each step is multiplied on the right, so a point meets them in reverse: it is moved by the
// negated pivot, turned about y, then about x, shifted by pan and zoom, and last seen from the
// eye. Reordering the calls changes the picture.
void modelviewMatrix(const CameraModel& camera, double out[16]) {
    double step[16];
    lookAtMatrix(out);
    translation(camera.panX, camera.panY, camera.zoom, step);
    multiply(out, step, out);
    rotation(camera.rotationX, 1, 0, 0, step);
    multiply(out, step, out);
    rotation(camera.rotationY, 0, 1, 0, step);
    multiply(out, step, out);
    translation(-camera.pivot[0], -camera.pivot[1], -camera.pivot[2], step);
    multiply(out, step, out);
}

void projectionMatrix(int width, int height, double out[16]) {
    // Keeps the aspect ratio from dividing by zero.
    if (height == 0) height = 1;
    const double aspect = static_cast<double>(width) / height;
    const double zNear = 0.01f, zFar = 500.0;
    // 22.5 degrees is half of a 45 degree vertical field of view, so f is about 2.414; at 640 x
    // 480, out[0] is about 1.811.
    const double f = 1.0 / tan(22.5 * M_PI / 180.0);
    for (int i = 0; i < 16; ++i) out[i] = 0;
    out[0] = f / aspect;
    out[5] = f;
    out[10] = (zFar + zNear) / (zNear - zFar);
    out[11] = -1;
    out[14] = 2 * zFar * zNear / (zNear - zFar);
}

// Gives window coordinates with y down, to compare with captured pixels. The point must lie in
// front of the eye, as the result is divided by clip[3], its depth along the view.
void projectPoint(const CameraModel& camera, const double point[3], int width, int height, double& x,
                  double& y) {
    double modelview[16], projection[16], both[16];
    modelviewMatrix(camera, modelview);
    projectionMatrix(width, height, projection);
    multiply(projection, modelview, both);
    double clip[4];
    for (int row = 0; row < 4; ++row) {
        clip[row] =
            both[row] * point[0] + both[4 + row] * point[1] + both[8 + row] * point[2] + both[12 + row];
    }
    // Maps -1..1 to the window: the centre, 0, falls on 320 of 640. The line for y subtracts
    // because clip space points up and window rows count down.
    x = (clip[0] / clip[3] + 1) * 0.5 * width;
    y = (1 - clip[1] / clip[3]) * 0.5 * height;
}

// Call this before GL is loaded, since the driver takes its settings from the environment. It
// loads the first software driver found and returns silently if there is none.
void prepareSoftwareGL() {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    // The software rasterizer draws on the calling thread: its worker threads, like the cache's
    // writer, could be caught mid-exit by the leak checker's scan and crash it.
    setenv("LP_NUM_THREADS", "0", 1);
    std::vector<std::string> folders;
    // Folders named in the environment are tried before the usual system ones.
    if (const char* configured = getenv("LIBGL_DRIVERS_PATH")) {
        std::stringstream list(configured);
        for (std::string folder; std::getline(list, folder, ':');) folders.push_back(folder);
    }
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri",
                               "/usr/lib64/dri", "/usr/lib/dri"}) {
        folders.push_back(folder);
    }
    for (const std::string& folder : folders) {
        const std::string driver = folder + "/swrast_dri.so";
        // The handle is dropped on purpose: RTLD_NODELETE keeps the library mapped after dlclose.
        if (dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) return;
    }
}
