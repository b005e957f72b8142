// The tangent frames of a welded mesh shown as short coloured lines from every vertex.
#pragma once

#include <cstdint>

// The length of each frame line, in model units, for every mesh whatever its size.
constexpr float FRAME_LINE_LENGTH = 0.2f;

// Draws, for each of the V vertices, a red line along its tangent (x, y, z of the 4 floats), a green
// one along its normal and a blue one along its binormal, each FRAME_LINE_LENGTH long from the
// vertex's position, all in one GL_LINES batch (also when there are none) and depth-tested against
// what is drawn. Lighting is off while the lines are drawn and on afterwards; the current colour is
// left at blue.
void drawTangentFrames(const float* positions, const float* normals, const float* tangents,
                       const float* binormals, uint32_t vertexCount);
