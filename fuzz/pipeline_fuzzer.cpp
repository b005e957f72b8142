// Fuzz target of the tangent stages' work on the CPU, on an OBJ file: read with readTokensPass, its
// bounding sphere taken (the framing key's), welded,
// given tangent frames with light colours, then lit from a light made of the input's first twelve
// bytes, from a few fixed lights and from a light at the first vertex. Each step's result must keep
// its header's promises; a small mesh's weld must be exactly that of weldCornersByScan, the weld by
// its definition.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bump/tangent_frames.h"
#include "core/mesh_bounds.h"
#include "fuzz/checks.h"
#include "readers/obj_readers.h"
#include "render/weld.h"

namespace {

// Up to this many corners the weld is also checked against weldCornersByScan, which compares every pair.
const size_t SCAN_WELD_CORNERS = 1500;

// Lengths and angles are float results of double arithmetic: this close is exact enough.
const double TOLERANCE = 1e-3;

// A component of a unit direction in a frame of float unit vectors strays past -1 or 1 by the floats'
// rounding (a few 1e-9), and its colour as far past 0 or 1; the GL clamps colours to 0..1 anyway.
const float COLOUR_ROUNDING = 1e-6f;

// The values a weld compares of a corner or a welded vertex: position, normal, texcoord, as far as
// the mesh has them.
struct Values {
    float value[8];
    int count;
};

Values gather(const float* position, const float* normal, const float* texcoord) {
    Values v;
    v.count = 0;
    for (int k = 0; k < 3; ++k) v.value[v.count++] = position[k];
    for (int k = 0; normal && k < 3; ++k) v.value[v.count++] = normal[k];
    for (int k = 0; texcoord && k < 2; ++k) v.value[v.count++] = texcoord[k];
    return v;
}

std::vector<Values> cornerValues(const TriangleMesh& mesh) {
    std::vector<Values> corners;
    for (uint32_t k = 0; k < mesh.triangleCount; ++k) {
        const Triangle& t = mesh.triangles[k];
        for (int c = 0; c < 3; ++c) {
            corners.push_back(
                gather(mesh.positions + 3 * size_t(t.positionIndex[c]),
                       mesh.normals ? mesh.normals + 3 * size_t(t.normalIndex[c]) : nullptr,
                       mesh.texcoords ? mesh.texcoords + 2 * size_t(t.texcoordIndex[c]) : nullptr));
        }
    }
    return corners;
}

Values vertexValues(const WeldedMesh& welded, uint32_t v) {
    return gather(welded.positions + 3 * size_t(v), welded.normals ? welded.normals + 3 * size_t(v) : nullptr,
                  welded.texcoords ? welded.texcoords + 2 * size_t(v) : nullptr);
}

bool within(const Values& a, const Values& b) {
    for (int i = 0; i < a.count; ++i) {
        if (!withinWeldTolerance(a.value[i], b.value[i])) return false;
    }
    return true;
}

bool sameBits(const Values& a, const Values& b) {
    return memcmp(a.value, b.value, sizeof(float) * a.count) == 0;
}

// A mesh welded by weldCornersByScan, in arrays of the worst-case size.
struct ScanWeld {
    uint32_t vertexCount = 0;
    std::vector<float> positions, normals, texcoords;
    std::vector<uint32_t> indices;
};

ScanWeld weldByScan(const TriangleMesh& mesh) {
    const size_t c = 3 * size_t(mesh.triangleCount);
    ScanWeld scan;
    // One entry more than needed, so that no array is empty and data() is never null.
    scan.positions.resize(3 * c + 1);
    scan.normals.resize(mesh.normals ? 3 * c + 1 : 0);
    scan.texcoords.resize(mesh.texcoords ? 2 * c + 1 : 0);
    scan.indices.resize(c + 1);
    scan.vertexCount =
        weldCornersByScan(mesh, scan.positions.data(), mesh.normals ? scan.normals.data() : nullptr,
                          mesh.texcoords ? scan.texcoords.data() : nullptr, scan.indices.data());
    return scan;
}

// Whether the first count floats of welded (null when it has none) have the bits of those of scan.
bool sameFloats(const float* welded, const std::vector<float>& scan, size_t count) {
    if (!welded) return scan.empty();
    return !scan.empty() && memcmp(welded, scan.data(), sizeof(float) * count) == 0;
}

void checkWeld(const WeldedMesh& welded, const std::vector<Values>& corners, bool normals, bool texcoords,
               const ScanWeld* scan) {
    const uint32_t v = welded.vertexCount;
    FUZZ_CHECK(welded.indexCount == corners.size() && v <= welded.indexCount);
    FUZZ_CHECK(allocatedAtLeast(welded.positions, 12 * size_t(v)));
    FUZZ_CHECK(normals ? allocatedAtLeast(welded.normals, 12 * size_t(v)) : !welded.normals);
    FUZZ_CHECK(texcoords ? allocatedAtLeast(welded.texcoords, 8 * size_t(v)) : !welded.texcoords);
    FUZZ_CHECK(allocatedAtLeast(welded.indices, 4 * corners.size()));
    // Vertices are numbered in the order of their first use and keep the values of the corner that
    // made them; every other corner of a vertex is within the tolerance of it.
    uint32_t made = 0;
    for (size_t c = 0; c < corners.size(); ++c) {
        const uint32_t index = welded.indices[c];
        FUZZ_CHECK(index < v && index <= made);
        const Values vertex = vertexValues(welded, index);
        if (index == made) {
            FUZZ_CHECK(sameBits(vertex, corners[c]));
            ++made;
        } else {
            FUZZ_CHECK(within(vertex, corners[c]));
        }
    }
    FUZZ_CHECK(made == v);
    if (!scan) return;
    FUZZ_CHECK(scan->vertexCount == v);
    FUZZ_CHECK(memcmp(scan->indices.data(), welded.indices, sizeof(uint32_t) * corners.size()) == 0);
    FUZZ_CHECK(sameFloats(welded.positions, scan->positions, 3 * size_t(v)));
    FUZZ_CHECK(sameFloats(welded.normals, scan->normals, 3 * size_t(v)));
    FUZZ_CHECK(sameFloats(welded.texcoords, scan->texcoords, 2 * size_t(v)));
}

double length3(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// The sphere holds every finite position within floats; it is empty only when no position is finite
// or the finite ones lie too far apart for a sphere in floats.
void checkBounds(const TriangleMesh& mesh) {
    const BoundingSphere sphere = boundingSphereOf(mesh.positions, mesh.positionCount);
    bool anyFinite = false;
    double largest = 0;
    for (uint32_t k = 0; k < mesh.positionCount; ++k) {
        const float* p = mesh.positions + 3 * size_t(k);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
        anyFinite = true;
        for (int i = 0; i < 3; ++i) largest = std::fmax(largest, std::fabs(p[i]));
        if (isEmpty(sphere)) continue;
        const double offset[3] = {double(p[0]) - sphere.centre[0], double(p[1]) - sphere.centre[1],
                                  double(p[2]) - sphere.centre[2]};
        FUZZ_CHECK(length3(offset) <= double(sphere.radius) * (1 + 1e-12));
    }
    if (isEmpty(sphere)) {
        FUZZ_CHECK(!anyFinite || largest > 1e37);
        return;
    }
    FUZZ_CHECK(anyFinite && std::isfinite(sphere.radius));
    for (int i = 0; i < 3; ++i) FUZZ_CHECK(std::isfinite(sphere.centre[i]));
}

bool finiteUnit(const float* a) {
    const double d[3] = {a[0], a[1], a[2]};
    return std::isfinite(length3(d)) && std::fabs(length3(d) - 1.0) <= TOLERANCE;
}

void checkFrames(const WeldedMesh& welded, const TangentFrames& frames, bool hadTexcoords,
                 uint32_t triangles) {
    const size_t v = welded.vertexCount;
    FUZZ_CHECK(allocatedAtLeast(welded.normals, 12 * v) && allocatedAtLeast(welded.texcoords, 8 * v));
    FUZZ_CHECK(allocatedAtLeast(frames.tangents, 16 * v) && allocatedAtLeast(frames.binormals, 12 * v));
    FUZZ_CHECK(allocatedAtLeast(frames.lightColors, 12 * v));
    FUZZ_CHECK(frames.normalsLeftOut <= triangles && frames.tangentsLeftOut <= triangles);
    for (size_t k = 0; k < v; ++k) {
        const float* n = welded.normals + 3 * k;
        const float* t = frames.tangents + 4 * k;
        FUZZ_CHECK(finiteUnit(n) && finiteUnit(t) && finiteUnit(frames.binormals + 3 * k));
        FUZZ_CHECK(t[3] == 1.0f || t[3] == -1.0f);
        FUZZ_CHECK(std::fabs(double(n[0]) * t[0] + double(n[1]) * t[1] + double(n[2]) * t[2]) <= TOLERANCE);
        if (!hadTexcoords) FUZZ_CHECK(welded.texcoords[2 * k] == 0.0f && welded.texcoords[2 * k + 1] == 0.0f);
    }
}

// Lights every vertex from light. A colour is a unit vector in the vertex's orthonormal frame mapped
// to 0..1; a vertex at the light, or whose direction to it is not finite, takes its normal (0, 0, 1).
void checkLightColors(const WeldedMesh& welded, const TangentFrames& frames, const float light[3]) {
    computeLightColors(welded.positions, welded.normals, frames.tangents, frames.binormals,
                       welded.vertexCount, light, frames.lightColors);
    for (size_t k = 0; k < welded.vertexCount; ++k) {
        const float* colour = frames.lightColors + 3 * k;
        const float* p = welded.positions + 3 * k;
        double inFrame[3];
        bool atLight = true, finite = true;
        for (int i = 0; i < 3; ++i) {
            FUZZ_CHECK(std::isfinite(colour[i]) && colour[i] >= -COLOUR_ROUNDING &&
                       colour[i] <= 1 + COLOUR_ROUNDING);
            inFrame[i] = 2.0 * colour[i] - 1.0;
            atLight = atLight && p[i] == light[i];
            finite = finite && std::isfinite(p[i]) && std::isfinite(light[i]);
        }
        FUZZ_CHECK(std::fabs(length3(inFrame) - 1.0) <= 2 * TOLERANCE);
        if (atLight || !finite) {
            FUZZ_CHECK(std::fabs(inFrame[0]) <= 2 * TOLERANCE && std::fabs(inFrame[1]) <= 2 * TOLERANCE);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TriangleMesh mesh;
    ObjReadReport report;
    if (!readObjMemory(reinterpret_cast<const char*>(data), size, readTokensPass, &mesh, &report)) {
        checkFailedRead(mesh, report);
        return 0;
    }
    checkTriangleMesh(mesh);
    checkBounds(mesh);
    const std::vector<Values> corners = cornerValues(mesh);
    const bool normals = mesh.normals != nullptr, texcoords = mesh.texcoords != nullptr;
    const uint32_t triangles = mesh.triangleCount;

    // Welded by scan while the mesh is still as read; weldMesh frees it.
    ScanWeld scan;
    const bool scanned = corners.size() <= SCAN_WELD_CORNERS;
    if (scanned) scan = weldByScan(mesh);

    WeldedMesh welded;
    const TriangleMesh before = mesh;
    if (const char* failure = weldMesh(&mesh, &welded)) {
        FUZZ_CHECK(failure && !welded.positions && !welded.normals && !welded.texcoords && !welded.indices);
        FUZZ_CHECK(memcmp(&before, &mesh, sizeof mesh) == 0);
        freeTriangleMesh(&mesh);
        return 0;
    }
    FUZZ_CHECK(!mesh.positions && !mesh.normals && !mesh.texcoords && !mesh.triangles && !mesh.triangleCount);
    checkWeld(welded, corners, normals, texcoords, scanned ? &scan : nullptr);

    TangentFrames frames;
    const WeldedMesh unframed = welded;
    if (buildTangentFrames(&welded, true, &frames)) {
        FUZZ_CHECK(memcmp(&unframed, &welded, sizeof welded) == 0);
        FUZZ_CHECK(!frames.tangents && !frames.binormals && !frames.lightColors);
        freeWeldedArrays(&welded);
        return 0;
    }
    checkFrames(welded, frames, texcoords, triangles);

    float light[3];
    if (size >= sizeof light) {
        memcpy(light, data, sizeof light);
        checkLightColors(welded, frames, light);
    }
    const float FIXED_LIGHTS[][3] = {{0, 0, 0}, {2, 3, -4}, {1e30f, -1e30f, 5}};
    for (const float* fixed : FIXED_LIGHTS) checkLightColors(welded, frames, fixed);
    if (welded.vertexCount) checkLightColors(welded, frames, welded.positions);

    freeTangentFrames(&frames);
    freeWeldedArrays(&welded);
    return 0;
}
