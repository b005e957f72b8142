// The triangles of a sphere about the origin with its poles on the z axis: rings of slices vertices
// from the +z pole (ring 0) to the -z pole (ring stacks), no GL.
#pragma once

// The vertices and the triangles of a sphere of slices x stacks (slices >= 3, stacks >= 2).
int sphereVertexCount(int slices, int stacks);
int sphereTriangleCount(int slices, int stacks);

// Fills the caller's arrays: positions and normals 3 floats a vertex (sphereVertexCount of each),
// indices 3 a triangle (sphereTriangleCount), every triangle counter-clockwise seen from outside, no
// triangle degenerate at the poles. Returns the number of indices written.
int makeSphere(float radius, int slices, int stacks, float* positions, float* normals, unsigned int* indices);
