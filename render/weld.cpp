// The weld's frame: weldMesh, which allocates the welded arrays for the worst case, welds into them
// (with weldCorners, unless it is given weldCornersByScan) and shrinks them to the vertices made.
#include "render/weld.h"

#include <cstdlib>
#include <cstring>

#include "core/array_memory.h"

// The first count entries of size bytes of array, moved into an array of their own size: the room
// beyond them, allocated for the worst case and never touched, goes back whole with the old array
// instead of lying among the free blocks that the next allocations take first, so that those reuse
// memory the process already holds (the mesh's freed arrays). Keeping the larger array is no fault:
// it stays when memory runs out.
static void* shrinkArray(void* array, uint32_t count, size_t size) {
    if (!array || count == 0) return array;
    void* shrunk = malloc(size_t(count) * size);
    if (!shrunk) return array;
    memcpy(shrunk, array, size_t(count) * size);
    free(array);
    return shrunk;
}

const char* weldMesh(TriangleMesh* mesh, WeldedMesh* welded, WeldFunction weld) {
    *welded = WeldedMesh{};
    if (mesh->triangleCount > MAX_WELD_TRIANGLES) return "it has too many triangles to weld";
    const size_t corners = 3 * size_t(mesh->triangleCount);
    // At least one byte each, so that an empty mesh's arrays exist as for any other.
    welded->positions = static_cast<float*>(allocateArray(corners * POSITION_BYTES + 1));
    if (mesh->normals) welded->normals = static_cast<float*>(allocateArray(corners * NORMAL_BYTES + 1));
    if (mesh->texcoords) welded->texcoords = static_cast<float*>(allocateArray(corners * TEXCOORD_BYTES + 1));
    welded->indices = static_cast<uint32_t*>(allocateArray(corners * INDEX_BYTES + 1));
    bool allocated = welded->positions && welded->indices && (welded->normals || !mesh->normals) &&
                     (welded->texcoords || !mesh->texcoords);
    uint32_t vertexCount = WELD_NO_MEMORY;
    if (allocated) {
        vertexCount = weld(*mesh, welded->positions, welded->normals, welded->texcoords, welded->indices);
    }
    if (vertexCount == WELD_NO_MEMORY) {
        freeWeldedArrays(welded);
        return "there is not enough memory to weld it";
    }
    // The mesh's arrays first, so that the shrunk arrays can take their room.
    freeTriangleMesh(mesh);
    welded->positions = static_cast<float*>(shrinkArray(welded->positions, vertexCount, POSITION_BYTES));
    welded->normals = static_cast<float*>(shrinkArray(welded->normals, vertexCount, NORMAL_BYTES));
    welded->texcoords = static_cast<float*>(shrinkArray(welded->texcoords, vertexCount, TEXCOORD_BYTES));
    welded->vertexCount = vertexCount;
    welded->indexCount = uint32_t(corners);
    return nullptr;
}

void freeWeldedArrays(WeldedMesh* welded) {
    free(welded->positions);
    free(welded->normals);
    free(welded->texcoords);
    free(welded->indices);
    welded->positions = welded->normals = welded->texcoords = nullptr;
    welded->indices = nullptr;
}
