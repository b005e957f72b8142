// The fast weld of the later stages (weldCorners of core/weld_contract.h): the result of comparing every
// corner with every welded vertex before it (weldCornersByScan), found in time linear in the corners through
// the corners' own indices and a hash grid. A corner's vertex is found by the first of these that
// applies, cheapest first:
// - the corner names the same position, normal and texcoord lines as the last corner that used its
//   position line: it joins that corner's vertex (most corners of an indexed smooth mesh end here);
// - a welded vertex in the corner's own grid cell has exactly the corner's values: it joins that one
//   (most corners of a triangle soup end here, after one cell probe, as in an exact-match table);
// - otherwise the grid gives every vertex within the tolerance: the cells that the corner's tolerance
//   box touches, one or two along each value the cells are made of, the lowest matching vertex
//   winning.
//
// Why the exact match is the answer: a vertex keeps the values of the corner that made it, and that
// corner matched no vertex before it. A later corner with the same bits compares exactly as that
// corner did with every one of those vertices, so it matches none of them either, and it matches the
// vertex itself (a vertex with a value that is not finite is never entered in the grid). So the vertex
// is the lowest one it matches, whatever else its cell or the cells around it hold.
//
// The grid has two levels. Coarse cells are 1/512 units wide along the three position values and
// take every normal and texcoord; a coarse cell that comes to hold CROWDED_CELL vertices (a pole, or
// a crowd) is split, and its vertices and all that come later go into fine cells 1/4096 units wide
// along every compared value, each named by the coarse cell's hash and its own cell numbers together.
// Each vertex with finite values is in exactly one list: its coarse cell's or, once that is split,
// its fine cell's within it.
//
// Every border is offset by half a cell from the multiples of the cell width, so 0, ±1, 1/2 and every
// k/64 (axis-aligned normals, texcoords of 0 and 1, flat grids) lie in the middle of a cell at both
// levels and touch one cell; only values within the tolerance of an odd multiple of 1/1024 (coarse)
// or of 1/8192 (fine) touch two along that value.
//
// Cost. A new vertex of a mesh whose vertices are spread probes about one or two cells. A crowd of
// vertices closer than a coarse cell gets split cells, whose fine cells hold at most 3^d vertices
// (welded vertices differ by at least the tolerance in some value, and a fine cell is less than three
// tolerances wide; d is the number of compared values), so no search compares more than a bounded
// number of vertices: at most 2^3 coarse cells of fewer than CROWDED_CELL vertices, and in split ones
// at most 2^d fine cells each, whose vertices all lie in 2^d boxes the size of a fine cell, so at most
// 6^d of them.
//
// In counts: a corner that names the lines of the last corner of its position line costs one lookup;
// one whose values are exactly those of a welded vertex, one probe of the hash table (two in a crowd);
// a new vertex of a mesh whose vertices are spread (fewer than 32 in any box 1/512 units wide in
// position) about one or two probes. The worst case is a crowd, many vertices closer together than
// that box: a search then probes at most 8 + 8 · 2^d cells and compares at most 8 · 31 + 6^d
// vertices, a constant, so a crowd too welds in time linear in the corners, at a few hundred
// comparisons a new vertex for a crowd of vertices just over the tolerance apart in four values.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "core/array_memory.h"
#include "core/weld_contract.h"

namespace {

constexpr uint32_t NONE = UINT32_MAX;
// A coarse cell's list head once the cell is split: its vertices are in its fine cells.
constexpr uint32_t SPLIT = UINT32_MAX - 1;

// Coarse cells divide space along the position values alone, which tell apart nearly all vertices
// of a mesh; a coarse cell's vertices that share a position (seams, poles, hard edges) are told apart
// in its list, and a cell that comes to hold many is split into fine cells along every value. Cell widths are
// powers of two, so that scaling by them is exact, and wider than twice the tolerance, so that the values
// within the tolerance of a corner's value lie in at most two neighbouring cells of its axis.
constexpr int COARSE_VALUES = 3;
constexpr double COARSE_CELLS_PER_UNIT = 512.0;
// Fine cells are less than three tolerances wide (2.44), which bounds how many vertices that do not
// weld fit in one, and wide enough that a tolerance box touches at most two along each value.
constexpr double FINE_CELLS_PER_UNIT = 4096.0;
// The vertices a coarse cell holds before it is split. A mesh made to be drawn seldom puts more than a
// few in one cell; a crowd fills it at once.
constexpr uint32_t CROWDED_CELL = 32;
// Cell numbers are clamped to ±2^62, which keeps them monotonic in the value and within 64 bits.
constexpr double MAX_CELL = 4611686018427387904.0;
// The top bit of a stored cell hash tells fine cells from coarse ones, so that the two never share a
// list.
constexpr uint32_t FINE_CELL = 0x80000000u;

// The cell number of x in cells of 1/cellsPerUnit units, borders half a cell off the multiples of the
// width: floor(x · cellsPerUnit + 1/2). It never decreases as x grows, which is all the search needs.
inline int64_t cellOf(double x, double cellsPerUnit) {
    const double scaled = x * cellsPerUnit + 0.5;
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

// Whether x lies at least twice the tolerance inside both borders of its cell, cell (cellOf's).
// Below 2^32 in magnitude, the rounding of a bound x ± tolerance and of its scaling moves it by less
// than 2^-20 of a cell, far less than the tolerance is of any cell, so a value that far inside its
// cell has both bounds in it and its tolerance box touches that cell alone along this value.
inline bool farInside(double x, double cellsPerUnit, int64_t cell) {
    const double scaled = x * cellsPerUnit + 0.5;
    if (!(std::fabs(scaled) < 4294967296.0)) return false;
    const double fraction = scaled - double(cell);  // exact: the bits of scaled below the units
    const double margin = 2 * double(WELD_TOLERANCE) * cellsPerUnit;
    return fraction >= margin && fraction <= 1 - margin;
}

inline uint32_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return uint32_t(h);
}

// The hash of a cell given by one cell number per compared value, continuing from seed.
inline uint64_t combine(uint64_t seed, const int64_t* cell, int count) {
    uint64_t h = seed;
    for (int i = 0; i < count; ++i) {
        h = (h + uint64_t(cell[i])) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    return h;
}

inline uint32_t coarseHash(const int64_t* coarse, int count) {
    return mix(combine(0, coarse, count)) & ~FINE_CELL;
}

inline uint32_t fineHash(uint32_t coarse, const int64_t* fine, int count) {
    return mix(combine(uint64_t(coarse) * 0xd6e8feb86659fd93ull + 1, fine, count)) | FINE_CELL;
}

// One corner's compared values, gathered from the source arrays.
struct CornerValues {
    float value[8];  // position, then normal, then texcoord, as far as the mesh has them
    int count;       // 3, 5, 6 or 8
    bool finite;     // whether every value is: not an infinity and not a NaN
};

// Appends count values from source to corner. Whether they are finite (their exponent bits are not
// all set) is read from the source as they are copied, rather than from the copy afterwards, whose
// separate stores a wider load could not take back at once.
inline void append(CornerValues& corner, const float* source, int count) {
    for (int k = 0; k < count; ++k) {
        uint32_t bits;
        memcpy(&bits, source + k, sizeof bits);
        corner.finite = corner.finite && (bits & 0x7f800000u) != 0x7f800000u;
        corner.value[corner.count++] = source[k];
    }
}

// The compared values of corner j of triangle, gathered from mesh's arrays: its position, then its
// normal and its texcoord when the mesh has them.
inline CornerValues gatherCorner(const TriangleMesh& mesh, const Triangle& triangle, int j) {
    CornerValues corner;
    corner.count = 0;
    corner.finite = true;
    append(corner, mesh.positions + 3 * size_t(triangle.positionIndex[j]), 3);
    if (mesh.normals) append(corner, mesh.normals + 3 * size_t(triangle.normalIndex[j]), 3);
    if (mesh.texcoords) append(corner, mesh.texcoords + 2 * size_t(triangle.texcoordIndex[j]), 2);
    return corner;
}

// An entry of the grid's open-addressing table: a cell's hash and the head of its list of vertices.
// Cells of one level are told apart by their hash alone: two cells with the same hash share one list,
// which only makes the search compare a few more vertices. The table holds at most 2^31 entries in
// at most 2^32 slots, so a 32-bit hash reaches every slot.
struct Slot {
    uint32_t hash;
    uint32_t vertex;  // the highest-numbered vertex of the cell; NONE: empty; SPLIT: see fine cells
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

    LastUse* lastUse;       // per position line
    Slot* cells;            // per cell hash, the head of its list
    size_t cellCapacity;    // slots of the table, a power of two
    size_t cellCount;       // slots in use
    uint32_t* nextInCell;   // per vertex, the next lower-numbered vertex of its list, or NONE
    size_t vertexCapacity;  // entries of nextInCell
};

// The compared values of a welded vertex, from the welded arrays.
inline CornerValues valuesOf(const Weld& weld, uint32_t vertex) {
    CornerValues v;
    v.count = 0;
    const float* p = weld.positions + 3 * size_t(vertex);
    for (int k = 0; k < 3; ++k) v.value[v.count++] = p[k];
    if (weld.normals) {
        const float* n = weld.normals + 3 * size_t(vertex);
        for (int k = 0; k < 3; ++k) v.value[v.count++] = n[k];
    }
    if (weld.texcoords) {
        const float* st = weld.texcoords + 2 * size_t(vertex);
        for (int k = 0; k < 2; ++k) v.value[v.count++] = st[k];
    }
    return v;
}

// The table's slot for a cell hash: the one holding its list, or the empty one where it goes.
inline size_t cellSlot(const Weld& weld, uint32_t hash) {
    const size_t mask = weld.cellCapacity - 1;
    size_t i = hash & mask;
    while (weld.cells[i].vertex != NONE && weld.cells[i].hash != hash) i = (i + 1) & mask;
    return i;
}

// Where a corner's own cell is: its coarse cell and, when that is split, its fine cell within it.
// The coarse cell of a position: its cell numbers and their hash.
struct CoarseCell {
    int64_t cell[COARSE_VALUES];
    uint32_t hash;
};

// The coarse cell of a position whose values are finite.
inline CoarseCell coarseCellOf(const float* position) {
    CoarseCell coarse;
    for (int i = 0; i < COARSE_VALUES; ++i) coarse.cell[i] = cellOf(position[i], COARSE_CELLS_PER_UNIT);
    coarse.hash = coarseHash(coarse.cell, COARSE_VALUES);
    return coarse;
}

struct OwnCell {
    CoarseCell coarse;
    size_t coarseSlot;
    uint32_t fineHash;  // set when the coarse cell is split
    size_t fineSlot;
};

// What walking lists has found: the lowest matching vertex so far, and the length of the last list.
struct Found {
    uint32_t best = NONE;
    uint32_t length = 0;
};

// How count values of a welded vertex, from one of its arrays, compare with the corner's from its
// value first: NOT_CLOSE when one is not within the tolerance, CLOSE when all are, SAME when all
// have the very bits of the corner's.
enum Closeness { NOT_CLOSE, CLOSE, SAME };

inline Closeness compareValues(const float* vertex, const float* corner, int count) {
    uint32_t differ = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t a, b;
        memcpy(&a, vertex + i, sizeof a);
        memcpy(&b, corner + i, sizeof b);
        differ |= a ^ b;
    }
    if (!differ) return SAME;  // the common case, told by the bits alone
    for (int i = 0; i < count; ++i) {
        if (!withinWeldTolerance(vertex[i], corner[i])) return NOT_CLOSE;
    }
    return CLOSE;
}

// How welded vertex m compares with corner: its position first, so that most vertices that do not
// match are told from one array.
inline Closeness compareVertex(const Weld& weld, uint32_t m, const CornerValues& corner) {
    Closeness closeness = compareValues(weld.positions + 3 * size_t(m), corner.value, 3);
    int at = 3;
    if (weld.normals && closeness != NOT_CLOSE) {
        closeness = std::min(closeness, compareValues(weld.normals + 3 * size_t(m), corner.value + at, 3));
        at += 3;
    }
    if (weld.texcoords && closeness != NOT_CLOSE) {
        closeness = std::min(closeness, compareValues(weld.texcoords + 2 * size_t(m), corner.value + at, 2));
    }
    return closeness;
}

// Walks the list that starts at vertex m, keeping the lowest vertex that matches corner. Returns true
// when a vertex has exactly the corner's values: that one is then the answer (see the top of the file).
inline bool walkList(const Weld& weld, uint32_t m, const CornerValues& corner, Found* found) {
    found->length = 0;
    for (; m != NONE; m = weld.nextInCell[m]) {
        ++found->length;
        const Closeness closeness = compareVertex(weld, m, corner);
        if (closeness == SAME) {
            found->best = m;
            return true;
        }
        if (closeness == CLOSE && m < found->best) found->best = m;
    }
    return false;
}

// The cells of the first count of corner's values, in cells of 1/cellsPerUnit units, into cell.
inline void ownCells(const CornerValues& corner, int count, double cellsPerUnit, int64_t* cell) {
    for (int i = 0; i < count; ++i) cell[i] = cellOf(corner.value[i], cellsPerUnit);
}

// The cells that the first count values of corner's tolerance box touch, given their own cells
// (ownCells): low[i] is the cell of the lower bound, and bit i of the result is set when the upper
// bound lies in the next cell. A value far inside its cell has both bounds in it.
inline unsigned toleranceBox(const CornerValues& corner, int count, double cellsPerUnit, const int64_t* own,
                             int64_t* low) {
    unsigned straddling = 0;
    for (int i = 0; i < count; ++i) {
        const double v = corner.value[i];
        low[i] = own[i];
        if (farInside(v, cellsPerUnit, own[i])) continue;
        low[i] = cellOf(v - double(WELD_TOLERANCE), cellsPerUnit);
        if (cellOf(v + double(WELD_TOLERANCE), cellsPerUnit) != low[i]) straddling |= 1u << i;
    }
    return straddling;
}

// The cells of a box: low[i] plus bit i of side, for every side that is a subset of straddling, calls
// visit(cell numbers, side).
template <typename Visit>
inline void forEachCell(const int64_t* low, unsigned straddling, int count, Visit visit) {
    int64_t cell[8];
    for (unsigned side = 0;; side = (side - straddling) & straddling) {
        for (int i = 0; i < count; ++i) cell[i] = low[i] + ((side >> i) & 1);
        visit(cell, side);
        if (side == straddling) break;
    }
}

// The fine cells of the split coarse cell of hash coarse that the box (low, straddling) touches, the
// fine cell of hash skip (already walked) left out.
inline void walkFineCells(const Weld& weld, const CornerValues& corner, const int64_t* low,
                          unsigned straddling, uint32_t coarse, uint32_t skip, Found* found) {
    forEachCell(low, straddling, corner.count, [&](const int64_t* cell, unsigned) {
        const uint32_t hash = fineHash(coarse, cell, corner.count);
        if (hash != skip) walkList(weld, weld.cells[cellSlot(weld, hash)].vertex, corner, found);
    });
}

// The lowest-numbered welded vertex that corner matches, or NONE; *own is set to its own cell, where
// a new vertex goes, and *ownLength to the length of its list. The own cell is walked first: a vertex
// with exactly the corner's values ends the search there. Otherwise every cell of the tolerance box
// is walked. A matching vertex lies strictly within the tolerance of the corner in every compared
// value, so its cell number for that value, at either level, lies between the cells of the rounded
// bounds v - tolerance and v + tolerance: rounding to nearest puts no double strictly between a bound
// and its rounded value, and cellOf never decreases with its argument. The two bounds lie at most one
// cell apart, so the cells to search are, for every value near a cell border, the cells on both sides.
uint32_t searchGrid(const Weld& weld, const CornerValues& corner, const CoarseCell& coarse, OwnCell* own,
                    uint32_t* ownLength) {
    const int count = corner.count;
    own->coarse = coarse;
    own->coarseSlot = cellSlot(weld, coarse.hash);
    own->fineHash = 0;  // no fine cell's hash: theirs have the top bit set
    const bool split = weld.cells[own->coarseSlot].vertex == SPLIT;
    Found found;
    int64_t fine[8], fineLow[8];
    unsigned fineStraddling = 0;
    auto fineBox = [&] { fineStraddling = toleranceBox(corner, count, FINE_CELLS_PER_UNIT, fine, fineLow); };
    if (split) {
        ownCells(corner, count, FINE_CELLS_PER_UNIT, fine);
        own->fineHash = fineHash(coarse.hash, fine, count);
        own->fineSlot = cellSlot(weld, own->fineHash);
        if (walkList(weld, weld.cells[own->fineSlot].vertex, corner, &found)) return found.best;
        fineBox();
        walkFineCells(weld, corner, fineLow, fineStraddling, coarse.hash, own->fineHash, &found);
    } else if (walkList(weld, weld.cells[own->coarseSlot].vertex, corner, &found)) {
        return found.best;
    }
    *ownLength = found.length;

    // The coarse cells across the borders within the tolerance, the own one walked already.
    int64_t low[COARSE_VALUES];
    const unsigned straddling = toleranceBox(corner, COARSE_VALUES, COARSE_CELLS_PER_UNIT, coarse.cell, low);
    if (!straddling) return found.best;
    unsigned ownSide = 0;
    for (int i = 0; i < COARSE_VALUES; ++i) ownSide |= unsigned(coarse.cell[i] != low[i]) << i;
    bool fineKnown = split;
    forEachCell(low, straddling, COARSE_VALUES, [&](const int64_t* cell, unsigned side) {
        if (side == ownSide) return;
        const uint32_t hash = coarseHash(cell, COARSE_VALUES);
        const uint32_t head = weld.cells[cellSlot(weld, hash)].vertex;
        if (head != SPLIT) {
            walkList(weld, head, corner, &found);
            return;
        }
        if (!fineKnown) {
            ownCells(corner, count, FINE_CELLS_PER_UNIT, fine);
            fineBox();
            fineKnown = true;
        }
        walkFineCells(weld, corner, fineLow, fineStraddling, hash, 0, &found);
    });
    return found.best;
}

// Gives the table room for capacity slots, keeping its cells. False when the memory cannot be had;
// the old table then stays.
bool growCells(Weld& weld, size_t capacity) {
    Slot* cells = static_cast<Slot*>(allocateArray(capacity * sizeof(Slot)));
    if (!cells) return false;
    memset(cells, 0xff, capacity * sizeof(Slot));  // every vertex NONE
    for (size_t i = 0; i < weld.cellCapacity; ++i) {
        const Slot entry = weld.cells[i];
        if (entry.vertex == NONE) continue;
        size_t at = entry.hash & (capacity - 1);
        while (cells[at].vertex != NONE) at = (at + 1) & (capacity - 1);
        cells[at] = entry;
    }
    free(weld.cells);
    weld.cells = cells;
    weld.cellCapacity = capacity;
    return true;
}

// Gives nextInCell room for capacity vertices, keeping what it holds. False when the memory cannot be
// had; the old one then stays.
bool growVertices(Weld& weld, size_t capacity) {
    uint32_t* nextInCell = static_cast<uint32_t*>(allocateArray(capacity * sizeof(uint32_t)));
    if (!nextInCell) return false;
    if (weld.vertexCount) memcpy(nextInCell, weld.nextInCell, weld.vertexCount * sizeof(uint32_t));
    free(weld.nextInCell);
    weld.nextInCell = nextInCell;
    weld.vertexCapacity = capacity;
    return true;
}

// Room for one more vertex and for the cells it and a split may add. False when memory runs out.
bool makeRoom(Weld& weld) {
    if (weld.vertexCount + 1 > weld.vertexCapacity && !growVertices(weld, 2 * weld.vertexCapacity))
        return false;
    if (weld.cellCount + CROWDED_CELL + 1 > weld.cellCapacity / 4 * 3 &&
        !growCells(weld, 2 * weld.cellCapacity))
        return false;
    return true;
}

// Puts vertex at the head of the list in slot, the cell of the given hash.
inline void enter(Weld& weld, size_t slot, uint32_t hash, uint32_t vertex) {
    Slot& entry = weld.cells[slot];
    if (entry.vertex == NONE) ++weld.cellCount;
    // makeRoom keeps the table at most three quarters full, so that every probe ends at a free slot.
    assert(weld.cellCount < weld.cellCapacity && vertex < weld.vertexCapacity);
    weld.nextInCell[vertex] = entry.vertex;
    entry = Slot{hash, vertex};
}

// Moves the vertices of the coarse cell in slot (of the given hash) into its fine cells and marks it
// split. The table has room for them: makeRoom keeps room for a crowded cell's worth.
void splitCell(Weld& weld, size_t slot, uint32_t hash) {
    uint32_t m = weld.cells[slot].vertex;
    weld.cells[slot].vertex = SPLIT;
    int64_t fine[8];
    while (m != NONE) {
        const uint32_t next = weld.nextInCell[m];
        const CornerValues vertex = valuesOf(weld, m);
        for (int i = 0; i < weld.valueCount; ++i) fine[i] = cellOf(vertex.value[i], FINE_CELLS_PER_UNIT);
        const uint32_t fineHashOfM = fineHash(hash, fine, weld.valueCount);
        enter(weld, cellSlot(weld, fineHashOfM), fineHashOfM, m);
        m = next;
    }
}

// Stores corner as the next welded vertex and, when its values can ever be matched (own is set),
// enters it in its own cell, splitting the cell when it becomes crowded.
uint32_t addVertex(Weld& weld, const CornerValues& corner, const OwnCell* own, uint32_t ownLength) {
    uint32_t vertex = weld.vertexCount++;
    int at = 0;
    for (int k = 0; k < 3; ++k) weld.positions[3 * size_t(vertex) + k] = corner.value[at++];
    if (weld.normals) {
        for (int k = 0; k < 3; ++k) weld.normals[3 * size_t(vertex) + k] = corner.value[at++];
    }
    if (weld.texcoords) {
        for (int k = 0; k < 2; ++k) weld.texcoords[2 * size_t(vertex) + k] = corner.value[at++];
    }
    weld.nextInCell[vertex] = NONE;
    if (!own) return vertex;  // it matches nothing, so no later corner can join it
    if (own->fineHash) {
        enter(weld, own->fineSlot, own->fineHash, vertex);
        return vertex;
    }
    enter(weld, own->coarseSlot, own->coarse.hash, vertex);
    if (ownLength + 1 >= CROWDED_CELL) splitCell(weld, own->coarseSlot, own->coarse.hash);
    return vertex;
}

// The welded vertex of one corner, made when it matches none. A corner that is not finite matches
// nothing, not even itself.
// coarse is the coarse cell of the corner's position when it is finite.
inline uint32_t weldCorner(Weld& weld, const CornerValues& corner, const CoarseCell& coarse) {
    if (!corner.finite) return addVertex(weld, corner, nullptr, 0);
    OwnCell own;
    uint32_t ownLength = 0;
    const uint32_t near = searchGrid(weld, corner, coarse, &own, &ownLength);
    if (near != NONE) return near;
    return addVertex(weld, corner, &own, ownLength);
}

// How many corners ahead a triangle soup's weld works out the coarse cell (lookAhead).
constexpr size_t PREFETCH_AHEAD = 4;

// In a triangle soup every corner searches the grid. Its coarse cell is worked out PREFETCH_AHEAD
// corners ahead, into ahead, and its table slot asked for, so that the slot's cache miss overlaps the
// welding of the corners before it. corner is a corner's number, 3k + j for corner j of triangle k.
inline void lookAhead(const Weld& weld, const TriangleMesh& mesh, size_t corner, CoarseCell* ahead) {
    const float* p = mesh.positions + 3 * size_t(mesh.triangles[corner / 3].positionIndex[corner % 3]);
    for (int i = 0; i < COARSE_VALUES; ++i) {
        if (!std::isfinite(p[i])) return;  // such a corner searches nothing
    }
    CoarseCell& coarse = ahead[corner % PREFETCH_AHEAD];
    coarse = coarseCellOf(p);
#if defined(__GNUC__)  // GCC and Clang; a compiler without it fetches nothing ahead
    __builtin_prefetch(weld.cells + (coarse.hash & (weld.cellCapacity - 1)));
#endif
}

void freeTables(Weld& weld) {
    free(weld.lastUse);
    free(weld.cells);
    free(weld.nextInCell);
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
    const size_t corners = 3 * size_t(mesh.triangleCount);
    // A triangle soup names lines of its own at (nearly) every corner: there a line's last use never
    // comes again, and its table would only cost memory and time.
    const bool linesShared = 2 * size_t(mesh.positionCount) <= corners;
    if (linesShared) {
        weld.lastUse =
            static_cast<LastUse*>(allocateArray((size_t(mesh.positionCount) + 1) * sizeof(LastUse)));
        if (!weld.lastUse) return WELD_NO_MEMORY;
        for (uint32_t p = 0; p < mesh.positionCount; ++p) weld.lastUse[p] = LastUse{0, 0, NONE};
    }
    // The table starts with room for about one vertex per position line, but no more than one per
    // four corners (a closed mesh has about one vertex per six corners), and doubles when needed. The
    // vertices get room for one per corner at once where that can be had (only the part the vertices
    // fill is ever touched), else the table's room, doubled when needed.
    const size_t expected = std::min(size_t(mesh.positionCount), corners / 4);
    size_t cellCapacity = 1024;
    while (cellCapacity < expected * 2) cellCapacity *= 2;
    const bool roomMade = growCells(weld, cellCapacity) &&
                          (growVertices(weld, std::max(size_t(1024), corners)) ||
                           growVertices(weld, std::max(size_t(1024), expected + expected / 4)));
    if (!roomMade) {
        freeTables(weld);
        return WELD_NO_MEMORY;
    }

    CoarseCell ahead[PREFETCH_AHEAD] = {};
    for (size_t number = 0; !linesShared && number < std::min(PREFETCH_AHEAD, corners); ++number)
        lookAhead(weld, mesh, number, ahead);
    for (uint32_t t = 0; t < mesh.triangleCount; ++t) {
        const Triangle& triangle = mesh.triangles[t];
        for (int j = 0; j < 3; ++j) {
            // A corner that names the lines of the last corner of its position line has exactly its
            // values, so it joins the same vertex: no vertex made since then is lower-numbered.
            LastUse* last = linesShared ? &weld.lastUse[triangle.positionIndex[j]] : nullptr;
            const int normalIndex = normals ? triangle.normalIndex[j] : 0;
            const int texcoordIndex = texcoords ? triangle.texcoordIndex[j] : 0;
            uint32_t& index = indices[3 * size_t(t) + j];
            if (last && last->vertex != NONE && last->normalIndex == normalIndex &&
                last->texcoordIndex == texcoordIndex) {
                index = last->vertex;
                continue;
            }

            if (!makeRoom(weld)) {
                freeTables(weld);
                return WELD_NO_MEMORY;
            }
            const size_t number = 3 * size_t(t) + j;
            CoarseCell coarse = {};
            if (!linesShared) {
                coarse = ahead[number % PREFETCH_AHEAD];
                if (number + PREFETCH_AHEAD < corners) lookAhead(weld, mesh, number + PREFETCH_AHEAD, ahead);
            }
            const CornerValues corner = gatherCorner(mesh, triangle, j);
            if (linesShared && corner.finite) coarse = coarseCellOf(corner.value);
            index = weldCorner(weld, corner, coarse);
            if (last) *last = LastUse{normalIndex, texcoordIndex, corner.finite ? index : NONE};
        }
    }
    freeTables(weld);
    return weld.vertexCount;
}
