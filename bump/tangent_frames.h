// Per-vertex tangent frames of a welded mesh: smoothed normals, tangents along the direction in which
// the texture's s grows (with the handedness of the texture mapping), binormals, and the per-vertex
// colours that carry the direction to the light into the bump-mapped pass.
//
// Every pass works on V welded vertices and N indices (three per triangle, in the corner order of the
// face line; a remainder of N that makes no whole triangle is ignored). Every index must be below V
// (so N is 0 when V is). The arrays are the caller's, none of them null, and each pass writes all V
// entries of its output; debug builds assert all of this. Whatever the input (zero-area triangles,
// texture coordinates that do not span the triangle, not-a-number or infinite coordinates), every
// value the passes store is finite, and normals, tangents and binormals are of unit length.
#pragma once

#include <cstdint>

#include "render/weld.h"

// Sets each vertex normal to the normalised sum of the unit face normals of the triangles that use
// it, every triangle with the same weight whatever its area or angle; a triangle's face normal is
// (P1 − P0) × (P2 − P0), which faces the viewer when its corners run counter-clockwise. A triangle of
// zero area, or with a coordinate that is not finite, adds nothing; a vertex that gets nothing (or a
// sum of zero length) gets the normal (0, 0, 1).
//   positions  3·V floats, read
//   normals    3·V floats, written
// Returns the number of triangles that added nothing.
uint32_t computeNormals(const float* positions, const uint32_t* indices, uint32_t indexCount,
                        uint32_t vertexCount, float* normals);

// Sets each vertex tangent (x, y, z, w) from the sums of the directions in which s and t grow across
// the triangles that use it: x, y, z the s-direction sum made orthogonal to the vertex normal and
// normalised; w −1 when the t-direction sum points against normal × s-direction sum (the texture is
// mirrored there), else +1. A triangle whose texture coordinates do not span it (ds1·dt2 − ds2·dt1 is
// zero), whose directions are not finite, or that has zero area adds nothing. A vertex whose tangent
// has no length after that gets a unit tangent perpendicular to its normal, with w = +1.
//   positions  3·V floats, read
//   texcoords  2·V floats, read
//   normals    3·V floats of unit length (computeNormals' result), read
//   tangents   4·V floats, written
//   scratch    6·V floats of working memory (the two sums), overwritten
// Returns the number of triangles that added nothing.
uint32_t computeTangents(const float* positions, const float* texcoords, const float* normals,
                         const uint32_t* indices, uint32_t indexCount, uint32_t vertexCount, float* tangents,
                         float* scratch);

// Sets each binormal to normal × tangent (x, y, z of the tangent; w is not applied).
//   normals    3·V floats, read;  tangents  4·V floats, read;  binormals  3·V floats, written
void computeBinormals(const float* normals, const float* tangents, uint32_t vertexCount, float* binormals);

// Sets each vertex's light colour: l, the unit direction from the vertex to the light, expressed in
// the vertex's frame as (l·T, w·(l·B), l·N) with T the tangent, B the binormal, N the normal and w the
// handedness, each component mapped from −1..1 to 0..1 by (c + 1) / 2. Only the direction counts, not
// the distance. A vertex at the light itself (or whose direction is not finite) takes its normal as
// the direction, which gives (0.5, 0.5, 1).
//   positions, normals, binormals  3·V floats, read;  tangents  4·V floats, read
//   lightColors                    3·V floats, written
void computeLightColors(const float* positions, const float* normals, const float* tangents,
                        const float* binormals, uint32_t vertexCount, const float light[3],
                        float* lightColors);

// The frames of a welded mesh, each array malloc'd for V vertices.
struct TangentFrames {
    float* tangents = nullptr;     // 4 floats a vertex
    float* binormals = nullptr;    // 3 floats a vertex
    float* lightColors = nullptr;  // 3 floats a vertex; allocated only when asked for, filled by the caller
    uint32_t normalsLeftOut = 0;   // triangles that added nothing to the normals
    uint32_t tangentsLeftOut = 0;  // triangles that added nothing to the tangents
};

// Gives welded normals and texture coordinates where it has none (the normals are computed anyway;
// the texture coordinates are (0, 0), so every vertex then gets the default tangent), allocates the
// frames (lightColors too when withLightColors) and runs computeNormals, computeTangents and
// computeBinormals. Returns null on success. On failure prints nothing, returns what went wrong as a
// phrase for a message and leaves welded as it was and *frames empty.
const char* buildTangentFrames(WeldedMesh* welded, bool withLightColors, TangentFrames* frames);

// Frees the arrays and sets them to null.
void freeTangentFrames(TangentFrames* frames);
