// The tangent-frame passes: one sweep over the triangles and one over the vertices each, with the
// arithmetic of a triangle in double precision, so that coordinates anywhere in the float range give
// finite directions, and every degenerate case leaving early with a sound default.
#include "bump/tangent_frames.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

struct Vec3 {
    double x, y, z;
};

Vec3 load3(const float* a, uint32_t k) { return {a[3 * k], a[3 * k + 1], a[3 * k + 2]}; }
void store3(float* a, uint32_t k, Vec3 v) {
    a[3 * k] = float(v.x);
    a[3 * k + 1] = float(v.y);
    a[3 * k + 2] = float(v.z);
}
void add3(float* a, uint32_t k, Vec3 v) {
    a[3 * k] += float(v.x);
    a[3 * k + 1] += float(v.y);
    a[3 * k + 2] += float(v.z);
}

Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 scale(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// An s-direction sum made orthogonal to the normal that is shorter than this, relative to the sum, lay
// along the normal: what is left of it is the rounding of double arithmetic (below 1e-15 of the sum),
// which has no direction.
constexpr double ALONG_THE_NORMAL = 1e-9;

// Whether v has a length that can be divided by: not zero, and finite. Its square passes exactly
// when it does: the root of a finite positive number is finite and positive, and zero, infinity and
// not-a-number have the roots zero, infinity and not-a-number.
bool usableLength(double length) { return length > 0.0 && std::isfinite(length); }

bool finiteAsFloats(Vec3 v) {
    return std::isfinite(float(v.x)) && std::isfinite(float(v.y)) && std::isfinite(float(v.z));
}

// The unit face normal (P1 − P0) × (P2 − P0) of the triangle of corners i, or false when it has none.
bool faceNormal(const float* positions, const uint32_t* i, Vec3* normal) {
    const Vec3 p0 = load3(positions, i[0]), p1 = load3(positions, i[1]), p2 = load3(positions, i[2]);
    const Vec3 a = sub(p0, p1), b = sub(p2, p1);
    const Vec3 f = cross(b, a);
    const double length = std::sqrt(dot(f, f));
    if (!usableLength(length)) return false;
    *normal = scale(f, 1.0 / length);
    return true;
}

// A unit vector perpendicular to the unit vector n: the coordinate axis least along n, made
// orthogonal to it.
Vec3 anyPerpendicular(Vec3 n) {
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    Vec3 axis = {0, 0, 1};
    if (ax <= ay && ax <= az)
        axis = {1, 0, 0};
    else if (ay <= az)
        axis = {0, 1, 0};
    const Vec3 g = sub(axis, scale(n, dot(n, axis)));
    return scale(g, 1.0 / std::sqrt(dot(g, g)));
}

// Whether each of the count indices names one of vertexCount vertices; the passes assert it.
[[maybe_unused]] bool indicesBelow(const uint32_t* indices, uint32_t count, uint32_t vertexCount) {
    for (uint32_t k = 0; k < count; ++k) {
        if (indices[k] >= vertexCount) return false;
    }
    return true;
}

}  // namespace

uint32_t computeNormals(const float* positions, const uint32_t* indices, uint32_t indexCount,
                        uint32_t vertexCount, float* normals) {
    assert(positions && indices && normals);
    assert(indexCount == 0 || vertexCount > 0);
    assert(indicesBelow(indices, indexCount, vertexCount));
    std::memset(normals, 0, sizeof(float) * 3 * size_t(vertexCount));
    uint32_t leftOut = 0;
    for (uint32_t k = 0; k + 2 < indexCount; k += 3) {
        Vec3 f;
        if (!faceNormal(positions, indices + k, &f)) {
            ++leftOut;
            continue;
        }
        for (int c = 0; c < 3; ++c) add3(normals, indices[k + c], f);
    }
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const Vec3 n = load3(normals, v);
        const double length = std::sqrt(dot(n, n));
        store3(normals, v, usableLength(length) ? scale(n, 1.0 / length) : Vec3{0, 0, 1});
    }
    return leftOut;
}

uint32_t computeTangents(const float* positions, const float* texcoords, const float* normals,
                         const uint32_t* indices, uint32_t indexCount, uint32_t vertexCount, float* tangents,
                         float* scratch) {
    assert(positions && texcoords && normals && indices && tangents && scratch);
    assert(indexCount == 0 || vertexCount > 0);
    assert(indicesBelow(indices, indexCount, vertexCount));
    float* sSums = scratch;
    float* tSums = scratch + 3 * size_t(vertexCount);
    std::memset(scratch, 0, sizeof(float) * 6 * size_t(vertexCount));
    uint32_t leftOut = 0;
    for (uint32_t k = 0; k + 2 < indexCount; k += 3) {
        const uint32_t* i = indices + k;
        const Vec3 p0 = load3(positions, i[0]);
        const Vec3 e1 = sub(load3(positions, i[1]), p0), e2 = sub(load3(positions, i[2]), p0);
        const double s0 = texcoords[2 * i[0]], t0 = texcoords[2 * i[0] + 1];
        const double ds1 = texcoords[2 * i[1]] - s0, dt1 = texcoords[2 * i[1] + 1] - t0;
        const double ds2 = texcoords[2 * i[2]] - s0, dt2 = texcoords[2 * i[2] + 1] - t0;
        const double determinant = ds1 * dt2 - ds2 * dt1;
        const Vec3 area = cross(e1, e2);
        // The area's square serves the test as well as its length: no root taken.
        if (determinant == 0.0 || !std::isfinite(determinant) || !usableLength(dot(area, area))) {
            ++leftOut;
            continue;
        }
        const double r = 1.0 / determinant;
        const Vec3 sDirection = scale(sub(scale(e1, dt2), scale(e2, dt1)), r);
        const Vec3 tDirection = scale(sub(scale(e2, ds1), scale(e1, ds2)), r);
        if (!finiteAsFloats(sDirection) || !finiteAsFloats(tDirection)) {
            ++leftOut;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            add3(sSums, i[c], sDirection);
            add3(tSums, i[c], tDirection);
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const Vec3 n = load3(normals, v), t = load3(sSums, v), q = load3(tSums, v);
        // The part along the normal is taken away with the normal's length as stored: a float unit
        // vector is off by its rounding, which would leave a part along the normal behind.
        const Vec3 g = sub(t, scale(n, dot(n, t) / dot(n, n)));
        const double length = std::sqrt(dot(g, g));
        float* tangent = tangents + 4 * size_t(v);
        if (!usableLength(length) || length <= ALONG_THE_NORMAL * std::sqrt(dot(t, t))) {
            store3(tangent, 0, anyPerpendicular(n));
            tangent[3] = 1.0f;
            continue;
        }
        store3(tangent, 0, scale(g, 1.0 / length));
        tangent[3] = dot(cross(n, t), q) < 0.0 ? -1.0f : 1.0f;
    }
    return leftOut;
}

void computeBinormals(const float* normals, const float* tangents, uint32_t vertexCount, float* binormals) {
    assert(normals && tangents && binormals);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const float* t = tangents + 4 * size_t(v);
        store3(binormals, v, cross(load3(normals, v), Vec3{t[0], t[1], t[2]}));
    }
}

void computeLightColors(const float* positions, const float* normals, const float* tangents,
                        const float* binormals, uint32_t vertexCount, const float light[3],
                        float* lightColors) {
    assert(positions && normals && tangents && binormals && light && lightColors);
    const Vec3 lightPosition = {light[0], light[1], light[2]};
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const Vec3 n = load3(normals, v), b = load3(binormals, v);
        const float* t = tangents + 4 * size_t(v);
        const Vec3 l = sub(lightPosition, load3(positions, v));
        const double length = std::sqrt(dot(l, l));
        const Vec3 direction = usableLength(length) ? scale(l, 1.0 / length) : n;
        const Vec3 inFrame = {dot(direction, Vec3{t[0], t[1], t[2]}), t[3] * dot(direction, b),
                              dot(direction, n)};
        store3(lightColors, v, scale(Vec3{inFrame.x + 1.0, inFrame.y + 1.0, inFrame.z + 1.0}, 0.5));
    }
}

namespace {

// malloc of count floats, zero-filled when asked; null for a count whose bytes do not fit a size_t.
float* allocateFloats(size_t count, bool zeroed) {
    if (count > SIZE_MAX / sizeof(float)) return nullptr;
    return static_cast<float*>(zeroed ? std::calloc(count ? count : 1, sizeof(float))
                                      : std::malloc(sizeof(float) * (count ? count : 1)));
}

}  // namespace

const char* buildTangentFrames(WeldedMesh* welded, bool withLightColors, TangentFrames* frames) {
    const size_t v = welded->vertexCount;
    float* normals = welded->normals ? welded->normals : allocateFloats(3 * v, false);
    float* texcoords = welded->texcoords ? welded->texcoords : allocateFloats(2 * v, true);
    TangentFrames made;
    made.tangents = allocateFloats(4 * v, false);
    made.binormals = allocateFloats(3 * v, false);
    made.lightColors = withLightColors ? allocateFloats(3 * v, true) : nullptr;
    float* scratch = allocateFloats(6 * v, false);
    if (!normals || !texcoords || !made.tangents || !made.binormals ||
        (withLightColors && !made.lightColors) || !scratch) {
        if (normals != welded->normals) std::free(normals);
        if (texcoords != welded->texcoords) std::free(texcoords);
        freeTangentFrames(&made);
        std::free(scratch);
        return "there is not enough memory for its tangent frames";
    }
    welded->normals = normals;
    welded->texcoords = texcoords;
    const uint32_t n = welded->indexCount, count = welded->vertexCount;
    made.normalsLeftOut = computeNormals(welded->positions, welded->indices, n, count, normals);
    made.tangentsLeftOut = computeTangents(welded->positions, texcoords, normals, welded->indices, n, count,
                                           made.tangents, scratch);
    computeBinormals(normals, made.tangents, count, made.binormals);
    std::free(scratch);
    *frames = made;
    return nullptr;
}

void freeTangentFrames(TangentFrames* frames) {
    std::free(frames->tangents);
    std::free(frames->binormals);
    std::free(frames->lightColors);
    frames->tangents = frames->binormals = frames->lightColors = nullptr;
}
