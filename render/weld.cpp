// Welding a mesh's corners into vertices. Two tables find a corner's vertex: one keyed by the exact
// bits of a vertex (most corners repeat a vertex exactly), and a hash grid over positions for the
// corners that repeat none exactly but may still lie within the tolerance of one.
#include "render/weld.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t NONE = UINT32_MAX;

// Grid cells are 1/512 units wide, a power of two so that scaling by it is exact, and wider than twice
// the tolerance, so that the values within the tolerance of a corner's component lie in at most two
// neighbouring cells of its axis.
constexpr double CELLS_PER_UNIT = 512.0;
// Cell numbers are clamped to ±2^62, which keeps them monotonic in the value and within 64 bits.
constexpr double MAX_CELL = 4611686018427387904.0;

inline int64_t cellOf(double x) {
    double cell = std::floor(x * CELLS_PER_UNIT);
    if (cell < -MAX_CELL) cell = -MAX_CELL;
    if (cell > MAX_CELL) cell = MAX_CELL;
    return int64_t(cell);
}

inline uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

inline uint64_t cellHash(int64_t x, int64_t y, int64_t z) {
    return mix(uint64_t(x) * 0x9e3779b97f4a7c15ull ^ uint64_t(y) * 0xc2b2ae3d27d4eb4full ^
               uint64_t(z) * 0x165667b19e3779f9ull);
}

// One corner's compared values, gathered from the source arrays.
struct Corner {
    float value[8];  // position, then normal, then texcoord, as far as the mesh has them
    int count;       // 3, 5, 6 or 8
};

inline uint64_t bitsHash(const Corner& corner) {
    uint64_t h = 0;
    for (int i = 0; i < corner.count; ++i) {
        uint32_t bits;
        memcpy(&bits, &corner.value[i], 4);
        h = (h ^ bits) * 0x100000001b3ull + uint64_t(i);
    }
    return mix(h);
}

// An open-addressing table of vertex numbers, each with the low bits of its hash to pass over most
// other entries without looking at their vertex; capacity is a power of two.
struct Slot {
    uint32_t hash;
    uint32_t vertex;  // NONE: empty
};

struct Weld {
    // The welded arrays, caller-owned.
    float* positions;
    float* normals;
    float* texcoords;
    uint32_t vertexCount;

    Slot* exact;           // vertices by the bits of their values
    Slot* cells;           // per grid cell, its highest-numbered vertex
    uint32_t* nextInCell;  // per vertex, the next lower-numbered vertex of its cell, or NONE
    size_t mask;           // capacity - 1 of both tables
};

// The welded vertex's compared values, in the order of Corner.
inline void vertexValues(const Weld& weld, uint32_t vertex, float value[8]) {
    int count = 0;
    for (int k = 0; k < 3; ++k) value[count++] = weld.positions[3 * size_t(vertex) + k];
    if (weld.normals) {
        for (int k = 0; k < 3; ++k) value[count++] = weld.normals[3 * size_t(vertex) + k];
    }
    if (weld.texcoords) {
        for (int k = 0; k < 2; ++k) value[count++] = weld.texcoords[2 * size_t(vertex) + k];
    }
}

inline bool sameBits(const Weld& weld, uint32_t vertex, const Corner& corner) {
    float value[8];
    vertexValues(weld, vertex, value);
    return memcmp(value, corner.value, sizeof(float) * size_t(corner.count)) == 0;
}

inline bool matches(const Weld& weld, uint32_t vertex, const Corner& corner) {
    float value[8];
    vertexValues(weld, vertex, value);
    for (int i = 0; i < corner.count; ++i) {
        if (!withinWeldTolerance(value[i], corner.value[i])) return false;
    }
    return true;
}

inline bool sameCell(const Weld& weld, uint32_t vertex, int64_t x, int64_t y, int64_t z) {
    const float* p = weld.positions + 3 * size_t(vertex);
    return cellOf(p[0]) == x && cellOf(p[1]) == y && cellOf(p[2]) == z;
}

// The exact table's slot for corner: the one holding its vertex, or the empty one where it goes.
inline size_t exactSlot(const Weld& weld, const Corner& corner, uint64_t hash) {
    for (size_t i = hash & weld.mask;; i = (i + 1) & weld.mask) {
        const Slot& slot = weld.exact[i];
        if (slot.vertex == NONE || (slot.hash == uint32_t(hash) && sameBits(weld, slot.vertex, corner)))
            return i;
    }
}

// The grid's slot for a cell: the one holding its newest vertex, or the empty one where it goes.
inline size_t cellSlot(const Weld& weld, int64_t x, int64_t y, int64_t z, uint64_t hash) {
    for (size_t i = hash & weld.mask;; i = (i + 1) & weld.mask) {
        const Slot& slot = weld.cells[i];
        if (slot.vertex == NONE || (slot.hash == uint32_t(hash) && sameCell(weld, slot.vertex, x, y, z)))
            return i;
    }
}

// The lowest-numbered welded vertex that corner matches, or NONE. A matching vertex's position lies
// strictly within the tolerance of the corner's on every axis, so its cell lies between the cells of
// the rounded bounds p - tolerance and p + tolerance: rounding to nearest puts no double strictly
// between a bound and its rounded value, and cellOf never decreases with its argument.
uint32_t searchGrid(const Weld& weld, const Corner& corner) {
    int64_t low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        low[k] = cellOf(double(corner.value[k]) - double(WELD_TOLERANCE));
        high[k] = cellOf(double(corner.value[k]) + double(WELD_TOLERANCE));
    }
    uint32_t best = NONE;
    for (int64_t x = low[0]; x <= high[0]; ++x) {
        for (int64_t y = low[1]; y <= high[1]; ++y) {
            for (int64_t z = low[2]; z <= high[2]; ++z) {
                const Slot& slot = weld.cells[cellSlot(weld, x, y, z, cellHash(x, y, z))];
                for (uint32_t m = slot.vertex; m != NONE; m = weld.nextInCell[m]) {
                    if (m < best && matches(weld, m, corner)) best = m;
                }
            }
        }
    }
    return best;
}

inline bool allFinite(const Corner& corner) {
    for (int i = 0; i < corner.count; ++i) {
        if (!std::isfinite(corner.value[i])) return false;
    }
    return true;
}

// Stores corner as welded vertex V and, when it can ever be matched, enters it in both tables.
uint32_t addVertex(Weld& weld, const Corner& corner, bool finite, size_t exactIndex, uint64_t hash) {
    uint32_t vertex = weld.vertexCount++;
    int at = 0;
    for (int k = 0; k < 3; ++k) weld.positions[3 * size_t(vertex) + k] = corner.value[at++];
    if (weld.normals) {
        for (int k = 0; k < 3; ++k) weld.normals[3 * size_t(vertex) + k] = corner.value[at++];
    }
    if (weld.texcoords) {
        for (int k = 0; k < 2; ++k) weld.texcoords[2 * size_t(vertex) + k] = corner.value[at++];
    }
    if (!finite) return vertex;  // it matches nothing, so no later corner can join it
    weld.exact[exactIndex] = Slot{uint32_t(hash), vertex};
    int64_t x = cellOf(corner.value[0]), y = cellOf(corner.value[1]), z = cellOf(corner.value[2]);
    uint64_t cell = cellHash(x, y, z);
    Slot& slot = weld.cells[cellSlot(weld, x, y, z, cell)];
    weld.nextInCell[vertex] = slot.vertex;
    slot = Slot{uint32_t(cell), vertex};
    return vertex;
}

}  // namespace

uint32_t weldCorners(const TriangleMesh& mesh, float* positions, float* normals, float* texcoords,
                     uint32_t* indices) {
    const size_t cornerCount = 3 * size_t(mesh.triangleCount);
    // Both tables hold at most one entry per corner and stay at most four fifths full.
    size_t capacity = 16;
    while (capacity < cornerCount + cornerCount / 4) capacity *= 2;
    Weld weld{positions, normals, texcoords, 0, nullptr, nullptr, nullptr, capacity - 1};
    weld.exact = static_cast<Slot*>(allocateArray(capacity * sizeof(Slot)));
    weld.cells = static_cast<Slot*>(allocateArray(capacity * sizeof(Slot)));
    weld.nextInCell = static_cast<uint32_t*>(allocateArray((cornerCount + 1) * sizeof(uint32_t)));
    uint32_t result = WELD_NO_MEMORY;
    if (weld.exact && weld.cells && weld.nextInCell) {
        memset(weld.exact, 0xff, capacity * sizeof(Slot));  // every vertex NONE
        memset(weld.cells, 0xff, capacity * sizeof(Slot));
        for (uint32_t t = 0; t < mesh.triangleCount; ++t) {
            const Triangle& triangle = mesh.triangles[t];
            for (int j = 0; j < 3; ++j) {
                Corner corner;
                corner.count = 0;
                const float* p = mesh.positions + 3 * size_t(triangle.positionIndex[j]);
                for (int k = 0; k < 3; ++k) corner.value[corner.count++] = p[k];
                if (normals) {
                    const float* n = mesh.normals + 3 * size_t(triangle.normalIndex[j]);
                    for (int k = 0; k < 3; ++k) corner.value[corner.count++] = n[k];
                }
                if (texcoords) {
                    const float* st = mesh.texcoords + 2 * size_t(triangle.texcoordIndex[j]);
                    for (int k = 0; k < 2; ++k) corner.value[corner.count++] = st[k];
                }

                uint32_t& index = indices[3 * size_t(t) + j];
                const bool finite = allFinite(corner);
                uint64_t hash = 0;
                size_t exactIndex = 0;
                if (finite) {
                    // A vertex with exactly the corner's values is the one it joins: when it was made,
                    // no vertex before it matched those values.
                    hash = bitsHash(corner);
                    exactIndex = exactSlot(weld, corner, hash);
                    if (weld.exact[exactIndex].vertex != NONE) {
                        index = weld.exact[exactIndex].vertex;
                        continue;
                    }
                    uint32_t near = searchGrid(weld, corner);
                    if (near != NONE) {
                        index = near;
                        continue;
                    }
                }
                index = addVertex(weld, corner, finite, exactIndex, hash);
            }
        }
        result = weld.vertexCount;
    }
    free(weld.exact);
    free(weld.cells);
    free(weld.nextInCell);
    return result;
}

// Gives back the room beyond count entries of size bytes; keeping the larger array is no fault.
template <typename T>
static T* shrinkArray(T* array, uint32_t count, size_t size) {
    if (!array || count == 0) return array;
    T* shrunk = static_cast<T*>(realloc(array, size_t(count) * size));
    return shrunk ? shrunk : array;
}

const char* weldMesh(TriangleMesh* mesh, WeldedMesh* welded) {
    *welded = WeldedMesh{};
    if (mesh->triangleCount > MAX_WELD_TRIANGLES) return "it has too many triangles to weld";
    const size_t corners = 3 * size_t(mesh->triangleCount);
    // At least one byte each, so that an empty mesh's arrays exist as for any other.
    welded->positions = static_cast<float*>(allocateArray(corners * 12 + 1));
    if (mesh->normals) welded->normals = static_cast<float*>(allocateArray(corners * 12 + 1));
    if (mesh->texcoords) welded->texcoords = static_cast<float*>(allocateArray(corners * 8 + 1));
    welded->indices = static_cast<uint32_t*>(allocateArray(corners * 4 + 1));
    bool allocated = welded->positions && welded->indices && (welded->normals || !mesh->normals) &&
                     (welded->texcoords || !mesh->texcoords);
    uint32_t vertexCount = WELD_NO_MEMORY;
    if (allocated) {
        vertexCount =
            weldCorners(*mesh, welded->positions, welded->normals, welded->texcoords, welded->indices);
    }
    if (vertexCount == WELD_NO_MEMORY) {
        freeWeldedArrays(welded);
        return "there is not enough memory to weld it";
    }
    welded->positions = shrinkArray(welded->positions, vertexCount, 12);
    welded->normals = shrinkArray(welded->normals, vertexCount, 12);
    welded->texcoords = shrinkArray(welded->texcoords, vertexCount, 8);
    welded->vertexCount = vertexCount;
    welded->indexCount = uint32_t(corners);
    freeTriangleMesh(mesh);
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
