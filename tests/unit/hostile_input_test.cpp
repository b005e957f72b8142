// Hostile input files in one table: OBJ meshes and TGA images written here byte by byte, read from
// real files through loadObjFile and readTga, and what each reader must make of them: nothing, with
// its exact "[ERROR]" line, or what of the file is sound. Every OBJ file read into triangles goes on
// through weldMesh, buildTangentFrames and the light colours, whose every value must be sound.
//
// The heap a reading holds at its peak stays within K x (file size) + C, and so does what the
// conversion of its mesh (weld, frames, light colours) holds beyond that mesh; the heap counted is the
// bytes asked of malloc and not yet freed (peakHeapOf), not the allocator's overhead. K is what the
// densest bytes can describe, times the slack of the growing arrays:
// - OBJ reading, K = 67. A fan corner "1 " (2 bytes) becomes a triangle of 9 ints (36 bytes): 18 a
//   byte. The triangle array grows by doubling, so while realloc copies it the old array and one of
//   twice its size are held: 3 x 18 = 54. The face's scratch list of corners (3 ints a corner, 6 a
//   byte) has up to twice the room it needs: 12. The file's bytes: 1. Other lines describe less: a
//   face line "f \n" (3 bytes) has a triangle slot of 36 bytes (12 a byte) or a polygon record of 32
//   and three arrays of one int (15 a byte), a vertex line "v \n" 12 bytes (4 a byte).
// - TGA reading, K = 258. A run-length packet of 2 bytes (the packet's header and an 8-bit index)
//   gives 128 pixels of a 32-bit colour map's entries: 512 bytes, 256 a byte. The file is read into a
//   buffer that doubles, up to twice its size: 2.
// - Conversion, K = 318. A corner "1 " makes a triangle of 3 corners that may each become a vertex of
//   its own (one that is not finite matches nothing), 1.5 a byte. The welded arrays are allocated for
//   one vertex a corner: a position, a normal, a texcoord and an index, 36 bytes. The weld's tables
//   hold 8 + 4 + 32 bytes an entry, at most 8/3 entries a vertex once they have doubled and 4 while
//   they double: 176. So 1.5 x (36 + 176) = 318. The frames then hold less: 100 bytes a corner at
//   most, the weld's tables given back.
// C = 128 KiB, for what a reading holds whatever the file's size: the 64 KiB buffer a file is read
// into first, the weld's tables of 1024 entries, stdio's buffer for a message. Arrays of 4 MiB and
// more are rounded up to whole 2 MiB pages (allocateArray), by less than half their size: the table's
// arrays stay below that or fall on whole pages, and a larger file may take K half as large again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bump/tangent_frames.h"
#include "readers/obj_load.h"
#include "readers/obj_readers.h"
#include "render/weld.h"
#include "support/frame_checks.h"
#include "support/heap_meter.h"
#include "support/sanitizer.h"
#include "support/test_files.h"
#include "support/tga_files.h"

namespace {

// --- OBJ files -----------------------------------------------------------------------------------

// Four positions, three texcoords and a normal, against which every corner form is read.
const std::string FULL = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\n";
// The same positions alone.
const std::string QUAD = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
// A face that every face reader reads on FULL.
const std::string GOOD = "f 1/1/1 2/2/1 3/3/1\n";
// Where the light colours are computed for.
const float LIGHT[3] = {0.3f, 0.4f, 5.0f};

// What a face reader made of a file: its triangles (the polygon reader: its faces) and the face lines
// it left out.
struct Faces {
    uint32_t count, skipped;
};

// What the four face readers made of a file. The point reader reads the positions and no face.
struct Outcome {
    Faces triangles, polygons, fan, tokens;
    uint32_t polygonCorners;  // the corners of all the polygon reader's faces
};

const Outcome NO_FACE = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, 0};
// GOOD read, and a face line after it left out, by every reader.
const Outcome ONE_LEFT_OUT = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, 3};
const Outcome ONE_TRIANGLE = {{1, 0}, {1, 0}, {1, 0}, {1, 0}, 3};
// One triangle of a mesh of positions only, which the triangle reader leaves out.
const Outcome ONE_OF_POSITIONS = {{0, 1}, {1, 0}, {1, 0}, {1, 0}, 3};

// A file and what each reader must make of it.
struct ObjCase {
    std::string name;
    std::string bytes;
    uint32_t positions;
    Outcome faces;
    std::vector<float> values = {};  // the first coordinates of the positions
    bool directory = false;          // the path names a folder, which every reader refuses
    bool noObjContent = false;       // not one line of OBJ, which loading says
};

std::string repeat(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

std::vector<ObjCase> objCases() {
    using namespace std::string_literals;  // "..."s keeps the NULs inside
    const std::string nonNumbers =
        "v nan 0 0\nv 0 inf 0\nv 1e39 -1e39 0\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
        "vt nan 0\nvt 0 1e39\nvt 0 0\nvt 1 0\nvt 0 1\nvn nan inf 1e39\nvn 0 0 1\n"
        "f 1/1/1 5/4/2 6/5/2\nf 4/3/2 2/4/2 6/5/2\nf 4/3/2 5/4/2 3/5/2\nf 4/2/2 5/4/2 6/5/2\n"
        "f 4/3/1 5/4/2 6/5/2\nf 4/3/2 5/4/2 6/5/2\n";
    const std::string longNumbers =
        "v 0." + std::string(100000 - 10, '0') + "1 2 3\nv " + std::string(100000 - 6, '9') + " 2 3\n";
    // Face lines that every reader leaves out, each after GOOD on FULL.
    const char* const leftOut[][2] = {
        {"index 0", "f 0/1/1 2/2/1 3/3/1"},
        {"a negative index before the first position", "f 1/1/1 -5/2/1 3/3/1"},
        {"a negative texcoord index before the first", "f 1/-4/1 2/2/1 3/3/1"},
        {"INT_MIN", "f -2147483648/1/1 2/2/1 3/3/1"},
        {"INT_MIN as a normal index", "f 1/1/-2147483648 2/2/1 3/3/1"},
        {"INT_MAX", "f 1/1/1 2147483647/2/1 3/3/1"},
        {"beyond int", "f 1/1/1 2/2/1 99999999999/3/1"},
        {"a position beyond the count", "f 1/1/1 2/2/1 5/3/1"},
        {"a texcoord beyond the count", "f 1/4/1 2/2/1 3/3/1"},
        {"a normal beyond the count", "f 1/1/2 2/2/1 3/3/1"},
        {"the token /", "f / 2/2/1 3/3/1"},
        {"the token //", "f 1/1/1 // 3/3/1"},
        {"the token /1/1", "f 1/1/1 2/2/1 /1/1"},
        {"the token abc", "f abc 2/2/1 3/3/1"},
        {"the token -", "f 1/1/1 - 3/3/1"},
        {"f ////////", "f ////////"},
        // It names normal 4 (read as p/t/n: normal 3), which is not there.
        {"the token 1/2/3/4", "f 1/2/3/4 2/2/1 3/3/1"},
    };
    std::vector<ObjCase> cases = {
        {"an empty file", "", 0, NO_FACE, {}, false, true},
        {"a folder", "", 0, NO_FACE, {}, true},
        {"negative indices counting back", FULL + "f -4/-3/-1 -3/-2/-1 -2/-1/-1\n", 4, ONE_TRIANGLE},
        // Positive indices name the lines of the whole file; a negative one needs lines before it.
        {"faces before any vertex line", GOOD + "f -1/-1/-1 -2/-2/-1 -3/-3/-1\n" + FULL, 4, ONE_LEFT_OUT},
        {"faces and no vertex line", "f 1 2 3\nf -1 -2 -3\n", 0, {{0, 2}, {0, 2}, {0, 2}, {0, 2}, 0}},
        // A position-only mesh reads the position of "1/2/3/4" and never looks at the rest.
        {"the token 1/2/3/4 without texcoords or normals",
         QUAD + "f 1 2 3\nf 1/2/3/4 2 3\n",
         4,
         {{0, 2}, {2, 0}, {2, 0}, {2, 0}, 6}},
        // The triangle reader wants a blank after a corner's third number; the others read on.
        {"the token 1/1/1/1",
         FULL + GOOD + "f 1/1/1/1 2/2/1 3/3/1\n",
         4,
         {{1, 1}, {2, 0}, {2, 0}, {2, 0}, 6}},
        {"100,000 characters: zeros before an index",
         FULL + "f 1/1/1 2/2/1 " + std::string(100000 - 19, '0') + "3/3/1\n", 4, ONE_TRIANGLE},
        {"100,000 characters: an index of 99,981 digits",
         FULL + GOOD + "f 1/1/1 2/2/1 " + std::string(100000 - 19, '9') + "/3/1\n", 4, ONE_LEFT_OUT},
        {"100,000 characters: blanks", FULL + "f" + std::string(100000 - 17, ' ') + "1/1/1 2/2/1 3/3/1\n", 4,
         ONE_TRIANGLE},
        {"100,000 characters: slashes", FULL + GOOD + "f " + std::string(100000 - 2, '/') + "\n", 4,
         ONE_LEFT_OUT},
        {"100,000 characters: coordinates of 99,990 digits",
         QUAD + longNumbers,
         6,
         NO_FACE,
         {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 2, 3, INFINITY, 2, 3}},
        // The densest faces: a triangle for every two bytes, some of zero area.
        {"a polygon of 100,000 corners",
         QUAD + "f" + repeat(" 1 2 3 4", 25000) + "\n",
         4,
         {{0, 1}, {1, 0}, {99998, 0}, {99998, 0}, 100000}},
        // Every corner a vertex of its own, since the one position is no number.
        {"a polygon of 100,000 corners on a position that is no number",
         "v nan 0 0\nvt 0 0\nvn 0 0 1\nf" + repeat(" 1", 100000) + "\n",
         1,
         {{0, 1}, {0, 1}, {0, 1}, {99998, 0}, 0},
         {NAN, 0, 0}},
        // The densest polygon records: a face and an index array of each kind for every three bytes.
        {"50,000 face lines of no corner",
         FULL + repeat("f \n", 50000),
         4,
         {{0, 50000}, {0, 50000}, {0, 50000}, {0, 50000}, 0}},
        {"50,000 bare f lines",
         FULL + repeat("f\n", 50000),
         4,
         {{0, 50000}, {0, 50000}, {0, 50000}, {0, 50000}, 0}},
        {"50,000 vertex lines of no number", repeat("v \n", 50000), 50000, NO_FACE, {0, 0, 0, 0, 0, 0}},
        {"no line end at the end", QUAD + "f 1 2 3", 4, ONE_OF_POSITIONS},
        {"a vertex line at the end without a line end",
         "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0",
         3,
         ONE_OF_POSITIONS,
         {0, 0, 0, 1, 0, 0, 0, 1, 0}},
        {"a backslash at the end", QUAD + "f 1 2 3 \\", 4, ONE_OF_POSITIONS},
        // The start of a keyword as the last bytes, no line end after them.
        {"a blank at the end", QUAD + "f 1 2 3\n ", 4, ONE_OF_POSITIONS},
        {"a tab at the end", QUAD + "f 1 2 3\n\t", 4, ONE_OF_POSITIONS},
        {"f at the end", QUAD + "f 1 2 3\nf", 4, {{0, 2}, {1, 1}, {1, 1}, {1, 1}, 3}},
        {"v at the end", QUAD + "f 1 2 3\n  v", 4, ONE_OF_POSITIONS},
        {"vn at the end", QUAD + "f 1 2 3\nvn", 4, ONE_OF_POSITIONS},
        // A file of 64 KiB or more is read into a buffer of its size and the zero, and little more.
        {"a blank at the end of 64 KiB", QUAD + "f 1 2 3\n" + repeat("# a comment\n", 6000) + " ", 4,
         ONE_OF_POSITIONS},
        {"carriage returns alone end no line", "v 1 2 3\rv 4 5 6\rf 1 1 1\r", 1, NO_FACE, {1, 2, 3}},
        // A NUL ends what the parsers see of its line: a face of three corners, one of two (which every
        // reader leaves out), a line that starts with one is no face, "v\0" no vertex line.
        {"NUL bytes inside lines",
         QUAD + "v 5\0 6 7\nf 1 2 3\0 4\nf 1 2\0 3\n\0f 1 2 3\nv\0 1 2 3\n"s,
         5,
         {{0, 2}, {1, 1}, {1, 1}, {1, 1}, 3},
         {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 5, 0, 0}},
        // Missing components are 0, even a whole normal, which then has no length.
        {"vertex lines with no numbers",
         "v\nv \nv x y z\nvn \nvt abc\nv 1 0 0\nv 0 1\nf 1/1/1 3/1/1 4/1/1\nf 1/1/1 2/1/1 3/1/1\n",
         4,
         {{2, 0}, {2, 0}, {2, 0}, {2, 0}, 6},
         {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}},
        // Coordinates that are no number, infinite, or beyond the floats (which reads as infinite), in
        // positions, texcoords and normals, and a sound triangle beside them.
        {"nan, inf and 1e39 coordinates",
         nonNumbers,
         6,
         {{6, 0}, {6, 0}, {6, 0}, {6, 0}, 18},
         {NAN, 0, 0, 0, INFINITY, 0, INFINITY, -INFINITY, 0}},
        // A triangle of floats whose s and t directions are floats, but whose sums over four copies of
        // it at each vertex are not.
        {"tangent sums beyond the floats",
         "v 1e38 0 0\nv 0 1e38 0\nv -1e38 -1e38 0\nvt 0 0\nvt 1 0\nvt 0 1\n" + repeat("f 1/1 2/2 3/3\n", 4),
         3,
         {{0, 4}, {4, 0}, {4, 0}, {4, 0}, 12},
         {1e38f, 0, 0, 0, 1e38f, 0}},
        // A vertex at the light, which has no direction to it.
        {"a vertex at the light",
         "v 0.3 0.4 5\nv 1 0 5\nv 0 1 5\nf 1 2 3\n",
         3,
         ONE_OF_POSITIONS,
         {LIGHT[0], LIGHT[1], LIGHT[2]}},
        // Coordinates near the end of the float range, whose differences and products are no floats.
        {"other spellings, and the end of the float range",
         "v -nan INF -infinity\nv 1e-50 -0 0x1p3\nv 3e38 -3e38 3e38\nv -3e38 3e38 1\nf 1 2 3\nf 2 3 4\n",
         4,
         {{0, 2}, {2, 0}, {2, 0}, {2, 0}, 6},
         {NAN, INFINITY, -INFINITY, 0, 0, 8, 3e38f, -3e38f, 3e38f}},
    };
    for (const auto& face : leftOut)
        cases.push_back({face[0], FULL + GOOD + face[1] + "\n", 4, ONE_LEFT_OUT});
    return cases;
}

// What loadObjFile says of a file it loaded: that it holds no OBJ, and that it left faces out, in one
// line that gives the count and then the reasons (which the readers' own tests spell out).
void expectSaid(const std::string& said, const std::string& path, uint32_t skipped, bool noObjContent) {
    std::string rest = said;
    if (noObjContent) {
        const std::string noObj =
            "[ERROR] " + path + ": no OBJ content (no vertex, face, comment or other OBJ line)\n";
        ASSERT_EQ(rest.substr(0, noObj.size()), noObj) << said;
        rest = rest.substr(noObj.size());
    }
    if (!skipped) {
        EXPECT_EQ(rest, "");
        return;
    }
    const std::string leftOut =
        "[ERROR] " + path + ": left out " + std::to_string(skipped) + (skipped == 1 ? " face " : " faces");
    EXPECT_EQ(rest.substr(0, leftOut.size()), leftOut) << said;
    EXPECT_EQ(rest.find('\n'), rest.size() - 1) << said;
}

// The heap peaks of one file: its size, and the peak of each reading and each conversion.
struct Peaks {
    std::string name;
    size_t size = 0;
    std::vector<std::pair<std::string, size_t>> reading, conversion;
};

// Writes the file of each case into a fresh folder (makes a folder of its name for a folder case) and
// has read(case, path, &peaks) check what the readers make of it; returns the heap peaks.
template <typename Case, typename Read>
std::vector<Peaks> readEveryCase(const std::vector<Case>& cases, const char* extension, Read read) {
    const std::string folder = makeTemporaryFolder();
    std::vector<Peaks> peaks(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/case" + std::to_string(i) + extension;
        if (c.directory) {
            EXPECT_TRUE(std::filesystem::create_directory(path)) << path;
        } else {
            writeFile(path, std::string(c.bytes.begin(), c.bytes.end()));
        }
        peaks[i].name = c.name;
        peaks[i].size = c.bytes.size();
        read(c, path, &peaks[i]);
    }
    return peaks;
}

// A mesh that loadObjFile read from a file, what it said on standard error, and the heap its reading
// held at the peak. Freed at the end of the test.
template <typename Mesh>
struct Loaded {
    Mesh mesh;
    bool loaded = false;
    std::string said;
    size_t heapPeak = 0;

    template <typename Pass>
    Loaded(const std::string& path, Pass pass) {
        said = standardErrorOf(path + ".said", [&] {
            heapPeak = peakHeapOf([&] { loaded = loadObjFile(path.c_str(), pass, &mesh); });
        });
    }
    ~Loaded() { freeMesh(&mesh); }
};

bool sameFloat(float a, float b) { return std::isnan(a) ? std::isnan(b) : a == b; }

// What every reader must have made of the file of case c, but its faces.
template <typename Mesh>
void expectVertices(const ObjCase& c, const std::string& path, const Loaded<Mesh>& read, uint32_t skipped) {
    if (c.directory) {
        EXPECT_FALSE(read.loaded);
        EXPECT_EQ(read.said, "[ERROR] Cannot read " + path + ": Is a directory\n");
        EXPECT_EQ(read.mesh.positions, nullptr);
        return;
    }
    EXPECT_TRUE(read.loaded);
    expectSaid(read.said, path, skipped, c.noObjContent);
    ASSERT_EQ(read.mesh.positionCount, c.positions);
    ASSERT_LE(c.values.size(), 3 * size_t(c.positions));
    for (size_t i = 0; i < c.values.size(); ++i) {
        EXPECT_TRUE(sameFloat(read.mesh.positions[i], c.values[i]))
            << "coordinate " << i << " is " << read.mesh.positions[i] << ", not " << c.values[i];
    }
}

// Whether index names one of count entries of an array; an array the mesh lacks is never looked at.
bool names(int index, uint32_t count) { return count == 0 || (index >= 0 && uint32_t(index) < count); }

void expectIndicesInRange(const TriangleMesh& mesh) {
    for (uint32_t k = 0; k < mesh.triangleCount; ++k) {
        const Triangle& t = mesh.triangles[k];
        for (int c = 0; c < 3; ++c) {
            ASSERT_TRUE(mesh.positionCount && names(t.positionIndex[c], mesh.positionCount) &&
                        names(t.normalIndex[c], mesh.normalCount) &&
                        names(t.texcoordIndex[c], mesh.texcoordCount))
                << "triangle " << k << " corner " << c;
        }
    }
}

void expectIndicesInRange(const PolygonMesh& mesh) {
    for (uint32_t k = 0; k < mesh.faceCount; ++k) {
        const PolygonFace& face = mesh.faces[k];
        for (uint32_t c = 0; c < face.cornerCount; ++c) {
            ASSERT_TRUE(mesh.positionCount && names(face.positionIndex[c], mesh.positionCount) &&
                        (!face.normalIndex || names(face.normalIndex[c], mesh.normalCount)) &&
                        (!face.texcoordIndex || names(face.texcoordIndex[c], mesh.texcoordCount)))
                << "face " << k << " corner " << c;
        }
    }
}

// Every index names a welded vertex, and every frame and light colour is sound.
void expectSoundWeldedFrames(const WeldedMesh& welded, const TangentFrames& frames, uint32_t triangles) {
    const uint32_t v = welded.vertexCount;
    EXPECT_EQ(welded.indexCount, 3 * triangles);
    EXPECT_LE(v, welded.indexCount);
    for (uint32_t i = 0; i < welded.indexCount; ++i) ASSERT_LT(welded.indices[i], v) << "index " << i;
    expectSoundFrames(welded.normals, frames.tangents, frames.binormals, v);
    for (size_t i = 0; i < 3 * size_t(v); ++i) {
        const float colour = frames.lightColors[i];
        ASSERT_TRUE(std::isfinite(colour) && colour >= -1e-5f && colour <= 1 + 1e-5f)
            << "light colour " << i << " is " << colour;
    }
}

// The conversion of the bump-mapped stage: mesh welded (which frees it), framed, given its light
// colours. Every step must succeed and every value it stores be sound. Returns the heap it held at the
// peak beyond the mesh.
size_t expectSoundConversion(TriangleMesh* mesh) {
    const uint32_t triangles = mesh->triangleCount;
    WeldedMesh welded;
    TangentFrames frames;
    const char* weldFailure = nullptr;
    const char* framesFailure = nullptr;
    const size_t heapPeak = peakHeapOf([&] {
        weldFailure = weldMesh(mesh, &welded);
        if (!weldFailure) framesFailure = buildTangentFrames(&welded, true, &frames);
        if (!weldFailure && !framesFailure) {
            computeLightColors(welded.positions, welded.normals, frames.tangents, frames.binormals,
                               welded.vertexCount, LIGHT, frames.lightColors);
        }
    });
    EXPECT_EQ(weldFailure, nullptr) << weldFailure;
    EXPECT_EQ(framesFailure, nullptr) << framesFailure;
    if (!weldFailure && !framesFailure) expectSoundWeldedFrames(welded, frames, triangles);
    freeWeldedArrays(&welded);
    freeTangentFrames(&frames);
    freeTriangleMesh(mesh);
    return heapPeak;
}

// The readers into triangles, each with its column of the table (none for the point reader).
struct TriangleReader {
    const char* name;
    TriangleMeshPass pass;
    Faces Outcome::*expected;
};
const TriangleReader TRIANGLE_READERS[] = {
    {"points", readPointsPass, nullptr},
    {"triangles", readTrianglesPass, &Outcome::triangles},
    {"fan", readFanPass, &Outcome::fan},
    {"tokens", readTokensPass, &Outcome::tokens},
};

uint32_t facesOf(const TriangleMesh& mesh) { return mesh.triangleCount; }
uint32_t facesOf(const PolygonMesh& mesh) { return mesh.faceCount; }

// What one reader must have made of the file of case c.
template <typename Mesh>
void expectFaces(const ObjCase& c, const std::string& path, const Loaded<Mesh>& read, Faces expected) {
    expectVertices(c, path, read, expected.skipped);
    EXPECT_EQ(facesOf(read.mesh), expected.count);
    expectIndicesInRange(read.mesh);
}

// The bytes of c read by readObjMemory, which reads a copy of exactly their size and the zero after
// them, so that the sanitizer sees a read past their end that the larger buffer of a file hides: the
// same counts as from the file.
template <typename Mesh, typename Pass>
void expectTheSameFromMemory(const ObjCase& c, Pass pass, Faces expected) {
    if (c.directory) return;
    SCOPED_TRACE("from memory");
    Mesh mesh;
    ObjReadReport report;
    EXPECT_TRUE(readObjMemory(c.bytes.data(), c.bytes.size(), pass, &mesh, &report));
    EXPECT_EQ(mesh.positionCount, c.positions);
    EXPECT_EQ(facesOf(mesh), expected.count);
    EXPECT_EQ(report.skippedFaces, expected.skipped);
    // Every face left out has its reason.
    uint32_t byReason = 0;
    for (int fault = FACE_KEPT + 1; fault < FACE_FAULTS; ++fault) byReason += report.skippedFor[fault];
    EXPECT_EQ(byReason, expected.skipped);
    freeMesh(&mesh);
}

// Reads every case's file with every reader, checks what it made of it, converts every triangle mesh,
// and returns the heap peaks.
std::vector<Peaks> readEveryObjCase() {
    return readEveryCase(objCases(), ".obj", [](const ObjCase& c, const std::string& path, Peaks* p) {
        for (const TriangleReader& reader : TRIANGLE_READERS) {
            SCOPED_TRACE(reader.name);
            const Faces expected = reader.expected ? c.faces.*reader.expected : Faces{0, 0};
            Loaded<TriangleMesh> read(path, reader.pass);
            expectFaces(c, path, read, expected);
            expectTheSameFromMemory<TriangleMesh>(c, reader.pass, expected);
            p->reading.emplace_back(reader.name, read.heapPeak);
            if (read.loaded) p->conversion.emplace_back(reader.name, expectSoundConversion(&read.mesh));
        }
        SCOPED_TRACE("polygons");
        Loaded<PolygonMesh> read(path, readPolygonsPass);
        expectFaces(c, path, read, c.faces.polygons);
        expectTheSameFromMemory<PolygonMesh>(c, readPolygonsPass, c.faces.polygons);
        uint32_t corners = 0;
        for (uint32_t k = 0; k < read.mesh.faceCount; ++k) corners += read.mesh.faces[k].cornerCount;
        EXPECT_EQ(corners, c.faces.polygonCorners);
        p->reading.emplace_back("polygons", read.heapPeak);
    });
}

// --- TGA files ----------------------------------------------------------------------------------

// A picture as readTga hands it out, its first bytes only.
struct Picture {
    int width, height, bytesPerPixel;
    Bytes firstPixels;
};

// A file and what readTga must make of it: nothing, saying "[ERROR] The file <path>" and then
// refusal, or with refusal empty, picture.
struct TgaCase {
    std::string name;
    Bytes bytes;
    std::string refusal;
    Picture picture = {};
    bool directory = false;  // the path names a folder
};

std::vector<TgaCase> tgaCases() {
    const Bytes map2 = {1, 2, 3, 4, 5, 6};
    const Bytes picture = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    TgaFile withId;  // cut inside its ID
    withId.id = {1, 2, 3, 4, 5};
    // A true-colour file whose map, skipped, would be 65535 entries of 32 bytes.
    TgaFile hugeMap;
    hugeMap.colorMapType = 1;
    hugeMap.colorMapLength = 65535;
    hugeMap.colorMapEntrySize = 255;
    hugeMap.data = picture;
    // The densest picture: 8,192 packets of two bytes, each 128 pixels of a 32-bit entry.
    Bytes runs;
    for (int i = 0; i < 8192; ++i) runs.insert(runs.end(), {255, 0});
    const std::string header = " is too short for a TGA header\n";
    const std::string map = " ends inside its color map\n";
    const std::string huge = " is too short for its 65535 x 65535 pixels\n";
    const std::string runPastTheImage = " has a run-length packet that runs past the end of the image\n";
    const std::string rawPastTheImage = " has a raw packet that runs past the end of the image\n";
    const std::string pastTheFile = " ends before its last pixel\n";
    const std::string beyond2 = " has a color map index beyond its 2 color map entries\n";
    const std::string beyond0 = " has a color map index beyond its 0 color map entries\n";
    const std::string midRow = " is too short for its 2 x 2 pixels\n";
    std::vector<TgaCase> cases = {
        {"a folder", {}, " cannot be read: Is a directory\n", {}, true},
        {"an empty file", {}, header},
        {"a header cut short", cut(trueColourFile(2, 24, 2, 2, {}), 17), header},
        {"an image ID cut short", cut(bytesOf(withId), 18 + 3), " ends inside its image ID\n"},
        {"a colour map cut short", cut(mappedFile(1, 24, 2, map2, 1, 1, {0}), 18 + 5), map},
        {"a skipped map of 65535 entries of 255 bits", bytesOf(hugeMap), map},
        {"65535 x 65535 uncompressed", trueColourFile(2, 24, 65535, 65535, picture), huge},
        {"65535 x 65535 run-length", trueColourFile(10, 32, 65535, 65535, {255, 1, 2, 3, 4}), huge},
        {"65535 x 65535 colour-mapped", mappedFile(1, 24, 2, map2, 65535, 65535, {0, 1}), huge},
        {"65535 x 65535 run-length colour-mapped", mappedFile(9, 32, 2, Bytes(8, 0), 65535, 65535, {255, 1}),
         huge},
        {"a run past the image end", trueColourFile(10, 8, 2, 1, {130, 5}), runPastTheImage},
        {"a raw packet past the image end", trueColourFile(10, 8, 2, 1, {2, 5, 6, 7}), rawPastTheImage},
        {"a run past the file end", trueColourFile(10, 24, 4, 1, {0, 1, 2, 3, 129, 4}), pastTheFile},
        {"a raw packet past the file end", trueColourFile(10, 8, 3, 1, {2, 1}), pastTheFile},
        {"a packet's header past the file end", trueColourFile(10, 8, 3, 1, {0, 1, 0, 2}), pastTheFile},
        {"an index beyond the map", mappedFile(1, 24, 2, map2, 2, 1, {1, 2}), beyond2},
        {"an index beyond the map in a run", mappedFile(9, 24, 2, map2, 2, 1, {129, 255}), beyond2},
        {"a colour map of length 0", mappedFile(1, 24, 0, {}, 1, 1, {0}), beyond0},
        {"a run-length colour map of length 0", mappedFile(9, 24, 0, {}, 1, 1, {128, 0}), beyond0},
        {"colour map entries of 0 bits", mappedFile(1, 0, 2, {}, 1, 1, {0}),
         " has 0-bit color map entries, which are unsupported\n"},
        {"colour map entries of 15 bits",
         mappedFile(1, 15, 2, {0x1F, 0x00, 0xE0, 0x03}, 2, 1, {0, 1}),
         "",
         {2, 1, 3, {0, 0, 255, 0, 255, 0}}},
        {"colour map entries of 16 bits",
         mappedFile(1, 16, 2, {0x1F, 0x80, 0xE0, 0x83}, 2, 1, {1, 0}),
         "",
         {2, 1, 3, {0, 255, 0, 0, 0, 255}}},
        {"colour map entries of 40 bits", mappedFile(1, 40, 2, Bytes(10, 0), 1, 1, {0}),
         " has 40-bit color map entries, which are unsupported\n"},
        {"colour map indices of 0 bits", mappedFile(1, 24, 2, map2, 1, 1, {}, 0),
         " has 0-bit color map indices, which are unsupported\n"},
        {"colour map indices of 16 bits", mappedFile(9, 24, 2, map2, 1, 1, {128, 0, 0}, 16),
         " has 16-bit color map indices, which are unsupported\n"},
        {"pixels of 0 bits", trueColourFile(2, 0, 2, 2, picture),
         " has 0-bit pixels, which are unsupported\n"},
        {"pixels of 1 bit", trueColourFile(2, 1, 2, 2, picture),
         " has 1-bit pixels, which are unsupported\n"},
        {"pixels of 15 bits",
         trueColourFile(2, 15, 2, 1, {0x1F, 0x00, 0x00, 0x7C}),
         "",
         {2, 1, 3, {0, 0, 255, 255, 0, 0}}},
        {"pixels of 16 bits",
         trueColourFile(10, 16, 2, 1, {1, 0x1F, 0x80, 0x00, 0xFC}),
         "",
         {2, 1, 3, {0, 0, 255, 255, 0, 0}}},
        {"pixels of 40 bits", trueColourFile(2, 40, 1, 1, Bytes(5, 0)),
         " has 40-bit pixels, which are unsupported\n"},
        {"pixels of 64 bits", trueColourFile(10, 64, 1, 1, Bytes(9, 0)),
         " has 64-bit pixels, which are unsupported\n"},
        {"a file that ends mid-row", trueColourFile(2, 24, 2, 2, cut(picture, 7)), midRow},
        {"a colour-mapped file that ends mid-row", mappedFile(1, 24, 2, map2, 2, 2, {0, 1, 0}), midRow},
        {"a picture of width 0", trueColourFile(2, 24, 0, 2, {}), " has no pixels: it is 0 x 2\n"},
        {"a run-length picture of height 0", trueColourFile(10, 24, 3, 0, {}),
         " has no pixels: it is 3 x 0\n"},
        {"8,192 runs of 128 colour-mapped pixels",
         mappedFile(9, 32, 1, {1, 2, 3, 4}, 2048, 512, runs),
         "",
         {2048, 512, 4, {3, 2, 1, 4, 3, 2, 1, 4}}},
    };
    // Every image type but the four the reader decodes.
    for (unsigned type = 0; type < 256; ++type) {
        std::string refusal = " does not appear to be valid\n";
        switch (type) {
            case 1:
            case 2:
            case 9:
            case 10: continue;
            case 0: refusal = " contains no image data\n"; break;
            case 3: refusal = " contains black & white data which is unsupported\n"; break;
            case 11: refusal = " contains compressed black & white data which is unsupported\n"; break;
            case 32: refusal = " contains compressed color map data which is un-supported\n"; break;
            case 33:
                refusal =
                    " contains compressed color map data which is un-supported (4pass quad tree process)\n";
                break;
        }
        refusal.insert(refusal.size() - 1, " (image type " + std::to_string(type) + ")");
        cases.push_back(
            {"image type " + std::to_string(type), trueColourFile(type, 24, 2, 2, picture), refusal});
    }
    return cases;
}

// Reads every case's file, checks what readTga made of it, and returns the heap peaks.
std::vector<Peaks> readEveryTgaCase() {
    return readEveryCase(tgaCases(), ".tga", [](const TgaCase& c, const std::string& path, Peaks* p) {
        const Decoded decoded = decodeFile(path);
        p->reading.emplace_back("readTga", decoded.heapPeak);
        if (!c.refusal.empty()) {
            EXPECT_EQ(decoded.result, 0);
            EXPECT_EQ(decoded.output, "[ERROR] The file " + path + c.refusal);
            return;
        }
        EXPECT_EQ(decoded.result, 1);
        EXPECT_EQ(decoded.output, "");
        EXPECT_EQ(decoded.width, c.picture.width);
        EXPECT_EQ(decoded.height, c.picture.height);
        EXPECT_EQ(decoded.bytesPerPixel, c.picture.bytesPerPixel);
        const Bytes& expected = c.picture.firstPixels;
        const size_t first = std::min(decoded.pixels.size(), expected.size());
        EXPECT_EQ(Bytes(decoded.pixels.begin(), decoded.pixels.begin() + first), expected);
    });
}

// --- The tests -----------------------------------------------------------------------------------

TEST(HostileObj, EveryReaderLoadsTheSoundPartOrNothingWithItsMessage) { readEveryObjCase(); }

TEST(HostileTga, ReadTgaReadsThePictureOrNothingWithItsMessage) { readEveryTgaCase(); }

#ifdef POLYVISTA_ASAN
// K of each stage and C, as the top of this file reasons them.
const double OBJ_READ_K = 67, TGA_READ_K = 258, CONVERSION_K = 318;
const double ALLOWANCE = 128 * 1024;

// The bound of one stage, and how close the table came to it.
struct Bound {
    const char* stage;
    double k;
    double worstShare;  // peak / (K x size + C)
    double worstRatio;  // peak / size, over the files of 16 KiB and more, where K x size outweighs C
    std::string worstCase;
};

void expectWithin(Bound* bound, const Peaks& p, const std::vector<std::pair<std::string, size_t>>& peaks) {
    for (const auto& [reader, peak] : peaks) {
        const double limit = bound->k * double(p.size) + ALLOWANCE;
        EXPECT_LE(double(peak), limit) << bound->stage << " of " << p.name << " with " << reader << ": "
                                       << peak << " bytes at the peak for a file of " << p.size;
        bound->worstShare = std::max(bound->worstShare, double(peak) / limit);
        const double ratio = double(peak) / double(p.size);
        if (p.size >= 16 * 1024 && ratio > bound->worstRatio) {
            bound->worstRatio = ratio;
            bound->worstCase = p.name + " (" + reader + ")";
        }
    }
}
#endif

// Every case of both tables once more, each reading and conversion measured; prints how close the
// table came to each bound.
TEST(HostileMemory, EveryReadingAndConversionHoldsAtMostKTimesTheFileSizePlusC) {
#ifndef POLYVISTA_ASAN
    GTEST_SKIP() << "needs the address sanitizer's allocator hooks";
#else
    Bound objReading = {"OBJ reading", OBJ_READ_K, 0, 0, ""};
    Bound conversion = {"conversion", CONVERSION_K, 0, 0, ""};
    Bound tgaReading = {"TGA reading", TGA_READ_K, 0, 0, ""};
    for (const Peaks& p : readEveryObjCase()) {
        expectWithin(&objReading, p, p.reading);
        expectWithin(&conversion, p, p.conversion);
    }
    for (const Peaks& p : readEveryTgaCase()) expectWithin(&tgaReading, p, p.reading);
    for (const Bound* bound : {&objReading, &conversion, &tgaReading}) {
        printf("%s: K = %.0f; at most %.0f%% of the bound; worst peak / file size %.1f, %s\n", bound->stage,
               bound->k, 100 * bound->worstShare, bound->worstRatio, bound->worstCase.c_str());
    }
#endif
}

}  // namespace
