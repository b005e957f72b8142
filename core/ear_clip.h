// Cutting a face that is not convex into triangles by ear clipping: a pure function over the corner
// positions of one face, with no mesh and no GL. The face-token reader calls it for every face of four
// corners or more and keeps its fan wherever this leaves the face alone.
#pragma once

#include <cstdint>

// The most corners a face may have to be ear clipped. Telling a self-intersecting face costs a test of
// every pair of edges, and the clipping a look at every corner for every ear, so a face of more corners
// keeps its fan: that bounds the work of one face line whatever its length.
const uint32_t EAR_CLIP_MAX_CORNERS = 256;

// The working room of earClipFace, owned by the caller so that the reader allocates it once: the
// normals of the fan's triangles, the corners in the face's plane, and the ring of corners not
// clipped yet.
struct EarClipScratch {
    double fanNormals[3 * EAR_CLIP_MAX_CORNERS];
    double x[EAR_CLIP_MAX_CORNERS], y[EAR_CLIP_MAX_CORNERS];
    double near;  // how far from a triangle's edge, in twice its area, a corner counts as on it
    uint32_t previous[EAR_CLIP_MAX_CORNERS], next[EAR_CLIP_MAX_CORNERS];
};

// Cuts the face whose cornerCount corners lie at points (x, y, z each, in the face's order) into
// cornerCount - 2 triangles that cover exactly the face, in the plane of its Newell normal, each in the
// face's own winding, and writes them to triangles as three corner numbers (0 .. cornerCount - 1) each:
// room for 3 x (cornerCount - 2) entries. Returns the number of triangles written, cornerCount - 2, or
// 0 when the face is to keep its fan (p0, p1, p2), (p0, p2, p3), ... (triangles then holds nothing to
// use):
// - its fan already covers it exactly: every fan triangle turns the way the face does (every convex
//   face, and a face that is not convex but seen whole from its first corner);
// - it is degenerate: fewer than four corners, a corner that is not finite, no area, an edge of no
//   length, or an edge that doubles back over the one before it;
// - it crosses or touches itself;
// - it has more than EAR_CLIP_MAX_CORNERS corners;
// - no ear is left to clip (rounding, or corners in one line that no ear can take).
// points has 3 x cornerCount floats; triangles and scratch are the caller's.
uint32_t earClipFace(const float* points, uint32_t cornerCount, uint32_t* triangles, EarClipScratch* scratch);
