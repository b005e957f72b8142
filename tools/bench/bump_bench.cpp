// bump_bench: how long example_bumpmap's conversion of a large mesh takes, pass by pass, and how long
// a light change and a bump-mapped frame of it take.
//
// Writes a v/vt/vn UV sphere of 1,000,000 triangles and one of a quarter of its triangles into a
// temporary folder and reads both with the face-token reader. Then, best and median of several runs,
// on both spheres in turn within each run:
// - weldMesh, on a copy of the mesh made before timing;
// - computeNormals, computeTangents, computeBinormals and computeLightColors one by one on the welded
//   mesh, into arrays allocated before timing;
// - buildTangentFrames as a whole, with its own allocations.
// The passes must give exactly what buildTangentFrames gives, or the benchmark fails. Then it opens a
// GLUT window with Mesa's software renderer and the viewer shell's GL state and camera, and times
// through example_bumpmap's mesh module: meshSetMode(id, 3) of a freshly loaded large sphere (the weld,
// the three passes and the upload into three buffer objects), meshLoadTextures, meshSetLightPosition
// as the shell calls it after a key press, the frame right after it (which puts the new light colours
// into the vertex buffer) and the frame after that one (light unchanged). The figures are printed,
// never judged: the exit status is 1 only when something fails.
#include <GL/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_machine.h"
#include "bump/bumpmap_mesh.h"
#include "bump/tangent_frames.h"
#include "bump/tga.h"
#include "generated_meshes.h"
#include "mesh_bench.h"
#include "render/gl_entry_points.h"
#include "render/weld.h"
#include "shell/viewer.h"

#ifndef POLYVISTA_ASSETS_DIR
#define POLYVISTA_ASSETS_DIR "assets"
#endif

static const char* const USAGE =
    "usage: bump_bench [--scale S] [--runs N] [--frames N] [--no-frames] [--dir DIR] [--markdown]\n"
    "Generates a v/vt/vn sphere of 1,000,000 triangles and one of a quarter of them in a temporary folder\n"
    "under DIR (default $TMPDIR or /tmp), reads both with the face-token reader and times the weld and\n"
    "each tangent-frame pass on both N times (default 11). Then, under Mesa's software renderer, which\n"
    "needs an X display (tools/with-xvfb.sh starts one), times example_bumpmap's conversion of the large\n"
    "sphere and its textures N times, and N light changes (default 10), each followed by one frame that\n"
    "uploads the new light colours and one that does not. Every converted sphere stays loaded: the\n"
    "conversions take about 90 MB each at scale 1.\n"
    "  --scale S    multiplies both spheres' triangle counts by S (default 1; 0.1 for a quick run)\n"
    "  --no-frames  leaves out everything that needs the GL, and so needs no display\n"
    "  --markdown   prints the tables as Markdown tables\n";

// How far one press of a light key moves the shell's light.
constexpr float LIGHT_KEY_STEP = 0.2f;

// --- The passes, without the GL ----------------------------------------------------------------------

// The arrays the passes write, allocated once for the larger mesh and faulted in before timing.
struct PassArrays {
    float* normals;      // 3 floats a vertex
    float* tangents;     // 4
    float* scratch;      // 6
    float* binormals;    // 3
    float* lightColors;  // 3
};

static PassArrays allocatePassArrays(size_t vertices) {
    PassArrays arrays;
    arrays.normals = static_cast<float*>(allocateOrFail(vertices * 12));
    arrays.tangents = static_cast<float*>(allocateOrFail(vertices * 16));
    arrays.scratch = static_cast<float*>(allocateOrFail(vertices * 24));
    arrays.binormals = static_cast<float*>(allocateOrFail(vertices * 12));
    arrays.lightColors = static_cast<float*>(allocateOrFail(vertices * 12));
    return arrays;
}

static void freePassArrays(PassArrays* arrays) {
    free(arrays->normals);
    free(arrays->tangents);
    free(arrays->scratch);
    free(arrays->binormals);
    free(arrays->lightColors);
}

// The steps timed on one mesh, in the order of the table.
enum Step { WELD_MESH, NORMALS, TANGENTS, BINORMALS, LIGHT_COLORS, WHOLE_FRAMES, STEP_COUNT };

static const char* const STEP_NAMES[STEP_COUNT] = {
    "weldMesh (allocations, shrink)",
    "computeNormals",
    "computeTangents",
    "computeBinormals",
    "computeLightColors",
    "buildTangentFrames (allocations)",
};

struct PassFigures {
    const ReadMesh* read = nullptr;
    WeldedMesh welded;  // the input of the passes, welded once before timing
    uint32_t normalsLeftOut = 0, tangentsLeftOut = 0;
    Times steps[STEP_COUNT];
};

static void weldOnce(const ReadMesh& read, PassFigures* f) {
    f->read = &read;
    TriangleMesh copy = copyMesh(read.mesh);
    if (const char* failure = weldMesh(&copy, &f->welded)) fail("weldMesh failed: %s", failure);
}

// Fails unless frames holds exactly what the passes left in arrays.
static void checkFrames(const PassFigures& f, const PassArrays& arrays, const TangentFrames& frames) {
    const size_t v = f.welded.vertexCount;
    const char* name = f.read->file->name;
    if (frames.normalsLeftOut != f.normalsLeftOut || frames.tangentsLeftOut != f.tangentsLeftOut) {
        fail("%s: buildTangentFrames left out %u and %u triangles, the passes %u and %u", name,
             frames.normalsLeftOut, frames.tangentsLeftOut, f.normalsLeftOut, f.tangentsLeftOut);
    }
    if (memcmp(f.welded.normals, arrays.normals, 12 * v) != 0 ||
        memcmp(frames.tangents, arrays.tangents, 16 * v) != 0 ||
        memcmp(frames.binormals, arrays.binormals, 12 * v) != 0) {
        fail("%s: buildTangentFrames and the passes one by one made different frames", name);
    }
}

// One run of every step on f's mesh. The light is the shell's at its start.
static void runPasses(PassFigures* f, const PassArrays& arrays, bool check) {
    const ReadMesh& read = *f->read;
    WeldedMesh& welded = f->welded;
    const uint32_t v = welded.vertexCount, n = welded.indexCount;

    TriangleMesh copy = copyMesh(read.mesh);
    WeldedMesh again;
    double start = now();
    const char* failure = weldMesh(&copy, &again);
    f->steps[WELD_MESH].seconds.push_back(now() - start);
    if (failure) fail("weldMesh failed: %s", failure);
    bool same = again.vertexCount == v && memcmp(again.indices, welded.indices, 4 * size_t(n)) == 0;
    freeWeldedArrays(&again);
    if (!same) fail("%s: two welds of the same mesh disagree", read.file->name);

    start = now();
    f->normalsLeftOut = computeNormals(welded.positions, welded.indices, n, v, arrays.normals);
    f->steps[NORMALS].seconds.push_back(now() - start);

    start = now();
    f->tangentsLeftOut = computeTangents(welded.positions, welded.texcoords, arrays.normals, welded.indices,
                                         n, v, arrays.tangents, arrays.scratch);
    f->steps[TANGENTS].seconds.push_back(now() - start);

    start = now();
    computeBinormals(arrays.normals, arrays.tangents, v, arrays.binormals);
    f->steps[BINORMALS].seconds.push_back(now() - start);

    start = now();
    computeLightColors(welded.positions, arrays.normals, arrays.tangents, arrays.binormals, v,
                       viewer::state.light.position, arrays.lightColors);
    f->steps[LIGHT_COLORS].seconds.push_back(now() - start);

    // As example_bumpmap's conversion calls it: the welded normals replaced by the computed ones, the
    // light colours allocated (zeroed) and not yet filled.
    TangentFrames frames;
    start = now();
    failure = buildTangentFrames(&welded, true, &frames);
    f->steps[WHOLE_FRAMES].seconds.push_back(now() - start);
    if (failure) fail("buildTangentFrames failed: %s", failure);
    if (check) checkFrames(*f, arrays, frames);
    freeTangentFrames(&frames);
}

// --- The module under the GL -------------------------------------------------------------------------

struct Textures {
    std::string bumpPath, basePath;
    bool shipped = false;
    int bumpWidth = 0, bumpHeight = 0, bumpBytes = 0;
    int baseWidth = 0, baseHeight = 0, baseBytes = 0;
};

struct GlFigures {
    RendererNames names;
    Textures textures;
    double firstLoadSeconds = 0;
    uint32_t vertexCount = 0, indexCount = 0;
    Times conversion, textureLoads, lightChanges, changedFrames, steadyFrames;
};

// Writes a size × size 24-bit uncompressed TGA: image type 2, the rows stored bottom-up, each pixel
// blue, green, red. texel gives the red, green and blue of column i, row j counted from the top.
static bool writeTga(const char* path, int size,
                     void (*texel)(int i, int j, int size, unsigned char rgb[3])) {
    FILE* out = fopen(path, "wb");
    if (!out) return false;
    unsigned char header[18] = {};
    header[2] = 2;
    header[12] = static_cast<unsigned char>(size & 0xff);
    header[13] = static_cast<unsigned char>(size >> 8);
    header[14] = header[12];
    header[15] = header[13];
    header[16] = 24;
    fwrite(header, 1, sizeof header, out);
    std::vector<unsigned char> row(3 * size_t(size));
    for (int k = 0; k < size; ++k) {
        for (int i = 0; i < size; ++i) {
            unsigned char rgb[3];
            texel(i, size - 1 - k, size, rgb);
            row[3 * size_t(i)] = rgb[2];
            row[3 * size_t(i) + 1] = rgb[1];
            row[3 * size_t(i) + 2] = rgb[0];
        }
        fwrite(row.data(), 1, row.size(), out);
    }
    bool written = !ferror(out);
    return fclose(out) == 0 && written;
}

static unsigned char toByte(double unit) {
    return static_cast<unsigned char>(std::lround(255 * (unit + 1) / 2));
}

// A normal map of 8 × 8 bumps and dips, the height sin(ωs) sin(ωt) with ω = 16π, its slopes scaled
// down: red along s, green along t, blue out of the surface.
static void bumpTexel(int i, int j, int size, unsigned char rgb[3]) {
    const double omega = 16 * 3.14159265358979323846, slope = 0.9;
    const double s = (i + 0.5) / size, t = (j + 0.5) / size;
    const double dhds = slope * cos(omega * s) * sin(omega * t);
    const double dhdt = slope * sin(omega * s) * cos(omega * t);
    const double length = sqrt(dhds * dhds + dhdt * dhdt + 1);
    rgb[0] = toByte(-dhds / length);
    rgb[1] = toByte(-dhdt / length);
    rgb[2] = toByte(1 / length);
}

// Squares of 32 texels in two colours.
static void baseTexel(int i, int j, int, unsigned char rgb[3]) {
    const bool light = ((i / 32) + (j / 32)) % 2 == 0;
    rgb[0] = light ? 230 : 180;
    rgb[1] = light ? 200 : 90;
    rgb[2] = light ? 160 : 60;
}

// The size and bytes per pixel of the TGA at path, as readTga reads it; false when it cannot.
static bool tgaSize(const char* path, int* width, int* height, int* bytesPerPixel) {
    unsigned char* pixels = nullptr;
    if (!readTga(path, &pixels, width, height, bytesPerPixel)) return false;
    free(pixels);
    return true;
}

// The shipped textures when both can be read, else two of our own in the temporary folder.
static Textures chooseTextures() {
    Textures t;
    t.bumpPath = POLYVISTA_ASSETS_DIR "/bump.tga";
    t.basePath = POLYVISTA_ASSETS_DIR "/base.tga";
    t.shipped = access(t.bumpPath.c_str(), R_OK) == 0 && access(t.basePath.c_str(), R_OK) == 0 &&
                tgaSize(t.bumpPath.c_str(), &t.bumpWidth, &t.bumpHeight, &t.bumpBytes) &&
                tgaSize(t.basePath.c_str(), &t.baseWidth, &t.baseHeight, &t.baseBytes);
    if (t.shipped) return t;
    const char* bump = keptTemporaryPath("bump.tga");
    const char* base = keptTemporaryPath("base.tga");
    if (!bump || !base || !writeTga(bump, 256, bumpTexel) || !writeTga(base, 256, baseTexel))
        fail("Cannot write the textures: %s", strerror(errno));
    t.bumpPath = bump;
    t.basePath = base;
    if (!tgaSize(bump, &t.bumpWidth, &t.bumpHeight, &t.bumpBytes) ||
        !tgaSize(base, &t.baseWidth, &t.baseHeight, &t.baseBytes))
        fail("readTga cannot read the textures the benchmark wrote");
    return t;
}

// Loads path and converts it; only the conversion, finished with glFinish, is timed.
static int loadAndConvert(const char* path, GlFigures* f, double* loadSeconds) {
    const MeshModule& module = bumpmap_mesh::module;
    double start = now();
    int id = module.meshLoad(path);
    if (loadSeconds) *loadSeconds = now() - start;
    if (id == 0) fail("meshLoad could not load %s", path);
    glFinish();
    start = now();
    module.meshSetMode(id, RENDER_BUFFER_OBJECTS);
    glFinish();
    f->conversion.seconds.push_back(now() - start);
    const bumpmap_mesh::MeshObject* object = bumpmap_mesh::findMeshObject(id);
    if (!object || object->renderMode != RENDER_BUFFER_OBJECTS || !object->frames.tangents)
        fail("meshSetMode did not put the mesh with its frames into buffer objects");
    f->vertexCount = object->welded.vertexCount;
    f->indexCount = object->welded.indexCount;
    return id;
}

// The textures loaded runs times into the mesh id. Each load makes two new texture objects, so the
// last ones are deleted before the next load: the benchmark's own tidying, outside the timing.
static void measureTextures(int id, int runs, GlFigures* f) {
    const bumpmap_mesh::MeshObject* object = bumpmap_mesh::findMeshObject(id);
    for (int run = 0; run < runs; ++run) {
        if (object->bumpTexture || object->baseTexture) {
            const GLuint old[2] = {object->bumpTexture, object->baseTexture};
            glDeleteTextures(2, old);
        }
        glFinish();
        double start = now();
        bumpmap_mesh::module.meshLoadTextures(id, f->textures.bumpPath.c_str(), f->textures.basePath.c_str());
        glFinish();
        f->textureLoads.seconds.push_back(now() - start);
        if (!glIsTexture(object->bumpTexture) || !glIsTexture(object->baseTexture))
            fail("meshLoadTextures made no textures");
    }
}

// The light moved as a key press moves it, and meshSetLightPosition called as the shell then calls it.
static double changeLight(int press) {
    float* light = viewer::state.light.position;
    light[0] += press % 2 ? -LIGHT_KEY_STEP : LIGHT_KEY_STEP;
    double start = now();
    bumpmap_mesh::module.meshSetLightPosition(light[0], light[1], light[2]);
    return now() - start;
}

static void measureLightAndFrames(int id, int frames, GlFigures* f) {
    const MeshModule& module = bumpmap_mesh::module;
    const bumpmap_mesh::MeshObject* object = bumpmap_mesh::findMeshObject(id);
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        changeLight(i);
        drawTimedFrame(module, id);
        drawTimedFrame(module, id);
    }
    std::vector<unsigned char> changedPicture, steadyPicture;
    for (int i = 0; i < frames; ++i) {
        f->lightChanges.seconds.push_back(changeLight(WARM_UP_FRAMES + i));
        if (!object->lightColorsChanged) fail("meshSetLightPosition left the light colours as they were");
        f->changedFrames.seconds.push_back(drawTimedFrame(module, id));
        if (object->lightColorsChanged)
            fail("The frame after a light change did not upload the light colours");
        if (i == frames - 1) changedPicture = readPicture();
        f->steadyFrames.seconds.push_back(drawTimedFrame(module, id));
        if (i == frames - 1) steadyPicture = readPicture();
    }
    if (glGetError() != GL_NO_ERROR) fail("The GL recorded an error in the bump-mapped frames");
    if (middleIsBackground(steadyPicture)) fail("Nothing was drawn in the bump-mapped frames");
    if (changedPicture != steadyPicture)
        fail("The frame with the light unchanged differs from the frame that uploaded its light colours");
    showFrame();
}

// Fetches the entry points that the conversion fetches on its first call, with standard output sent
// to /dev/null meanwhile: the stage writes the GL's extension list there then, which would end up
// between the tables and in the first conversion's time.
static void loadExtensionsQuietly() {
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, STDOUT_FILENO);
    loadExtensions(EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE);
    fflush(stdout);
    if (saved >= 0 && null >= 0) dup2(saved, STDOUT_FILENO);
    if (saved >= 0) close(saved);
    if (null >= 0) close(null);
}

static void measureGl(const char* path, int runs, int frames, GlFigures* f) {
    f->names = openBenchWindow("bump_bench");
    loadExtensionsQuietly();
    f->textures = chooseTextures();
    // The light and the frames are measured on the first mesh while it is the only one converted:
    // meshSetLightPosition recomputes the light colours of every converted mesh.
    fprintf(stderr, "Conversion 1 of %d ...\n", runs);
    int id = loadAndConvert(path, f, &f->firstLoadSeconds);
    fprintf(stderr, "Textures, %d loads ...\n", runs);
    measureTextures(id, runs, f);
    fprintf(stderr, "Light changes and frames, %d of each after %d untimed ...\n", frames, WARM_UP_FRAMES);
    measureLightAndFrames(id, frames, f);
    for (int run = 1; run < runs; ++run) {
        fprintf(stderr, "Conversion %d of %d ...\n", run + 1, runs);
        loadAndConvert(path, f, nullptr);
    }
    if (glGetError() != GL_NO_ERROR) fail("The GL recorded an error converting the mesh");
}

// --- The tables --------------------------------------------------------------------------------------

static void printPassTable(const PassFigures& quarter, const PassFigures& large, bool markdown) {
    const double triangles =
        double(large.read->mesh.triangleCount) / double(quarter.read->mesh.triangleCount);
    const double vertices = double(large.welded.vertexCount) / double(quarter.welded.vertexCount);
    printf(
        "Without the GL: %s (%u triangles, %u welded vertices) and %s (%u triangles, %u vertices): %.2fx the "
        "triangles, %.2fx the vertices\n",
        quarter.read->file->name, quarter.read->mesh.triangleCount, quarter.welded.vertexCount,
        large.read->file->name, large.read->mesh.triangleCount, large.welded.vertexCount, triangles,
        vertices);
    printf(
        "Triangles that add nothing (zero area, at the poles): %u to the normals, %u to the tangents "
        "(quarter: %u, %u)\n\n",
        large.normalsLeftOut, large.tangentsLeftOut, quarter.normalsLeftOut, quarter.tangentsLeftOut);
    if (markdown) {
        printf(
            "| what | quarter best ms | quarter median ms | full best ms | full median ms "
            "| full/quarter best | full/quarter median | ns/vertex (full, best) |\n");
        printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
    } else {
        printf("%-34s %12s %12s %12s %12s %12s %12s %12s\n", "what", "quarter best", "median", "full best",
               "median", "ratio best", "median", "ns/vertex");
    }
    for (int step = 0; step < STEP_COUNT; ++step) {
        const Times& q = quarter.steps[step];
        const Times& l = large.steps[step];
        const double perVertex = 1e9 * l.best() / double(large.welded.vertexCount);
        printf(markdown ? "| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.1f |\n"
                        : "%-34s %12.2f %12.2f %12.2f %12.2f %12.2f %12.2f %12.1f\n",
               STEP_NAMES[step], ms(q.best()), ms(q.median()), ms(l.best()), ms(l.median()),
               l.best() / q.best(), l.median() / q.median(), perVertex);
    }
}

static void printGlTable(const GlFigures& f, const ReadMesh& read, const PassFigures* large, bool markdown) {
    const Textures& t = f.textures;
    printf("\nexample_bumpmap's module on %s (%u triangles, %u vertices) in a %dx%d window\n",
           read.file->name, read.mesh.triangleCount, f.vertexCount, WINDOW_WIDTH, WINDOW_HEIGHT);
    printf("Renderer: %s; GL_VERSION %s; GL_VENDOR %s\n", f.names.renderer.c_str(), f.names.version.c_str(),
           f.names.vendor.c_str());
    printf("Textures: %s: %s (%dx%d, %d bytes a pixel) and %s (%dx%d, %d bytes a pixel)\n",
           t.shipped ? "the shipped ones" : "the benchmark's own, uncompressed", t.bumpPath.c_str(),
           t.bumpWidth, t.bumpHeight, t.bumpBytes, t.basePath.c_str(), t.baseWidth, t.baseHeight,
           t.baseBytes);
    printf("First meshLoad (not timed below): %.1f ms; each conversion loads the file afresh\n\n",
           ms(f.firstLoadSeconds));
    struct Row {
        const char* what;
        const Times* times;
    };
    const Row rows[] = {
        {"meshSetMode(id, 3): weld, frames, upload", &f.conversion},
        {"meshLoadTextures", &f.textureLoads},
        {"meshSetLightPosition", &f.lightChanges},
        {"frame right after a light change", &f.changedFrames},
        {"frame, light unchanged", &f.steadyFrames},
    };
    if (markdown) {
        printf("| what | runs | best ms | median ms |\n|---|---:|---:|---:|\n");
    } else {
        printf("%-42s %6s %10s %10s\n", "what", "runs", "best ms", "median ms");
    }
    for (const Row& row : rows) {
        printf(markdown ? "| %s | %zu | %.2f | %.2f |\n" : "%-42s %6zu %10.2f %10.2f\n", row.what,
               row.times->seconds.size(), ms(row.times->best()), ms(row.times->median()));
    }
    printf(
        "\nFrame after a light change less the frame with the light unchanged: %+.2f ms (best), %+.2f ms "
        "(medians); meshSetLightPosition takes %.1f %% of a frame (medians)\n",
        ms(f.changedFrames.best() - f.steadyFrames.best()),
        ms(f.changedFrames.median() - f.steadyFrames.median()),
        100 * f.lightChanges.median() / f.steadyFrames.median());
    if (large) {
        const double cpu = large->steps[WELD_MESH].best() + large->steps[WHOLE_FRAMES].best();
        printf("meshSetMode less weldMesh and buildTangentFrames above (best): %.1f ms of %.1f ms\n",
               ms(f.conversion.best() - cpu), ms(f.conversion.best()));
    }
}

// --- Main ------------------------------------------------------------------------------------------

int main(int argc, char** argv) {
    MeshBenchOptions options;
    int status = parseMeshBenchOptions(argc, argv, USAGE, &options);
    if (status >= 0) return status;

    BenchFile quarterFile, largeFile;
    benchSpheres(options.scale, &quarterFile, &largeFile);
    giveEveryRunFreshMemory();

    if (!makeTemporaryFolder(options.parent, "bump_bench")) {
        fprintf(stderr, "[ERROR] Cannot make a temporary folder in %s: %s\n", options.parent,
                strerror(errno));
        return 1;
    }
    printMachine("best and median", options.runs, options.scale);
    printf("Pass arrays allocated and faulted in before timing; each run's own working memory is fresh\n");

    // The quarter's file is deleted once read; the large one stays for the module's loads.
    ReadMesh quarter, large;
    writeAndReadMesh(quarterFile, "bump_bench", &quarter);
    removeTemporaryFile();
    writeAndReadMesh(largeFile, "bump_bench", &large);

    PassFigures quarterFigures, largeFigures;
    weldOnce(quarter, &quarterFigures);
    weldOnce(large, &largeFigures);
    PassArrays arrays = allocatePassArrays(largeFigures.welded.vertexCount);
    fprintf(stderr, "The passes on both spheres, %d runs ...\n", options.runs);
    for (int run = 0; run < options.runs; ++run) {
        const bool last = run == options.runs - 1;
        runPasses(&quarterFigures, arrays, last);
        runPasses(&largeFigures, arrays, last);
    }
    printPassTable(quarterFigures, largeFigures, options.markdown);
    fflush(stdout);

    if (options.withFrames) {
        // The passes' memory is given back first: the converted meshes need their own.
        freePassArrays(&arrays);
        freeWeldedArrays(&quarterFigures.welded);
        freeWeldedArrays(&largeFigures.welded);
        freeTriangleMesh(&quarter.mesh);
        GlFigures f;
        measureGl(temporaryPath(largeFile.name), options.runs, options.frames, &f);
        printGlTable(f, large, &largeFigures, options.markdown);
    }
    removeTemporaries();
    return 0;
}
