// The promises every fuzz target checks, and the allocator queries behind the size checks.
#include "fuzz/checks.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define FUZZ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUZZ_ASAN 1
#endif
#endif

#ifdef FUZZ_ASAN
// The size the sanitizer's allocator gave a block (its interface header is not installed everywhere).
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* pointer);
#endif

void fuzzCheckFailed(const char* condition, const char* file, int line) {
    fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, condition);
    abort();
}

bool allocatedAtLeast(const void* pointer, size_t bytes) {
#ifdef FUZZ_ASAN
    return pointer && __sanitizer_get_allocated_size(pointer) >= bytes;
#else
    return pointer != nullptr || bytes == 0;
#endif
}

bool allocatedExactly(const void* pointer, size_t bytes) {
#ifdef FUZZ_ASAN
    return pointer && __sanitizer_get_allocated_size(pointer) == bytes;
#else
    return pointer != nullptr || bytes == 0;
#endif
}

// An index that names an entry of an array of count entries, or is 0 where the mesh has none.
static bool namesEntry(int index, uint32_t count) {
    return count ? index >= 0 && uint32_t(index) < count : index == 0;
}

// The vertex arrays of either mesh: every kind that has entries has an array large enough for them,
// and the optional kinds without entries have none.
template <typename Mesh>
static void checkVertexArrays(const Mesh& mesh) {
    FUZZ_CHECK(mesh.positionCount == 0 || allocatedAtLeast(mesh.positions, 12 * size_t(mesh.positionCount)));
    FUZZ_CHECK(mesh.normalCount ? allocatedAtLeast(mesh.normals, 12 * size_t(mesh.normalCount))
                                : mesh.normals == nullptr);
    FUZZ_CHECK(mesh.texcoordCount ? allocatedAtLeast(mesh.texcoords, 8 * size_t(mesh.texcoordCount))
                                  : mesh.texcoords == nullptr);
}

void checkTriangleMesh(const TriangleMesh& mesh) {
    checkVertexArrays(mesh);
    FUZZ_CHECK(mesh.triangleCount <= mesh.triangleCapacity);
    FUZZ_CHECK(mesh.triangleCount == 0 ||
               allocatedAtLeast(mesh.triangles, sizeof(Triangle) * size_t(mesh.triangleCount)));
    for (uint32_t k = 0; k < mesh.triangleCount; ++k) {
        const Triangle& triangle = mesh.triangles[k];
        for (int c = 0; c < 3; ++c) {
            FUZZ_CHECK(mesh.positionCount && namesEntry(triangle.positionIndex[c], mesh.positionCount));
            FUZZ_CHECK(namesEntry(triangle.normalIndex[c], mesh.normalCount));
            FUZZ_CHECK(namesEntry(triangle.texcoordIndex[c], mesh.texcoordCount));
        }
    }
}

// True when the n entries at array lie in the block that starts at block, at or after *after, which
// then moves past them.
static bool inFaceBlock(const int* block, const int* array, size_t n, const int** after) {
    if (!array || array < *after) return false;
    *after = array + n;
    return allocatedAtLeast(block, sizeof(int) * size_t(*after - block));
}

void checkPolygonMesh(const PolygonMesh& mesh) {
    checkVertexArrays(mesh);
    FUZZ_CHECK(mesh.faceCount == 0 ||
               allocatedAtLeast(mesh.faces, sizeof(PolygonFace) * size_t(mesh.faceCount)));
    for (uint32_t f = 0; f < mesh.faceCount; ++f) {
        const PolygonFace& face = mesh.faces[f];
        // A face of no corners may do without arrays. The arrays are one block that positionIndex
        // starts, each of cornerCount entries after the one before it.
        const size_t n = face.cornerCount;
        const bool empty = n == 0;
        FUZZ_CHECK(empty || allocatedAtLeast(face.positionIndex, sizeof(int) * n));
        const int* after = face.positionIndex + n;
        FUZZ_CHECK(mesh.normalCount ? empty || inFaceBlock(face.positionIndex, face.normalIndex, n, &after)
                                    : !face.normalIndex);
        FUZZ_CHECK(mesh.texcoordCount
                       ? empty || inFaceBlock(face.positionIndex, face.texcoordIndex, n, &after)
                       : !face.texcoordIndex);
        for (uint32_t c = 0; c < face.cornerCount; ++c) {
            FUZZ_CHECK(mesh.positionCount && namesEntry(face.positionIndex[c], mesh.positionCount));
            if (face.normalIndex) FUZZ_CHECK(namesEntry(face.normalIndex[c], mesh.normalCount));
            if (face.texcoordIndex) FUZZ_CHECK(namesEntry(face.texcoordIndex[c], mesh.texcoordCount));
        }
    }
}

void checkFailedRead(const TriangleMesh& mesh, const ObjReadReport& report) {
    FUZZ_CHECK(report.failure != nullptr);
    FUZZ_CHECK(!mesh.positions && !mesh.normals && !mesh.texcoords && !mesh.triangles);
    FUZZ_CHECK(mesh.positionCount == 0 && mesh.normalCount == 0 && mesh.texcoordCount == 0);
    FUZZ_CHECK(mesh.triangleCount == 0 && mesh.triangleCapacity == 0);
}

void checkFailedRead(const PolygonMesh& mesh, const ObjReadReport& report) {
    FUZZ_CHECK(report.failure != nullptr);
    FUZZ_CHECK(!mesh.positions && !mesh.normals && !mesh.texcoords && !mesh.faces);
    FUZZ_CHECK(mesh.positionCount == 0 && mesh.normalCount == 0 && mesh.texcoordCount == 0);
    FUZZ_CHECK(mesh.faceCount == 0);
}
