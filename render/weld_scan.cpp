// The weld of example_modes as it is defined: each corner, in order, is compared with every welded
// vertex made before it and joins the first one it matches; a corner that matches none becomes the
// next welded vertex. The programs weld with weldCorners (core/weld_grid.cpp), which finds exactly
// this result without comparing every pair.
#include <cstring>

#include "render/weld.h"

// Whether the count values at vertex (of a welded vertex) and at corner (of a corner) are within the
// weld's tolerance of each other, component by component.
static bool closeEnough(const float* vertex, const float* corner, int count) {
    for (int i = 0; i < count; ++i) {
        if (!withinWeldTolerance(vertex[i], corner[i])) return false;
    }
    return true;
}

uint32_t weldCornersByScan(const TriangleMesh& mesh, float* positions, float* normals, float* texcoords,
                           uint32_t* indices) {
    assertWeldContract(mesh, positions, normals, texcoords, indices);
    uint32_t vertexCount = 0;
    for (uint32_t triangleIndex = 0; triangleIndex < mesh.triangleCount; ++triangleIndex) {
        const Triangle& triangle = mesh.triangles[triangleIndex];
        for (int j = 0; j < 3; ++j) {
            // The corner's values in the mesh as read; a normal or texcoord only if the mesh has them.
            const float* p = mesh.positions + 3 * size_t(triangle.positionIndex[j]);
            const float* n = normals ? mesh.normals + 3 * size_t(triangle.normalIndex[j]) : nullptr;
            const float* t = texcoords ? mesh.texcoords + 2 * size_t(triangle.texcoordIndex[j]) : nullptr;

            // The first welded vertex m that is close enough in every value the weld compares.
            uint32_t m = 0;
            while (m < vertexCount) {
                const bool match = closeEnough(positions + 3 * size_t(m), p, 3) &&
                                   (!n || closeEnough(normals + 3 * size_t(m), n, 3)) &&
                                   (!t || closeEnough(texcoords + 2 * size_t(m), t, 2));
                if (match) break;
                ++m;
            }

            // None is: the corner becomes welded vertex m, the next one, with its own values.
            if (m == vertexCount) {
                memcpy(positions + 3 * size_t(m), p, POSITION_BYTES);
                if (n) memcpy(normals + 3 * size_t(m), n, NORMAL_BYTES);
                if (t) memcpy(texcoords + 2 * size_t(m), t, TEXCOORD_BYTES);
                ++vertexCount;
            }
            indices[3 * size_t(triangleIndex) + j] = m;
        }
    }
    return vertexCount;
}
