// The options, spheres, failing and window of the benchmarks that convert and draw a generated sphere.
#include "mesh_bench.h"

#include <GL/freeglut.h>
#include <malloc.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_machine.h"
#include "core/array_memory.h"
#include "core/file_bytes.h"
#include "readers/obj_readers.h"
#include "shell/viewer.h"

// --- Options -----------------------------------------------------------------------------------------

int parseMeshBenchOptions(int argc, char** argv, const char* usage, MeshBenchOptions* options) {
    // Set before the loop so that --dir can override it. An empty TMPDIR counts as unset. Only the
    // pointer is kept, so the text must stay in the environment or in argv.
    options->parent = getenv("TMPDIR");
    if (!options->parent || !*options->parent) options->parent = "/tmp";
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value fails the i + 1 test, falls through to the final
        // else and ends with the usage text and status 2.
        if (strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            options->scale = atof(argv[++i]);
        } else if (strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            options->runs = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            options->frames = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--idle") == 0 && i + 1 < argc) {
            options->idle = atof(argv[++i]);
        } else if (strcmp(argv[i], "--no-frames") == 0) {
            options->withFrames = false;
        } else if (strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
            options->parent = argv[++i];
        } else if (strcmp(argv[i], "--markdown") == 0) {
            options->markdown = true;
        } else {
            bool help = strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0;
            fprintf(help ? stdout : stderr, "%s", usage);
            return help ? 0 : 2;
        }
    }
    // The ranges are written as negated "inside" tests so that a NaN from atof is refused too:
    // each comparison with it is false. Text that is no number reads as 0, which --scale, --runs
    // and --frames refuse here.
    if (!(options->scale > 0 && options->scale <= 8) || options->runs < 1 || options->frames < 1 ||
        !(options->idle >= 0 && options->idle <= 60)) {
        fprintf(stderr,
                "[ERROR] --scale takes a number in (0, 8], --runs and --frames counts of at least 1, --idle "
                "seconds in [0, 60]\n%s",
                usage);
        return 2;
    }
    const char* display = getenv("DISPLAY");
    // Checked before any file is generated, because glutInit ends the process by itself when it
    // cannot open a display.
    if (options->withFrames && (!display || !*display)) {
        fprintf(stderr,
                "[ERROR] The frames need an X display and DISPLAY is not set: run under tools/with-xvfb.sh, "
                "or leave the frames out with --no-frames\n");
        return 2;
    }
    return -1;
}

// --- Failing and memory ------------------------------------------------------------------------------

void fail(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    fprintf(stderr, "[ERROR] ");
    vfprintf(stderr, format, arguments);
    fprintf(stderr, "\n");
    va_end(arguments);
    removeTemporaries();
    exit(1);
}

// Setting the threshold explicitly is what turns off glibc's own adjustment of it, so this has to
// run before the first timed run.
void giveEveryRunFreshMemory() { mallopt(M_MMAP_THRESHOLD, 256 * 1024); }

void* allocateOrFail(size_t bytes) {
    void* memory = allocateArray(bytes);
    if (!memory) fail("Cannot allocate %zu bytes", bytes);
    memset(memory, 0, bytes);  // faulted in now, so that no timed run pays for it
    return memory;
}

// --- The spheres -------------------------------------------------------------------------------------

void benchSpheres(double scale, BenchFile* quarter, BenchFile* large) {
    uint32_t columns, rows;
    // For scale 1, 125,000 cells with columns = 2 rows are 500 x 250, which is 250,000 triangles.
    // Doubling both sides gives 1000 x 500 cells and 1,000,000 triangles. A second gridOf call
    // could round differently and lose the exact factor of four.
    gridOf(SPHERE_TRIANGLES, 125000 * scale, &columns, &rows);
    *quarter = {"triangles-v-vt-vn-quarter", SPHERE_TRIANGLES, columns, rows};
    *large = {"triangles-v-vt-vn", SPHERE_TRIANGLES, 2 * columns, 2 * rows};
}

void writeAndReadMesh(const BenchFile& file, const char* writer, ReadMesh* read) {
    const char* path = temporaryPath(file.name);
    fprintf(stderr, "Writing %s (%u x %u cells) ...\n", file.name, file.columns, file.rows);
    if (!writeBenchFile(path, file, writer)) fail("Cannot write the generated file: %s", strerror(errno));

    // Only the address is stored, so the caller's BenchFile must outlive *read.
    read->file = &file;
    FileBytes bytes;
    char reason[128];
    FileReadResult result = readFileBytes(path, &bytes, reason, sizeof reason);
    if (result != FILE_READ_OK) {
        fail("Cannot read the generated file: %s", result == FILE_CANNOT_OPEN ? strerror(errno) : reason);
    }
    read->megabytes = double(bytes.size) / 1e6;
    ObjReadReport report;
    bool loaded = readObjBytes(bytes.data, bytes.size, readTokensPass, &read->mesh, &report);
    // Freed before loaded is tested, so that both outcomes release the bytes.
    freeFileBytes(&bytes);
    if (!loaded) fail("The face-token reader failed: %s", report.failure);
    const TriangleMesh& mesh = read->mesh;
    MeshCounts expected = expectedCounts(file);
    // Corners need no test of their own, since they are derived from the triangle count below.
    if (report.skippedFaces || mesh.positionCount != expected.positions ||
        mesh.normalCount != expected.normals || mesh.texcoordCount != expected.texcoords ||
        mesh.triangleCount != expected.triangles) {
        fail("The face-token reader did not find the mesh that was written to %s", file.name);
    }
    read->cornerCount = 3 * size_t(mesh.triangleCount);
}

TriangleMesh copyMesh(const TriangleMesh& mesh) {
    // This copies the counts but also the array pointers, which still belong to mesh until each is
    // replaced below. An array added to TriangleMesh needs its own duplicate here, or two meshes
    // would share it and both free it.
    TriangleMesh copy = mesh;
    auto duplicate = [](const void* from, size_t bytes) {
        void* to = allocateArray(bytes);
        if (!to) fail("Cannot allocate %zu bytes", bytes);
        memcpy(to, from, bytes);
        return to;
    };
    // Three floats take 12 bytes and a texcoord's two take 8. The counts are widened to size_t
    // before the multiplication.
    copy.positions = static_cast<float*>(duplicate(mesh.positions, 12 * size_t(mesh.positionCount)));
    copy.normals = static_cast<float*>(duplicate(mesh.normals, 12 * size_t(mesh.normalCount)));
    copy.texcoords = static_cast<float*>(duplicate(mesh.texcoords, 8 * size_t(mesh.texcoordCount)));
    copy.triangles =
        static_cast<Triangle*>(duplicate(mesh.triangles, sizeof(Triangle) * size_t(mesh.triangleCount)));
    copy.triangleCapacity = mesh.triangleCount;
    return copy;
}

// --- The window and its frames -----------------------------------------------------------------------

static void noDisplay() {}

RendererNames openBenchWindow(const char* title) {
    // Set before GLUT creates the context, since Mesa reads it while choosing its driver; the last
    // argument replaces a value already in the environment.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    static char name[64];
    snprintf(name, sizeof name, "%s", title);
    static char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH | GLUT_RGB);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutCreateWindow(title);
    // freeglut stops with an error when it has to redraw a window without a display callback. This
    // one is empty because drawTimedFrame does the drawing.
    glutDisplayFunc(noDisplay);
    for (int i = 0; i < 5; ++i) glutMainLoopEvent();  // the window mapped and exposed
    auto text = [](GLenum what) {
        const GLubyte* s = glGetString(what);
        return std::string(s ? reinterpret_cast<const char*>(s) : "unknown");
    };
    RendererNames names;
    names.renderer = text(GL_RENDERER);
    names.version = text(GL_VERSION);
    names.vendor = text(GL_VENDOR);
    viewer::initGL();
    viewer::reshape(WINDOW_WIDTH, WINDOW_HEIGHT);
    return names;
}

double drawTimedFrame(const MeshModule& module, int id) {
    glFinish();
    double start = now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    viewer::applyCamera();
    // Has to follow applyCamera: GL transforms a light's position by the modelview matrix current
    // at this call.
    glLightfv(GL_LIGHT0, GL_POSITION, viewer::state.light.position);
    module.meshDraw(id);
    // Without this wait the clock would stop once the commands were queued, not when they were
    // drawn.
    glFinish();
    return now() - start;
}

// In a double-buffered window this reads the back buffer, so call it after drawing and before
// showFrame, whose swap leaves that buffer's contents undefined.
std::vector<unsigned char> readPicture() {
    std::vector<unsigned char> pixels(size_t(WINDOW_WIDTH) * WINDOW_HEIGHT * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool middleIsBackground(const std::vector<unsigned char>& picture) {
    // Row 240, column 320 is pixel 240 * 640 + 320 = 153,920, at byte 615,680. The picture must
    // have the full window size, as readPicture returns it.
    const unsigned char* middle = &picture[(size_t(WINDOW_HEIGHT / 2) * WINDOW_WIDTH + WINDOW_WIDTH / 2) * 4];
    return abs(middle[0] - 128) <= 1 && abs(middle[1] - 128) <= 1 && abs(middle[2] - 128) <= 1;
}

void showFrame() {
    glutSwapBuffers();
    glutMainLoopEvent();
}
