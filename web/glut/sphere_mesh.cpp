// The sphere of glutSolidSphere as arrays.
#include "web/glut/sphere_mesh.h"

#include <cassert>
#include <cmath>

int sphereVertexCount(int slices, int stacks) { return slices * (stacks - 1) + 2; }

// A fan of slices triangles at each pole, two triangles a quad between the rings.
int sphereTriangleCount(int slices, int stacks) { return slices * (2 * stacks - 2); }

namespace {

// The index of a ring's vertex: rings 1 to stacks - 1, the slice taken round.
unsigned int ringVertex(int slices, int ring, int slice) {
    return static_cast<unsigned int>(1 + (ring - 1) * slices + slice % slices);
}

unsigned int* putTriangle(unsigned int* at, unsigned int a, unsigned int b, unsigned int c) {
    at[0] = a;
    at[1] = b;
    at[2] = c;
    return at + 3;
}

}  // namespace

int makeSphere(float radius, int slices, int stacks, float* positions, float* normals,
               unsigned int* indices) {
    assert(slices >= 3 && stacks >= 2 && radius > 0.0f);
    assert(positions && normals && indices);
    const double PI = 3.14159265358979323846;
    const int vertexCount = sphereVertexCount(slices, stacks);
    for (int vertex = 0; vertex < vertexCount; ++vertex) {
        // Vertex 0 is the +z pole, the last the -z pole, those between ring by ring.
        const int ring = vertex == 0 ? 0 : vertex == vertexCount - 1 ? stacks : 1 + (vertex - 1) / slices;
        const int slice = vertex == 0 || vertex == vertexCount - 1 ? 0 : (vertex - 1) % slices;
        const double polar = PI * ring / stacks;
        const double around = 2.0 * PI * slice / slices;
        float* normal = normals + 3 * vertex;
        normal[0] = static_cast<float>(cos(around) * sin(polar));
        normal[1] = static_cast<float>(sin(around) * sin(polar));
        normal[2] = static_cast<float>(cos(polar));
        for (int axis = 0; axis < 3; ++axis) positions[3 * vertex + axis] = radius * normal[axis];
    }
    const unsigned int top = 0, bottom = static_cast<unsigned int>(vertexCount - 1);
    unsigned int* triangle = indices;
    // Going down a ring and then on around it turns counter-clockwise seen from outside.
    for (int slice = 0; slice < slices; ++slice) {
        triangle = putTriangle(triangle, top, ringVertex(slices, 1, slice), ringVertex(slices, 1, slice + 1));
    }
    for (int ring = 1; ring + 1 < stacks; ++ring) {
        for (int slice = 0; slice < slices; ++slice) {
            const unsigned int upper = ringVertex(slices, ring, slice),
                               upperNext = ringVertex(slices, ring, slice + 1);
            const unsigned int lower = ringVertex(slices, ring + 1, slice);
            const unsigned int lowerNext = ringVertex(slices, ring + 1, slice + 1);
            triangle = putTriangle(triangle, upper, lower, lowerNext);
            triangle = putTriangle(triangle, upper, lowerNext, upperNext);
        }
    }
    for (int slice = 0; slice < slices; ++slice) {
        triangle = putTriangle(triangle, ringVertex(slices, stacks - 1, slice), bottom,
                               ringVertex(slices, stacks - 1, slice + 1));
    }
    const int written = static_cast<int>(triangle - indices);
    assert(written == 3 * sphereTriangleCount(slices, stacks));
    return written;
}
