// The sphere of glutSolidSphere as arrays.
#include "web/glut/sphere_mesh.h"

#include <cassert>
#include <cmath>

int sphereVertexCount(int slices, int stacks) { return slices * (stacks + 1); }

// Two triangles a quad between two rings, but one at each pole, where a ring is a point.
int sphereTriangleCount(int slices, int stacks) { return slices * (2 * stacks - 2); }

int makeSphere(float radius, int slices, int stacks, float* positions, float* normals,
               unsigned int* indices) {
    assert(slices >= 3 && stacks >= 2 && radius > 0.0f);
    assert(positions && normals && indices);
    const double PI = 3.14159265358979323846;
    for (int ring = 0; ring <= stacks; ++ring) {
        const double polar = PI * ring / stacks;
        for (int slice = 0; slice < slices; ++slice) {
            const double around = 2.0 * PI * slice / slices;
            float* normal = normals + 3 * (ring * slices + slice);
            normal[0] = static_cast<float>(cos(around) * sin(polar));
            normal[1] = static_cast<float>(sin(around) * sin(polar));
            normal[2] = static_cast<float>(cos(polar));
            float* position = positions + 3 * (ring * slices + slice);
            for (int axis = 0; axis < 3; ++axis) position[axis] = radius * normal[axis];
        }
    }
    int written = 0;
    for (int ring = 0; ring < stacks; ++ring) {
        for (int slice = 0; slice < slices; ++slice) {
            const unsigned int next = static_cast<unsigned int>((slice + 1) % slices);
            const unsigned int above = static_cast<unsigned int>(ring * slices);
            const unsigned int below = above + static_cast<unsigned int>(slices);
            // Going down the ring and then on around it turns counter-clockwise seen from outside.
            if (ring + 1 < stacks) {
                indices[written++] = above + slice;
                indices[written++] = below + slice;
                indices[written++] = below + next;
            }
            if (ring > 0) {
                indices[written++] = above + slice;
                indices[written++] = below + next;
                indices[written++] = above + next;
            }
        }
    }
    assert(written == 3 * sphereTriangleCount(slices, stacks));
    return written;
}
