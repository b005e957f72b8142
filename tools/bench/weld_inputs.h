// The meshes weld_bench makes in memory besides the sphere it reads from an OBJ file: the same values
// as a triangle soup, a flat axis-aligned grid, a UV sphere with poles and seams, and crowds. Each is
// a TriangleMesh whose arrays freeTriangleMesh frees; none has two vertices within the weld's
// tolerance of each other in every value, so a weld of any of them finds exactly the distinct
// vertices that an exact-equality remap finds.
#pragma once

#include <cstdint>

#include "core/obj_mesh.h"

// mesh written as a triangle soup: every corner names position, normal and texcoord lines of its own,
// holding the values the corner has in mesh (which must have normals and texcoords).
TriangleMesh soupOf(const TriangleMesh& mesh);

// A flat grid of cells × cells squares, two triangles each, in the plane y = 0 over [-2, 2] in x and
// z, with the one normal (0, 1, 0) and each square's texcoords (0, 0), (1, 0), (1, 1), (0, 1): four
// texcoord lines, one normal line, and a position line per grid point.
TriangleMesh flatGrid(uint32_t cells);

// A UV sphere of radius 2 with columns × rows cells, as modelling programs export one: one position
// and normal line per point of the sphere, so one at each pole and the seam's column sharing the
// first column's; a texcoord line per point of the latitude-longitude grid, so the seam and the poles
// have several. Rows touching a pole have one triangle per cell, the others two.
TriangleMesh poleSphere(uint32_t columns, uint32_t rows);

// A crowd: a lattice of sides[0] × sides[1] × sides[2] × sides[3] vertices 1.01e-4 apart in x, y, s
// and t, at z = 0 with the normal (0, 0, 1), none of which may weld. Vertex i has a line of each kind
// of its own, and triangle i is made of vertices i, i + 1 and i + 2 (modulo their number), so each
// vertex is met by three corners.
TriangleMesh crowd(const uint32_t sides[4]);

// A crowd of one corner per vertex: vertex i lies on a lattice 1.01e-4 apart in x, y, s and t, 15
// values along each, and once those 50,625 are used, a step 1.01e-4 further in nz for every next
// 50,625; triangle k is made of vertices 3k, 3k + 1 and 3k + 2, each on lines of its own.
TriangleMesh crowdOfOneCornerEach(uint32_t triangles);

// Positions of magnitude 2^53 and more: corner i has x the i-th float from 2^53 upwards (2^53 + i ·
// 2^30), y = z = 0, the normal (0, 0, 1) and texcoord (0, 0), on lines of its own (a soup).
TriangleMesh hugeMagnitudes(uint32_t triangles);

// All eight compared values on a lattice 1.01e-4 apart, 5 values along each (390,625 vertices), in an
// order shuffled with a fixed seed; corner i is the i-th vertex of that order, on lines of its own.
TriangleMesh shuffledLattice(uint32_t triangles);

// 3^8 = 6,561 distinct vertices 1.01e-4 apart in all eight compared values around 0.25 (inside one
// cell 1/4096 wide in every value), met again and again: corner i is vertex i mod 6,561, on lines of
// its own.
TriangleMesh repeatedCellCrowd(uint32_t triangles);
