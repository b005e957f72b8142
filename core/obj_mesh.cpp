// Growing and freeing the reader's records.
#include "core/obj_mesh.h"

#include <climits>
#include <cstdlib>
#include <cstring>

// Growing raises the triangle count and reallocates only past the capacity; shrinking cuts the
// capacity to the count; freeing also resets the record, so a second free does nothing.
int growTriangles(TriangleMesh* mesh, int n) {
    if (n < 1 || mesh->triangleCount > uint32_t(INT_MAX - n)) return -1;
    uint32_t oldCount = mesh->triangleCount;
    uint32_t needed = oldCount + uint32_t(n);
    if (needed > mesh->triangleCapacity) {
        uint64_t capacity = mesh->triangleCapacity ? mesh->triangleCapacity : 16;
        while (capacity < needed) capacity *= 2;
        // Doubling in 64 bits cannot wrap: from 16 entries, a need of 40 gives 64. Past INT_MAX
        // the exact need is taken instead.
        if (capacity > INT_MAX) capacity = needed;
        Triangle* grown =
            static_cast<Triangle*>(realloc(mesh->triangles, size_t(capacity) * sizeof(Triangle)));
        if (!grown) return -1;
        mesh->triangles = grown;
        mesh->triangleCapacity = uint32_t(capacity);
    }
    memset(mesh->triangles + oldCount, 0, size_t(n) * sizeof(Triangle));
    mesh->triangleCount = needed;
    return int(oldCount);
}

void shrinkTriangles(TriangleMesh* mesh) {
    // A count of 0 must not reach realloc, which may then free the block and return null, leaving
    // triangles dangling.
    if (mesh->triangleCount == 0 || mesh->triangleCount == mesh->triangleCapacity) return;
    Triangle* shrunk =
        static_cast<Triangle*>(realloc(mesh->triangles, size_t(mesh->triangleCount) * sizeof(Triangle)));
    if (!shrunk) return;  // keeping the larger array is no fault
    mesh->triangles = shrunk;
    mesh->triangleCapacity = mesh->triangleCount;
}

void freeTriangleMesh(TriangleMesh* mesh) {
    free(mesh->positions);
    free(mesh->normals);
    free(mesh->texcoords);
    free(mesh->triangles);
    *mesh = TriangleMesh{};
}

void freePolygonMesh(PolygonMesh* mesh) {
    // Each face's block goes first, while the array holding its pointer still exists.
    for (uint32_t i = 0; i < mesh->faceCount; ++i) free(mesh->faces[i].positionIndex);
    free(mesh->faces);
    free(mesh->positions);
    free(mesh->normals);
    free(mesh->texcoords);
    *mesh = PolygonMesh{};
}
