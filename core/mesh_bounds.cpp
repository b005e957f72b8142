// Bounding spheres, in double precision so that float meshes far from their origin keep their size.
#include "core/mesh_bounds.h"

#include <cfloat>
#include <cmath>

static bool isFinitePosition(const float* p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// The sphere as floats, or an empty one when it does not fit. Rounding the centre to floats may move it
// by half a float step; the radius grows by that and rounds up, so the sphere still holds every point.
static BoundingSphere sphereOf(const double centre[3], double radius) {
    BoundingSphere sphere;
    double moved = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        if (!(std::fabs(centre[axis]) <= FLT_MAX)) return BoundingSphere{};
        sphere.centre[axis] = float(centre[axis]);
        moved += std::fabs(double(sphere.centre[axis]) - centre[axis]);
    }
    const double widened = radius + moved;
    if (!(widened <= FLT_MAX)) return BoundingSphere{};
    sphere.radius = float(widened);
    if (double(sphere.radius) < widened) sphere.radius = std::nextafter(sphere.radius, FLT_MAX);
    return sphere;
}

BoundingSphere boundingSphereOf(const float* positions, uint32_t positionCount) {
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    bool found = false;
    for (uint32_t i = 0; i < positionCount; ++i) {
        const float* p = positions + size_t(i) * 3;
        if (!isFinitePosition(p)) continue;
        for (int axis = 0; axis < 3; ++axis) {
            if (!found || p[axis] < low[axis]) low[axis] = p[axis];
            if (!found || p[axis] > high[axis]) high[axis] = p[axis];
        }
        found = true;
    }
    if (!found) return BoundingSphere{};
    double centre[3];
    for (int axis = 0; axis < 3; ++axis) centre[axis] = 0.5 * low[axis] + 0.5 * high[axis];
    double farthestSquared = 0.0;
    for (uint32_t i = 0; i < positionCount; ++i) {
        const float* p = positions + size_t(i) * 3;
        if (!isFinitePosition(p)) continue;
        const double dx = p[0] - centre[0], dy = p[1] - centre[1], dz = p[2] - centre[2];
        const double squared = dx * dx + dy * dy + dz * dz;
        if (squared > farthestSquared) farthestSquared = squared;
    }
    return sphereOf(centre, std::sqrt(farthestSquared));
}

BoundingSphere mergeSpheres(const BoundingSphere& a, const BoundingSphere& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    double offset[3];
    for (int axis = 0; axis < 3; ++axis) offset[axis] = double(b.centre[axis]) - a.centre[axis];
    const double distance = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
    // One sphere inside the other: the larger one holds both.
    if (distance + b.radius <= a.radius) return a;
    if (distance + a.radius <= b.radius) return b;
    const double radius = 0.5 * (distance + a.radius + b.radius);
    // The centre lies on the line between the two, radius - a.radius away from a's centre.
    const double along = (radius - a.radius) / distance;
    double centre[3];
    for (int axis = 0; axis < 3; ++axis) centre[axis] = a.centre[axis] + along * offset[axis];
    return sphereOf(centre, radius);
}
