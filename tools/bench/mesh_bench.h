// What the benchmarks that convert and draw a generated sphere (weld_bench, bump_bench) share: their
// options, the two spheres read with the face-token reader, the way they fail, and the viewer shell's
// window with one timed frame.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/obj_mesh.h"
#include "generated_meshes.h"
#include "shell/mesh_interface.h"

// --- Options -----------------------------------------------------------------------------------------

struct MeshBenchOptions {
    double scale = 1.0;
    int runs = 11;
    int frames = 10;
    bool withFrames = true;
    bool markdown = false;
    double idle = 3;               // seconds of idle before each run measured after a pause
    const char* parent = nullptr;  // where the temporary folder goes: $TMPDIR or /tmp unless --dir
};

// Reads --scale S, --runs N, --frames N, --no-frames, --idle S, --dir DIR and --markdown into *options and
// checks that the frames have an X display. Returns -1 to go on, or the status to end with: 0 after
// printing usage for --help, 2 after a message for anything wrong.
int parseMeshBenchOptions(int argc, char** argv, const char* usage, MeshBenchOptions* options);

// --- Failing and memory ------------------------------------------------------------------------------

// Says what went wrong in one "[ERROR] " line, deletes the temporary files and ends with status 1.
[[noreturn]] __attribute__((format(printf, 1, 2))) void fail(const char* format, ...);

// Fixes malloc's mmap threshold at 256 KiB, so that every large block is mapped afresh and given back
// when freed, and each timed run pays for faulting in its working memory as a program's one
// conversion of a mesh does. Without this, malloc raises its threshold once a large block is freed and
// serves later runs from memory already faulted in, but only blocks below 32 MiB: that would favour
// whatever works in smaller blocks, such as the quarter sphere.
void giveEveryRunFreshMemory();

// allocateArray of bytes, zeroed, so that it is faulted in before any timed run writes to it.
void* allocateOrFail(size_t bytes);

// --- The spheres -------------------------------------------------------------------------------------

// The v/vt/vn sphere of 1,000,000 triangles times scale, and its quarter: exactly half the large one's
// columns and rows, so a quarter of its triangles.
void benchSpheres(double scale, BenchFile* quarter, BenchFile* large);

// A generated file as the face-token reader read it.
struct ReadMesh {
    const BenchFile* file = nullptr;
    double megabytes = 0;
    TriangleMesh mesh;
    size_t cornerCount = 0;
};

// Writes file to temporaryPath(file.name), naming writer in it, and reads it as a program does (the
// file's bytes read once, both passes, the bytes freed); fails unless the reader found what was
// written. The file stays until removeTemporaryFile.
void writeAndReadMesh(const BenchFile& file, const char* writer, ReadMesh* read);

// A copy of mesh in arrays of its own, to be welded (which frees them) in a timed run.
TriangleMesh copyMesh(const TriangleMesh& mesh);

// --- The window and its frames -----------------------------------------------------------------------

// The viewer shell's window size.
constexpr int WINDOW_WIDTH = 640;
constexpr int WINDOW_HEIGHT = 480;

// Frames drawn and not timed before the timed ones: the first ones compile the renderer's code for
// the GL state.
constexpr int WARM_UP_FRAMES = 2;

struct RendererNames {
    std::string renderer, version, vendor;
};

// Opens a window titled title with Mesa's software renderer (LIBGL_ALWAYS_SOFTWARE=1), as the shell
// opens its own (double-buffered, with depth), and sets the shell's GL state and camera
// (viewer::initGL, viewer::reshape).
RendererNames openBenchWindow(const char* title);

// One frame as the viewer shell's display draws it, without the light's marker and the swap: cleared,
// the camera and the light set, the one mesh id of module drawn, everything finished (glFinish).
// Returns its seconds; what was queued before it is finished before the clock starts.
double drawTimedFrame(const MeshModule& module, int id);

// The window's pixels, RGBA, bottom row first.
std::vector<unsigned char> readPicture();

// Whether the middle pixel of picture is the shell's grey background: the sphere lies there, so then
// nothing was drawn.
bool middleIsBackground(const std::vector<unsigned char>& picture);

// Shows the last frame (the swap) and handles the window's events; outside any timing.
void showFrame();
