// The fast weld of the later stages (render/weld.h's weldCorners): the result of comparing every corner
// with every welded vertex before it (weldCornersByScan), found in time linear in the corners through
// the corners' own indices and a hash grid over all compared values. Two lookups find a corner's
// vertex, cheapest first:
// - the corner names the same position, normal and texcoord lines as the last corner that used its
//   position line: it joins that corner's vertex (most corners of a smooth mesh end here);
// - otherwise the hash grid gives the vertices that may lie within the tolerance: one cell and its
//   neighbours across the borders near the corner. Vertices that share a grid cell (1/512 units wide
//   in positions, 1/64 in normals and texcoords) are compared one by one, so the time stays linear as
//   long as a bounded number of vertices that do not weld crowd into one cell, as in any mesh made to
//   be drawn.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/array_memory.h"
#include "render/weld.h"

namespace {

constexpr uint32_t NONE = UINT32_MAX;

// Grid cells are 1/512 units wide in positions and 1/64 in normals and texcoords: powers of two, so
// that scaling by them is exact, and wider than twice the tolerance, so that the values within the
// tolerance of a corner's value lie in at most two neighbouring cells of its axis. Positions need the
// finer cells to keep apart the neighbours of dense meshes; normals and texcoords mostly tell apart
// vertices that share a position (seams, poles, hard edges) and differ there by far more, so their
// coarser cells seldom have a border near a corner, which would add cells to search.
constexpr double POSITION_CELLS_PER_UNIT = 512.0;
constexpr double ATTRIBUTE_CELLS_PER_UNIT = 64.0;
// Cell numbers are clamped to ±2^62, which keeps them monotonic in the value and within 64 bits.
constexpr double MAX_CELL = 4611686018427387904.0;

// The cell number of value x of a vertex, the value's place in CornerValues being i.
inline int64_t cellOf(double x, int i) {
    const double scaled = x * (i < 3 ? POSITION_CELLS_PER_UNIT : ATTRIBUTE_CELLS_PER_UNIT);
    // Below 2^52 in magnitude the floor is the truncation, or one less for a negative value with a
    // fraction, and lies well within the clamp.
    if (std::fabs(scaled) < 4503599627370496.0) {
        const int64_t truncated = int64_t(scaled);
        return truncated - int64_t(double(truncated) > scaled);
    }
    double cell = std::floor(scaled);
    if (cell < -MAX_CELL) cell = -MAX_CELL;
    if (cell > MAX_CELL) cell = MAX_CELL;
    return int64_t(cell);
}

inline uint32_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return uint32_t(h);
}

// The hash of a cell given by one cell number per compared value.
inline uint32_t cellHash(const int64_t* cell, int count) {
    uint64_t h = 0;
    for (int i = 0; i < count; ++i) h = (h ^ uint64_t(cell[i])) * 0x9e3779b97f4a7c15ull + uint64_t(i);
    return mix(h);
}

// One corner's compared values, gathered from the source arrays.
struct CornerValues {
    float value[8];  // position, then normal, then texcoord, as far as the mesh has them
    int count;       // 3, 5, 6 or 8
};

// The compared values of corner j of triangle, gathered from mesh's arrays: its position, then its
// normal and its texcoord when the mesh has them.
inline CornerValues gatherCorner(const TriangleMesh& mesh, const Triangle& triangle, int j) {
    CornerValues corner;
    corner.count = 0;
    const float* p = mesh.positions + 3 * size_t(triangle.positionIndex[j]);
    for (int k = 0; k < 3; ++k) corner.value[corner.count++] = p[k];
    if (mesh.normals) {
        const float* n = mesh.normals + 3 * size_t(triangle.normalIndex[j]);
        for (int k = 0; k < 3; ++k) corner.value[corner.count++] = n[k];
    }
    if (mesh.texcoords) {
        const float* st = mesh.texcoords + 2 * size_t(triangle.texcoordIndex[j]);
        for (int k = 0; k < 2; ++k) corner.value[corner.count++] = st[k];
    }
    return corner;
}

// An entry of the grid's open-addressing table: a cell's hash and the highest-numbered vertex of the
// cells with that hash. Cells are told apart by their hash alone: two cells with the same hash share
// one list, which only makes the search compare a few more vertices. The table holds at most 2^31
// entries in at most 2^32 slots, so a 32-bit hash reaches every slot.
struct Slot {
    uint32_t hash;
    uint32_t vertex;  // NONE: empty
};

// The last corner that used a position line: its normal and texcoord lines and its vertex.
struct LastUse {
    int normalIndex;
    int texcoordIndex;
    uint32_t vertex;  // NONE: no corner yet, or its values could match nothing
};

struct Weld {
    // The welded arrays, caller-owned.
    float* positions;
    float* normals;
    float* texcoords;
    uint32_t vertexCount;
    int valueCount;  // compared values per vertex: 3, 5, 6 or 8

    LastUse* lastUse;      // per position line
    Slot* cells;           // per grid cell hash, its highest-numbered vertex
    uint32_t* nextInCell;  // per vertex, the next lower-numbered vertex of its cell, or NONE
    float* values;         // per vertex, its compared values side by side: one cache line to compare
    size_t capacity;       // slots of the table, a power of two; entries of nextInCell and values
};

inline bool matches(const Weld& weld, uint32_t vertex, const CornerValues& corner) {
    const float* value = weld.values + size_t(vertex) * size_t(weld.valueCount);
    for (int i = 0; i < corner.count; ++i) {
        if (!withinWeldTolerance(value[i], corner.value[i])) return false;
    }
    return true;
}

// The table's slot for a cell hash: the one holding its newest vertex, or the empty one where it goes.
inline size_t cellSlot(const Weld& weld, uint32_t hash) {
    const size_t mask = weld.capacity - 1;
    size_t i = hash & mask;
    while (weld.cells[i].vertex != NONE && weld.cells[i].hash != hash) i = (i + 1) & mask;
    return i;
}

// Where a corner's own cell is in the table: found by searchGrid, used by addVertex.
struct CellPlace {
    size_t slot;
    uint32_t hash;
};

// The lowest-numbered welded vertex that corner matches, or NONE; *own is set to its own cell's
// place. A matching vertex lies strictly within the tolerance of the corner in every compared value,
// so its cell number for that value lies between the cells of the rounded bounds v - tolerance and
// v + tolerance: rounding to nearest puts no double strictly between a bound and its rounded value,
// and cellOf never decreases with its argument. The two bounds lie at most one cell apart, so the
// cells to search are the own cell and, for every value near a cell border, the one across it.
uint32_t searchGrid(const Weld& weld, const CornerValues& corner, CellPlace* own) {
    int64_t low[8], cell[8];
    unsigned straddling = 0;  // bit i: value i has a border within the tolerance
    for (int i = 0; i < corner.count; ++i) {
        low[i] = cellOf(double(corner.value[i]) - double(WELD_TOLERANCE), i);
        if (cellOf(double(corner.value[i]) + double(WELD_TOLERANCE), i) != low[i]) straddling |= 1u << i;
    }
    const unsigned ownSide = [&] {
        unsigned side = 0;
        for (int i = 0; i < corner.count; ++i) {
            if (cellOf(corner.value[i], i) != low[i]) side |= 1u << i;
        }
        return side;
    }();
    uint32_t best = NONE;
    // Every subset of the straddling values, each taking the cell across its border.
    for (unsigned side = 0;; side = (side - straddling) & straddling) {
        for (int i = 0; i < corner.count; ++i) cell[i] = low[i] + ((side >> i) & 1);
        const uint32_t hash = cellHash(cell, corner.count);
        const size_t slot = cellSlot(weld, hash);
        if (side == ownSide) *own = CellPlace{slot, hash};
        for (uint32_t m = weld.cells[slot].vertex; m != NONE; m = weld.nextInCell[m]) {
            if (m < best && matches(weld, m, corner)) best = m;
        }
        if (side == straddling) break;
    }
    return best;
}

inline bool allFinite(const CornerValues& corner) {
    for (int i = 0; i < corner.count; ++i) {
        if (!std::isfinite(corner.value[i])) return false;
    }
    return true;
}

// Gives the table, nextInCell and values room for capacity entries, keeping what they hold. False
// when the memory cannot be had; the old ones then stay.
bool growTables(Weld& weld, size_t capacity) {
    Slot* cells = static_cast<Slot*>(allocateArray(capacity * sizeof(Slot)));
    uint32_t* nextInCell = static_cast<uint32_t*>(allocateArray(capacity * sizeof(uint32_t)));
    float* values = static_cast<float*>(allocateArray(capacity * size_t(weld.valueCount) * sizeof(float)));
    if (!cells || !nextInCell || !values) {
        free(cells);
        free(nextInCell);
        free(values);
        return false;
    }
    memset(cells, 0xff, capacity * sizeof(Slot));  // every vertex NONE
    for (size_t i = 0; i < weld.capacity; ++i) {
        const Slot entry = weld.cells[i];
        if (entry.vertex == NONE) continue;
        size_t at = entry.hash & (capacity - 1);
        while (cells[at].vertex != NONE) at = (at + 1) & (capacity - 1);
        cells[at] = entry;
    }
    if (weld.vertexCount) {
        memcpy(nextInCell, weld.nextInCell, weld.vertexCount * sizeof(uint32_t));
        memcpy(values, weld.values, weld.vertexCount * size_t(weld.valueCount) * sizeof(float));
    }
    free(weld.cells);
    free(weld.nextInCell);
    free(weld.values);
    weld.cells = cells;
    weld.nextInCell = nextInCell;
    weld.values = values;
    weld.capacity = capacity;
    return true;
}

// Stores corner as the next welded vertex and, when its values can ever be matched, enters it in its
// cell. The table has room: it is grown before it passes three quarters full.
uint32_t addVertex(Weld& weld, const CornerValues& corner, const CellPlace* own) {
    uint32_t vertex = weld.vertexCount++;
    int at = 0;
    for (int k = 0; k < 3; ++k) weld.positions[3 * size_t(vertex) + k] = corner.value[at++];
    if (weld.normals) {
        for (int k = 0; k < 3; ++k) weld.normals[3 * size_t(vertex) + k] = corner.value[at++];
    }
    if (weld.texcoords) {
        for (int k = 0; k < 2; ++k) weld.texcoords[2 * size_t(vertex) + k] = corner.value[at++];
    }
    memcpy(weld.values + size_t(vertex) * size_t(weld.valueCount), corner.value,
           size_t(corner.count) * sizeof(float));
    weld.nextInCell[vertex] = NONE;
    if (!own) return vertex;  // it matches nothing, so no later corner can join it
    Slot& slot = weld.cells[own->slot];
    weld.nextInCell[vertex] = slot.vertex;
    slot = Slot{own->hash, vertex};
    return vertex;
}

// The welded vertex of one corner, made when it matches none. A corner that is not finite matches
// nothing, not even itself.
inline uint32_t weldCorner(Weld& weld, const CornerValues& corner, bool finite) {
    if (!finite) return addVertex(weld, corner, nullptr);
    CellPlace own;
    const uint32_t near = searchGrid(weld, corner, &own);
    if (near != NONE) return near;
    return addVertex(weld, corner, &own);
}

void freeTables(Weld& weld) {
    free(weld.lastUse);
    free(weld.cells);
    free(weld.nextInCell);
    free(weld.values);
}

}  // namespace

uint32_t weldCorners(const TriangleMesh& mesh, float* positions, float* normals, float* texcoords,
                     uint32_t* indices) {
    assertWeldContract(mesh, positions, normals, texcoords, indices);
    Weld weld = {};
    weld.positions = positions;
    weld.normals = normals;
    weld.texcoords = texcoords;
    weld.valueCount = 3 + (normals ? 3 : 0) + (texcoords ? 2 : 0);
    weld.lastUse = static_cast<LastUse*>(allocateArray((size_t(mesh.positionCount) + 1) * sizeof(LastUse)));
    // The tables start with room for about one vertex per position line (but no more than one per
    // corner) and double when needed.
    const size_t expected = std::min(size_t(mesh.positionCount), 3 * size_t(mesh.triangleCount));
    size_t capacity = 1024;
    while (capacity < expected * 2) capacity *= 2;
    if (!weld.lastUse || !growTables(weld, capacity)) {
        freeTables(weld);
        return WELD_NO_MEMORY;
    }
    for (uint32_t p = 0; p < mesh.positionCount; ++p) weld.lastUse[p] = LastUse{0, 0, NONE};

    for (uint32_t t = 0; t < mesh.triangleCount; ++t) {
        const Triangle& triangle = mesh.triangles[t];
        for (int j = 0; j < 3; ++j) {
            // A corner that names the lines of the last corner of its position line has exactly its
            // values, so it joins the same vertex: no vertex made since then is lower-numbered.
            LastUse& last = weld.lastUse[triangle.positionIndex[j]];
            const int normalIndex = normals ? triangle.normalIndex[j] : 0;
            const int texcoordIndex = texcoords ? triangle.texcoordIndex[j] : 0;
            uint32_t& index = indices[3 * size_t(t) + j];
            if (last.vertex != NONE && last.normalIndex == normalIndex &&
                last.texcoordIndex == texcoordIndex) {
                index = last.vertex;
                continue;
            }

            if (weld.vertexCount + 1 > weld.capacity / 4 * 3 && !growTables(weld, weld.capacity * 2)) {
                freeTables(weld);
                return WELD_NO_MEMORY;
            }
            const CornerValues corner = gatherCorner(mesh, triangle, j);
            const bool finite = allFinite(corner);
            index = weldCorner(weld, corner, finite);
            last = LastUse{normalIndex, texcoordIndex, finite ? index : NONE};
        }
    }
    freeTables(weld);
    return weld.vertexCount;
}
