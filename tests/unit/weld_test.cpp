// Welding without a window: the fast weld against the weld by its definition (weldCornersByScan,
// every corner compared with every welded vertex before it), the tolerance test, welding meshes read
// from OBJ text with both, and objstat's weld.
#include "render/weld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "readers/obj_readers.h"
#include "support/sanitizer.h"
#include "support/test_files.h"

namespace {

const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
const float INFINITE = std::numeric_limits<float>::infinity();

// Vertex data and triangles held in vectors, seen through a TriangleMesh that owns nothing.
struct Corners {
    std::vector<float> positions, normals, texcoords;
    std::vector<Triangle> triangles;
    bool withNormals = false, withTexcoords = false;

    // Adds one triangle whose three corners each get vertex data of their own.
    void addTriangle(const float p[3][3], const float n[3][3] = nullptr, const float t[3][2] = nullptr) {
        Triangle triangle{};
        for (int c = 0; c < 3; ++c) {
            triangle.positionIndex[c] = int(positions.size() / 3);
            positions.insert(positions.end(), p[c], p[c] + 3);
            if (withNormals) {
                triangle.normalIndex[c] = int(normals.size() / 3);
                normals.insert(normals.end(), n[c], n[c] + 3);
            }
            if (withTexcoords) {
                triangle.texcoordIndex[c] = int(texcoords.size() / 2);
                texcoords.insert(texcoords.end(), t[c], t[c] + 2);
            }
        }
        triangles.push_back(triangle);
    }

    // Adds one triangle whose corner c has the eight values at values[c]: position, normal, texcoord.
    void addTriangleOfValues(const float* const values[3]) {
        float p[3][3], n[3][3], t[3][2];
        for (int c = 0; c < 3; ++c) {
            std::copy(values[c], values[c] + 3, p[c]);
            std::copy(values[c] + 3, values[c] + 6, n[c]);
            std::copy(values[c] + 6, values[c] + 8, t[c]);
        }
        addTriangle(p, n, t);
    }

    // Adds triangles of corners that take the values xs in turn in one compared value (0 to 2 the
    // position's, 3 to 5 the normal's, 6 and 7 the texcoord's) and 0 in all others.
    void addValues(const std::vector<float>& xs, int value) {
        for (size_t i = 0; i < xs.size(); i += 3) {
            float p[3][3] = {}, n[3][3] = {}, t[3][2] = {};
            for (int c = 0; c < 3; ++c) {
                const float x = xs[(i + c) % xs.size()];
                if (value < 3)
                    p[c][value] = x;
                else if (value < 6)
                    n[c][value - 3] = x;
                else
                    t[c][value - 6] = x;
            }
            addTriangle(p, n, t);
        }
    }

    TriangleMesh view() const {
        TriangleMesh mesh;
        mesh.positions = const_cast<float*>(positions.data());
        mesh.normals = withNormals ? const_cast<float*>(normals.data()) : nullptr;
        mesh.texcoords = withTexcoords ? const_cast<float*>(texcoords.data()) : nullptr;
        mesh.triangles = const_cast<Triangle*>(triangles.data());
        mesh.positionCount = uint32_t(positions.size() / 3);
        mesh.normalCount = uint32_t(normals.size() / 3);
        mesh.texcoordCount = uint32_t(texcoords.size() / 2);
        mesh.triangleCount = mesh.triangleCapacity = uint32_t(triangles.size());
        return mesh;
    }
};

// A weld's result in vectors: the first V entries of each array and all indices.
struct Welded {
    uint32_t vertexCount = 0;
    std::vector<float> positions, normals, texcoords;
    std::vector<uint32_t> indices;
};

// The weld's result of mesh, with weld (weldCorners or weldCornersByScan).
Welded weldWith(WeldFunction weld, const TriangleMesh& mesh) {
    const size_t c = 3 * size_t(mesh.triangleCount);
    std::vector<float> positions(3 * c), normals(mesh.normals ? 3 * c : 0),
        texcoords(mesh.texcoords ? 2 * c : 0);
    Welded out;
    out.indices.resize(c);
    out.vertexCount = weld(mesh, positions.data(), mesh.normals ? normals.data() : nullptr,
                           mesh.texcoords ? texcoords.data() : nullptr, out.indices.data());
    EXPECT_NE(out.vertexCount, WELD_NO_MEMORY);
    out.positions.assign(positions.begin(), positions.begin() + 3 * out.vertexCount);
    if (mesh.normals) out.normals.assign(normals.begin(), normals.begin() + 3 * out.vertexCount);
    if (mesh.texcoords) out.texcoords.assign(texcoords.begin(), texcoords.begin() + 2 * out.vertexCount);
    return out;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// Welds mesh with weldCorners and expects exactly the result of the weld by its definition,
// weldCornersByScan, bit for bit; returns it.
Welded expectAsScan(const TriangleMesh& mesh, const std::string& what) {
    Welded expected = weldWith(weldCornersByScan, mesh);
    Welded got = weldWith(weldCorners, mesh);
    EXPECT_EQ(got.vertexCount, expected.vertexCount) << what;
    EXPECT_EQ(got.indices, expected.indices) << what;
    EXPECT_TRUE(sameBits(got.positions, expected.positions)) << what;
    EXPECT_TRUE(sameBits(got.normals, expected.normals)) << what;
    EXPECT_TRUE(sameBits(got.texcoords, expected.texcoords)) << what;
    return got;
}

const float TOLERANCE = WELD_TOLERANCE;
const float CELL = 1.0f / 512;  // a border of the weld's grid lies at every multiple

TEST(WeldTolerance, ComparesEachComponentInDoublePrecision) {
    struct Case {
        float w, v;
        bool match;
    };
    const Case cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0f + 0.5f * TOLERANCE, true},
        {1.0f, 1.0f + 2.0f * TOLERANCE, false},
        {0.0f, TOLERANCE, false},  // the bounds are strict
        {0.0f, -0.0f, true},
        {1e-40f, -1e-40f, true},  // subnormals
        {1000.0f, std::nextafter(1000.0f, 2000.0f), true},
        // Beyond 2048 neighbouring floats lie further apart than the tolerance; equal ones still match.
        {2048.0f, std::nextafter(2048.0f, 4096.0f), false},
        {4096.0f, 4096.0f, true},
        {10000.5f, 10000.5f, true},
        {3e38f, 3e38f, true},
        {-3e38f, -3e38f, true},
        {1e30f, std::nextafter(1e30f, 2e30f), false},
        {NOT_A_NUMBER, NOT_A_NUMBER, false},
        {NOT_A_NUMBER, 0.0f, false},
        {INFINITE, INFINITE, false},
        {-INFINITE, -INFINITE, false},
        {INFINITE, 3e38f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withinWeldTolerance(c.w, c.v), c.match) << c.w << " " << c.v;
        EXPECT_EQ(withinWeldTolerance(c.v, c.w), c.match) << c.v << " " << c.w;
    }
}

// Values at which the weld's grid has, or could have, cell borders: 0, ±1, multiples of 1/64 and
// 1/512, and odd multiples of 1/1024, 1/128 and 1/8192.
const float BORDERS[] = {0.0f,        1.0f,        -1.0f,       3.0f / 64,      40 * CELL,
                         3.0f / 1024, -5.0f / 128, 7.0f / 8192, -1001.0f / 8192};

// Each case's values are given in turn to one compared value of the corners, all others equal: a
// position, normal or texcoord component; those around a border are tried at every border.
TEST(WeldAgainstScan, HardCasesInEveryComparedValue) {
    struct Case {
        const char* what;
        std::vector<float> xs;
        uint32_t vertexCount;
    };
    for (const float border : BORDERS) {
        const Case cases[] = {
            // Within the tolerance of each other across a cell border, in either order.
            {"across a border", {border - 0.6f * TOLERANCE, border + 0.3f * TOLERANCE, border}, 1},
            {"across a border, right first",
             {border + 0.6f * TOLERANCE, border - 0.3f * TOLERANCE, border},
             1},
            {"just beyond across a border",
             {border - 0.55f * TOLERANCE, border + 0.55f * TOLERANCE, border - 0.55f * TOLERANCE},
             2},
            // Each within the tolerance of the next: a corner joins the lowest vertex it matches.
            {"a chain",
             {border, border + 0.6f * TOLERANCE, border + 1.2f * TOLERANCE, border + 1.8f * TOLERANCE,
              border + 2.4f * TOLERANCE, border + 3.0f * TOLERANCE},
             3},
            {"a chain over a border",
             {border - 1.5f * TOLERANCE, border - 0.9f * TOLERANCE, border - 0.3f * TOLERANCE,
              border + 0.3f * TOLERANCE, border + 0.9f * TOLERANCE, border + 1.5f * TOLERANCE},
             3},
            // Matching two vertices on either side of a border: the lower-numbered one wins.
            {"two candidates", {border + 0.7f * TOLERANCE, border - 0.7f * TOLERANCE, border}, 2},
            {"two candidates, reversed", {border - 0.7f * TOLERANCE, border + 0.7f * TOLERANCE, border}, 2},
            // A value met again after it joined a vertex it does not equal, and a vertex's own value
            // met again after a lower vertex came within reach of it: the lowest vertex still wins.
            {"repeats after a join",
             {border, border + 0.6f * TOLERANCE, border + 0.6f * TOLERANCE, border + 1.2f * TOLERANCE,
              border + 1.2f * TOLERANCE, border + 0.6f * TOLERANCE},
             2},
            {"zero and minus zero", {0.0f, -0.0f, 0.0f}, 1},
            {"subnormals", {1e-40f, -1e-40f, 0.0f}, 1},
            {"not a number", {NOT_A_NUMBER, NOT_A_NUMBER, 0.0f}, 3},
            {"infinities", {INFINITE, INFINITE, -INFINITE}, 3},
            {"huge", {3e38f, 3e38f, -3e38f}, 2},
            {"huge neighbours", {1e30f, std::nextafter(1e30f, 2e30f), 1e30f}, 2},
            {"in one clamped cell", {1e20f, 2e20f, 1e20f}, 2},
            {"past 2048", {4096.0f, 4096.0f, std::nextafter(4096.0f, 0.0f)}, 2},
            // Below 2048 a value is keyed by its cell, from 2048 on by its bits.
            {"either side of 2048",
             {std::nextafter(2048.0f, 0.0f), 2048.0f, -2048.0f, std::nextafter(-2048.0f, 0.0f), 2048.0f},
             4},
            {"the floats just below 2048",
             {std::nextafter(std::nextafter(2048.0f, 0.0f), 0.0f), std::nextafter(2048.0f, 0.0f), 2048.0f},
             3},
            {"consecutive floats from 2^53",
             {9007199254740992.0f, 9007200328482816.0f, 9007199254740992.0f},
             2},
        };
        for (int value = 0; value < 8; ++value) {
            for (const Case& c : cases) {
                Corners corners;
                corners.withNormals = corners.withTexcoords = true;
                corners.addValues(c.xs, value);
                const std::string what = std::string(c.what) + " in value " + std::to_string(value) + " at " +
                                         std::to_string(border);
                Welded got = expectAsScan(corners.view(), what);
                EXPECT_EQ(got.vertexCount, c.vertexCount) << what;
            }
        }
    }
}

// The compared values that a crowd varies, a bit each: 0 to 2 the position's, 3 to 5 the normal's, 6
// and 7 the texcoord's.
const unsigned X_Y_S_T = 0xc3, EVERY_VALUE = 0xff, TEXCOORDS = 0xc0, NORMALS = 0x38;

// A crowd: a lattice of vertices, step apart from origin in each value of varying, side of them along
// each; the other values are those of (0, 0, 0) with the normal (0, 0, 1) and texcoord (0, 0). Each
// vertex is met by three corners of its own, one in each of three triangles.
Corners crowd(int side, float step, float origin, unsigned varying) {
    int count = 1;
    for (int i = 0; i < 8; ++i) count *= (varying >> i) & 1 ? side : 1;
    std::vector<std::vector<float>> vertices;
    for (int v = 0; v < count; ++v) {
        float all[8] = {0, 0, 0, 0, 0, 1, 0, 0};
        int rest = v;
        for (int i = 0; i < 8; ++i) {
            if (!((varying >> i) & 1)) continue;
            all[i] = origin + float(rest % side) * step;
            rest /= side;
        }
        vertices.emplace_back(all, all + 8);
    }
    Corners corners;
    corners.withNormals = corners.withTexcoords = true;
    for (int t = 0; t < count; ++t) {
        const float* values[3];
        for (int c = 0; c < 3; ++c) values[c] = vertices[size_t((t + c) % count)].data();
        corners.addTriangleOfValues(values);
    }
    return corners;
}

// Crowds far denser than the grid's cells, around and across its borders: vertices just more than
// the tolerance apart, none of which may weld, and just less, which weld in chains; spread in
// position and attributes, or sharing one position as at a pole.
TEST(WeldAgainstScan, CrowdsGiveTheScansResult) {
    struct Case {
        const char* what;
        int side;
        float step;
        unsigned varying;
        uint32_t vertexCount;  // 0: as the scan finds
    };
    const Case cases[] = {
        {"1.01e-4 apart in x, y, s and t", 5, 1.01e-4f, X_Y_S_T, 5 * 5 * 5 * 5},
        {"1.01e-4 apart in every value", 2, 1.01e-4f, EVERY_VALUE, 256},
        {"1.01e-4 apart in s and t at one position", 25, 1.01e-4f, TEXCOORDS, 25 * 25},
        {"1.01e-4 apart in the normal at one position", 8, 1.01e-4f, NORMALS, 8 * 8 * 8},
        {"0.99e-4 apart in x, y, s and t", 5, 0.99e-4f, X_Y_S_T, 0},
        {"0.99e-4 apart in every value", 2, 0.99e-4f, EVERY_VALUE, 1},
        {"0.99e-4 apart in s and t at one position", 25, 0.99e-4f, TEXCOORDS, 0},
        {"half the tolerance apart in x, y, s and t", 5, 0.5e-4f, X_Y_S_T, 0},
    };
    for (const float border : BORDERS) {
        for (const Case& c : cases) {
            // The crowd straddles the border in every varying value.
            const float origin = border - float(c.side / 2) * c.step;
            const std::string what = std::string(c.what) + " at " + std::to_string(border);
            Welded got = expectAsScan(crowd(c.side, c.step, origin, c.varying).view(), what);
            if (c.vertexCount) {
                EXPECT_EQ(got.vertexCount, c.vertexCount) << what;
            }
        }
    }
}

// Random crowds: corners whose varying values are multiples of a quarter of the tolerance within a
// few tolerances of a border, so that each may match several vertices, met in a random order.
TEST(WeldAgainstScan, RandomCrowdsGiveTheScansResult) {
    std::mt19937 random(160);
    for (int round = 0; round < 18; ++round) {
        const float border = BORDERS[size_t(round) % (sizeof BORDERS / sizeof *BORDERS)];
        const unsigned varying = round % 3 == 0 ? EVERY_VALUE : round % 3 == 1 ? X_Y_S_T : TEXCOORDS;
        auto value = [&](int i) {
            if (!((varying >> i) & 1)) return i == 5 ? 1.0f : 0.0f;
            return border + float(int(random() % 25) - 12) * 0.25f * TOLERANCE;
        };
        Corners corners;
        corners.withNormals = corners.withTexcoords = true;
        for (int k = 0; k < 600; ++k) {
            float p[3][3], n[3][3], t[3][2];
            for (int c = 0; c < 3; ++c) {
                for (int i = 0; i < 3; ++i) p[c][i] = value(i);
                for (int i = 0; i < 3; ++i) n[c][i] = value(3 + i);
                for (int i = 0; i < 2; ++i) t[c][i] = value(6 + i);
            }
            corners.addTriangle(p, n, t);
        }
        expectAsScan(corners.view(), "round " + std::to_string(round));
    }
}

// Corners on a lattice: step apart from origin in each value of varying, side values along each, the
// other values those of (0, 0, 0) with the normal (0, 0, 1) and texcoord (0, 0); the lattice's points
// in an order shuffled with seed, each a corner of its own, the first count of them, met times times.
Corners shuffledLattice(int side, float step, float origin, unsigned varying, int count, int times,
                        unsigned seed) {
    int points = 1;
    for (int i = 0; i < 8; ++i) points *= (varying >> i) & 1 ? side : 1;
    std::vector<int> order(size_t(points), 0);
    for (int i = 0; i < points; ++i) order[size_t(i)] = i;
    std::mt19937 random(seed);
    std::shuffle(order.begin(), order.end(), random);
    order.resize(size_t(std::min(count, points)));
    std::vector<float> values;
    for (int time = 0; time < times; ++time) {
        for (int point : order) {
            float all[8] = {0, 0, 0, 0, 0, 1, 0, 0};
            for (int i = 0; i < 8; ++i) {
                if (!((varying >> i) & 1)) continue;
                all[i] = origin + float(point % side) * step;
                point /= side;
            }
            values.insert(values.end(), all, all + 8);
        }
    }
    while (values.size() % 24) values.insert(values.end(), values.begin(), values.begin() + 8);
    Corners corners;
    corners.withNormals = corners.withTexcoords = true;
    for (size_t k = 0; k < values.size(); k += 24) {
        const float* triangle[3] = {&values[k], &values[k + 8], &values[k + 16]};
        corners.addTriangleOfValues(triangle);
    }
    return corners;
}

// The inputs that fill one place with vertices, at small sizes: lattices in every value just over and
// just under the tolerance apart, met in a shuffled order, one corner each or again and again; inside
// one cell or across borders.
TEST(WeldAgainstScan, ShuffledLatticesGiveTheScansResult) {
    struct Case {
        const char* what;
        int side;
        float step;
        float origin;
        unsigned varying;
        int count, times;
        uint32_t vertexCount;  // 0: as the scan finds
    };
    const Case cases[] = {
        {"1.01e-4 apart in every value", 5, 1.01e-4f, 0.25f, EVERY_VALUE, 1500, 1, 1500},
        {"1.01e-4 apart in every value, across borders", 5, 1.01e-4f, 40 * CELL - 2e-4f, EVERY_VALUE, 1500, 1,
         1500},
        {"3^8 points 1.01e-4 apart, met again", 3, 1.01e-4f, 0.25f - 1.01e-4f, EVERY_VALUE, 700, 3, 700},
        {"1.01e-4 apart in x, y, s, t and nz", 6, 1.01e-4f, 1.0f - 3e-4f, X_Y_S_T | 0x20, 1500, 1, 1500},
        {"0.99e-4 apart in every value", 5, 0.99e-4f, 0.25f, EVERY_VALUE, 1500, 1, 0},
        {"0.6e-4 apart in every value", 4, 0.6e-4f, -2e-4f, EVERY_VALUE, 1200, 1, 0},
        {"0.99e-4 apart in x, y, s and t, met again", 7, 0.99e-4f, 0.5f, X_Y_S_T, 800, 2, 0},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        Corners corners = shuffledLattice(c.side, c.step, c.origin, c.varying, c.count, c.times, seed++);
        Welded got = expectAsScan(corners.view(), c.what);
        if (c.vertexCount) {
            EXPECT_EQ(got.vertexCount, c.vertexCount) << c.what;
        }
    }
}

// Magnitudes from 2048 on, where neighbouring floats lie further apart than the tolerance: many
// distinct values, in every compared value, none of which may weld, and the same values met again.
TEST(WeldAgainstScan, LargeMagnitudesGiveTheScansResult) {
    for (const float start : {9007199254740992.0f, 2048.0f, -3e38f}) {
        std::vector<float> xs;
        for (float x = start; xs.size() < 600; x = std::nextafter(x, INFINITE)) xs.push_back(x);
        for (size_t i = 0; i < 300; ++i) xs.push_back(xs[i * 7 % 600]);
        for (int value = 0; value < 8; ++value) {
            Corners corners;
            corners.withNormals = corners.withTexcoords = true;
            corners.addValues(xs, value);
            const std::string what = "from " + std::to_string(start) + " in value " + std::to_string(value);
            Welded got = expectAsScan(corners.view(), what);
            EXPECT_EQ(got.vertexCount, 600u) << what;
        }
    }
}

TEST(WeldAgainstScan, AChainJoinsTheLowestVertexWithinReach) {
    Corners corners;
    corners.addValues(
        {0, 0.6f * TOLERANCE, 1.2f * TOLERANCE, 1.8f * TOLERANCE, 2.4f * TOLERANCE, 3.0f * TOLERANCE}, 0);
    Welded got = expectAsScan(corners.view(), "chain");
    EXPECT_EQ(got.indices, (std::vector<uint32_t>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(got.positions[3], 1.2f * TOLERANCE);  // a vertex keeps the values of the corner that made it
}

TEST(WeldAgainstScan, NonFiniteNormalsAndTexcoordsMatchNothing) {
    Corners corners;
    corners.withNormals = corners.withTexcoords = true;
    const float p[3][3] = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    const float n[3][3] = {{0, 0, NOT_A_NUMBER}, {0, 0, NOT_A_NUMBER}, {0, 0, 1}};
    const float t[3][2] = {{0, 0}, {0, 0}, {INFINITE, 0}};
    corners.addTriangle(p, n, t);
    corners.addTriangle(p, n, t);
    Welded got = expectAsScan(corners.view(), "non-finite");
    EXPECT_EQ(got.vertexCount, 6u);
}

// Random meshes whose values cluster around cell borders and around each other, so that many corners
// lie within the tolerance of several vertices, in every combination of compared attributes.
TEST(WeldAgainstScan, RandomMeshesGiveTheScansResult) {
    std::mt19937 random(20261220);
    const float offsets[] = {0,
                             0.3f * TOLERANCE,
                             -0.45f * TOLERANCE,
                             0.55f * TOLERANCE,
                             -0.9f * TOLERANCE,
                             0.99f * TOLERANCE,
                             TOLERANCE,
                             -1.01f * TOLERANCE,
                             1.6f * TOLERANCE,
                             -2.0f * TOLERANCE,
                             1e-7f};
    const float bases[] = {0, CELL, -CELL, 3 * CELL, 0.5f, 1.0f, -7.25f, 1000.0f, 2048.0f, 10000.0f, 1e7f};
    auto value = [&](int spread) {
        float base = bases[random() % (spread ? sizeof bases / sizeof *bases : 4)];
        float sum = 0;
        for (int k = int(random() % 3); k > 0; --k)
            sum += offsets[random() % (sizeof offsets / sizeof *offsets)];
        float v = base + sum;
        if (random() % 500 == 0) v = NOT_A_NUMBER;
        if (random() % 500 == 0) v = -0.0f;
        return v;
    };
    for (int round = 0; round < 160; ++round) {
        Corners corners;
        corners.withNormals = round % 2 == 1;
        corners.withTexcoords = round % 4 >= 2;
        const int spread = round % 3;
        const int triangles = 1 + int(random() % 200);
        for (int k = 0; k < triangles; ++k) {
            float p[3][3], n[3][3], t[3][2];
            for (int c = 0; c < 3; ++c) {
                for (int i = 0; i < 3; ++i) p[c][i] = value(spread);
                for (int i = 0; i < 3; ++i) n[c][i] = value(0);
                for (int i = 0; i < 2; ++i) t[c][i] = value(0);
            }
            corners.addTriangle(p, n, t);
        }
        expectAsScan(corners.view(), "round " + std::to_string(round));
    }
}

// Random meshes whose corners share their vertex lines, as OBJ files do: a position line now comes
// with the same normal and texcoord lines as the last time and now with others, and different lines
// hold equal or nearly equal values.
TEST(WeldAgainstScan, RandomMeshesOfSharedLinesGiveTheScansResult) {
    std::mt19937 random(1220);
    const float values[] = {
        0,           1, 0.5f * TOLERANCE, -0.0f, 1 + 0.7f * TOLERANCE, 2 * CELL, 2 * CELL + 0.4f * TOLERANCE,
        NOT_A_NUMBER};
    auto value = [&] { return values[random() % (sizeof values / sizeof *values)]; };
    for (int round = 0; round < 120; ++round) {
        Corners corners;
        corners.withNormals = round % 2 == 1;
        corners.withTexcoords = round % 4 >= 2;
        const int lines = 1 + int(random() % 40);
        for (int i = 0; i < 3 * lines; ++i) corners.positions.push_back(value());
        for (int i = 0; i < 3 * lines; ++i) corners.normals.push_back(value());
        for (int i = 0; i < 2 * lines; ++i) corners.texcoords.push_back(value());
        const int triangles = 1 + int(random() % 150);
        for (int k = 0; k < triangles; ++k) {
            Triangle t{};
            for (int c = 0; c < 3; ++c) {
                t.positionIndex[c] = int(random() % lines);
                // Mostly the line's own normal and texcoord, as a smooth mesh has them.
                t.normalIndex[c] = random() % 3 ? t.positionIndex[c] : int(random() % lines);
                t.texcoordIndex[c] = random() % 3 ? t.positionIndex[c] : int(random() % lines);
                if (!corners.withNormals) t.normalIndex[c] = 0;
                if (!corners.withTexcoords) t.texcoordIndex[c] = 0;
            }
            corners.triangles.push_back(t);
        }
        expectAsScan(corners.view(), "round " + std::to_string(round));
    }
}

// Far more welded vertices than position lines: the weld's tables grow several times, and corners
// after each growth still find the vertices made before it, exactly or within the tolerance.
TEST(WeldAgainstScan, VerticesMadeBeforeTheTablesGrewAreStillFound) {
    Corners corners;
    corners.withTexcoords = true;
    corners.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Lines 3000 to 5999 repeat lines 0 to 2999 shifted by less than the tolerance.
    for (float shift : {0.0f, 0.4f * TOLERANCE}) {
        for (int i = 0; i < 3000; ++i) {
            corners.texcoords.push_back(float(i) * CELL + shift);
            corners.texcoords.push_back(float(i % 7) * 0.3f);
        }
    }
    for (int line : {0, 3000}) {
        for (int i = 0; i < 3000; i += 3) {
            Triangle t{};
            for (int c = 0; c < 3; ++c) {
                t.positionIndex[c] = c;
                t.texcoordIndex[c] = line + (i + c) * 7 % 3000;
            }
            corners.triangles.push_back(t);
        }
    }
    Welded got = expectAsScan(corners.view(), "growing");
    EXPECT_EQ(got.vertexCount, 3000u);
    EXPECT_TRUE(std::equal(got.indices.begin(), got.indices.begin() + 3000, got.indices.begin() + 3000));
}

// --- Meshes read from OBJ text. -----------------------------------------------------------------------

// The text read by the face-token reader and welded with weld.
struct WeldedText {
    TriangleMesh mesh;
    WeldedMesh welded;
    const char* failure = "not read";

    explicit WeldedText(const std::string& text, WeldFunction weld = weldCorners) {
        ObjReadReport report;
        if (readObjMemory(text.data(), text.size(), readTokensPass, &mesh, &report))
            failure = weldMesh(&mesh, &welded, weld);
    }
    ~WeldedText() {
        freeTriangleMesh(&mesh);
        freeWeldedArrays(&welded);
    }
    std::vector<uint32_t> indices() const { return {welded.indices, welded.indices + welded.indexCount}; }
};

// A cube of 8 positions and 6 face normals around (offset, offset, offset), 12 triangles whose corners
// name the normal of their face.
std::string cube(double offset, bool withNormals) {
    std::string text;
    char line[128];
    for (int i = 0; i < 8; ++i) {
        snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", offset + (i & 1 ? 1 : -1),
                 offset + (i & 2 ? 1 : -1), offset + (i & 4 ? 1 : -1));
        text += line;
    }
    text += "vn -1 0 0\nvn 1 0 0\nvn 0 -1 0\nvn 0 1 0\nvn 0 0 -1\nvn 0 0 1\n";
    // Each face: its four corners (1-based positions) counter-clockwise from outside, and its normal.
    const int faces[6][5] = {{1, 5, 7, 3, 1}, {2, 4, 8, 6, 2}, {1, 2, 6, 5, 3},
                             {3, 7, 8, 4, 4}, {1, 3, 4, 2, 5}, {5, 6, 8, 7, 6}};
    for (const auto& f : faces) {
        const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& o : order) {
            text += "f";
            for (int c : o) {
                text += " " + std::to_string(f[c]);
                if (withNormals) text += "//" + std::to_string(f[4]);
            }
            text += "\n";
        }
    }
    return text;
}

TEST(WeldMesh, NamedMeshes) {
    struct Case {
        const char* what;
        std::string text;
        uint32_t vertexCount;
        std::vector<uint32_t> indices;  // empty: not checked
    };
    const std::string square =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n";
    const Case cases[] = {
        {"a square of two triangles",
         square + "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n",
         4,
         {0, 1, 2, 0, 2, 3}},
        {"a cube with face normals", cube(0, true), 24, {}},
        {"a cube of positions only", cube(0, false), 8, {}},
        {"a cube near 10,000 with face normals", cube(10000, true), 24, {}},
        {"a cube near 10,000 of positions only", cube(10000, false), 8, {}},
        {"a texture seam",
         square + "vt 2 0\nf 1/1/1 2/2/1 3/3/1\nf 1/5/1 3/3/1 4/4/1\n",
         5,
         {0, 1, 2, 3, 2, 4}},
        {"two equal v lines",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 1 1 0\nv 0 1 0\nf 1 2 3\nf 1 4 5\n",
         4,
         {0, 1, 2, 0, 2, 3}},
        {"half the tolerance apart",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0.00005 0 0\nf 1 2 3\nf 4 3 2\n",
         3,
         {0, 1, 2, 0, 2, 1}},
        {"twice the tolerance apart",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0.0002 0 0\nf 1 2 3\nf 4 3 2\n",
         4,
         {0, 1, 2, 3, 2, 1}},
        {"a corner that is not a number",
         "v nan 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nf 1 3 2\n",
         4,
         {0, 1, 2, 3, 2, 1}},
        {"no triangles", "v 0 0 0\nvn 0 0 1\nvt 0 0\n", 0, {}},
    };
    // The weld by its definition gives each of them, and so does the fast weld.
    const struct {
        const char* name;
        WeldFunction weld;
    } welds[] = {{"weldCornersByScan", weldCornersByScan}, {"weldCorners", weldCorners}};
    for (const auto& weld : welds) {
        SCOPED_TRACE(weld.name);
        for (const Case& c : cases) {
            WeldedText w(c.text, weld.weld);
            ASSERT_EQ(w.failure, nullptr) << c.what;
            EXPECT_EQ(w.welded.vertexCount, c.vertexCount) << c.what;
            if (!c.indices.empty()) {
                EXPECT_EQ(w.indices(), c.indices) << c.what;
            }
            // The source arrays are given back; the welded ones exist exactly for what the file had.
            EXPECT_EQ(w.mesh.positions, nullptr) << c.what;
            EXPECT_EQ(w.mesh.triangles, nullptr) << c.what;
            EXPECT_NE(w.welded.positions, nullptr) << c.what;
            EXPECT_EQ(w.welded.normals != nullptr, c.text.find("vn ") != std::string::npos) << c.what;
            EXPECT_EQ(w.welded.texcoords != nullptr, c.text.find("vt ") != std::string::npos) << c.what;
        }
    }
}

TEST(WeldMesh, AVertexKeepsTheValuesOfTheCornerThatMadeIt) {
    WeldedText w("v 0.00005 0 0\nv 1 0 0\nv 1 1 0\nv 0 0 0\nf 1 2 3\nf 4 3 2\n");
    ASSERT_EQ(w.failure, nullptr);
    EXPECT_EQ(w.welded.positions[0], 0.00005f);
    EXPECT_EQ(w.welded.indexCount, 6u);
}

// --- objstat. ---------------------------------------------------------------------------------------------

TEST(ObjstatWeld, PrintsTheWeldedCountsAndDumpsTheWeldedArrays) {
    const std::string folder = makeTemporaryFolder();
    writeFile(folder + "/cube.obj", cube(0, true));
    writeFile(folder + "/square.obj",
              "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\nf 1/1 3/1 4/1\n");
    for (const char* stage : {"modes", "vbo"}) {
        int status = -1;
        std::string out = runCommand(
            std::string(POLYVISTA_OBJSTAT) + " --stage " + stage + " " + folder + "/cube.obj", &status);
        EXPECT_EQ(status, 0) << stage;
        for (const char* line :
             {"\ntriangles: 12\n", "\nwelded vertices: 24\n", "\nindices: 36\n", "\nweld seconds: "})
            EXPECT_NE(out.find(line), std::string::npos) << stage << ": " << line << "\n" << out;
    }
    int status = -1;
    std::string dump =
        runCommand(std::string(POLYVISTA_OBJSTAT) + " --stage vbo --dump " + folder + "/square.obj", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(
        dump.find("\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 0 0\nvt 0 0\nvt 0 0\ni 0 1 2\ni 0 2 3\n"),
        std::string::npos)
        << dump;
    EXPECT_EQ(dump.find("\nvn "), std::string::npos) << dump;
}

// Output of objstat without its timing lines, which differ from run to run.
std::string withoutSeconds(const std::string& out) {
    std::string kept;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        end = end == std::string::npos ? out.size() : end + 1;
        const std::string line = out.substr(start, end - start);
        if (line.find(" seconds: ") == std::string::npos) kept += line;
        start = end;
    }
    return kept;
}

TEST(ObjstatWeld, TheScanPrintsWhatTheGridPrintsAndRefusesFilesAboveItsLimit) {
    const std::string torus = std::string(POLYVISTA_ASSETS_DIR) + "/torus.obj";
    for (const char* stage : {"modes", "vbo", "tangents", "bumpmap"}) {
        const std::string command = std::string(POLYVISTA_OBJSTAT) + " --stage " + stage + " --dump --weld ";
        int gridStatus = -1, scanStatus = -1;
        const std::string grid = runCommand(command + "grid " + torus, &gridStatus);
        const std::string scan = runCommand(command + "scan " + torus, &scanStatus);
        EXPECT_EQ(gridStatus, 0) << stage;
        EXPECT_EQ(scanStatus, 0) << stage;
        EXPECT_NE(grid.find("\ni 0 1 2\n"), std::string::npos) << stage << ": " << grid;
        EXPECT_EQ(withoutSeconds(scan), withoutSeconds(grid)) << stage;
    }

    // One corner more than the scan takes: refused with one line and status 2; the grid welds it.
    const std::string folder = makeTemporaryFolder();
    std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (int i = 0; i < 66667; ++i) text += "f 1 2 3\n";
    writeFile(folder + "/large.obj", text);
    const std::string command = std::string(POLYVISTA_OBJSTAT) + " --stage modes --weld ";
    int status = -1;
    std::string out = runCommand(command + "scan " + folder + "/large.obj 2>&1", &status);
    EXPECT_EQ(exitStatusOf(status), 2) << out;
    EXPECT_NE(out.find("[ERROR] Not welding " + folder +
                       "/large.obj by scan: its 200001 corners are more than the 200000 the scan takes; "
                       "--weld grid welds it\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("welded vertices"), std::string::npos) << out;
    out = runCommand(command + "grid " + folder + "/large.obj", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\nwelded vertices: 3\n"), std::string::npos) << out;
}

// With the address sanitizer's allocator refusing any single allocation above 19 MiB, 2^19 triangles
// still read (the triangle array, the largest, takes 18 MiB) but the weld's first array cannot be had
// (one welded position per corner, 18 MiB and a byte, taken in whole 2 MiB pages: 20 MiB). The weld
// says so and fails; nothing is printed as welded.
TEST(ObjstatWeld, AWeldWithoutMemoryFailsWithAMessage) {
#ifndef POLYVISTA_ASAN
    GTEST_SKIP() << "needs the address sanitizer's allocation limit";
#else
    const std::string folder = makeTemporaryFolder();
    std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (int i = 0; i < 524288; ++i) text += "f 1 2 3\n";
    writeFile(folder + "/many.obj", text);
    const std::string command =
        std::string(POLYVISTA_OBJSTAT) + " --stage modes " + folder + "/many.obj 2>&1";
    int status = -1;
    std::string out =
        runCommand("ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=18 " + command, &status);
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find("\ntriangles: 524288\n"), std::string::npos) << out;
    EXPECT_NE(
        out.find("[ERROR] Cannot weld " + folder + "/many.obj: there is not enough memory to weld it\n"),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("welded vertices"), std::string::npos) << out;
    // With a little more room the same file welds.
    out =
        runCommand("ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=19 " + command, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\nwelded vertices: 3\n"), std::string::npos) << out;
#endif
}

}  // namespace
