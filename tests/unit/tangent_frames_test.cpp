// The tangent-frame passes and the light colours without a window: small meshes with known frames,
// degenerate and non-finite input, a sample mesh read, welded and framed, and misuses of the contracts
// of the weld and the passes ending in the assertions that check them.
#include "bump/tangent_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "readers/obj_readers.h"
#include "support/frame_checks.h"
#include "support/test_files.h"

namespace {

const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
const float INFINITE = std::numeric_limits<float>::infinity();

// A welded mesh in vectors and the three passes' results.
struct Framed {
    std::vector<float> positions, texcoords, normals, tangents, binormals;
    std::vector<uint32_t> indices;
    uint32_t normalsLeftOut = 0, tangentsLeftOut = 0;

    uint32_t vertexCount() const { return uint32_t(positions.size() / 3); }

    void run() {
        const uint32_t v = vertexCount();
        normals.assign(3 * v, -7.0f);
        tangents.assign(4 * v, -7.0f);
        binormals.assign(3 * v, -7.0f);
        std::vector<float> scratch(6 * v, 123.0f);
        const uint32_t n = uint32_t(indices.size());
        normalsLeftOut = computeNormals(positions.data(), indices.data(), n, v, normals.data());
        tangentsLeftOut = computeTangents(positions.data(), texcoords.data(), normals.data(), indices.data(),
                                          n, v, tangents.data(), scratch.data());
        computeBinormals(normals.data(), tangents.data(), v, binormals.data());
    }

    std::vector<float> lightColors(float x, float y, float z) const {
        const float light[3] = {x, y, z};
        std::vector<float> colors(3 * vertexCount(), -7.0f);
        computeLightColors(positions.data(), normals.data(), tangents.data(), binormals.data(), vertexCount(),
                           light, colors.data());
        return colors;
    }
};

void expectNear3(const float* actual, float x, float y, float z, const char* what, size_t vertex) {
    EXPECT_NEAR(actual[0], x, 1e-5) << what << " x of vertex " << vertex;
    EXPECT_NEAR(actual[1], y, 1e-5) << what << " y of vertex " << vertex;
    EXPECT_NEAR(actual[2], z, 1e-5) << what << " z of vertex " << vertex;
}

// What every result of the passes must be (support/frame_checks.h), on the vectors of f.
void expectSoundFrames(const Framed& f) {
    ::expectSoundFrames(f.normals.data(), f.tangents.data(), f.binormals.data(), f.vertexCount());
}

//  3 ---- 2     t
//  |    / |     ^
//  |  /   |     |
//  0 ---- 1     +--> s      two triangles, counter-clockwise seen from +z
Framed square(bool mirrored) {
    Framed f;
    f.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    f.texcoords = {0, 0, 1, 0, 1, 1, 0, 1};
    if (mirrored) {
        for (size_t k = 0; k < f.texcoords.size(); k += 2) f.texcoords[k] = 1 - f.texcoords[k];
    }
    f.indices = {0, 1, 2, 0, 2, 3};
    return f;
}

TEST(TangentFrames, FlatSquareAndItsMirrorImage) {
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "s mirrored" : "as drawn");
        Framed f = square(mirrored);
        f.run();
        const float sign = mirrored ? -1.0f : 1.0f;
        for (size_t k = 0; k < 4; ++k) {
            expectNear3(&f.normals[3 * k], 0, 0, 1, "normal", k);
            expectNear3(&f.tangents[4 * k], sign, 0, 0, "tangent", k);
            EXPECT_EQ(f.tangents[4 * k + 3], sign) << "w of vertex " << k;
            // The binormal is normal × tangent: only w tells that it points against the t direction.
            expectNear3(&f.binormals[3 * k], 0, sign, 0, "binormal", k);
        }
        EXPECT_EQ(f.normalsLeftOut, 0u);
        EXPECT_EQ(f.tangentsLeftOut, 0u);

        // The passes keep no state: a second run gives the same arrays.
        const Framed first = f;
        f.run();
        EXPECT_EQ(f.normals, first.normals);
        EXPECT_EQ(f.tangents, first.tangents);
        EXPECT_EQ(f.binormals, first.binormals);
    }
}

TEST(TangentFrames, EveryTriangleWeighsTheSameWhateverItsArea) {
    // Vertex 0 is shared by a large triangle facing +z and a tiny one facing −y.
    Framed f;
    f.positions = {0, 0, 0, 100, 0, 0, 0, 100, 0, 0.01f, 0, 0, 0, 0, 0.01f};
    f.texcoords = {0, 0, 1, 0, 0, 1, 1, 0, 0, 1};
    f.indices = {0, 1, 2, 0, 3, 4};
    f.run();
    const float half = std::sqrt(0.5f);
    expectNear3(&f.normals[0], 0, -half, half, "normal", 0);
    expectSoundFrames(f);
}

TEST(TangentFrames, DegenerateAndNonFiniteTrianglesAddNothingAndEveryValueStaysSound) {
    // Each case: a good square (vertices 0 to 3) and one more triangle of vertices 4, 5, 6 that the
    // passes must leave out of the sums, or not.
    struct Case {
        const char* name;
        float positions[9];
        float texcoords[6];
        uint32_t normalsLeftOut, tangentsLeftOut;
    };
    const float big = 1e38f;
    const Case cases[] = {
        {"collinear corners", {2, 0, 0, 3, 0, 0, 4, 0, 0}, {0, 0, 1, 0, 0, 1}, 1, 1},
        {"one corner three times", {2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 1, 0, 0, 1}, 1, 1},
        {"coincident texcoords", {2, 0, 0, 3, 0, 0, 2, 1, 0}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 0, 1},
        {"collinear texcoords", {2, 0, 0, 3, 0, 0, 2, 1, 0}, {0, 0, 1, 1, 2, 2}, 0, 1},
        {"not-a-number position", {2, 0, 0, NOT_A_NUMBER, 0, 0, 2, 1, 0}, {0, 0, 1, 0, 0, 1}, 1, 1},
        {"infinite position", {2, 0, 0, INFINITE, 0, 0, 2, 1, 0}, {0, 0, 1, 0, 0, 1}, 1, 1},
        {"not-a-number texcoord", {2, 0, 0, 3, 0, 0, 2, 1, 0}, {0, 0, NOT_A_NUMBER, 0, 0, 1}, 0, 1},
        {"directions beyond the float range",
         {2, 0, 0, 1e30f, 0, 0, 2, 1e30f, 0},
         {0, 0, 1e-10f, 0, 0, 1e-10f},
         0,
         1},
        // Huge but finite coordinates: the directions are taken in double precision and stay sound.
        {"coordinates near the float limit",
         {-big, -big, 0, big, -big, 0, -big, big, 0},
         {0, 0, 1, 0, 0, 1},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Framed f = square(false);
        f.positions.insert(f.positions.end(), c.positions, c.positions + 9);
        f.texcoords.insert(f.texcoords.end(), c.texcoords, c.texcoords + 6);
        f.indices.insert(f.indices.end(), {4, 5, 6});
        f.run();
        EXPECT_EQ(f.normalsLeftOut, c.normalsLeftOut);
        EXPECT_EQ(f.tangentsLeftOut, c.tangentsLeftOut);
        ASSERT_NO_FATAL_FAILURE(expectSoundFrames(f));
        for (size_t k = 0; k < 4; ++k) expectNear3(&f.tangents[4 * k], 1, 0, 0, "tangent of the square", k);
        for (size_t k = 4; k < 7; ++k) {
            // A vertex that got nothing takes (0, 0, 1) and a tangent perpendicular to it, w = +1.
            if (c.normalsLeftOut) expectNear3(&f.normals[3 * k], 0, 0, 1, "default normal", k);
            if (c.tangentsLeftOut) {
                EXPECT_EQ(f.tangents[4 * k + 3], 1.0f) << "vertex " << k;
            }
        }
        for (float light : {0.0f, 2.0f, NOT_A_NUMBER}) {
            for (float color : f.lightColors(light, 0, light)) ASSERT_TRUE(std::isfinite(color)) << light;
        }
    }
}

// An s-direction along the vertex normal leaves no tangent once made orthogonal to it, although the
// float normal is of unit length only to its rounding: the vertices get the default tangent,
// perpendicular to the normal.
TEST(TangentFrames, AnSDirectionAlongTheNormalGivesThePerpendicularDefault) {
    // s grows along (1, 0, 1), the normal given to every vertex.
    const float positions[] = {0, 0, 0, 1, 0, 1, 0, 1, 0};
    const float texcoords[] = {0, 0, 1, 0, 0, 1};
    const float r = float(1 / std::sqrt(2.0));
    const float normals[] = {r, 0, r, r, 0, r, r, 0, r};
    const uint32_t indices[] = {0, 1, 2};
    float tangents[12], binormals[9], scratch[18];
    EXPECT_EQ(computeTangents(positions, texcoords, normals, indices, 3, 3, tangents, scratch), 0u);
    computeBinormals(normals, tangents, 3, binormals);
    ::expectSoundFrames(normals, tangents, binormals, 3);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(tangents[4 * k + 3], 1.0f) << "vertex " << k;
}

TEST(TangentFrames, OppositeTrianglesOnSharedVerticesCancelToTheDefaultNormal) {
    Framed f = square(false);
    f.indices = {0, 1, 2, 0, 2, 1};
    f.run();
    expectNear3(&f.normals[0], 0, 0, 1, "normal", 0);
    expectSoundFrames(f);
}

TEST(LightColors, TheDirectionToTheLightInEachVertexFrame) {
    Framed flat = square(false);
    flat.run();
    // Straight above the square's corner 0: (0.5, 0.5, 1) whatever the distance.
    for (float height : {1.0f, 10.0f, 1000.0f}) {
        expectNear3(&flat.lightColors(0, 0, height)[0], 0.5f, 0.5f, 1.0f, "colour above", 0);
    }
    // Ten times farther along the same direction: the same colour.
    const std::vector<float> near = flat.lightColors(1, 2, 3), far = flat.lightColors(10, 20, 30);
    expectNear3(&far[0], near[0], near[1], near[2], "colour ten times farther", 0);
    // From the +s side at the height of the square: the tangent component at its largest.
    expectNear3(&flat.lightColors(100, 0, 0)[0], 1.0f, 0.5f, 0.5f, "colour from +s", 0);
    // A vertex at the light itself takes its normal as the direction.
    expectNear3(&flat.lightColors(0, 0, 0)[0], 0.5f, 0.5f, 1.0f, "colour at the light", 0);

    // Mirrored texture: s grows towards −x and t towards +y, so light from +x is on the −s side and
    // light from +y on the +t side.
    Framed mirrored = square(true);
    mirrored.run();
    expectNear3(&mirrored.lightColors(100, 0, 0)[0], 0.0f, 0.5f, 0.5f, "mirrored, from +x", 0);
    expectNear3(&mirrored.lightColors(0, 100, 0)[0], 0.5f, 1.0f, 0.5f, "mirrored, from +y", 0);
}

TEST(LightColors, AreTheDirectionsComponentsAlongTangentBinormalAndNormal) {
    // T = (0, 1, 0), B = (−1, 0, 0), N = (0, 0, 1), light along +x: l·T = 0, l·B = −1, l·N = 0.
    const float positions[3] = {0, 0, 0}, normals[3] = {0, 0, 1}, tangents[4] = {0, 1, 0, 1},
                binormals[3] = {-1, 0, 0}, light[3] = {5, 0, 0};
    float color[3];
    computeLightColors(positions, normals, tangents, binormals, 1, light, color);
    expectNear3(color, 0.5f, 0.0f, 0.5f, "colour", 0);
}

// Reads OBJ text and welds it.
WeldedMesh weldText(const std::string& text) {
    TriangleMesh mesh;
    ObjReadReport report;
    EXPECT_TRUE(readObjMemory(text.data(), text.size(), readTokensPass, &mesh, &report));
    WeldedMesh welded;
    EXPECT_EQ(weldMesh(&mesh, &welded), nullptr);
    return welded;
}

void freeAll(WeldedMesh* welded, TangentFrames* frames) {
    freeWeldedArrays(welded);
    freeTangentFrames(frames);
}

TEST(BuildTangentFrames, AMeshWithoutNormalsOrTexcoordsGetsBoth) {
    WeldedMesh welded = weldText("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    ASSERT_EQ(welded.vertexCount, 4u);
    ASSERT_EQ(welded.normals, nullptr);
    TangentFrames frames;
    ASSERT_EQ(buildTangentFrames(&welded, true, &frames), nullptr);
    ASSERT_NE(welded.normals, nullptr);
    ASSERT_NE(welded.texcoords, nullptr);
    ASSERT_NE(frames.lightColors, nullptr);
    for (uint32_t k = 0; k < 4; ++k) {
        expectNear3(&welded.normals[3 * k], 0, 0, 1, "normal", k);
        EXPECT_EQ(welded.texcoords[2 * k], 0.0f);
        EXPECT_EQ(welded.texcoords[2 * k + 1], 0.0f);
        const float* t = &frames.tangents[4 * k];
        EXPECT_NEAR(t[0] * t[0] + t[1] * t[1], 1.0f, 1e-5) << "a unit tangent in the plane, vertex " << k;
        EXPECT_EQ(t[3], 1.0f);
    }
    EXPECT_EQ(frames.normalsLeftOut, 0u);
    EXPECT_EQ(frames.tangentsLeftOut, 2u);
    freeAll(&welded, &frames);
}

TEST(BuildTangentFrames, TheTorusSampleHasSmoothUnmirroredFramesCloseToItsFileNormals) {
    const std::string text = readFile(std::string(POLYVISTA_ASSETS_DIR) + "/torus.obj");
    WeldedMesh welded = weldText(text);
    const std::vector<float> fileNormals(welded.normals, welded.normals + 3 * welded.vertexCount);
    TangentFrames frames;
    ASSERT_EQ(buildTangentFrames(&welded, false, &frames), nullptr);
    Framed f;
    f.positions.assign(welded.positions, welded.positions + 3 * welded.vertexCount);
    f.normals.assign(welded.normals, welded.normals + 3 * welded.vertexCount);
    f.tangents.assign(frames.tangents, frames.tangents + 4 * welded.vertexCount);
    f.binormals.assign(frames.binormals, frames.binormals + 3 * welded.vertexCount);
    expectSoundFrames(f);
    for (uint32_t k = 0; k < welded.vertexCount; ++k) {
        const float* n = &f.normals[3 * k];
        const float* m = &fileNormals[3 * k];
        // Seam vertices, welded apart by their texcoords, see only the faces on their side: at the
        // corner where both seams meet that is one quad, half a segment off in both directions (12.5
        // degrees).
        EXPECT_GT(n[0] * m[0] + n[1] * m[1] + n[2] * m[2], std::cos(13.0f * 3.14159f / 180))
            << "vertex " << k;
        EXPECT_EQ(f.tangents[4 * k + 3], 1.0f) << "vertex " << k;
    }
    EXPECT_EQ(frames.normalsLeftOut, 0u);
    EXPECT_EQ(frames.tangentsLeftOut, 0u);
    freeAll(&welded, &frames);
}

}  // namespace

namespace {

TEST(ObjstatFrames, CountsTheTrianglesLeftOutAndChecksEveryVectorOnHostileInput) {
    const std::string folder = makeTemporaryFolder();
    // A good triangle, one of zero area, one through a not-a-number corner, one with a corner beyond the
    // float range, and one whose texcoords coincide.
    writeFile(folder + "/hostile.obj",
              "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 0 0\nv nan 0 0\nv 1e39 1 1\n"
              "vt 0 0\nvt 1 0\nvt 0 1\n"
              "f 1/1 2/2 3/3\nf 1/1 2/2 4/3\nf 1/1 2/2 5/3\nf 1/1 2/2 6/3\nf 1/1 3/1 2/1\n");
    for (const char* stage : {"tangents", "bumpmap"}) {
        int status = -1;
        const std::string out = runCommand(
            std::string(POLYVISTA_OBJSTAT) + " --stage " + stage + " " + folder + "/hostile.obj", &status);
        EXPECT_EQ(status, 0) << stage;
        for (const char* line :
             {"\nwelded vertices: 8\n", "\ndegenerate triangles: 4\n",
              "\ntriangles without a face normal: 3\n", "\nframes finite and of unit length: yes\n"})
            EXPECT_NE(out.find(line), std::string::npos) << stage << ": " << line << "\n" << out;
        EXPECT_EQ(out.find("light colours finite: yes") != std::string::npos, std::string(stage) == "bumpmap")
            << out;
    }
}

// --- The contracts of the weld and of the passes over its result. ------------------------------------

#ifndef NDEBUG
// Where assertions are compiled in, each misuse of a header's contract ends the process with the
// assertion that checks it.
TEST(ContractsDeathTest, MisusesFailTheAssertionOfTheirContract) {
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float tangents[] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
    const uint32_t indices[] = {0, 1, 2};
    const uint32_t pastTheVertices[] = {0, 1, 3};
    const Triangle triangle = {{0, 1, 2}, {0, 0, 0}, {0, 0, 0}};
    const Triangle pastThePositions = {{0, 1, 3}, {0, 0, 0}, {0, 0, 0}};
    auto meshOf = [&](const Triangle* t, uint32_t triangleCount) {
        TriangleMesh mesh;
        mesh.positions = const_cast<float*>(positions);
        mesh.triangles = const_cast<Triangle*>(t);
        mesh.positionCount = 3;
        mesh.triangleCount = triangleCount;
        return mesh;
    };
    float outPositions[9], outNormals[9], outTangents[12];
    uint32_t outIndices[3];
    const float light[3] = {0, 0, 5};
    struct Case {
        const char* misuse;
        std::function<void()> call;
        const char* assertion;  // a regular expression of the assertion's text
    };
    const Case cases[] = {
        {"normals given for a mesh without them",
         [&] { weldCorners(meshOf(&triangle, 1), outPositions, outNormals, nullptr, outIndices); },
         "normals == nullptr"},
        {"more triangles than a weld takes",
         [&] {
             weldCornersByScan(meshOf(&triangle, MAX_WELD_TRIANGLES + 1), outPositions, nullptr, nullptr,
                               outIndices);
         },
         "MAX_WELD_TRIANGLES"},
        {"a corner past the position lines",
         [&] { weldCornersByScan(meshOf(&pastThePositions, 1), outPositions, nullptr, nullptr, outIndices); },
         "positionIndex.*positionCount"},
        {"an index past the vertices", [&] { computeNormals(positions, pastTheVertices, 3, 3, outNormals); },
         "indicesBelow"},
        {"no scratch memory",
         [&] { computeTangents(positions, positions, normals, indices, 3, 3, outTangents, nullptr); },
         "scratch"},
        {"no light colors to write",
         [&] { computeLightColors(positions, normals, tangents, normals, 3, light, nullptr); },
         "lightColors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.misuse);
        EXPECT_DEATH(c.call(), c.assertion);
    }
}
#endif

}  // namespace
