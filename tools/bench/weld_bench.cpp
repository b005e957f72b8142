// weld_bench: how fast the weld turns a large mesh's corners into vertices, next to meshoptimizer's
// exact-equality remap, and how long one frame of that mesh takes in each render mode.
//
// Writes a v/vt/vn UV sphere of 1,000,000 triangles and one of a quarter of its triangles into a
// temporary folder and reads both with the face-token reader. Then, best and median of several runs:
// - weldCorners into arrays allocated before timing, and weldMesh with its own allocations and shrink;
// - meshopt_generateVertexRemap over the same corners de-indexed into 8 floats each (position, normal,
//   texcoord, built before timing) into a remap array allocated before timing.
// Every vertex value of these files repeats exactly, so the weld must find meshoptimizer's unique
// vertices, numbered alike (both number vertices in the order of first use): the benchmark fails when
// it does not. Then it opens a GLUT window with Mesa's software renderer, loads the large file through
// example_vbo's mesh module once per render mode, converts it (meshSetMode) and times frames drawn with
// the viewer shell's GL state and camera, each ended by glFinish. The figures are printed, never
// judged: the exit status is 1 only when something fails or the weld and meshoptimizer disagree.
#include <GL/gl.h>
#include <meshoptimizer.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_machine.h"
#include "generated_meshes.h"
#include "mesh_bench.h"
#include "render/vbo_mesh.h"
#include "render/weld.h"

static const char* const USAGE =
    "usage: weld_bench [--scale S] [--runs N] [--frames N] [--no-frames] [--dir DIR] [--markdown]\n"
    "Generates a v/vt/vn sphere of 1,000,000 triangles and one of a quarter of them in a temporary folder\n"
    "under DIR (default $TMPDIR or /tmp), reads both with the face-token reader, times the weld and\n"
    "meshopt_generateVertexRemap on their corners N times each (default 11), then times N frames (default\n"
    "10) of the large sphere in each render mode under Mesa's software renderer, which needs an X display\n"
    "(tools/with-xvfb.sh starts one).\n"
    "  --scale S    multiplies both spheres' triangle counts by S (default 1; 0.1 for a quick run)\n"
    "  --no-frames  leaves out the frames, and so needs no display\n"
    "  --markdown   prints the tables as Markdown tables\n";

// --- The meshes ------------------------------------------------------------------------------------

// The corners of read de-indexed for meshoptimizer, 8 floats a corner (position, normal, texcoord):
// corner 3t + j of the stream is corner j of triangle t.
static float* buildCornerStream(const ReadMesh& read) {
    const TriangleMesh& mesh = read.mesh;
    float* stream = static_cast<float*>(allocateOrFail(read.cornerCount * 8 * sizeof(float)));
    float* out = stream;
    for (uint32_t t = 0; t < mesh.triangleCount; ++t) {
        const Triangle& triangle = mesh.triangles[t];
        for (int j = 0; j < 3; ++j) {
            memcpy(out, mesh.positions + 3 * size_t(triangle.positionIndex[j]), 3 * sizeof(float));
            memcpy(out + 3, mesh.normals + 3 * size_t(triangle.normalIndex[j]), 3 * sizeof(float));
            memcpy(out + 6, mesh.texcoords + 2 * size_t(triangle.texcoordIndex[j]), 2 * sizeof(float));
            out += 8;
        }
    }
    return stream;
}

// --- The weld ----------------------------------------------------------------------------------------

// The arrays the weld writes, allocated once for the larger mesh and faulted in before timing.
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

struct WeldFigures {
    const ReadMesh* read = nullptr;
    const float* cornerStream = nullptr;
    uint32_t vertexCount = 0;  // ours
    size_t uniqueCount = 0;    // meshoptimizer's
    Times weldCorners, weldMesh, meshopt;
};

static uint32_t runWeldCorners(const TriangleMesh& mesh, const WeldArrays& arrays) {
    uint32_t vertexCount =
        weldCorners(mesh, arrays.positions, arrays.normals, arrays.texcoords, arrays.indices);
    if (vertexCount == WELD_NO_MEMORY) fail("weldCorners ran out of memory");
    return vertexCount;
}

static size_t runMeshopt(const ReadMesh& read, const float* cornerStream, const WeldArrays& arrays) {
    return meshopt_generateVertexRemap(arrays.remap, nullptr, read.cornerCount, cornerStream,
                                       read.cornerCount, 8 * sizeof(float));
}

// Fails unless the last weldCorners and meshoptimizer runs on read agree: the same vertex count, the
// same vertex for every corner, and every corner's vertex holding exactly the corner's values.
static void checkAgreement(const WeldFigures& f, const WeldArrays& arrays) {
    const ReadMesh& read = *f.read;
    const char* name = read.file->name;
    if (f.vertexCount != f.uniqueCount) {
        fail("%s: the weld made %u vertices, meshopt_generateVertexRemap found %zu unique ones", name,
             f.vertexCount, f.uniqueCount);
    }
    for (size_t i = 0; i < read.cornerCount; ++i) {
        uint32_t v = arrays.indices[i];
        const float* corner = f.cornerStream + 8 * i;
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

// Runs the weld and meshoptimizer on read runs times each, interleaved so that a slow moment of the
// machine falls on all of them alike; weldMesh too when withWeldMesh.
static WeldFigures measureWeld(const ReadMesh& read, const float* cornerStream, const WeldArrays& arrays,
                               int runs, bool withWeldMesh) {
    WeldFigures f;
    f.read = &read;
    f.cornerStream = cornerStream;
    fprintf(stderr, "Welding %s (%zu corners), %d runs of each ...\n", read.file->name, read.cornerCount,
            runs);
    for (int run = 0; run < runs; ++run) {
        double start = now();
        f.vertexCount = runWeldCorners(read.mesh, arrays);
        f.weldCorners.seconds.push_back(now() - start);

        start = now();
        f.uniqueCount = runMeshopt(read, cornerStream, arrays);
        f.meshopt.seconds.push_back(now() - start);

        if (withWeldMesh) {
            TriangleMesh copy = copyMesh(read.mesh);
            WeldedMesh welded;
            start = now();
            const char* failure = weldMesh(&copy, &welded);
            f.weldMesh.seconds.push_back(now() - start);
            if (failure) fail("weldMesh failed: %s", failure);
            bool same = welded.vertexCount == f.vertexCount &&
                        memcmp(welded.indices, arrays.indices, 4 * read.cornerCount) == 0;
            freeWeldedArrays(&welded);
            if (!same) fail("weldMesh and weldCorners disagree about %s", read.file->name);
        }
    }
    checkAgreement(f, arrays);
    return f;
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

// --- The tables --------------------------------------------------------------------------------------

static void printWeldTable(const std::vector<WeldFigures>& figures, bool markdown) {
    if (markdown) {
        printf("| mesh | corners | vertices | what | best ms | median ms | ns/corner (best) |\n");
        printf("|---|---:|---:|---|---:|---:|---:|\n");
    } else {
        printf("%-26s %9s %9s  %-40s %9s %9s %9s\n", "mesh", "corners", "vertices", "what", "best ms",
               "median ms", "ns/corner");
    }
    for (const WeldFigures& f : figures) {
        struct Row {
            const char* what;
            const Times* times;
            size_t vertices;
        };
        const Row rows[3] = {{"polyvista weldCorners", &f.weldCorners, f.vertexCount},
                             {"polyvista weldMesh (allocations, shrink)", &f.weldMesh, f.vertexCount},
                             {"meshopt_generateVertexRemap", &f.meshopt, f.uniqueCount}};
        bool first = true;
        for (const Row& row : rows) {
            if (row.times->seconds.empty()) continue;
            const char* name = first ? f.read->file->name : "";
            double perCorner = 1e9 * row.times->best() / double(f.read->cornerCount);
            if (markdown) {
                printf("| %s | %zu | %zu | %s | %.1f | %.1f | %.1f |\n", name, f.read->cornerCount,
                       row.vertices, row.what, ms(row.times->best()), ms(row.times->median()), perCorner);
            } else {
                printf("%-26s %9zu %9zu  %-40s %9.1f %9.1f %9.1f\n", name, f.read->cornerCount, row.vertices,
                       row.what, ms(row.times->best()), ms(row.times->median()), perCorner);
            }
            first = false;
        }
    }
}

static const char* verdict(double value, double target) { return value <= target ? "met" : "missed"; }

static void printWeldRatios(const WeldFigures& large, const WeldFigures& quarter) {
    double ratio = large.weldCorners.best() / large.meshopt.best();
    double medianRatio = large.weldCorners.median() / large.meshopt.median();
    printf(
        "\nweldCorners / meshopt_generateVertexRemap on %s: %.2fx the time (best), %.2fx (median); "
        "target at most 1.5x: %s\n",
        large.read->file->name, ratio, medianRatio, verdict(ratio, 1.5));
    double corners = double(large.read->cornerCount) / double(quarter.read->cornerCount);
    double scaling = large.weldCorners.best() / quarter.weldCorners.best();
    double medianScaling = large.weldCorners.median() / quarter.weldCorners.median();
    printf(
        "weldCorners on %.2fx the corners (%s over %s): %.2fx the time (best), %.2fx (median); target "
        "at most 4.5x: %s\n",
        corners, large.read->file->name, quarter.read->file->name, scaling, medianScaling,
        verdict(scaling, 4.5));
    printf("meshopt_generateVertexRemap on %.2fx the corners: %.2fx the time (best)\n", corners,
           large.meshopt.best() / quarter.meshopt.best());
}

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
    MeshBenchOptions options;
    int status = parseMeshBenchOptions(argc, argv, USAGE, &options);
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
    printMachine("best and median", runs, options.scale);
    printf("meshoptimizer %d.%d: meshopt_generateVertexRemap over 8 floats a corner, no index buffer\n",
           MESHOPTIMIZER_VERSION / 1000, MESHOPTIMIZER_VERSION % 1000 / 10);
    printf("Output arrays allocated and faulted in before timing; each run's own working memory is fresh\n");

    // The quarter is read and its file deleted first; the large file stays for the frames' loads.
    ReadMesh quarter, large;
    writeAndReadMesh(quarterFile, "weld_bench", &quarter);
    removeTemporaryFile();
    writeAndReadMesh(largeFile, "weld_bench", &large);
    float* quarterStream = buildCornerStream(quarter);
    float* largeStream = buildCornerStream(large);
    printf("Read with readObjBytes and readTokensPass: %s (%.1f MB), %s (%.1f MB)\n\n", quarter.file->name,
           quarter.megabytes, large.file->name, large.megabytes);

    WeldArrays arrays = allocateWeldArrays(large.cornerCount);
    std::vector<WeldFigures> figures;
    figures.push_back(measureWeld(large, largeStream, arrays, runs, true));
    figures.push_back(measureWeld(quarter, quarterStream, arrays, runs, false));
    printWeldTable(figures, options.markdown);
    printWeldRatios(figures[0], figures[1]);
    fflush(stdout);

    if (options.withFrames) {
        // The welding's memory is given back first: the four loaded meshes need their own.
        free(arrays.positions);
        free(arrays.normals);
        free(arrays.texcoords);
        free(arrays.indices);
        free(arrays.remap);
        free(largeStream);
        free(quarterStream);
        freeTriangleMesh(&quarter.mesh);
        FrameFigures f;
        f.names = openBenchWindow("weld_bench");
        measureFrames(temporaryPath(largeFile.name), frames, &f);
        printFrameTable(f, large, frames, options.markdown);
    }
    removeTemporaries();
    return 0;
}
