// weld_bench: how fast the weld turns a large mesh's corners into vertices, next to meshoptimizer's
// exact-equality remap, on meshes of several kinds, and how long one frame of a large mesh takes in
// each render mode.
//
// The inputs, each at full size and with a quarter of its vertices, to see how the time grows:
// - the indexed OBJ: a v/vt/vn UV sphere of 1,000,000 triangles (and one of a quarter of them) written
//   into a temporary folder and read with the face-token reader; its corners share their lines;
// - the same values as a triangle soup, every corner with lines of its own (made in memory);
// - a flat axis-aligned grid of 2,000,000 triangles, y = 0, normals (0, 1, 0), texcoords 0 and 1;
// - a UV sphere with poles and seams, one position line per point of the sphere, 998,000 triangles;
// - crowds of 10,000, 40,000 and 160,000 vertices 1.01e-4 apart in x, y, s and t, three corners each;
// - crowds of 10,000, 40,000 and 160,000 corners of one vertex each, 1.01e-4 apart in x, y, s and t
//   (and nz from the 50,625th on);
// - 40,000 and 160,000 corners whose x are consecutive floats from 2^53 up;
// - 40,000 and 160,000 corners on a lattice 1.01e-4 apart in all eight compared values, shuffled;
// - 40,000 and 160,000 corners that meet, again and again, 6,561 vertices crowded 1.01e-4 apart in
//   all eight values.
// Timed in turn within each run, so that a slow moment of the machine falls on all alike:
// - weldCorners into arrays allocated before timing (and weldMesh, with its own allocations and
//   shrink, on the indexed OBJ);
// - meshopt_generateVertexRemap over the same corners de-indexed into 8 floats each (position, normal,
//   texcoord, built before timing) into a remap array allocated before timing.
// No input has two distinct vertices within the tolerance, so the weld must find meshoptimizer's
// unique vertices, numbered alike (both number vertices in the order of first use): the benchmark
// fails when it does not. The ratios are paired: each run's weld over the same run's meshoptimizer,
// each run's full size over the same run's quarter; their median and range are printed. Then it opens
// a GLUT window with Mesa's software renderer, loads the large sphere's file through example_vbo's
// mesh module once per render mode, converts it (meshSetMode) and times frames drawn with the viewer
// shell's GL state and camera, each ended by glFinish. The figures are printed, never judged: the exit
// status is 1 only when something fails or the weld and meshoptimizer disagree. With --pause S every
// timed run starts after S seconds of sleep, as a program's one weld does after the user sat idle.
#include <GL/gl.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench_machine.h"
#include "generated_meshes.h"
#include "mesh_bench.h"
#include "render/vbo_mesh.h"
#include "render/weld.h"
#include "weld_inputs.h"

static const char* const USAGE =
    "usage: weld_bench [--scale S] [--runs N] [--frames N] [--no-frames] [--dir DIR] [--markdown]\n"
    "                  [--pause S] [--weld-only NAME]\n"
    "Welds, N times each (default 11), a v/vt/vn sphere of 1,000,000 triangles that it writes in a\n"
    "temporary folder under DIR (default $TMPDIR or /tmp) and reads with the face-token reader, the same\n"
    "as a triangle soup, a flat grid of 2,000,000 triangles, a UV sphere with poles and seams, each also\n"
    "with a quarter of its vertices, crowds of 10,000, 40,000 and 160,000 vertices, and the hard\n"
    "inputs of 40,000 and 160,000 corners (one corner a vertex, magnitudes of 2^53, a shuffled lattice\n"
    "in eight values, one crowded cell met again and again); next to\n"
    "meshopt_generateVertexRemap on the same corners. Then times N frames (default 10) of the large\n"
    "sphere in each render mode under Mesa's software renderer, which needs an X display\n"
    "(tools/with-xvfb.sh starts one).\n"
    "  --scale S    multiplies the meshes' triangle counts by S, not the crowds' (default 1; 0.1 for a\n"
    "               quick run)\n"
    "  --no-frames  leaves out the frames, and so needs no display\n"
    "  --pause S    sleeps S seconds before every timed weld and remap (default 0: back to back)\n"
    "  --weld-only NAME  welds the input of that name (as the tables name it) once with weldCorners\n"
    "               and ends: for counting its instructions (tools/bench/count_weld_instructions.sh)\n"
    "  --markdown   prints the tables as Markdown tables\n";

// --- The inputs --------------------------------------------------------------------------------------

// A mesh to weld, with its corners de-indexed for meshoptimizer: 8 floats a corner (position, normal,
// texcoord), corner 3t + j of the stream being corner j of triangle t.
struct WeldInput {
    std::string name;
    TriangleMesh mesh;
    size_t cornerCount = 0;
    float* stream = nullptr;
};

static WeldInput makeInput(const std::string& name, const TriangleMesh& mesh) {
    WeldInput input;
    input.name = name;
    input.mesh = mesh;
    input.cornerCount = 3 * size_t(mesh.triangleCount);
    input.stream = static_cast<float*>(allocateOrFail(input.cornerCount * 8 * sizeof(float)));
    float* out = input.stream;
    for (uint32_t t = 0; t < mesh.triangleCount; ++t) {
        const Triangle& triangle = mesh.triangles[t];
        for (int j = 0; j < 3; ++j) {
            memcpy(out, mesh.positions + 3 * size_t(triangle.positionIndex[j]), 3 * sizeof(float));
            memcpy(out + 3, mesh.normals + 3 * size_t(triangle.normalIndex[j]), 3 * sizeof(float));
            memcpy(out + 6, mesh.texcoords + 2 * size_t(triangle.texcoordIndex[j]), 2 * sizeof(float));
            out += 8;
        }
    }
    return input;
}

// Frees the input's stream and, when it owns it, its mesh.
static void freeInput(WeldInput* input, bool ownsMesh) {
    free(input->stream);
    input->stream = nullptr;
    if (ownsMesh) freeTriangleMesh(&input->mesh);
}

// --- The weld ----------------------------------------------------------------------------------------

// The arrays the weld writes, allocated once for the largest mesh and faulted in before timing.
struct WeldArrays {
    float* positions;
    float* normals;
    float* texcoords;
    uint32_t* indices;
    unsigned int* remap;
};

static WeldArrays allocateWeldArrays(size_t corners) {
    WeldArrays arrays;
    arrays.positions = static_cast<float*>(allocateOrFail(corners * 12));
    arrays.normals = static_cast<float*>(allocateOrFail(corners * 12));
    arrays.texcoords = static_cast<float*>(allocateOrFail(corners * 8));
    arrays.indices = static_cast<uint32_t*>(allocateOrFail(corners * 4));
    arrays.remap = static_cast<unsigned int*>(allocateOrFail(corners * sizeof(unsigned int)));
    return arrays;
}

static void freeWeldArrays(WeldArrays* arrays) {
    free(arrays->positions);
    free(arrays->normals);
    free(arrays->texcoords);
    free(arrays->indices);
    free(arrays->remap);
}

// The figures of one input: its counts and the times of every run.
struct WeldFigures {
    const WeldInput* input = nullptr;
    uint32_t vertexCount = 0;  // ours
    size_t uniqueCount = 0;    // meshoptimizer's
    Times weldCorners, weldMesh, meshopt;
};

// The sleep before every timed run (--pause), in seconds; 0 runs them back to back.
static double pauseSeconds = 0;

// The one input that --weld-only welds, once, or null for the whole benchmark.
static const char* weldOnly = nullptr;

static void pauseBeforeRun() {
    if (pauseSeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(pauseSeconds));
}

static uint32_t runWeldCorners(const TriangleMesh& mesh, const WeldArrays& arrays) {
    uint32_t vertexCount =
        weldCorners(mesh, arrays.positions, arrays.normals, arrays.texcoords, arrays.indices);
    if (vertexCount == WELD_NO_MEMORY) fail("weldCorners ran out of memory");
    return vertexCount;
}

static size_t runMeshopt(const WeldInput& input, const WeldArrays& arrays) {
    return meshopt_generateVertexRemap(arrays.remap, nullptr, input.cornerCount, input.stream,
                                       input.cornerCount, 8 * sizeof(float));
}

// Fails unless the last weldCorners and meshoptimizer runs on the input agree: the same vertex count,
// the same vertex for every corner, and every corner's vertex holding exactly the corner's values.
static void checkAgreement(const WeldFigures& f, const WeldArrays& arrays) {
    const WeldInput& input = *f.input;
    const char* name = input.name.c_str();
    if (f.vertexCount != f.uniqueCount) {
        fail("%s: the weld made %u vertices, meshopt_generateVertexRemap found %zu unique ones", name,
             f.vertexCount, f.uniqueCount);
    }
    for (size_t i = 0; i < input.cornerCount; ++i) {
        uint32_t v = arrays.indices[i];
        const float* corner = input.stream + 8 * i;
        bool same = v == arrays.remap[i] && memcmp(arrays.positions + 3 * size_t(v), corner, 12) == 0 &&
                    memcmp(arrays.normals + 3 * size_t(v), corner + 3, 12) == 0 &&
                    memcmp(arrays.texcoords + 2 * size_t(v), corner + 6, 8) == 0;
        if (!same) {
            fail(
                "%s: the weld and meshoptimizer disagree: corner %zu went to welded vertex %u, to "
                "meshoptimizer's %u%s",
                name, i, v, arrays.remap[i],
                v == arrays.remap[i] ? ", whose values are not the corner's" : "");
        }
    }
}

// One run of the weld and of meshoptimizer on the input, and weldMesh too when withWeldMesh; the
// weld's result is checked against meshoptimizer's after the last.
static void runWeld(const WeldInput& input, const WeldArrays& arrays, bool withWeldMesh, WeldFigures* f) {
    f->input = &input;
    pauseBeforeRun();
    double start = now();
    f->vertexCount = runWeldCorners(input.mesh, arrays);
    f->weldCorners.seconds.push_back(now() - start);

    pauseBeforeRun();
    start = now();
    f->uniqueCount = runMeshopt(input, arrays);
    f->meshopt.seconds.push_back(now() - start);
    checkAgreement(*f, arrays);

    if (withWeldMesh) {
        TriangleMesh copy = copyMesh(input.mesh);
        WeldedMesh welded;
        pauseBeforeRun();
        start = now();
        const char* failure = weldMesh(&copy, &welded);
        f->weldMesh.seconds.push_back(now() - start);
        if (failure) fail("weldMesh failed: %s", failure);
        bool same = welded.vertexCount == f->vertexCount &&
                    memcmp(welded.indices, arrays.indices, 4 * input.cornerCount) == 0;
        freeWeldedArrays(&welded);
        if (!same) fail("weldMesh and weldCorners disagree about %s", input.name.c_str());
    }
}

// Each run's a over the same run's b: the ratios of paired runs.
static Times pairedRatios(const Times& a, const Times& b) {
    Times ratios;
    for (size_t i = 0; i < a.seconds.size() && i < b.seconds.size(); ++i)
        ratios.seconds.push_back(a.seconds[i] / b.seconds[i]);
    return ratios;
}

static double worst(const Times& times) {
    return *std::max_element(times.seconds.begin(), times.seconds.end());
}

// A pair of inputs, the larger with about four times the smaller's vertices.
struct PairFigures {
    WeldFigures large, small;
};

// Runs the pair in turn runs times: the larger's weld and meshoptimizer, then the smaller's; weldMesh
// too on the larger when withWeldMesh.
static PairFigures measurePair(const WeldInput& large, const WeldInput& small, const WeldArrays& arrays,
                               int runs, bool withWeldMesh) {
    fprintf(stderr, "Welding %s (%zu corners) and %s (%zu corners), %d runs of each ...\n",
            large.name.c_str(), large.cornerCount, small.name.c_str(), small.cornerCount, runs);
    PairFigures pair;
    for (int run = 0; run < runs; ++run) {
        runWeld(large, arrays, withWeldMesh, &pair.large);
        runWeld(small, arrays, false, &pair.small);
    }
    return pair;
}

// --- The tables --------------------------------------------------------------------------------------

// One row of a table: Markdown's cells, or columns of the given widths (negative: left-aligned).
static void printRow(const std::vector<std::string>& cells, const std::vector<int>& widths, bool markdown) {
    for (size_t i = 0; i < cells.size(); ++i) {
        if (markdown) {
            printf("| %s ", cells[i].c_str());
        } else {
            printf("%*s ", widths[i], cells[i].c_str());
        }
    }
    printf(markdown ? "|\n" : "\n");
}

static std::string format(const char* format, double value) {
    char text[64];
    snprintf(text, sizeof text, format, value);
    return text;
}

// "median (lowest to highest)" of ratios.
static std::string spread(const Times& ratios) {
    char text[64];
    snprintf(text, sizeof text, "%.2f (%.2f to %.2f)", ratios.median(), ratios.best(), worst(ratios));
    return text;
}

static void printWeldTable(const std::vector<PairFigures>& pairs, bool markdown) {
    const std::vector<std::string> titles = {"mesh",
                                             "corners",
                                             "vertices",
                                             "weldCorners median ms",
                                             "meshopt median ms",
                                             "weld / meshopt, paired: median (range)"};
    const std::vector<int> widths = {-40, 9, 9, 12, 12, 28};
    printRow(titles, widths, markdown);
    if (markdown) printf("|---|---:|---:|---:|---:|---:|\n");
    for (const PairFigures& pair : pairs) {
        for (const WeldFigures* f : {&pair.large, &pair.small}) {
            printRow({f->input->name, std::to_string(f->input->cornerCount), std::to_string(f->vertexCount),
                      format("%.1f", ms(f->weldCorners.median())), format("%.1f", ms(f->meshopt.median())),
                      spread(pairedRatios(f->weldCorners, f->meshopt))},
                     widths, markdown);
            if (!f->weldMesh.seconds.empty()) {
                printRow(
                    {"  weldMesh (allocations, shrink)", "", "", format("%.1f", ms(f->weldMesh.median())), "",
                     spread(pairedRatios(f->weldMesh, f->meshopt))},
                    widths, markdown);
            }
        }
    }
}

static void printScalingTable(const std::vector<PairFigures>& pairs, bool markdown) {
    const std::vector<std::string> titles = {"larger over smaller", "vertices",
                                             "weldCorners, paired: median (range)",
                                             "meshopt, paired: median (range)"};
    const std::vector<int> widths = {-64, 9, 28, 28};
    printf("\n");
    printRow(titles, widths, markdown);
    if (markdown) printf("|---|---:|---:|---:|\n");
    for (const PairFigures& pair : pairs) {
        printRow({pair.large.input->name + " over " + pair.small.input->name,
                  format("%.2fx", double(pair.large.vertexCount) / double(pair.small.vertexCount)),
                  spread(pairedRatios(pair.large.weldCorners, pair.small.weldCorners)),
                  spread(pairedRatios(pair.large.meshopt, pair.small.meshopt))},
                 widths, markdown);
    }
}

static const char* verdict(bool met) { return met ? "met" : "missed"; }

// The targets: at most 1.2 times meshoptimizer's time on the large meshes (the first meshes pairs), at
// most 4.5 times the time for four times the corners on every input, and the largest of each crowd and
// hard input (the larger of every pair after the meshes but the first) in less than half a second;
// judged by the medians of the paired ratios and times.
static void printTargets(const std::vector<PairFigures>& pairs, size_t meshes) {
    printf("\n");
    for (size_t i = 0; i < meshes; ++i) {
        const WeldFigures& f = pairs[i].large;
        const double ratio = pairedRatios(f.weldCorners, f.meshopt).median();
        printf("%s: weldCorners %.2fx meshopt_generateVertexRemap (paired median); target at most 1.2x: %s\n",
               f.input->name.c_str(), ratio, verdict(ratio <= 1.2));
    }
    for (const PairFigures& pair : pairs) {
        const double ratio = pairedRatios(pair.large.weldCorners, pair.small.weldCorners).median();
        printf("%s over %s: %.2fx the corners in %.2fx the time (paired median); target at most 4.5x: %s\n",
               pair.large.input->name.c_str(), pair.small.input->name.c_str(),
               double(pair.large.input->cornerCount) / double(pair.small.input->cornerCount), ratio,
               verdict(ratio <= 4.5));
    }
    for (size_t i = meshes + 1; i < pairs.size(); ++i) {
        const WeldFigures& large = pairs[i].large;
        const double seconds = large.weldCorners.median();
        printf("%s: weldCorners %.3f s (median), meshopt %.3f s; target under 0.5 s: %s\n",
               large.input->name.c_str(), seconds, large.meshopt.median(), verdict(seconds < 0.5));
    }
}

// --- The frames --------------------------------------------------------------------------------------

static const char* const MODE_NAMES[4] = {"immediate", "display list", "vertex arrays", "buffer objects"};

struct FrameFigures {
    RendererNames names;
    double loadSeconds[4] = {};
    double conversionSeconds[4] = {};
    Times frames[4];
    long differingPixels[4] = {};  // from the immediate mode's picture
};

static void measureFrames(const char* path, int frames, FrameFigures* f) {
    const MeshModule& module = vbo_mesh::module;
    std::vector<unsigned char> immediatePicture;
    for (int mode = 0; mode < 4; ++mode) {
        fprintf(stderr, "Frames in %s mode: loading and converting ...\n", MODE_NAMES[mode]);
        double start = now();
        int id = module.meshLoad(path);
        f->loadSeconds[mode] = now() - start;
        if (id == 0) fail("meshLoad could not load %s", path);
        start = now();
        module.meshSetMode(id, mode);
        glFinish();
        f->conversionSeconds[mode] = now() - start;
        const vbo_mesh::MeshObject* object = vbo_mesh::findMeshObject(id);
        if (!object || object->renderMode != mode)
            fail("meshSetMode did not convert to %s", MODE_NAMES[mode]);

        fprintf(stderr, "Frames in %s mode: %d frames ...\n", MODE_NAMES[mode], WARM_UP_FRAMES + frames);
        for (int i = 0; i < WARM_UP_FRAMES; ++i) drawTimedFrame(module, id);
        for (int i = 0; i < frames; ++i) f->frames[mode].seconds.push_back(drawTimedFrame(module, id));
        if (glGetError() != GL_NO_ERROR)
            fail("The GL recorded an error drawing in %s mode", MODE_NAMES[mode]);

        std::vector<unsigned char> picture = readPicture();
        if (middleIsBackground(picture)) fail("Nothing was drawn in %s mode", MODE_NAMES[mode]);
        if (mode == 0) immediatePicture = picture;
        for (size_t p = 0; p < picture.size(); p += 4) {
            if (memcmp(&picture[p], &immediatePicture[p], 3) != 0) ++f->differingPixels[mode];
        }
        showFrame();
    }
}

// --- The frame table ---------------------------------------------------------------------------------

static void printFrameTable(const FrameFigures& f, const ReadMesh& read, int frames, bool markdown) {
    printf("\nFrames of %s (%u triangles) in a %dx%d window; %d frames per mode after %d untimed\n",
           read.file->name, read.mesh.triangleCount, WINDOW_WIDTH, WINDOW_HEIGHT, frames, WARM_UP_FRAMES);
    printf("Renderer: %s; GL_VERSION %s; GL_VENDOR %s\n", f.names.renderer.c_str(), f.names.version.c_str(),
           f.names.vendor.c_str());
    struct Row {
        const char* what;
        double values[4];
        const char* format;
    };
    Row rows[5] = {{"ms per frame, median", {}, "%.1f"},
                   {"ms per frame, best", {}, "%.1f"},
                   {"meshSetMode, ms", {}, "%.1f"},
                   {"meshLoad, ms", {}, "%.1f"},
                   {"pixels unlike immediate's", {}, "%.0f"}};
    for (int mode = 0; mode < 4; ++mode) {
        rows[0].values[mode] = ms(f.frames[mode].median());
        rows[1].values[mode] = ms(f.frames[mode].best());
        rows[2].values[mode] = ms(f.conversionSeconds[mode]);
        rows[3].values[mode] = ms(f.loadSeconds[mode]);
        rows[4].values[mode] = double(f.differingPixels[mode]);
    }
    if (markdown) {
        printf("\n| | %s | %s | %s | %s |\n|---|---:|---:|---:|---:|\n", MODE_NAMES[0], MODE_NAMES[1],
               MODE_NAMES[2], MODE_NAMES[3]);
    } else {
        printf("%-26s %14s %14s %14s %14s\n", "", MODE_NAMES[0], MODE_NAMES[1], MODE_NAMES[2], MODE_NAMES[3]);
    }
    for (const Row& row : rows) {
        printf(markdown ? "| %s |" : "%-26s", row.what);
        for (int mode = 0; mode < 4; ++mode) {
            char cell[32];
            snprintf(cell, sizeof cell, row.format, row.values[mode]);
            printf(markdown ? " %s |" : " %14s", cell);
        }
        printf("\n");
    }
}

// --- Main ------------------------------------------------------------------------------------------

int main(int argc, char** argv) {
    // --pause is weld_bench's own; the options of every mesh benchmark go on to parseMeshBenchOptions.
    std::vector<char*> shared;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--pause") == 0 && i + 1 < argc) {
            char* end = nullptr;
            pauseSeconds = strtod(argv[++i], &end);
            if (*end || !(pauseSeconds >= 0 && pauseSeconds <= 600)) {
                fprintf(stderr, "[ERROR] --pause takes seconds from 0 to 600, not %s\n", argv[i]);
                return 2;
            }
            continue;
        }
        if (strcmp(argv[i], "--weld-only") == 0 && i + 1 < argc) {
            weldOnly = argv[++i];
            continue;
        }
        shared.push_back(argv[i]);
    }
    MeshBenchOptions options;
    int status = parseMeshBenchOptions(int(shared.size()), shared.data(), USAGE, &options);
    if (status >= 0) return status;
    const int runs = options.runs, frames = options.frames;

    BenchFile quarterFile, largeFile;
    benchSpheres(options.scale, &quarterFile, &largeFile);
    giveEveryRunFreshMemory();

    if (!makeTemporaryFolder(options.parent, "weld_bench")) {
        fprintf(stderr, "[ERROR] Cannot make a temporary folder in %s: %s\n", options.parent,
                strerror(errno));
        return 1;
    }
    printMachine("paired medians and ranges", runs, options.scale);
    printf("meshoptimizer %d.%d: meshopt_generateVertexRemap over 8 floats a corner, no index buffer\n",
           MESHOPTIMIZER_VERSION / 1000, MESHOPTIMIZER_VERSION % 1000 / 10);
    printf("Output arrays allocated and faulted in before timing; each run's own working memory is fresh\n");
    if (pauseSeconds > 0)
        printf("Every timed run after %.1f s of sleep\n", pauseSeconds);
    else
        printf("Timed runs back to back\n");

    // The quarter is read and its file deleted first; the large file stays for the frames' loads.
    ReadMesh quarter, large;
    writeAndReadMesh(quarterFile, "weld_bench", &quarter);
    removeTemporaryFile();
    writeAndReadMesh(largeFile, "weld_bench", &large);
    printf("Read with readObjBytes and readTokensPass: %s (%.1f MB), %s (%.1f MB)\n\n", quarter.file->name,
           quarter.megabytes, large.file->name, large.megabytes);

    // The full-size meshes and their quarters, in pairs; the crowds in a chain of pairs.
    const double side = std::sqrt(options.scale);
    const uint32_t gridCells = std::max(2u, uint32_t(1000 * side + 0.5));
    const uint32_t sphereRows = std::max(2u, uint32_t(500 * side + 0.5));
    const uint32_t crowdSides[3][4] = {{10, 10, 10, 10}, {20, 20, 10, 10}, {20, 20, 20, 20}};
    struct Made {
        std::string name;
        TriangleMesh mesh;
        bool owned;
    };
    const Made made[] = {
        {"indexed OBJ " + std::string(large.file->name), large.mesh, false},
        {"indexed OBJ " + std::string(quarter.file->name), quarter.mesh, false},
        {"the same as a soup", soupOf(large.mesh), true},
        {"the same as a soup, quarter", soupOf(quarter.mesh), true},
        {"flat grid", flatGrid(gridCells), true},
        {"flat grid, quarter", flatGrid(gridCells / 2), true},
        {"UV sphere with poles and seams", poleSphere(2 * sphereRows, sphereRows), true},
        {"UV sphere with poles and seams, quarter", poleSphere(sphereRows, sphereRows / 2), true},
        {"crowd of 40,000", crowd(crowdSides[1]), true},
        {"crowd of 10,000", crowd(crowdSides[0]), true},
        {"crowd of 160,000", crowd(crowdSides[2]), true},
        {"one corner each, 40k", crowdOfOneCornerEach(13334), true},
        {"one corner each, 10k", crowdOfOneCornerEach(3334), true},
        {"one corner each, 160k", crowdOfOneCornerEach(53334), true},
        {"x from 2^53, 160k", hugeMagnitudes(53334), true},
        {"x from 2^53, 40k", hugeMagnitudes(13334), true},
        {"lattice in 8 values, 160k", shuffledLattice(53334), true},
        {"lattice in 8 values, 40k", shuffledLattice(13334), true},
        {"6,561 in one cell, again, 160k", repeatedCellCrowd(53334), true},
        {"6,561 in one cell, again, 40k", repeatedCellCrowd(13334), true},
    };
    const size_t inputCount = sizeof made / sizeof *made;
    // Indices into made (and figures) of each pair's larger and smaller input.
    const std::vector<int> pairs = {0, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                    8, 11, 12, 13, 11, 14, 15, 16, 17, 18, 19};
    const size_t meshes = 4;  // the pairs that are meshes, not crowds

    size_t mostCorners = 0;
    for (const Made& m : made) mostCorners = std::max(mostCorners, 3 * size_t(m.mesh.triangleCount));
    WeldArrays arrays = allocateWeldArrays(mostCorners);
    if (weldOnly) {
        for (const Made& m : made) {
            if (m.name != weldOnly) continue;
            printf("%s: %zu corners, %u welded vertices\n", weldOnly, 3 * size_t(m.mesh.triangleCount),
                   runWeldCorners(m.mesh, arrays));
            removeTemporaries();
            return 0;
        }
        fail("--weld-only: no input is named %s", weldOnly);
    }
    std::vector<WeldInput> inputs(inputCount);
    std::vector<PairFigures> figures;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const size_t a = size_t(pairs[i]), b = size_t(pairs[i + 1]);
        // Streams are built for the pair being measured; a crowd in two pairs keeps its own.
        if (!inputs[a].stream) inputs[a] = makeInput(made[a].name, made[a].mesh);
        if (!inputs[b].stream) inputs[b] = makeInput(made[b].name, made[b].mesh);
        figures.push_back(measurePair(inputs[a], inputs[b], arrays, runs, a == 0));
        if (i / 2 < meshes) {
            freeInput(&inputs[a], made[a].owned);
            freeInput(&inputs[b], made[b].owned);
        }
    }
    printWeldTable(figures, options.markdown);
    printScalingTable(figures, options.markdown);
    printTargets(figures, meshes);
    fflush(stdout);

    for (size_t i = 2 * meshes; i < inputCount; ++i) freeInput(&inputs[i], made[i].owned);
    freeWeldArrays(&arrays);
    if (options.withFrames) {
        // The welding's memory is given back first: the four loaded meshes need their own.
        freeTriangleMesh(&quarter.mesh);
        FrameFigures f;
        f.names = openBenchWindow("weld_bench");
        measureFrames(temporaryPath(largeFile.name), frames, &f);
        printFrameTable(f, large, frames, options.markdown);
    }
    removeTemporaries();
    return 0;
}
