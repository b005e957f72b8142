// The check of a weld's arguments, which every weld runs first in debug builds.
#include "core/weld_contract.h"

#include <cassert>

// Whether index names one of count entries.
[[maybe_unused]] static bool inside(int index, uint32_t count) {
    return index >= 0 && uint32_t(index) < count;
}

void assertWeldContract([[maybe_unused]] const TriangleMesh& mesh, [[maybe_unused]] const float* positions,
                        [[maybe_unused]] const float* normals, [[maybe_unused]] const float* texcoords,
                        [[maybe_unused]] const uint32_t* indices) {
    assert(positions && indices);
    // The fast weld gathers values by the mesh's arrays but stores them by these, so one set
    // without the other could mix up the components.
    assert((normals == nullptr) == (mesh.normals == nullptr));
    assert((texcoords == nullptr) == (mesh.texcoords == nullptr));
    // At the limit, 715827882 triangles have 2147483646 corners, just within an int.
    assert(mesh.triangleCount <= MAX_WELD_TRIANGLES);
    // An empty mesh may have null arrays.
    assert(mesh.triangleCount == 0 || (mesh.triangles && mesh.positions));
#ifndef NDEBUG
    for (uint32_t k = 0; k < mesh.triangleCount; ++k) {
        const Triangle& triangle = mesh.triangles[k];
        for (int j = 0; j < 3; ++j) {
            assert(inside(triangle.positionIndex[j], mesh.positionCount));
            // Without normals the stored index is 0 and normalCount is 0, so the check would fail
            // on a valid mesh.
            assert(!mesh.normals || inside(triangle.normalIndex[j], mesh.normalCount));
            assert(!mesh.texcoords || inside(triangle.texcoordIndex[j], mesh.texcoordCount));
        }
    }
#endif
}
