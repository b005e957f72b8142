// What every result of the tangent passes must be, whatever mesh they were given.
#pragma once

#include <cstddef>

// Every value of vertexCount frames finite; normals, tangents and binormals of unit length; tangents
// orthogonal to their normals and w exactly ±1. normals and binormals hold 3 floats a vertex, tangents
// 4 (x, y, z, w).
void expectSoundFrames(const float* normals, const float* tangents, const float* binormals,
                       size_t vertexCount);
