// example_fan's filling pass: the fan loop with the polygon stage's corner reader, the fan of one
// face, and the closing of the face slots.
#include "readers/fan_reader.h"

#include <cstring>

#include "readers/polygons_reader.h"

// Fills a mesh whose first faceCount slots take the first triangle of each valid face, while
// growTriangles appends the rest of each fan behind them. The normal and texcoord counts fix one
// corner form for the whole file. closeFaceSlots has to come last, when no more slots or triangles
// can follow.
bool readFanPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                 ObjReadReport* report) {
    FaceForm form = faceForm(counts.normalCount, counts.texcoordCount);
    auto readCorner = [form](char* text, Corner* corner, FaceFault* fault) {
        return readCornerFixed(text, form, corner, fault);
    };
    return readFans(bytes, size, counts, readCorner, mesh, report);
}

bool storeFan(TriangleMesh* mesh, uint32_t first, const Corner* corners, uint32_t k) {
    setCorner(&mesh->triangles[first], 0, corners[0]);
    setCorner(&mesh->triangles[first], 1, corners[1]);
    setCorner(&mesh->triangles[first], 2, corners[2]);
    if (k == 3) return true;
    // Growing may move the array, so pointers into it are taken only afterwards. k = 5 adds two
    // triangles.
    int added = growTriangles(mesh, int(k - 3));
    if (added < 0) return false;
    for (uint32_t c = 3; c < k; ++c) {
        Triangle* triangle = &mesh->triangles[added + (c - 3)];
        setCorner(triangle, 0, corners[0]);
        setCorner(triangle, 1, corners[c - 1]);
        setCorner(triangle, 2, corners[c]);
    }
    return true;
}

void closeFaceSlots(TriangleMesh* mesh, uint32_t slotsFilled, uint32_t faceCount) {
    uint32_t added = mesh->triangleCount - faceCount;
    if (slotsFilled < faceCount) {
        // With 5 slots, 3 filled and 4 triangles added, entries 5 to 8 move to 3 to 6. The ranges
        // overlap, hence memmove.
        memmove(mesh->triangles + slotsFilled, mesh->triangles + faceCount, size_t(added) * sizeof(Triangle));
    }
    mesh->triangleCount = slotsFilled + added;
    shrinkTriangles(mesh);
}
