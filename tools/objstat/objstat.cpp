// objstat: loads OBJ files through a stage's reader, without a window, and prints what it made of them:
// the counts, the faces left out and the time of each phase; with --dump the arrays themselves. The
// stages that weld also weld the mesh, as their conversion to vertex arrays does (or, with --weld scan,
// by the weld's definition, to be compared), and the tangent stages then compute its tangent frames
// (and, for bumpmap, the light colours of the start light).
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bump/tangent_frames.h"
#include "bump/tga.h"
#include "core/file_bytes.h"
#include "core/obj_diagnosis.h"
#include "readers/obj_load.h"
#include "readers/obj_readers.h"
#include "render/weld.h"

// The most corners that --weld scan takes: the scan compares every corner with every welded vertex
// before it, a few seconds here and hours for a mesh of millions of corners.
static const uint64_t MAX_SCAN_CORNERS = 200000;

static const char* const USAGE =
    "usage: objstat --stage points|triangles|polygons|fan|tokens|modes|vbo|tangents|bumpmap [--dump]\n"
    "               [--weld grid|scan] FILE...\n"
    "       objstat FILE.tga...\n"
    "Reads each FILE with the reader of that stage (and welds it, for modes and later; computes its tangent\n"
    "frames, for tangents and bumpmap) and prints one \"name: value\" per line. A FILE whose name ends in\n"
    ".tga is read as example_bumpmap reads its textures, and its width, height, bits per pixel, image type\n"
    "and origin are printed, or why the program would refuse it; --stage is needed for OBJ files only.\n"
    "--weld picks the weld of the stages that weld: grid (the default) is the programs' weldCorners, scan\n"
    "the weld by its definition, weldCornersByScan, which gives the same result and takes files of at\n"
    "most 200000 corners.\n";

// The stages: each reads into a triangle mesh or a polygon mesh; the later ones weld the triangles,
// and the last two compute tangent frames, the last one light colours too.
enum Conversion { READ_ONLY, WELD, WELD_AND_FRAMES, WELD_FRAMES_AND_LIGHT };

struct Stage {
    const char* name;
    TriangleMeshPass trianglePass;
    PolygonMeshPass polygonPass;
    Conversion conversion;
};

static const Stage STAGES[] = {
    {"points", readPointsPass, nullptr, READ_ONLY},
    {"triangles", readTrianglesPass, nullptr, READ_ONLY},
    {"polygons", nullptr, readPolygonsPass, READ_ONLY},
    {"fan", readFanPass, nullptr, READ_ONLY},
    {"tokens", readTokensPass, nullptr, READ_ONLY},
    {"modes", readTokensPass, nullptr, WELD},
    {"vbo", readTokensPass, nullptr, WELD},
    {"tangents", readTokensPass, nullptr, WELD_AND_FRAMES},
    {"bumpmap", readTokensPass, nullptr, WELD_FRAMES_AND_LIGHT},
};

// The viewer's light at start, for the light colours.
static const float START_LIGHT[3] = {0.0f, 10.0f, 0.0f};

static double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

static void dumpFloats(const char* keyword, const float* values, uint32_t count, int width) {
    for (uint32_t i = 0; i < count; ++i) {
        printf("%s", keyword);
        for (int k = 0; k < width; ++k) printf(" %.9g", double(values[size_t(i) * width + k]));
        printf("\n");
    }
}

// One corner as "position/texcoord/normal", zero-based; an index the mesh has no array for is left empty.
static void dumpCorner(int position, const int* normal, const int* texcoord) {
    printf(" %d/", position);
    if (texcoord) printf("%d", *texcoord);
    printf("/");
    if (normal) printf("%d", *normal);
}

static void dumpVertices(const float* positions, uint32_t positionCount, const float* normals,
                         uint32_t normalCount, const float* texcoords, uint32_t texcoordCount) {
    dumpFloats("v", positions, positionCount, 3);
    dumpFloats("vn", normals, normalCount, 3);
    dumpFloats("vt", texcoords, texcoordCount, 2);
}

static void printCounts(uint32_t positions, uint32_t normals, uint32_t texcoords) {
    printf("positions: %u\nnormals: %u\ntexcoords: %u\n", positions, normals, texcoords);
}

static void reportTriangles(const TriangleMesh& mesh) {
    printCounts(mesh.positionCount, mesh.normalCount, mesh.texcoordCount);
    printf("triangles: %u\n", mesh.triangleCount);
}

static void dumpTriangles(const TriangleMesh& mesh) {
    dumpVertices(mesh.positions, mesh.positionCount, mesh.normals, mesh.normalCount, mesh.texcoords,
                 mesh.texcoordCount);
    for (uint32_t i = 0; i < mesh.triangleCount; ++i) {
        const Triangle& t = mesh.triangles[i];
        printf("t");
        for (int c = 0; c < 3; ++c) {
            dumpCorner(t.positionIndex[c], mesh.normals ? &t.normalIndex[c] : nullptr,
                       mesh.texcoords ? &t.texcoordIndex[c] : nullptr);
        }
        printf("\n");
    }
}

static void reportPolygons(const PolygonMesh& mesh) {
    printCounts(mesh.positionCount, mesh.normalCount, mesh.texcoordCount);
    uint64_t corners = 0;
    for (uint32_t i = 0; i < mesh.faceCount; ++i) corners += mesh.faces[i].cornerCount;
    printf("faces: %u\ncorners: %llu\n", mesh.faceCount, static_cast<unsigned long long>(corners));
}

static void dumpPolygons(const PolygonMesh& mesh) {
    dumpVertices(mesh.positions, mesh.positionCount, mesh.normals, mesh.normalCount, mesh.texcoords,
                 mesh.texcoordCount);
    for (uint32_t i = 0; i < mesh.faceCount; ++i) {
        const PolygonFace& face = mesh.faces[i];
        printf("f");
        for (uint32_t c = 0; c < face.cornerCount; ++c) {
            dumpCorner(face.positionIndex[c], face.normalIndex ? &face.normalIndex[c] : nullptr,
                       face.texcoordIndex ? &face.texcoordIndex[c] : nullptr);
        }
        printf("\n");
    }
}

// The welded mesh: its counts and the weld's time; with dump its arrays, then one "i a b c" line of
// welded vertex numbers per triangle.
static void reportWelded(const WeldedMesh& welded, double seconds, bool dump) {
    printf("welded vertices: %u\nindices: %u\nweld seconds: %.6f\n", welded.vertexCount, welded.indexCount,
           seconds);
    if (!dump) return;
    dumpVertices(welded.positions, welded.vertexCount, welded.normals,
                 welded.normals ? welded.vertexCount : 0, welded.texcoords,
                 welded.texcoords ? welded.vertexCount : 0);
    for (uint32_t i = 0; i + 2 < welded.indexCount; i += 3) {
        printf("i %u %u %u\n", welded.indices[i], welded.indices[i + 1], welded.indices[i + 2]);
    }
}

// Whether the count vectors of width floats at values are finite and of unit length within 1e-4 in
// their first three components.
static bool finiteUnitVectors(const float* values, uint32_t count, int width) {
    for (uint32_t i = 0; i < count; ++i) {
        const float* v = values + size_t(i) * width;
        const double length = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
        if (!(std::fabs(length - 1.0) <= 1e-4)) return false;
    }
    return true;
}

static bool finiteValues(const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

// The tangent frames of the welded mesh: the triangles the passes left out, whether every vector is
// sound, and the time; with dump the normals again, then one "t x y z w" and one "b x y z" line per
// vertex (and "c r g b" for the light colours).
static bool reportFrames(WeldedMesh* welded, bool withLight, bool dump, const char* path) {
    const double start = now();
    TangentFrames frames;
    if (const char* failure = buildTangentFrames(welded, withLight, &frames)) {
        fprintf(stderr, "[ERROR] Cannot compute the tangent frames of %s: %s\n", path, failure);
        return false;
    }
    if (withLight) {
        computeLightColors(welded->positions, welded->normals, frames.tangents, frames.binormals,
                           welded->vertexCount, START_LIGHT, frames.lightColors);
    }
    const double end = now();
    const uint32_t v = welded->vertexCount;
    bool sound = finiteUnitVectors(welded->normals, v, 3) && finiteUnitVectors(frames.tangents, v, 4) &&
                 finiteUnitVectors(frames.binormals, v, 3);
    for (uint32_t i = 0; i < v && sound; ++i) sound = std::fabs(frames.tangents[4 * size_t(i) + 3]) == 1.0f;
    printf("degenerate triangles: %u\ntriangles without a face normal: %u\n", frames.tangentsLeftOut,
           frames.normalsLeftOut);
    printf("frames finite and of unit length: %s\n", sound ? "yes" : "no");
    if (withLight)
        printf("light colours finite: %s\n", finiteValues(frames.lightColors, 3 * size_t(v)) ? "yes" : "no");
    printf("frame seconds: %.6f\n", end - start);
    if (dump) {
        dumpFloats("vn", welded->normals, v, 3);
        dumpFloats("t", frames.tangents, v, 4);
        dumpFloats("b", frames.binormals, v, 3);
        if (withLight) dumpFloats("c", frames.lightColors, v, 3);
    }
    freeTangentFrames(&frames);
    return true;
}

// What became of one file; the worst of all files is objstat's exit status.
enum Outcome { INSPECTED = 0, NOT_READ = 1, REFUSED = 2 };

// Whether the path names a TGA file: its name ends in ".tga", in any case.
static bool isTgaName(const char* path) {
    const size_t length = strlen(path);
    if (length < 4) return false;
    const char* end = path + length - 4;
    return end[0] == '.' && tolower(end[1]) == 't' && tolower(end[2]) == 'g' && tolower(end[3]) == 'a';
}

// The corner of the picture that a TGA file stores first, from its image descriptor's bits 4 and 5.
static const char* originOf(const TgaHeader& header) {
    static const char* const ORIGINS[4] = {"bottom left", "bottom right", "top left", "top right"};
    return ORIGINS[(header.imageDescriptor >> 4) & 3];
}

// Reads a TGA file as example_bumpmap reads a texture, saying what it says when it cannot (on standard
// output, as the program does), and prints the header's fields.
static Outcome inspectTga(const char* path) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0, bytesPerPixel = 0;
    char cannotOpen[256];
    if (!readTgaFile(path, &pixels, &width, &height, &bytesPerPixel, cannotOpen, sizeof cannotOpen)) {
        if (cannotOpen[0]) reportTgaCannotOpen(path, cannotOpen);
        return NOT_READ;
    }
    free(pixels);
    // Read again for the header's own fields: the file has just been read whole and decoded.
    FileBytes bytes;
    char reason[128];
    TgaHeader header;
    if (readFileBytes(path, &bytes, reason, sizeof reason) != FILE_READ_OK ||
        !readTgaHeader(reinterpret_cast<const unsigned char*>(bytes.data), bytes.size, &header)) {
        freeFileBytes(&bytes);
        printf("[ERROR] The file %s cannot be read: it changed while it was read\n", path);
        return NOT_READ;
    }
    freeFileBytes(&bytes);
    printf("file: %s\nwidth: %u\nheight: %u\nbits per pixel: %u\nimage type: %u\norigin: %s\n", path,
           unsigned(header.width), unsigned(header.height), unsigned(header.pixelDepth),
           unsigned(header.imageType), originOf(header));
    return INSPECTED;
}

// Loads one file and prints its report, welding with weld.
static Outcome inspect(const char* path, const Stage& stage, bool dump, WeldFunction weld) {
    double start = now();
    FileBytes bytes;
    if (!readObjFileBytes(path, &bytes)) return NOT_READ;
    double readEnd = now();
    // Said as the programs say it, after the passes; asked before they change the bytes.
    const bool objContent = hasObjLine(bytes.data, bytes.size);
    ObjCounts counts;
    ObjReadReport report;
    bool ok = countObjLines(bytes.data, bytes.size, &counts, &report);
    double countEnd = now();
    TriangleMesh triangles;
    PolygonMesh polygons;
    if (ok && stage.trianglePass)
        ok = stage.trianglePass(bytes.data, bytes.size, counts, &triangles, &report);
    if (ok && stage.polygonPass) ok = stage.polygonPass(bytes.data, bytes.size, counts, &polygons, &report);
    double fillEnd = now();
    if (ok && fileBytesShortened(bytes)) {
        freeTriangleMesh(&triangles);
        freePolygonMesh(&polygons);
        ok = false;
        report.failure = FILE_SHORTENED;
    }
    if (!reportReading(path, ok, objContent, report)) {
        freeFileBytes(&bytes);
        return NOT_READ;
    }

    printf("file: %s\nstage: %s\nbytes: %zu\nface lines: %u\n", path, stage.name, bytes.size,
           counts.faceCount);
    if (stage.trianglePass) reportTriangles(triangles);
    if (stage.polygonPass) reportPolygons(polygons);
    printf("skipped faces: %u\n", report.skippedFaces);
    printf("read seconds: %.6f\ncount seconds: %.6f\nfill seconds: %.6f\n", readEnd - start,
           countEnd - readEnd, fillEnd - countEnd);
    if (dump && stage.trianglePass && stage.conversion == READ_ONLY) dumpTriangles(triangles);
    if (dump && stage.polygonPass) dumpPolygons(polygons);
    Outcome outcome = INSPECTED;
    const uint64_t corners = 3 * uint64_t(triangles.triangleCount);
    if (stage.conversion != READ_ONLY && weld == weldCornersByScan && corners > MAX_SCAN_CORNERS) {
        fprintf(stderr,
                "[ERROR] Not welding %s by scan: its %llu corners are more than the %llu the scan takes; "
                "--weld grid welds it\n",
                path, static_cast<unsigned long long>(corners),
                static_cast<unsigned long long>(MAX_SCAN_CORNERS));
        outcome = REFUSED;
    } else if (stage.conversion != READ_ONLY) {
        double weldStart = now();
        WeldedMesh welded;
        const char* failure = weldMesh(&triangles, &welded, weld);
        double weldEnd = now();
        if (failure) {
            fprintf(stderr, "[ERROR] Cannot weld %s: %s\n", path, failure);
            outcome = NOT_READ;
        } else {
            reportWelded(welded, weldEnd - weldStart, dump);
            if (stage.conversion != WELD &&
                !reportFrames(&welded, stage.conversion == WELD_FRAMES_AND_LIGHT, dump, path))
                outcome = NOT_READ;
        }
        freeWeldedArrays(&welded);
    }
    freeTriangleMesh(&triangles);
    freePolygonMesh(&polygons);
    freeFileBytes(&bytes);
    return outcome;
}

int main(int argc, char** argv) {
    const Stage* stage = nullptr;
    bool dump = false;
    WeldFunction weld = weldCorners;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        if (strcmp(argv[first], "--dump") == 0) {
            dump = true;
        } else if (strcmp(argv[first], "--weld") == 0 && first + 1 < argc) {
            ++first;
            if (strcmp(argv[first], "grid") == 0) {
                weld = weldCorners;
            } else if (strcmp(argv[first], "scan") == 0) {
                weld = weldCornersByScan;
            } else {
                fprintf(stderr, "[ERROR] Unknown weld \"%s\"\n%s", argv[first], USAGE);
                return 2;
            }
        } else if (strcmp(argv[first], "--stage") == 0 && first + 1 < argc) {
            ++first;
            for (const Stage& s : STAGES) {
                if (strcmp(s.name, argv[first]) == 0) stage = &s;
            }
            if (!stage) {
                fprintf(stderr, "[ERROR] Unknown stage \"%s\"\n%s", argv[first], USAGE);
                return 2;
            }
        } else {
            fprintf(stderr, "%s", USAGE);
            return argv[first][1] == 'h' || strcmp(argv[first], "--help") == 0 ? 0 : 2;
        }
    }
    bool objFiles = false;
    for (int i = first; i < argc; ++i) objFiles = objFiles || !isTgaName(argv[i]);
    if ((objFiles && !stage) || first == argc) {
        fprintf(stderr, "%s", USAGE);
        return 2;
    }
    Outcome worst = INSPECTED;
    for (int i = first; i < argc; ++i) {
        if (i > first) printf("\n");
        const Outcome outcome =
            isTgaName(argv[i]) ? inspectTga(argv[i]) : inspect(argv[i], *stage, dump, weld);
        if (outcome > worst) worst = outcome;
    }
    return worst;
}
