// The weld's contract, shared by the weld as it is defined (render/weld_scan.cpp) and the fast weld of
// the engine (core/weld_grid.cpp): the tolerance, the arrays a weld writes, its result codes and the
// check of its arguments. No GL.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/obj_mesh.h"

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

// The weld: the C = 3 × mesh.triangleCount corners of mesh, walking the triangles in order and the
// corners of each in order. Compared are the three position components always, the three normal
// components when mesh.normals is set and the two texcoord components when mesh.texcoords is set. A
// corner joins the lowest-numbered welded vertex that it matches in every compared component
// (withinWeldTolerance), or else becomes the next welded vertex with its own values; so welded
// vertices are numbered in the order of their first use and keep the values of the corner that made
// them.
//
// Caller-owned arrays, written from entry 0:
//   positions  room for 3·C floats; never null
//   normals    room for 3·C floats; null exactly when mesh.normals is null
//   texcoords  room for 2·C floats; null exactly when mesh.texcoords is null
//   indices    room for C entries; entry 3k + j is the welded vertex of corner j of triangle k; never null
// Every index of every triangle of mesh must name an entry of its array, and mesh.triangleCount must
// be at most MAX_WELD_TRIANGLES; debug builds assert all of this (assertWeldContract). A weld returns
// the welded vertex count V (at most C); the first V entries of the vertex arrays and all C indices
// are written.
typedef uint32_t (*WeldFunction)(const TriangleMesh& mesh, float* positions, float* normals, float* texcoords,
                                 uint32_t* indices);

// A weld's result when its working memory could not be allocated.
constexpr uint32_t WELD_NO_MEMORY = UINT32_MAX;

// Asserts, in debug builds, that the arguments of a weld keep the contract above; every weld calls it
// first. Does nothing where NDEBUG is defined.
void assertWeldContract(const TriangleMesh& mesh, const float* positions, const float* normals,
                        const float* texcoords, const uint32_t* indices);

// The weld the programs run: exactly the result that the contract above defines (render/weld_scan.cpp
// works it out step by step), found in time linear in the corners on every input: a search compares a
// corner with at most 3,552 welded vertices when only positions are compared and 853,104 when all eight
// values are (core/weld_grid.cpp says how, and counts it), whatever the corners. Prints nothing;
// returns WELD_NO_MEMORY when its working memory cannot be allocated: a table of 12 bytes per position
// line, one of 4 bytes per corner (or, where so much cannot be had, per welded vertex), a hash table of
// about 16 to 40 bytes per welded vertex (at first sized by the position lines), and for the vertices
// of crowded cells (more than 31 within 1/512 units in position) trees of at most 240 bytes per such
// vertex, 240 KiB at first; every table grows by doubling, none per vertex, and all are freed before it
// returns.
uint32_t weldCorners(const TriangleMesh& mesh, float* positions, float* normals, float* texcoords,
                     uint32_t* indices);
