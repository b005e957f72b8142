// first_frame_bench: how soon example_bumpmap and example_vbo show a large mesh after its name is
// given, and where that time goes.
//
// Writes read_bench's v/vt/vn sphere of 1,000,000 triangles into a temporary folder. Then, in each run
// and for each of the two stages in turn, three measures, each in a fresh process, as a program's one
// load of a mesh is (each child first keeps its freed memory, as each program's main does):
// - the phases: a child process opens a window as the shell does and does what the program does after
//   the name, in the program's order, through the functions its mesh module calls, each timed apart:
//   the file read, the counting pass, the filling pass, the entry points, the weld, the tangent frames,
//   the upload into buffer objects, the textures, the light colours, and the first frame (the shell's
//   display, finished with glFinish);
// - the shell: a child process runs the viewer shell's own code with the stage's mesh module, the name
//   waiting on its standard input: the key L (viewer::keyboard: the console's file chooser, meshLoad,
//   meshSetMode, meshLoadTextures, meshSetLightPosition) and then the display callback, finished with
//   glFinish; every module operation is timed through a wrapper. Then it draws --frames more frames, for
//   the time of a later one, and reports its peak memory;
// - the program: the stage's program itself under the same X server, its console a pipe, as a user runs
//   it: the key L sent to its window, and the time from writing the name at its "Open File: " prompt
//   to the moment the mesh shows on the X server (the window's middle pixel leaves the background),
//   and the program's peak memory;
// - fast_obj (when the build found it) reading the same file in a child process of its own, for the
//   program's time as a ratio to a reading that any machine can repeat.
// Every run is made twice: once with an idle pause (--idle, 3 s) where a user would sit at the
// prompt, before the name is given (in the phases and the shell, before the first timed step; before
// fast_obj's reading too), and once back to back, each process straight after the last. The idle
// table comes first. The phases and the shell must draw the same picture, or the benchmark fails. The
// figures are printed, never judged: the exit status is 1 only when something fails.
#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_machine.h"
#include "bump/bump_pass.h"
#include "bump/bumpmap_mesh.h"
#include "bump/tangent_frames.h"
#include "core/file_bytes.h"
#include "core/obj_lines.h"
#include "core/process_memory.h"
#include "generated_meshes.h"
#include "mesh_bench.h"
#include "peer_readers.h"
#include "readers/tokens_reader.h"
#include "render/buffer_objects.h"
#include "render/gl_entry_points.h"
#include "render/vbo_mesh.h"
#include "render/weld.h"
#include "shell/viewer.h"
#include "xcapture.h"

#ifndef POLYVISTA_ASSETS_DIR
#define POLYVISTA_ASSETS_DIR "assets"
#endif
#ifndef POLYVISTA_BIN_DIR
#define POLYVISTA_BIN_DIR "bin"
#endif

extern char** environ;

static const char* const USAGE =
    "usage: first_frame_bench [--scale S] [--runs N] [--frames N] [--no-frames] [--dir DIR] [--markdown]\n"
    "Generates a v/vt/vn sphere of 1,000,000 triangles in a temporary folder under DIR (default $TMPDIR\n"
    "or /tmp) and measures, N times (default 5) for example_bumpmap and for example_vbo, how long the\n"
    "first frame of it takes after its name is given: phase by phase, through the viewer shell's code\n"
    "with the stage's mesh module, and in the program itself. Needs an X display (tools/with-xvfb.sh\n"
    "starts one); every GL runs with Mesa's software renderer.\n"
    "  --scale S    multiplies the sphere's triangle count by S (default 1; 0.1 for a quick run)\n"
    "  --frames N   frames the shell draws after the first one, for the time of a later frame (default 3)\n"
    "  --no-frames  draws none after the first\n"
    "  --idle S     the pause at the prompt before the name, in the idle runs (default 3; 0 runs the\n"
    "               back-to-back runs only)\n"
    "  --markdown   prints the table as a Markdown table\n";

// --- What is measured ----------------------------------------------------------------------------------

// The rows of the table: the phases, the shell's operations, the program.
enum Row {
    READ,
    COUNT,
    FILL,
    ENTRY_POINTS,
    WELD,
    FRAMES,
    UPLOAD,
    TEXTURES,
    LIGHT,
    FIRST_FRAME,
    PHASES_TOTAL,
    CHOOSE,
    MESH_LOAD,
    MESH_SET_MODE,
    MESH_LOAD_TEXTURES,
    MESH_SET_LIGHT,
    DISPLAY,
    SHELL_TOTAL,
    SHELL_PEAK,
    LATER_FRAME,
    PROGRAM,
    PROGRAM_PEAK,
    FAST_OBJ,
    PROGRAM_OVER_FAST_OBJ,
    ROW_COUNT
};

static const char* const ROW_NAMES[ROW_COUNT] = {
    "read (the file's bytes)",
    "count (counting pass)",
    "fill (filling pass)",
    "entry points (loadExtensions)",
    "weld (weldMesh)",
    "frames (buildTangentFrames)",
    "upload (buffer objects)",
    "textures (two TGA files)",
    "light colours",
    "first frame (display, glFinish)",
    "phases: name to first frame",
    "shell: file chooser reads the name",
    "shell: meshLoad",
    "shell: meshSetMode",
    "shell: meshLoadTextures",
    "shell: meshSetLightPosition",
    "shell: display, glFinish",
    "shell: name to first frame",
    "shell: peak memory (MB, not ms)",
    "shell: a later frame (display, glFinish)",
    "program: name written to frame on screen",
    "program: peak memory (MB, not ms)",
    "fast_obj: the file read (fast_obj_read)",
    "program / fast_obj, paired (ratio, not ms)",
};

// The rows each measure fills: [first, last].
struct RowRange {
    Row first, last;
};
static const RowRange PHASE_ROWS = {READ, PHASES_TOTAL};
static const RowRange SHELL_ROWS = {CHOOSE, LATER_FRAME};

// What one child process found, sent to the parent through a pipe.
struct ChildResult {
    bool done = false;
    double seconds[ROW_COUNT] = {};
    double faults[ROW_COUNT] = {};  // minor page faults: fresh memory touched, whatever the machine's load
    uint64_t pictureHash = 0;
    uint32_t vertexCount = 0;
    char failure[200] = "";
};

struct Stage {
    const char* program;
    const MeshModule* module;
    bool bumpMapped;  // example_bumpmap: frames, textures and light colours; example_vbo: none of them
};

static const Stage STAGES[] = {
    {"example_bumpmap", &bumpmap_mesh::module, true},
    {"example_vbo", &vbo_mesh::module, false},
};
constexpr int STAGE_COUNT = 2;

// --- In a child process ----------------------------------------------------------------------------------

// The child's figures and the pipe they go back through.
static ChildResult* g_result = nullptr;
static int g_resultPipe = -1;

// Sends the figures to the parent and ends the child process.
[[noreturn]] static void endChild() {
    const bool sent = write(g_resultPipe, g_result, sizeof *g_result) == ssize_t(sizeof *g_result);
    _exit(sent ? 0 : 3);
}

// Ends the child with a failure, which the parent reports.
[[noreturn]] __attribute__((format(printf, 1, 2))) static void childFails(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(g_result->failure, sizeof g_result->failure, format, arguments);
    va_end(arguments);
    endChild();
}

// FNV-1a of the front buffer's pixels: the picture the frame left on screen.
static uint64_t pictureHash() {
    glReadBuffer(GL_FRONT);
    const std::vector<unsigned char> picture = readPicture();
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char byte : picture) hash = (hash ^ byte) * 1099511628211ull;
    if (middleIsBackground(picture)) childFails("the first frame shows no mesh in the middle of the window");
    return hash;
}

// Minor page faults of this process so far.
static long minorFaults() {
    rusage usage;
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_minflt : 0;
}

// The mesh of the phases, drawn by the display callback as the stage's module draws it.
struct PhaseMesh {
    WeldedMesh welded;
    TangentFrames frames;
    BumpBuffers bumpBuffers;
    BufferObjects buffers;
    GLuint bumpTexture = 0, baseTexture = 0;
    bool bumpMapped = false;
};
static PhaseMesh g_phaseMesh;

static void drawPhaseMesh(int) {
    const PhaseMesh& m = g_phaseMesh;
    if (m.bumpMapped) {
        drawBumpMapped(m.bumpBuffers, m.welded.vertexCount, m.welded.indexCount, m.bumpTexture, m.baseTexture,
                       m.frames.lightColors);
    } else {
        drawBufferObjects(m.buffers, m.welded.vertexCount, m.welded.indexCount);
    }
}

// The benchmark never frames the scene nor reads a summary, so neither module tells them.
static const MeshModule PHASE_MODULE = {nullptr, nullptr, nullptr, drawPhaseMesh, nullptr, nullptr, nullptr};

// The first frame as the shell draws it after the key, finished; the one mesh has id 1.
static void drawFirstFrame(const MeshModule& module) {
    viewer::bindMeshModule(module);
    viewer::state.objects.ids[0] = 1;
    viewer::state.objects.count = 1;
    viewer::display();
    glFinish();
}

// The phases of a load as the stage's module goes through them, each timed.
static void measurePhases(const Stage& stage, const char* path, ChildResult* r) {
    PhaseMesh& m = g_phaseMesh;
    m.bumpMapped = stage.bumpMapped;
    const double start = now();
    double mark = start;
    long faultMark = minorFaults();
    auto lap = [&](Row row) {
        const double t = now();
        const long faults = minorFaults();
        r->seconds[row] = t - mark;
        r->faults[row] = double(faults - faultMark);
        mark = t;
        faultMark = faults;
    };
    FileBytes bytes;
    char reason[128];
    if (readFileBytes(path, &bytes, reason, sizeof reason) != FILE_READ_OK)
        childFails("cannot read %s", path);
    lap(READ);
    ObjCounts counts;
    ObjReadReport report;
    if (!countObjLines(bytes.data, bytes.size, &counts, &report))
        childFails("counting pass: %s", report.failure);
    lap(COUNT);
    TriangleMesh mesh;
    if (!readTokensPass(bytes.data, bytes.size, counts, &mesh, &report))
        childFails("filling pass: %s", report.failure);
    freeFileBytes(&bytes);
    lap(FILL);
    loadExtensions(stage.bumpMapped ? EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE : EXTENSIONS_BUFFER_OBJECTS);
    lap(ENTRY_POINTS);
    if (const char* failure = weldMesh(&mesh, &m.welded)) childFails("weldMesh: %s", failure);
    lap(WELD);
    if (stage.bumpMapped) {
        if (const char* failure = buildTangentFrames(&m.welded, true, &m.frames))
            childFails("frames: %s", failure);
    }
    lap(FRAMES);
    const bool uploaded = stage.bumpMapped ? uploadBumpBuffers(m.welded, m.frames.lightColors, &m.bumpBuffers)
                                           : uploadBufferObjects(m.welded, &m.buffers);
    if (!uploaded) childFails("the upload into buffer objects failed");
    if (!stage.bumpMapped) freeWeldedArrays(&m.welded);
    glFinish();
    lap(UPLOAD);
    if (stage.bumpMapped) {
        char cannotOpen[256];
        loadTexture("bump.tga", &m.bumpTexture, cannotOpen, sizeof cannotOpen);
        loadTexture("base.tga", &m.baseTexture, cannotOpen, sizeof cannotOpen);
        glFinish();
        if (!m.bumpTexture || !m.baseTexture) childFails("no textures from bump.tga and base.tga");
    }
    lap(TEXTURES);
    if (stage.bumpMapped) {
        computeLightColors(m.welded.positions, m.welded.normals, m.frames.tangents, m.frames.binormals,
                           m.welded.vertexCount, viewer::state.light.position, m.frames.lightColors);
    }
    lap(LIGHT);
    drawFirstFrame(PHASE_MODULE);
    lap(FIRST_FRAME);
    r->seconds[PHASES_TOTAL] = mark - start;
    for (int row = READ; row < PHASES_TOTAL; ++row) r->faults[PHASES_TOTAL] += r->faults[row];
    r->vertexCount = m.welded.vertexCount;
}

// The stage's module behind wrappers that time each operation the shell calls.
static const MeshModule* g_module = nullptr;
static ChildResult* g_timed = nullptr;

template <Row row, typename... Arguments>
static void timed(void (*operation)(Arguments...), Arguments... arguments) {
    const double start = now();
    const long faults = minorFaults();
    operation(arguments...);
    g_timed->seconds[row] += now() - start;
    g_timed->faults[row] += double(minorFaults() - faults);
}

static double g_keyStart = 0, g_loadStart = 0;
static int g_laterFrames = 0;  // drawn after the first frame

static int timedLoad(const char* path) {
    g_loadStart = now();
    g_timed->seconds[CHOOSE] = g_loadStart - g_keyStart;
    const long faults = minorFaults();
    const int id = g_module->meshLoad(path);
    g_timed->seconds[MESH_LOAD] = now() - g_loadStart;
    g_timed->faults[MESH_LOAD] = double(minorFaults() - faults);
    return id;
}
static void timedSetMode(int id, int mode) { timed<MESH_SET_MODE>(g_module->meshSetMode, id, mode); }
static void timedLoadTextures(int id, const char* bump, const char* base) {
    timed<MESH_LOAD_TEXTURES>(g_module->meshLoadTextures, id, bump, base);
}
static void timedDraw(int id) { g_module->meshDraw(id); }
static void timedSetLight(float x, float y, float z) {
    timed<MESH_SET_LIGHT>(g_module->meshSetLightPosition, x, y, z);
}

static const MeshModule TIMED_MODULE = {timedLoad, timedSetMode, timedLoadTextures, timedDraw, timedSetLight,
                                        nullptr,   nullptr};

// The key L and the frame after it, through the viewer shell's own callbacks; the name is waiting on
// standard input for the console's file chooser.
static void measureShell(const Stage& stage, ChildResult* r) {
    g_module = stage.module;
    g_timed = r;
    viewer::bindMeshModule(TIMED_MODULE);
    g_keyStart = now();
    viewer::keyboard('l', 0, 0);
    if (viewer::state.objects.count != 1) childFails("the key L loaded no mesh");
    const double displayStart = now();
    const long faults = minorFaults();
    viewer::display();
    glFinish();
    const double end = now();
    r->seconds[DISPLAY] = end - displayStart;
    r->faults[DISPLAY] = double(minorFaults() - faults);
    r->seconds[SHELL_TOTAL] = end - g_keyStart;
    Times later;
    for (int frame = 0; frame < g_laterFrames; ++frame) {
        const double start = now();
        viewer::display();
        glFinish();
        later.seconds.push_back(now() - start);
    }
    if (g_laterFrames) r->seconds[LATER_FRAME] = later.median();
}

enum Measure { PHASES, SHELL };

// Forks, after a pipe for the child's figures: output[0] is the parent's end, output[1] the child's.
// The child's id in the parent, 0 in the child.
static pid_t forkWithPipe(int output[2]) {
    if (pipe(output) != 0) fail("Cannot make a pipe: %s", strerror(errno));
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child < 0) fail("Cannot fork: %s", strerror(errno));
    return child;
}

// Runs one measure in a child process: its standard input holds the name (for the shell's file
// chooser), its standard output goes to /dev/null (the prompt and the extension list), and it works
// in the assets folder, where the programs find bump.tga and base.tga. The child waits idle seconds
// with its window open before it starts, where a program waits at its prompt.
static ChildResult runChild(Measure measure, const Stage& stage, const char* path, const char* noDialogs,
                            double idle) {
    ChildResult result;
    int output[2], input[2];
    if (pipe(input) != 0) fail("Cannot make a pipe: %s", strerror(errno));
    const std::string line = std::string(path) + "\n";
    if (write(input[1], line.data(), line.size()) != ssize_t(line.size())) fail("Cannot write the name");
    close(input[1]);
    const pid_t child = forkWithPipe(output);
    if (child == 0) {
        close(output[0]);
        dup2(input[0], STDIN_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        setenv("PATH", noDialogs, 1);  // no dialog program there: the file chooser asks on the console
        g_result = &result;
        g_resultPipe = output[1];
        keepFreedMemory();  // as each program's main does first
        if (chdir(POLYVISTA_ASSETS_DIR) != 0) childFails("cannot enter %s", POLYVISTA_ASSETS_DIR);
        openBenchWindow("first_frame_bench");
        if (idle > 0) pauseIdle(idle);
        if (measure == PHASES) {
            measurePhases(stage, path, &result);
        } else {
            measureShell(stage, &result);
        }
        result.pictureHash = pictureHash();
        if (glGetError() != GL_NO_ERROR) childFails("the GL recorded an error");
        rusage usage;
        // Seconds in every other row; megabytes here (ru_maxrss counts kilobytes).
        if (measure == SHELL && getrusage(RUSAGE_SELF, &usage) == 0)
            result.seconds[SHELL_PEAK] = double(usage.ru_maxrss) / 1024;
        result.done = true;
        endChild();
    }
    close(input[0]);
    close(output[1]);
    ssize_t got = 0, part = 0;
    while (got < ssize_t(sizeof result) &&
           (part = read(output[0], reinterpret_cast<char*>(&result) + got, sizeof result - size_t(got))) > 0)
        got += part;
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != ssize_t(sizeof result)) fail("%s: the child process ended without its figures", stage.program);
    if (!result.done) fail("%s: %s", stage.program, result.failure);
    return result;
}

// --- The program itself ---------------------------------------------------------------------------------

// The window's middle pixel: whether it is the shell's grey background (0.5, 0.5, 0.5).
static bool middleIsGrey(Display* x, Window window) {
    XImage* image = XGetImage(x, window, WINDOW_WIDTH / 2, WINDOW_HEIGHT / 2, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    auto near128 = [](unsigned long c) { return c >= 126 && c <= 130; };
    return near128((pixel >> 16) & 255) && near128((pixel >> 8) & 255) && near128(pixel & 255);
}

// Sends the key L to window, as freeglut reads it.
static void pressL(Display* x, Window window) {
    XKeyEvent key = {};
    key.display = x;
    key.window = window;
    key.root = DefaultRootWindow(x);
    key.time = CurrentTime;
    key.x = key.y = 10;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(x, XK_l);
    for (int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XSendEvent(x, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent*>(&key));
    }
    XFlush(x);
}

// Appends what the program wrote so far on its standard output (non-blocking) to text.
static void drain(int fd, std::string* text) {
    char chunk[4096];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0) text->append(chunk, size_t(got));
}

// Starts the stage's program in the assets folder, without dialog programs on its PATH, waits idle
// seconds once its prompt is there, and returns the seconds from writing the name at its prompt until
// the mesh shows on screen; *peakMb is the program's peak memory.
static double runProgram(const Stage& stage, const char* path, const char* noDialogs, Display* x, double idle,
                         double* peakMb) {
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0) fail("Cannot make a pipe: %s", strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string program = std::string(POLYVISTA_BIN_DIR) + "/" + stage.program;
    const std::string pathVariable = std::string("PATH=") + noDialogs;
    const char* argv[] = {"/usr/bin/env",  "-C",   POLYVISTA_ASSETS_DIR, pathVariable.c_str(),
                          program.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    if (spawned != 0) fail("Cannot start %s: %s", program.c_str(), strerror(spawned));
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    auto stop = [&](const char* failure) {
        kill(pid, SIGTERM);
        rusage usage{};
        while (wait4(pid, nullptr, 0, &usage) < 0 && errno == EINTR) {
        }
        *peakMb = double(usage.ru_maxrss) / 1024;
        close(input[1]);
        close(output[0]);
        if (failure) fail("%s: %s", stage.program, failure);
    };
    const Window window = waitForWindow(x, "Polyvista", 20);
    if (!window) stop("its window did not appear");
    std::string console;
    const double deadline = now() + 30;
    while (!middleIsGrey(x, window)) {  // the first frame, with nothing loaded, is on screen
        if (now() > deadline) stop("the window never showed the background");
        usleep(2000);
    }
    pressL(x, window);
    while (console.find("Open File: ") == std::string::npos) {
        drain(output[0], &console);
        if (now() > deadline) stop("no prompt for the file name");
        usleep(500);
    }
    if (idle > 0) pauseIdle(idle);
    const std::string line = std::string(path) + "\n";
    const double start = now();
    if (write(input[1], line.data(), line.size()) != ssize_t(line.size())) stop("cannot write the name");
    while (middleIsGrey(x, window)) {
        drain(output[0], &console);
        if (now() > start + 60) stop("the mesh never showed");
    }
    const double seconds = now() - start;
    stop(nullptr);
    return seconds;
}

// fast_obj's reading of the file at path in a child process, after idle seconds: its seconds, or 0 when
// the build left fast_obj out.
static double runFastObj(const char* path, double idle) {
    if (!haveFastObj()) return 0;
    int output[2];
    const pid_t child = forkWithPipe(output);
    if (child == 0) {
        close(output[0]);
        if (idle > 0) pauseIdle(idle);
        const double start = now();
        PeerMesh mesh;
        char failure[200];
        double seconds = readWithFastObj(path, &mesh, failure, sizeof failure) ? now() - start : -1;
        _exit(write(output[1], &seconds, sizeof seconds) == ssize_t(sizeof seconds) ? 0 : 3);
    }
    close(output[1]);
    double seconds = -1;
    const bool got = read(output[0], &seconds, sizeof seconds) == ssize_t(sizeof seconds);
    close(output[0]);
    waitpid(child, nullptr, 0);
    if (!got || seconds < 0) fail("fast_obj could not read %s", path);
    return seconds;
}

// --- Main --------------------------------------------------------------------------------------------------

struct StageFigures {
    Times rows[ROW_COUNT];
    Times faults[ROW_COUNT];
    uint32_t vertexCount = 0;
};

static void keep(const ChildResult& r, RowRange range, StageFigures* f) {
    for (int row = range.first; row <= range.last; ++row) {
        f->rows[row].seconds.push_back(r.seconds[row]);
        f->faults[row].seconds.push_back(r.faults[row]);
    }
}

// The rows whose page faults are counted: each phase and each module operation.
static bool countsFaults(int row) {
    return (row >= READ && row <= PHASES_TOTAL) || (row >= MESH_LOAD && row <= DISPLAY);
}

static void printTable(const StageFigures figures[STAGE_COUNT], const ReadMesh& read,
                       const MeshBenchOptions& options, const char* how) {
    printf(
        "\n%s, %s: %u triangles, %.1f MB; %u welded vertices. Medians (and ranges) of %d runs, in ms, and "
        "the median count of minor page faults (pf; one per 4 KiB page, or per 2 MiB large page)\n\n",
        read.file->name, how, read.mesh.triangleCount, read.megabytes, figures[0].vertexCount, options.runs);
    if (options.markdown) {
        printf("| what | %s | %s |\n|---|---:|---:|\n", STAGES[0].program, STAGES[1].program);
    } else {
        printf("%-42s %34s %34s\n", "what", STAGES[0].program, STAGES[1].program);
    }
    for (int row = 0; row < ROW_COUNT; ++row) {
        if (row == LATER_FRAME && !options.withFrames) continue;
        if ((row == FAST_OBJ || row == PROGRAM_OVER_FAST_OBJ) && !haveFastObj()) continue;
        char cells[STAGE_COUNT][96];
        for (int s = 0; s < STAGE_COUNT; ++s) {
            const Times& t = figures[s].rows[row];
            const double best = t.best();
            double worst = best;
            for (double v : t.seconds) worst = v > worst ? v : worst;
            // Megabytes and ratios as they are, seconds in ms.
            const bool asIs = row == SHELL_PEAK || row == PROGRAM_PEAK || row == PROGRAM_OVER_FAST_OBJ;
            const double unit = asIs ? 1 : 1000;
            int length = snprintf(cells[s], sizeof cells[s],
                                  row == PROGRAM_OVER_FAST_OBJ ? "%.2f (%.2f-%.2f)" : "%.1f (%.1f-%.1f)",
                                  unit * t.median(), unit * best, unit * worst);
            if (countsFaults(row))
                snprintf(cells[s] + length, sizeof cells[s] - size_t(length), " %6.0f pf",
                         figures[s].faults[row].median());
        }
        printf(options.markdown ? "| %s | %s | %s |\n" : "%-42s %34s %34s\n", ROW_NAMES[row], cells[0],
               cells[1]);
    }
}

int main(int argc, char** argv) {
    MeshBenchOptions options;
    options.runs = 5;
    options.frames = 3;
    const int status = parseMeshBenchOptions(argc, argv, USAGE, &options);
    if (status >= 0) return status;
    const char* display = getenv("DISPLAY");
    if (!display || !*display) {
        fprintf(
            stderr,
            "[ERROR] The frames need an X display and DISPLAY is not set: run under tools/with-xvfb.sh\n");
        return 2;
    }
    g_laterFrames = options.withFrames ? options.frames : 0;

    BenchFile quarterFile, largeFile;
    benchSpheres(options.scale, &quarterFile, &largeFile);
    if (!makeTemporaryFolder(options.parent, "first_frame_bench")) {
        fprintf(stderr, "[ERROR] Cannot make a temporary folder in %s: %s\n", options.parent,
                strerror(errno));
        return 1;
    }
    printMachine("medians", options.runs, options.scale);
    ReadMesh read;
    writeAndReadMesh(largeFile, "first_frame_bench", &read);
    const char* path = temporaryPath(largeFile.name);
    // An empty folder for PATH, so that the file choosers find no dialog program.
    // PATH for the programs: the temporary folder, which holds no dialog program, so that the file
    // choosers ask on the console.
    const std::string folder = std::string(path).substr(0, std::string(path).rfind('/'));
    const char* noDialogs = folder.c_str();

    // Held open throughout: an X server with no client left resets, and then refuses the next for a moment.
    Display* x = XOpenDisplay(nullptr);
    if (!x) fail("Cannot open the X display");
    // [0]: every process after the idle pause; [1]: back to back.
    StageFigures figures[2][STAGE_COUNT];
    const int firstWay = options.idle > 0 ? 0 : 1;
    for (int run = 0; run < options.runs; ++run) {
        for (int way = firstWay; way < 2; ++way) {
            const double idle = way == 0 ? options.idle : 0;
            for (int s = 0; s < STAGE_COUNT; ++s) {
                const Stage& stage = STAGES[s];
                StageFigures* f = &figures[way][s];
                fprintf(stderr, "Run %d of %d, %s, %s ...\n", run + 1, options.runs, stage.program,
                        way == 0 ? "after the idle pause" : "back to back");
                const ChildResult phases = runChild(PHASES, stage, path, noDialogs, idle);
                const ChildResult shell = runChild(SHELL, stage, path, noDialogs, idle);
                if (phases.pictureHash != shell.pictureHash)
                    fail("%s: the phases drew another first frame than the shell with the module",
                         stage.program);
                keep(phases, PHASE_ROWS, f);
                keep(shell, SHELL_ROWS, f);
                if (stage.bumpMapped) f->vertexCount = phases.vertexCount;
                double peakMb = 0;
                const double program = runProgram(stage, path, noDialogs, x, idle, &peakMb);
                f->rows[PROGRAM].seconds.push_back(program);
                f->rows[PROGRAM_PEAK].seconds.push_back(peakMb);
                const double fastObj = runFastObj(path, idle);
                f->rows[FAST_OBJ].seconds.push_back(fastObj);
                f->rows[PROGRAM_OVER_FAST_OBJ].seconds.push_back(fastObj > 0 ? program / fastObj : 0);
            }
        }
    }
    XCloseDisplay(x);
    if (!haveFastObj()) printf("[WARNING] fast_obj LEFT OUT: %s.\n", PEER_ABSENT);
    char how[96];
    snprintf(how, sizeof how, "each process after %g s idle at the prompt", options.idle);
    if (options.idle > 0) printTable(figures[0], read, options, how);
    printTable(figures[1], read, options, "back to back");
    removeTemporaries();
    return 0;
}
