// The triangles of a sphere about the origin with its poles on the z axis, no GL: the +z pole, rings
// of slices vertices from the +z side down, then the -z pole.
#pragma once

// The vertices and the triangles of a sphere of slices x stacks (slices >= 3, stacks >= 2).
int sphereVertexCount(int slices, int stacks);
int sphereTriangleCount(int slices, int stacks);

// Fills the caller's arrays: positions and normals 3 floats a vertex (sphereVertexCount of each),
// indices 3 a triangle (sphereTriangleCount), every triangle counter-clockwise seen from outside.
// Returns the number of indices written.
int makeSphere(float radius, int slices, int stacks, float* positions, float* normals, unsigned int* indices);
