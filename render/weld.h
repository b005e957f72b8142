// Welding: every distinct combination of position, normal and texcoord that a mesh's corners use is
// stored once, and each corner becomes one index into those welded vertices.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "readers/obj_mesh.h"

// Two corners weld when they differ by less than this in every compared component (a box, not a ball).
constexpr float WELD_TOLERANCE = 0.0001f;

// Whether a welded vertex's component w and a corner's component v are within the tolerance. The
// difference is taken in double precision, where the difference of two floats close to each other is
// exact: equal values match however large they are (in single precision v - 0.0001 is v itself once
// |v| reaches 2048), and a not-a-number or infinite component matches nothing, not even itself.
inline bool withinWeldTolerance(float w, float v) {
    return std::fabs(double(w) - double(v)) < double(WELD_TOLERANCE);
}

// The most triangles a weld takes: their corners must be countable in the int count of glDrawElements.
constexpr uint32_t MAX_WELD_TRIANGLES = INT32_MAX / 3;

// The bytes of one entry of each welded array.
constexpr size_t POSITION_BYTES = 3 * sizeof(float);  // x, y, z
constexpr size_t NORMAL_BYTES = 3 * sizeof(float);    // x, y, z
constexpr size_t TEXCOORD_BYTES = 2 * sizeof(float);  // s, t
constexpr size_t INDEX_BYTES = sizeof(uint32_t);

// The weld of both functions below: the C = 3 × mesh.triangleCount corners of mesh, walking the
// triangles in order and the corners of each in order. Compared are the three position components
// always, the three normal components when mesh.normals is set and the two texcoord components when
// mesh.texcoords is set. A corner joins the lowest-numbered welded vertex that it matches in every
// compared component (withinWeldTolerance), or else becomes the next welded vertex with its own
// values; so welded vertices are numbered in the order of their first use and keep the values of the
// corner that made them.
//
// Caller-owned arrays, written from entry 0:
//   positions  room for 3·C floats; never null
//   normals    room for 3·C floats; null exactly when mesh.normals is null
//   texcoords  room for 2·C floats; null exactly when mesh.texcoords is null
//   indices    room for C entries; entry 3k + j is the welded vertex of corner j of triangle k; never null
// Every index of every triangle of mesh must name an entry of its array, and mesh.triangleCount must
// be at most MAX_WELD_TRIANGLES; debug builds assert all of this. Returns the welded vertex count V (at
// most C); the first V entries of the vertex arrays and all C indices are written.

// The weld as defined above, step by step: every corner compared with every welded vertex before it,
// the first match winning. Its time grows with C × V, far too slow for a large mesh, but it is what
// the result means. Needs no memory of its own and prints nothing.
uint32_t weldCornersByScan(const TriangleMesh& mesh, float* positions, float* normals, float* texcoords,
                           uint32_t* indices);

// Returns exactly what weldCornersByScan returns, found faster (core/weld_grid.cpp says how). Time:
// expected linear in C. A corner that names the lines of the last corner of its position line costs
// one lookup; one whose values are exactly those of a welded vertex, one probe of a hash table (two
// in a crowd); a new vertex of a mesh whose vertices are spread (fewer than 32 in any box 1/512 units
// wide in position) about one or two probes. The worst case is a crowd: many vertices closer together
// than that box. Such a search probes at most 8 + 8 · 2^d cells and compares at most 8 · 31 + 6^d
// vertices, d being the number of compared values (3 to 8): a constant, so a crowd too welds in time
// linear in C, at a few hundred comparisons a new vertex for a crowd of vertices just over the
// tolerance apart in four values. Prints nothing; returns WELD_NO_MEMORY when its working memory
// cannot be allocated: a table of 12 bytes per position line, one of 4 bytes per corner (or, where
// so much cannot be had, per welded vertex), and a hash table of about 16 to 40 bytes per welded
// vertex (at first sized by the position lines); all freed before it returns.
uint32_t weldCorners(const TriangleMesh& mesh, float* positions, float* normals, float* texcoords,
                     uint32_t* indices);

// weldCorners' result when its working memory could not be allocated.
constexpr uint32_t WELD_NO_MEMORY = UINT32_MAX;

// Either weld: weldCorners or weldCornersByScan.
typedef uint32_t (*WeldFunction)(const TriangleMesh& mesh, float* positions, float* normals, float* texcoords,
                                 uint32_t* indices);

// Asserts, in debug builds, that the arguments of a weld keep the contract above; both welds call it
// first. Does nothing where NDEBUG is defined.
void assertWeldContract(const TriangleMesh& mesh, const float* positions, const float* normals,
                        const float* texcoords, const uint32_t* indices);

// A welded mesh: V vertices (normals and texcoords null when the mesh had none) and indexCount
// indices, three per triangle. Every array is malloc'd and owned by the record.
struct WeldedMesh {
    float* positions = nullptr;
    float* normals = nullptr;
    float* texcoords = nullptr;
    uint32_t* indices = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};

// Welds mesh into *welded with weld: the arrays allocated for the worst case of one vertex per corner,
// welded, then shrunk to V entries. On success frees mesh's arrays, leaves mesh empty and returns
// null. On failure prints nothing and returns what went wrong (too many triangles, or no memory) as a
// phrase for a message, and leaves mesh as it was and *welded empty.
const char* weldMesh(TriangleMesh* mesh, WeldedMesh* welded, WeldFunction weld = weldCorners);

// Frees the arrays and sets them to null; the counts stay.
void freeWeldedArrays(WeldedMesh* welded);
