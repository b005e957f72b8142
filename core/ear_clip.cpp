// Ear clipping of one face: its fan checked first (two passes over its triangles), then, for a face the
// fan does not cover, the face laid into the plane of its Newell normal, the test that it does not
// cross itself and the clipping of one ear after another.
#include "core/ear_clip.h"

#include <cassert>
#include <cmath>

namespace {

// Twice the signed area of the triangle a, b, c of the face's plane: positive when it turns the way the
// face does.
double turn(const EarClipScratch& s, uint32_t a, uint32_t b, uint32_t c) {
    return (s.x[b] - s.x[a]) * (s.y[c] - s.y[a]) - (s.y[b] - s.y[a]) * (s.x[c] - s.x[a]);
}

// Lays the corners into the plane of the face's Newell normal, turning the way the face does (its
// area positive). False when a corner is not finite or the face has no area.
bool layIntoPlane(const float* points, uint32_t count, EarClipScratch* s) {
    // Relative to the first corner, in doubles, so that far-off faces keep their precision.
    const double ox = points[0], oy = points[1], oz = points[2];
    double nx = 0, ny = 0, nz = 0, extent = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const float* a = points + 3 * i;
        const float* b = points + 3 * ((i + 1) % count);
        if (!std::isfinite(a[0]) || !std::isfinite(a[1]) || !std::isfinite(a[2])) return false;
        const double ax = a[0] - ox, ay = a[1] - oy, az = a[2] - oz;
        const double bx = b[0] - ox, by = b[1] - oy, bz = b[2] - oz;
        nx += (ay - by) * (az + bz);
        ny += (az - bz) * (ax + bx);
        nz += (ax - bx) * (ay + by);
        extent = std::fmax(extent, std::fabs(ax) + std::fabs(ay) + std::fabs(az));
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(length > 1e-12 * extent * extent) || !std::isfinite(length)) return false;
    nx /= length, ny /= length, nz /= length;
    // u: across the normal from the axis it leans on least; v = n x u, so that u x v = n.
    double ux, uy, uz;
    if (std::fabs(nx) <= std::fabs(ny) && std::fabs(nx) <= std::fabs(nz)) {
        ux = 0, uy = -nz, uz = ny;  // (1, 0, 0) x n
    } else if (std::fabs(ny) <= std::fabs(nz)) {
        ux = nz, uy = 0, uz = -nx;  // (0, 1, 0) x n
    } else {
        ux = -ny, uy = nx, uz = 0;  // (0, 0, 1) x n
    }
    const double u = std::sqrt(ux * ux + uy * uy + uz * uz);
    ux /= u, uy /= u, uz /= u;
    const double vx = ny * uz - nz * uy, vy = nz * ux - nx * uz, vz = nx * uy - ny * ux;
    for (uint32_t i = 0; i < count; ++i) {
        const double px = points[3 * i] - ox, py = points[3 * i + 1] - oy, pz = points[3 * i + 2] - oz;
        s->x[i] = px * ux + py * uy + pz * uz;
        s->y[i] = px * vx + py * vy + pz * vz;
    }
    // Rounding in the lay into the plane and in turn stays far below this; a corner this near an
    // ear's edge may lie on it.
    s->near = 1e-9 * extent * extent;
    return true;
}

// Whether the fan from corner 0 covers the face exactly: every fan triangle turns the way the face
// does about its Newell normal, which is the sum of the fan triangles' own normals (or is flat, to
// rounding). The fan's signed areas then add up to the face's area with none negative, so each point
// of a face that does not cross itself lies in exactly one of them. Asked first, straight from the
// corners, as it settles every convex face; a corner that is not finite settles it too (no
// comparison holds), and the face keeps its fan.
bool fanCoversFace(const float* points, uint32_t count, double* normals) {
    const float* o = points;
    double nx = 0, ny = 0, nz = 0;
    for (uint32_t i = 1; i + 1 < count; ++i) {
        const float* a = points + 3 * i;
        const float* b = a + 3;
        const double ax = double(a[0]) - o[0], ay = double(a[1]) - o[1], az = double(a[2]) - o[2];
        const double bx = double(b[0]) - o[0], by = double(b[1]) - o[1], bz = double(b[2]) - o[2];
        double* n = normals + 3 * i;
        n[0] = ay * bz - az * by, n[1] = az * bx - ax * bz, n[2] = ax * by - ay * bx;
        nx += n[0], ny += n[1], nz += n[2];
    }
    const double normalLength2 = nx * nx + ny * ny + nz * nz;
    for (uint32_t i = 1; i + 1 < count; ++i) {
        const double* n = normals + 3 * i;
        // Flat to rounding: the cosine of the angle to the normal below 1e-9 the other way, compared
        // squared to spare the roots.
        const double along = n[0] * nx + n[1] * ny + n[2] * nz;
        if (along < 0 && along * along > 1e-18 * (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) * normalLength2)
            return false;
    }
    return true;
}

// Whether c lies on the segment a b, given that the three are in one line.
bool withinSegment(const EarClipScratch& s, uint32_t a, uint32_t b, uint32_t c) {
    return std::fmin(s.x[a], s.x[b]) <= s.x[c] && s.x[c] <= std::fmax(s.x[a], s.x[b]) &&
           std::fmin(s.y[a], s.y[b]) <= s.y[c] && s.y[c] <= std::fmax(s.y[a], s.y[b]);
}

// Whether the segments a b and c d cross or touch.
bool segmentsMeet(const EarClipScratch& s, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const double abc = turn(s, a, b, c), abd = turn(s, a, b, d);
    const double cda = turn(s, c, d, a), cdb = turn(s, c, d, b);
    if (((abc > 0 && abd < 0) || (abc < 0 && abd > 0)) && ((cda > 0 && cdb < 0) || (cda < 0 && cdb > 0)))
        return true;
    return (abc == 0 && withinSegment(s, a, b, c)) || (abd == 0 && withinSegment(s, a, b, d)) ||
           (cda == 0 && withinSegment(s, c, d, a)) || (cdb == 0 && withinSegment(s, c, d, b));
}

// Whether the face's outline is one simple loop: no edge of no length, none doubling back over the one
// before it, no two edges that are not neighbours meeting.
bool isSimple(const EarClipScratch& s, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t b = (i + 1) % count, c = (i + 2) % count;
        if (s.x[i] == s.x[b] && s.y[i] == s.y[b]) return false;
        const double along = (s.x[b] - s.x[i]) * (s.x[c] - s.x[b]) + (s.y[b] - s.y[i]) * (s.y[c] - s.y[b]);
        if (turn(s, i, b, c) == 0 && along < 0) return false;
        for (uint32_t j = i + 2; j < count; ++j) {
            if (i == 0 && j == count - 1) continue;  // the last edge is the first one's neighbour
            if (segmentsMeet(s, i, b, j, (j + 1) % count)) return false;
        }
    }
    return true;
}

// Whether corner i is an ear of the ring: it turns the face's way, and no other corner of the ring
// lies in or on (or, to rounding, near) the triangle it makes with its neighbours.
bool isEar(const EarClipScratch& s, uint32_t i) {
    const uint32_t a = s.previous[i], c = s.next[i];
    if (turn(s, a, i, c) <= 0) return false;
    for (uint32_t p = s.next[c]; p != a; p = s.next[p]) {
        if (turn(s, a, i, p) >= -s.near && turn(s, i, c, p) >= -s.near && turn(s, c, a, p) >= -s.near)
            return false;
    }
    return true;
}

}  // namespace

uint32_t earClipFace(const float* points, uint32_t cornerCount, uint32_t* triangles,
                     EarClipScratch* scratch) {
    assert(points && triangles && scratch);
    if (cornerCount < 4 || cornerCount > EAR_CLIP_MAX_CORNERS) return 0;
    EarClipScratch& s = *scratch;
    if (fanCoversFace(points, cornerCount, s.fanNormals) || !layIntoPlane(points, cornerCount, &s) ||
        !isSimple(s, cornerCount))
        return 0;

    for (uint32_t i = 0; i < cornerCount; ++i) {
        s.previous[i] = (i + cornerCount - 1) % cornerCount;
        s.next[i] = (i + 1) % cornerCount;
    }
    // Round the ring, clipping each ear met; a whole round without one means rounding has left none.
    uint32_t written = 0, left = cornerCount, corner = 0, passed = 0;
    while (left > 3) {
        if (!isEar(s, corner)) {
            corner = s.next[corner];
            if (++passed > left) return 0;
            continue;
        }
        const uint32_t a = s.previous[corner], c = s.next[corner];
        uint32_t* triangle = triangles + 3 * written++;
        triangle[0] = a, triangle[1] = corner, triangle[2] = c;
        s.next[a] = c;
        s.previous[c] = a;
        --left;
        corner = c;
        passed = 0;
    }
    // The last three corners make the last triangle, which must turn the face's way too: with corners
    // all but in one line, rounding may have let an ear pass that it should not.
    if (turn(s, s.previous[corner], corner, s.next[corner]) < -s.near) return 0;
    uint32_t* last = triangles + 3 * written++;
    last[0] = s.previous[corner], last[1] = corner, last[2] = s.next[corner];
    assert(written == cornerCount - 2);
    return written;
}
