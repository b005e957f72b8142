// The filling passes' allocations and corner list, and both passes run in turn.
#include "core/obj_fill.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/array_memory.h"

// Sizes and fills a mesh from OBJ text in two passes: the counting pass finds how many entries of
// each kind there are, then the filling pass given as a function pointer allocates from those
// counts and stores the data. Each entry point picks its mesh type by overload and goes through
// one shared template, over the caller's bytes or over a private copy. When memory runs out, the
// helpers free what was built so far, record the failure and return false, so a pass can return
// their result directly.
bool failOutOfMemory(TriangleMesh* mesh, ObjReadReport* report) {
    freeTriangleMesh(mesh);
    report->failure = OUT_OF_MEMORY;
    return false;
}

bool failOutOfMemory(PolygonMesh* mesh, ObjReadReport* report) {
    freePolygonMesh(mesh);
    report->failure = OUT_OF_MEMORY;
    return false;
}

// The walk's line buffer and the corner list belong to the pass, not to the mesh, so they are
// released here before the mesh overload does the rest. Both are also reset, which leaves no
// pointer to freed memory behind.
bool failOutOfMemory(LineCursor* cursor, CornerList* list, TriangleMesh* mesh, ObjReadReport* report) {
    finishLines(cursor);
    free(list->corners);
    *list = CornerList{};
    return failOutOfMemory(mesh, report);
}

bool failOutOfMemory(LineCursor* cursor, CornerList* list, PolygonMesh* mesh, ObjReadReport* report) {
    finishLines(cursor);
    free(list->corners);
    *list = CornerList{};
    return failOutOfMemory(mesh, report);
}

// --- Allocation -----------------------------------------------------------------------------------

bool allocateFloats(float** array, uint32_t count, int width) {
    *array = nullptr;
    // A null array with true means nothing was asked for, so callers must test the result and not
    // the pointer.
    if (count == 0) return true;
    *array = static_cast<float*>(allocateArray(size_t(count) * width * sizeof(float)));
    return *array != nullptr;
}

// The three vertex arrays at their counted sizes (null for a count of 0). False when memory ran out.
static bool allocateVertices(const ObjCounts& counts, float** positions, float** normals, float** texcoords) {
    *positions = *normals = *texcoords = nullptr;
    // The first failure stops the chain. Arrays already allocated stay in the mesh for the caller
    // to free, and the rest are still null.
    return allocateFloats(positions, counts.positionCount, 3) &&
           allocateFloats(normals, counts.normalCount, 3) &&
           allocateFloats(texcoords, counts.texcoordCount, 2);
}

bool startTriangleMesh(const ObjCounts& counts, uint64_t triangles, TriangleMesh* mesh) {
    *mesh = TriangleMesh{};
    bool ok = allocateVertices(counts, &mesh->positions, &mesh->normals, &mesh->texcoords);
    if (ok && triangles) {
        mesh->triangles = static_cast<Triangle*>(allocateArray(size_t(triangles) * sizeof(Triangle)));
        ok = mesh->triangles != nullptr;
        // addTriangle stores only below this capacity, so it stays 0 when there is no array.
        mesh->triangleCapacity = ok ? uint32_t(triangles) : 0;
    }
    if (!ok) freeTriangleMesh(mesh);
    return ok;
}

bool startPolygonMesh(const ObjCounts& counts, PolygonMesh* mesh) {
    *mesh = PolygonMesh{};
    bool ok = allocateVertices(counts, &mesh->positions, &mesh->normals, &mesh->texcoords);
    if (ok && counts.faceCount) {
        // Zeroed memory gives each face null index arrays until allocateFace sets them.
        mesh->faces = static_cast<PolygonFace*>(calloc(counts.faceCount, sizeof(PolygonFace)));
        ok = mesh->faces != nullptr;
    }
    if (!ok) freePolygonMesh(mesh);
    return ok;
}

// --- Face corners ---------------------------------------------------------------------------------

bool growCornerList(CornerList* list) {
    if (list->capacity == UINT32_MAX) return false;
    // Capacities run 64, 128, 256 and so on up to 2^31, where doubling would overflow 32 bits, so
    // the next step is UINT32_MAX and the one after that fails.
    uint32_t capacity = list->capacity == 0               ? 64
                        : list->capacity > UINT32_MAX / 2 ? UINT32_MAX
                                                          : 2 * list->capacity;
    // The result goes into its own variable because a failed realloc leaves the old block
    // allocated, and the list must still own it to be freed. After success, pointers into the old
    // array are invalid.
    Corner* corners = static_cast<Corner*>(realloc(list->corners, size_t(capacity) * sizeof(Corner)));
    if (!corners) return false;
    list->corners = corners;
    list->capacity = capacity;
    return true;
}

// --- Both passes ----------------------------------------------------------------------------------

template <typename Pass, typename Mesh>
static bool readBothPasses(char* bytes, size_t size, Pass pass, Mesh* mesh, ObjReadReport* report) {
    *report = ObjReadReport{};
    ObjCounts counts;
    // The mesh is overwritten, not freed, so it must not own arrays on entry.
    if (!countObjLines(bytes, size, &counts, report)) {
        *mesh = Mesh{};
        return false;
    }
    report->counts = counts;
    return pass(bytes, size, counts, mesh, report);
}

bool readObjBytes(char* bytes, size_t size, TriangleMeshPass pass, TriangleMesh* mesh,
                  ObjReadReport* report) {
    return readBothPasses(bytes, size, pass, mesh, report);
}

bool readObjBytes(char* bytes, size_t size, PolygonMeshPass pass, PolygonMesh* mesh, ObjReadReport* report) {
    return readBothPasses(bytes, size, pass, mesh, report);
}

// Copies the bytes, with room for the zero a filling pass puts after them.
template <typename Pass, typename Mesh>
static bool readCopy(const char* bytes, size_t size, Pass pass, Mesh* mesh, ObjReadReport* report) {
    *report = ObjReadReport{};
    *mesh = Mesh{};
    // At SIZE_MAX, size + 1 would wrap to 0, so that size counts as out of memory.
    char* copy = size < SIZE_MAX ? static_cast<char*>(allocateArray(size + 1)) : nullptr;
    if (!copy) {
        report->failure = OUT_OF_MEMORY;
        return false;
    }
    // With a size of 0, bytes may be null, which memcpy does not allow.
    if (size) memcpy(copy, bytes, size);
    bool ok = readBothPasses(copy, size, pass, mesh, report);
    free(copy);
    return ok;
}

bool readObjMemory(const char* bytes, size_t size, TriangleMeshPass pass, TriangleMesh* mesh,
                   ObjReadReport* report) {
    return readCopy(bytes, size, pass, mesh, report);
}

bool readObjMemory(const char* bytes, size_t size, PolygonMeshPass pass, PolygonMesh* mesh,
                   ObjReadReport* report) {
    return readCopy(bytes, size, pass, mesh, report);
}
