// The filling pass of example_fan: the polygons of the polygons stage, each made a fan of triangles
// while it is read, so that the mesh is a TriangleMesh again. Corners are read as in the polygons
// stage (readCornerInForm). The token stage keeps this fan (storeFan, closeFaceSlots) and changes only
// how a corner is read.
// Errors come back through the result (false with ObjReadReport::failure, skippedFaces); nothing is
// printed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/obj_fill.h"
#include "core/obj_lines.h"
#include "core/obj_mesh.h"

// Polygons of any size in the corner form of the mesh's kinds, each made a fan of triangles. Each
// valid face's first triangle goes to the slot of its face line among the valid ones; the triangles
// its fan adds are appended after all face slots, and closeFaceSlots closes the gap at the end.
bool readFanPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                 ObjReadReport* report);

// The fan of one face of n corners (n = cornerCount, at least 3): corners p0 .. p(n-1) become
// (p0, p1, p2), (p0, p2, p3), ... (p0, p(n-2), p(n-1)). The first triangle goes to slot first; the
// n - 3 others are appended with growTriangles. False when memory ran out.
bool storeFan(TriangleMesh* mesh, uint32_t first, const Corner* corners, uint32_t cornerCount);

// After the last face line: moves the triangles that fans added down over the face slots that faces
// left out left empty (slotsFilled of faceCount slots hold a triangle), and gives back the spare room.
void closeFaceSlots(TriangleMesh* mesh, uint32_t slotsFilled, uint32_t faceCount);
