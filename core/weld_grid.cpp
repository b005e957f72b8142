// The fast weld of the later stages (weldCorners of core/weld_contract.h): the result of comparing every
// corner with every welded vertex before it (weldCornersByScan), found in time linear in the corners through
// the corners' own indices, a hash grid and, where the grid is crowded, a tree. A corner's vertex is
// found by the first of these that applies, cheapest first:
// - the corner names the same position, normal and texcoord lines as the last corner that used its
//   position line: it joins that corner's vertex (most corners of an indexed smooth mesh end here);
// - a welded vertex in the corner's own cell has exactly the corner's values: it joins that one
//   (most corners of a triangle soup end here, after one cell probe, as in an exact-match table);
// - otherwise every vertex within the tolerance is looked for in the cells that the corner's tolerance
//   box touches, the lowest matching vertex winning.
//
// Why the exact match is the answer: a vertex keeps the values of the corner that made it, and that
// corner matched no vertex before it. A later corner with the same bits compares exactly as that
// corner did with every one of those vertices, so it matches none of them either, and it matches the
// vertex itself (a vertex with a value that is not finite is never entered in the grid). So the vertex
// is the lowest one it matches, whatever else its cell or the cells around it hold.
//
// Keys. A value of magnitude below 2048 is keyed by its cell, floor(value · cells per unit + 1/2). From
// 2048 on, neighbouring floats lie further apart than the tolerance (2^-13 below 2048, 2^-12 above),
// so such a value matches only itself, and it is keyed by its own bits: however large the values,
// distinct ones never share a cell, and a search looks in that value's own cell alone.
//
// Coarse cells are 1/512 units wide along the three position values; their borders lie half a cell off
// the multiples of the width, so 0, ±1, 1/2 and every k/64 (axis-aligned normals, flat grids) lie in
// the middle of a cell and touch one cell only. Each coarse cell holds a list of its vertices until it
// holds CROWDED_CELL of them (a pole, a seam, a crowd); then its vertices, and all that come to it
// later, go into a tree of fine cells, 1/9999 units wide (1.0001 tolerances, no narrower than the
// tolerance even after the rounding of the scaling) along every compared value. A node of a tree is a
// leaf with a list of vertices, or splits its vertices by the fine key of one compared value, the one
// in which they spread most; a leaf splits once it holds LEAF_CAPACITY vertices, unless they all lie
// in one fine cell in every value. So no value splits a path twice, a tree is at most d levels deep
// (d, the compared values, is 3, 5, 6 or 8), and each edge to a child keeps the least and the greatest
// value of the child's vertices in the split value, which lets a search pass by a child whose vertices
// all lie at least the tolerance away in that value.
//
// Worst case, counted per search of a corner that no vertex has exactly (one with an exact twin stops
// there): it probes at most 2^3 coarse cells, and compares the corner with at most 31 vertices of each
// that is a list. In each tree it visits at most 3^k nodes at depth k (a tolerance box, 2 tolerances
// wide, touches at most 3 fine cells of a value), so at most 3^d leaves, looking up at most 3 edges
// out of each node it visits and d on the way to its own leaf. A leaf holds fewer than LEAF_CAPACITY
// vertices, or lies in one fine cell in every value, which holds at most 2^d welded vertices (two
// welded vertices differ by at least the tolerance in some value, and a fine cell is less than two
// tolerances wide), and such a leaf is walked only when its cell lies among the box's cells in every
// value; all those cells together hold at most 4^d welded vertices (3 fine cells are less than 4
// tolerances wide). So a search compares the corner with at most 8 · 31 + 8 · 3^d · 15 + 4^d vertices
// and looks up at most 8 + 8 · (3 · (3^d − 1) / 2 + d) coarse cells and edges: a constant whatever the
// input (3,552 comparisons and 344 lookups with positions only, 853,104 and 78,792 with all eight
// values), so the weld is linear in the corners. Crowds cost far less than that: the edges' ranges
// pass by nearly every child that holds no vertex within the tolerance (docs/performance.md has the
// figures).
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "core/array_memory.h"
#include "core/weld_contract.h"

namespace {

constexpr uint32_t NONE = UINT32_MAX;
// A coarse cell's list head with this bit set names the root of its tree: its vertices are there.
// Vertex numbers stay below it (at most INT32_MAX corners), and so do node numbers (growNodes).
constexpr uint32_t TREE = 0x80000000u;

// Values of this magnitude and more are keyed by their bits (see the top of the file).
constexpr float EXACT_FROM = 2048.0f;
// Keys of exact values: their bits above every cell number, which stay below 2048 · 8192 = 2^24.
constexpr int64_t EXACT_KEYS = int64_t(1) << 40;

// Coarse cells divide space along the position values alone, which tell apart nearly all vertices of a
// mesh. Cell widths are powers of two, so that scaling by them is exact; a coarse cell is wider than
// twice the tolerance, so a tolerance box touches at most two along a value.
constexpr int COARSE_VALUES = 3;
constexpr double COARSE_CELLS_PER_UNIT = 512.0;
// Fine cells are no narrower than the tolerance, so a tolerance box touches at most three along a
// value, and narrower than two tolerances, so one holds at most two welded vertices along a value; as
// narrow as that allows, so that a lattice of vertices just over the tolerance apart puts at most one
// of its values in a cell and a search passes by the cells of its neighbours.
constexpr double FINE_CELLS_PER_UNIT = 9999.0;
// The vertices a coarse cell holds before its tree is made. A mesh made to be drawn seldom puts more
// than a few in one cell; a crowd fills it at once.
constexpr uint32_t CROWDED_CELL = 32;
// The vertices a leaf holds before it splits (unless they all lie in one fine cell in every value).
constexpr uint32_t LEAF_CAPACITY = 16;
// The most values a weld compares.
constexpr int MAX_VALUES = 8;
// The most vertices a leaf holds: fewer than LEAF_CAPACITY, or at most 2^8 in one fine cell, and one
// more while it splits.
constexpr uint32_t MAX_LEAF = (1u << MAX_VALUES) + 1;

// The cell number of x, of magnitude below EXACT_FROM (or a bound of such an x), in cells of
// 1/cellsPerUnit units: floor(x · cellsPerUnit + 1/2). It never decreases as x grows, which is all the
// search needs. The scaled value is below 2^24 in magnitude, so its floor is its truncation, or one less
// for a negative value with a fraction.
inline int64_t cellOf(double x, double cellsPerUnit) {
    const double scaled = x * cellsPerUnit + 0.5;
    const int64_t truncated = int64_t(scaled);
    return truncated - int64_t(double(truncated) > scaled);
}

inline bool keyedExactly(float x) { return !(std::fabs(x) < EXACT_FROM); }

// The key of a finite value x: its cell, or from EXACT_FROM on its bits.
inline int64_t keyOf(float x, double cellsPerUnit) {
    if (!keyedExactly(x)) return cellOf(x, cellsPerUnit);
    uint32_t bits;
    memcpy(&bits, &x, sizeof bits);
    return EXACT_KEYS + int64_t(bits);
}

// Whether x, keyed by its cell cell, lies at least twice the tolerance inside both borders of it.
// The rounding of a bound x ± tolerance and of its scaling moves it by less than 2^-20 of a cell, far
// less than the tolerance is of any cell, so a value that far inside its cell has both bounds in it
// and its tolerance box touches that cell alone along this value.
inline bool farInside(double x, double cellsPerUnit, int64_t cell) {
    const double scaled = x * cellsPerUnit + 0.5;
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

// The hash of a coarse cell given by its three keys.
inline uint32_t coarseHash(const int64_t* coarse) {
    uint64_t h = 0;
    for (int i = 0; i < COARSE_VALUES; ++i) {
        h = (h + uint64_t(coarse[i])) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    return mix(h);
}

// One corner's compared values, gathered from the source arrays.
struct CornerValues {
    float value[MAX_VALUES];  // position, then normal, then texcoord, as far as the mesh has them
    int count;                // 3, 5, 6 or 8
    bool finite;              // whether every value is: not an infinity and not a NaN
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

// An entry of the coarse cells' open-addressing table: a cell's hash and the head of its list of
// vertices. Cells are told apart by their hash alone: two cells with the same hash share one list (or
// tree), which only makes the search compare a few more vertices. The table holds at most 2^31
// entries in at most 2^32 slots, so a 32-bit hash reaches every slot.
struct Slot {
    uint32_t hash;
    uint32_t vertex;  // the highest-numbered vertex of the cell; NONE: empty; with TREE: its tree's root
};

// A node of a crowded coarse cell's tree.
struct Node {
    uint32_t head;   // a leaf's vertices: the first of its list, or NONE
    uint32_t count;  // a leaf's vertices
    int8_t split;    // the value its children are keyed by; LEAF for a leaf
    bool uniform;    // a leaf of LEAF_CAPACITY vertices or more: all lie in one fine cell in every value
};
constexpr int8_t LEAF = -1;

// An entry of the edges' open-addressing table: the child of parent whose vertices have key in the
// parent's split value, and the least and the greatest of those values, which a search reads without
// going to the child. Edges are told apart by parent and key, never by a hash alone.
struct Edge {
    int64_t key;
    uint32_t parent;
    uint32_t child;  // NONE: an empty slot
    float low;
    float high;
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
    Slot* cells;            // per coarse cell hash, the head of its list
    size_t cellCapacity;    // slots of the table, a power of two
    size_t cellCount;       // slots in use
    uint32_t* nextInCell;   // per vertex, the next vertex of its list (coarse cell or leaf), or NONE
    size_t vertexCapacity;  // entries of nextInCell

    // The crowded cells' trees, made when the first is needed.
    Node* nodes;
    size_t nodeCapacity;
    size_t nodeCount;
    Edge* edges;
    size_t edgeCapacity;  // a power of two, or 0
    size_t edgeCount;
};

// Value i (of valueCount) of welded vertex m.
inline float valueOf(const Weld& weld, uint32_t m, int i) {
    if (i < 3) return weld.positions[3 * size_t(m) + i];
    i -= 3;
    if (weld.normals) {
        if (i < 3) return weld.normals[3 * size_t(m) + i];
        i -= 3;
    }
    return weld.texcoords[2 * size_t(m) + i];
}

// The table's slot for a coarse cell hash: the one holding its list, or the empty one where it goes.
inline size_t cellSlot(const Weld& weld, uint32_t hash) {
    const size_t mask = weld.cellCapacity - 1;
    size_t i = hash & mask;
    while (weld.cells[i].vertex != NONE && weld.cells[i].hash != hash) i = (i + 1) & mask;
    return i;
}

// The coarse cell of a position whose values are finite: its keys and their hash.
struct CoarseCell {
    int64_t cell[COARSE_VALUES];
    uint32_t hash;
};

inline CoarseCell coarseCellOf(const float* position) {
    CoarseCell coarse;
    // One test for the three values, nearly always below EXACT_FROM.
    const float largest =
        std::max(std::max(std::fabs(position[0]), std::fabs(position[1])), std::fabs(position[2]));
    for (int i = 0; i < COARSE_VALUES; ++i) {
        coarse.cell[i] = largest < EXACT_FROM ? cellOf(position[i], COARSE_CELLS_PER_UNIT)
                                              : keyOf(position[i], COARSE_CELLS_PER_UNIT);
    }
    coarse.hash = coarseHash(coarse.cell);
    return coarse;
}

// Where a corner's own coarse cell is in the table, where a new vertex goes.
struct OwnCell {
    CoarseCell coarse;
    size_t coarseSlot;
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

// The coarse cells that corner's tolerance box touches, given its own (coarseCellOf): low[i] is the
// cell of the lower bound, and bit i of the result is set when the upper bound lies in the next cell.
// A value far inside its cell has both bounds in it; one keyed exactly matches only itself.
inline unsigned coarseBox(const CornerValues& corner, const int64_t* own, int64_t* low) {
    unsigned straddling = 0;
    for (int i = 0; i < COARSE_VALUES; ++i) {
        const float v = corner.value[i];
        low[i] = own[i];
        if (keyedExactly(v) || farInside(v, COARSE_CELLS_PER_UNIT, own[i])) continue;
        low[i] = cellOf(double(v) - double(WELD_TOLERANCE), COARSE_CELLS_PER_UNIT);
        if (cellOf(double(v) + double(WELD_TOLERANCE), COARSE_CELLS_PER_UNIT) != low[i])
            straddling |= 1u << i;
    }
    return straddling;
}

// The cells of a box: low[i] plus bit i of side, for every side that is a subset of straddling, calls
// visit(cell numbers, side).
template <typename Visit>
inline void forEachCell(const int64_t* low, unsigned straddling, int count, Visit visit) {
    int64_t cell[COARSE_VALUES];
    for (unsigned side = 0;; side = (side - straddling) & straddling) {
        for (int i = 0; i < count; ++i) cell[i] = low[i] + ((side >> i) & 1);
        visit(cell, side);
        if (side == straddling) break;
    }
}

// --- The trees of crowded cells ------------------------------------------------------------------------

// A corner's fine keys, and for every value the fine keys from low to high that its tolerance box
// touches, each worked out when a search first needs it. A matching vertex lies strictly within the
// tolerance of the corner in every value, so its key lies between those of the rounded bounds
// v - tolerance and v + tolerance: rounding to nearest puts no double strictly between a bound and its
// rounded value, and cellOf never decreases with its argument. A value keyed exactly touches its own
// key alone.
struct FineBox {
    const CornerValues* corner;
    unsigned ownKnown, boxKnown;  // bit i: own[i], or low[i] and high[i], are worked out
    int64_t own[MAX_VALUES];
    int64_t low[MAX_VALUES];
    int64_t high[MAX_VALUES];
};

inline FineBox fineBoxOf(const CornerValues& corner) {
    FineBox box;
    box.corner = &corner;
    box.ownKnown = box.boxKnown = 0;
    return box;
}

inline int64_t ownKey(FineBox& box, int i) {
    if (!((box.ownKnown >> i) & 1)) {
        box.own[i] = keyOf(box.corner->value[i], FINE_CELLS_PER_UNIT);
        box.ownKnown |= 1u << i;
    }
    return box.own[i];
}

// Works out low[i] and high[i] (and own[i]).
inline void needBounds(FineBox& box, int i) {
    if ((box.boxKnown >> i) & 1) return;
    const float v = box.corner->value[i];
    box.low[i] = box.high[i] = ownKey(box, i);
    if (!keyedExactly(v)) {
        box.low[i] = cellOf(double(v) - double(WELD_TOLERANCE), FINE_CELLS_PER_UNIT);
        box.high[i] = cellOf(double(v) + double(WELD_TOLERANCE), FINE_CELLS_PER_UNIT);
    }
    box.boxKnown |= 1u << i;
}

// The slot of the edge from parent keyed by key, or the empty one where it goes.
inline size_t edgeSlot(const Weld& weld, uint32_t parent, int64_t key) {
    const size_t mask = weld.edgeCapacity - 1;
    size_t i = mix(uint64_t(key) * 0x9e3779b97f4a7c15ull + parent) & mask;
    while (weld.edges[i].child != NONE && (weld.edges[i].parent != parent || weld.edges[i].key != key))
        i = (i + 1) & mask;
    return i;
}

// Whether a vertex whose value lies in [low, high] can be within the tolerance of v. The difference
// of a value from v only grows, in double precision too, as the value moves away from v.
inline bool rangeMeets(float low, float high, float v) {
    return double(v) - double(high) < double(WELD_TOLERANCE) &&
           double(low) - double(v) < double(WELD_TOLERANCE);
}

// Whether the fine cell that all of the uniform leaf's vertices lie in is in the box in every value.
inline bool leafInBox(const Weld& weld, const Node& leaf, FineBox& box) {
    for (int i = 0; i < weld.valueCount; ++i) {
        needBounds(box, i);
        const int64_t key = keyOf(valueOf(weld, leaf.head, i), FINE_CELLS_PER_UNIT);
        if (key < box.low[i] || key > box.high[i]) return false;
    }
    return true;
}

// Searches the tree of root for the lowest vertex that matches corner, into *found. First down the
// corner's own fine cells to its own leaf: a vertex there with exactly the corner's values ends the
// search (returns true then), as one in any leaf does. Then depth first through every child whose
// fine cell the tolerance box touches and whose range is within reach, the own path's children known
// from the first walk.
bool searchTree(const Weld& weld, uint32_t root, const CornerValues& corner, FineBox& box, Found* found) {
    uint32_t path[MAX_VALUES + 1];  // path[k]: the own path's node at depth k, NONE below its end
    int pathLength = 0;
    for (uint32_t n = root; n != NONE;
         n = weld.edges[edgeSlot(weld, n, ownKey(box, weld.nodes[n].split))].child) {
        path[pathLength++] = n;
        if (weld.nodes[n].split == LEAF) {
            const bool walk = !weld.nodes[n].uniform || leafInBox(weld, weld.nodes[n], box);
            if (walk && walkList(weld, weld.nodes[n].head, corner, found)) return true;
            break;
        }
    }
    // Each node visited puts at most three children on the stack, and a path has at most MAX_VALUES
    // splits; each entry is a node and its depth, and whether it is on the own path.
    struct Visit {
        uint32_t node;
        int depth;
        bool ownPath;
    };
    Visit stack[2 * MAX_VALUES + 2];
    int size = 0;
    stack[size++] = Visit{root, 0, true};
    while (size > 0) {
        const Visit visit = stack[--size];
        const Node& node = weld.nodes[visit.node];
        if (node.split == LEAF) {
            if (visit.ownPath || (node.uniform && !leafInBox(weld, node, box))) continue;  // walked
            if (walkList(weld, node.head, corner, found)) return true;
            continue;
        }
        const int i = node.split;
        const float v = corner.value[i];
        needBounds(box, i);
        for (int64_t key = box.low[i]; key <= box.high[i]; ++key) {
            const bool own = visit.ownPath && key == box.own[i];
            if (own) {
                if (visit.depth + 1 < pathLength) {
                    assert(size < int(sizeof stack / sizeof *stack));
                    stack[size++] = Visit{path[visit.depth + 1], visit.depth + 1, true};
                }
                continue;
            }
            const Edge& edge = weld.edges[edgeSlot(weld, visit.node, key)];
            if (edge.child == NONE || !rangeMeets(edge.low, edge.high, v)) continue;
            assert(size < int(sizeof stack / sizeof *stack));
            stack[size++] = Visit{edge.child, visit.depth + 1, false};
        }
    }
    return false;
}

// An array of capacity entries of size bytes holding the first used entries of array, which is freed;
// null when the memory cannot be had, and array then stays.
void* grownArray(void* array, size_t used, size_t capacity, size_t size) {
    void* grown = allocateArray(capacity * size);
    if (!grown) return nullptr;
    if (used) memcpy(grown, array, used * size);
    free(array);
    return grown;
}

// The nodes and edges that one vertex entered in a tree can add at the most: a new leaf on each level
// of its path, and the splits of its leaf and of the leaves made by it, at most MAX_LEAF children on
// each level.
constexpr size_t NODES_PER_ENTRY = MAX_VALUES * (MAX_LEAF + 1) + 1;

// Gives the trees room for NODES_PER_ENTRY more nodes and edges. False when the memory cannot be had.
bool makeTreeRoom(Weld& weld) {
    if (weld.nodeCount + NODES_PER_ENTRY > weld.nodeCapacity) {
        const size_t capacity = std::max(size_t(4096), 2 * weld.nodeCapacity);
        if (capacity >= TREE) return false;  // node numbers must stay below TREE
        Node* nodes = static_cast<Node*>(grownArray(weld.nodes, weld.nodeCount, capacity, sizeof(Node)));
        if (!nodes) return false;
        weld.nodes = nodes;
        weld.nodeCapacity = capacity;
    }
    if ((weld.edgeCount + NODES_PER_ENTRY) * 2 > weld.edgeCapacity) {
        size_t capacity = std::max(size_t(8192), 2 * weld.edgeCapacity);
        Edge* edges = static_cast<Edge*>(allocateArray(capacity * sizeof(Edge)));
        if (!edges) return false;
        memset(edges, 0xff, capacity * sizeof(Edge));  // every child NONE
        const Edge* old = weld.edges;
        const size_t oldCapacity = weld.edgeCapacity;
        weld.edges = edges;
        weld.edgeCapacity = capacity;
        for (size_t i = 0; i < oldCapacity; ++i) {
            if (old[i].child != NONE) weld.edges[edgeSlot(weld, old[i].parent, old[i].key)] = old[i];
        }
        free(const_cast<Edge*>(old));
    }
    return true;
}

// A new leaf holding no vertex yet.
uint32_t newLeaf(Weld& weld) {
    assert(weld.nodeCount < weld.nodeCapacity);
    const uint32_t n = uint32_t(weld.nodeCount++);
    weld.nodes[n] = Node{NONE, 0, LEAF, false};
    return n;
}

// The child of parent for value, made when there is none, its range widened to take in value.
uint32_t childFor(Weld& weld, uint32_t parent, float value) {
    const int64_t key = keyOf(value, FINE_CELLS_PER_UNIT);
    Edge& edge = weld.edges[edgeSlot(weld, parent, key)];
    if (edge.child == NONE) {
        assert((weld.edgeCount + 1) * 2 <= weld.edgeCapacity);
        edge = Edge{key, parent, newLeaf(weld), value, value};
        ++weld.edgeCount;
    }
    edge.low = std::min(edge.low, value);
    edge.high = std::max(edge.high, value);
    return edge.child;
}

inline void pushOnLeaf(Weld& weld, uint32_t leaf, uint32_t vertex) {
    weld.nextInCell[vertex] = weld.nodes[leaf].head;
    weld.nodes[leaf].head = vertex;
    ++weld.nodes[leaf].count;
}

// Whether vertices a and b lie in the same fine cell in every value.
bool sameFineCell(const Weld& weld, uint32_t a, uint32_t b) {
    for (int i = 0; i < weld.valueCount; ++i) {
        if (keyOf(valueOf(weld, a, i), FINE_CELLS_PER_UNIT) !=
            keyOf(valueOf(weld, b, i), FINE_CELLS_PER_UNIT))
            return false;
    }
    return true;
}

// Splits leaf n, which holds LEAF_CAPACITY vertices or more, by the value whose fine keys spread most
// among its vertices, and then the children that hold as many; a leaf whose vertices all lie in one
// fine cell in every value stays a leaf, marked uniform. Its newest vertex is its list's head.
void splitLeaf(Weld& weld, uint32_t n) {
    Node& leaf = weld.nodes[n];
    // A uniform leaf stays one while its new vertex lies in the same fine cell as the one before.
    if (leaf.uniform && sameFineCell(weld, leaf.head, weld.nextInCell[leaf.head])) return;
    uint32_t vertices[MAX_LEAF];
    uint32_t count = 0;
    for (uint32_t m = leaf.head; m != NONE; m = weld.nextInCell[m]) {
        assert(count < MAX_LEAF);
        vertices[count++] = m;
    }
    int split = LEAF;
    int64_t widest = 0;
    for (int i = 0; i < weld.valueCount; ++i) {
        int64_t low = INT64_MAX, high = INT64_MIN;
        for (uint32_t k = 0; k < count; ++k) {
            const int64_t key = keyOf(valueOf(weld, vertices[k], i), FINE_CELLS_PER_UNIT);
            low = std::min(low, key);
            high = std::max(high, key);
        }
        if (high - low > widest) {
            widest = high - low;
            split = i;
        }
    }
    if (split == LEAF) {
        leaf.uniform = true;
        return;
    }
    leaf.split = int8_t(split);
    leaf.head = NONE;
    leaf.count = 0;
    uint32_t children[MAX_LEAF];
    for (uint32_t k = 0; k < count; ++k) {
        children[k] = childFor(weld, n, valueOf(weld, vertices[k], split));
        pushOnLeaf(weld, children[k], vertices[k]);
    }
    for (uint32_t k = 0; k < count; ++k) {
        const Node& child = weld.nodes[children[k]];
        if (child.split == LEAF && !child.uniform && child.count >= LEAF_CAPACITY)
            splitLeaf(weld, children[k]);
    }
}

// Enters vertex, whose values are corner's, in the tree of root: down the children of its fine keys
// (made where there are none) to its leaf, which then splits when it is full.
void enterInTree(Weld& weld, uint32_t root, uint32_t vertex, const CornerValues& corner) {
    uint32_t n = root;
    while (weld.nodes[n].split != LEAF) n = childFor(weld, n, corner.value[weld.nodes[n].split]);
    pushOnLeaf(weld, n, vertex);
    if (weld.nodes[n].count >= LEAF_CAPACITY) splitLeaf(weld, n);
}

// Makes the tree of the coarse cell in slot out of its list, and splits it.
void makeTree(Weld& weld, size_t slot) {
    const uint32_t root = newLeaf(weld);
    uint32_t m = weld.cells[slot].vertex;
    while (m != NONE) {
        const uint32_t next = weld.nextInCell[m];
        pushOnLeaf(weld, root, m);
        m = next;
    }
    weld.cells[slot].vertex = TREE | root;
    splitLeaf(weld, root);
}

// --- The search and the entry of a new vertex -----------------------------------------------------------

inline bool isTree(uint32_t head) { return head != NONE && (head & TREE); }

// The lowest-numbered welded vertex that corner matches, or NONE; *own is set to its own coarse cell,
// where a new vertex goes, and *ownLength to the length of its list. The own cell is walked first: a
// vertex with exactly the corner's values ends the search there. Otherwise every cell of the tolerance
// box is searched: the coarse cells on both sides of a border within the tolerance (the keys of the
// rounded bounds, as for fine cells: fineBoxOf), and in those that have trees, their fine cells.
uint32_t searchGrid(const Weld& weld, const CornerValues& corner, const CoarseCell& coarse, OwnCell* own,
                    uint32_t* ownLength) {
    own->coarse = coarse;
    own->coarseSlot = cellSlot(weld, coarse.hash);
    const uint32_t ownHead = weld.cells[own->coarseSlot].vertex;
    Found found;
    FineBox box = fineBoxOf(corner);
    if (isTree(ownHead)) {
        if (searchTree(weld, ownHead & ~TREE, corner, box, &found)) return found.best;
    } else if (walkList(weld, ownHead, corner, &found)) {
        return found.best;
    }
    *ownLength = found.length;

    // The coarse cells across the borders within the tolerance, the own one searched already.
    int64_t low[COARSE_VALUES];
    const unsigned straddling = coarseBox(corner, coarse.cell, low);
    if (!straddling) return found.best;
    unsigned ownSide = 0;
    for (int i = 0; i < COARSE_VALUES; ++i) ownSide |= unsigned(coarse.cell[i] != low[i]) << i;
    forEachCell(low, straddling, COARSE_VALUES, [&](const int64_t* cell, unsigned side) {
        if (side == ownSide) return;
        const uint32_t head = weld.cells[cellSlot(weld, coarseHash(cell))].vertex;
        if (!isTree(head)) {
            walkList(weld, head, corner, &found);
            return;
        }
        searchTree(weld, head & ~TREE, corner, box, &found);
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
    uint32_t* nextInCell =
        static_cast<uint32_t*>(grownArray(weld.nextInCell, weld.vertexCount, capacity, sizeof(uint32_t)));
    if (!nextInCell) return false;
    weld.nextInCell = nextInCell;
    weld.vertexCapacity = capacity;
    return true;
}

// Room for one more vertex and for the cell it may add, and in the trees for what it may add there.
// False when memory runs out.
bool makeRoom(Weld& weld) {
    if (weld.vertexCount + 1 > weld.vertexCapacity && !growVertices(weld, 2 * weld.vertexCapacity))
        return false;
    if (weld.cellCount + 1 > weld.cellCapacity / 4 * 3 && !growCells(weld, 2 * weld.cellCapacity))
        return false;
    const bool treesHaveRoom = weld.nodeCount + NODES_PER_ENTRY <= weld.nodeCapacity &&
                               (weld.edgeCount + NODES_PER_ENTRY) * 2 <= weld.edgeCapacity;
    return weld.nodeCapacity == 0 || treesHaveRoom || makeTreeRoom(weld);
}

// Stores corner as the next welded vertex and, when its values can ever be matched (own is set),
// enters it in its own coarse cell: in its list, or in its tree. A list that comes to hold
// CROWDED_CELL vertices becomes a tree. Returns the vertex, or WELD_NO_MEMORY when the first tree's
// memory cannot be had.
uint32_t addVertex(Weld& weld, const CornerValues& corner, const OwnCell* own, uint32_t ownLength) {
    const uint32_t vertex = weld.vertexCount++;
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
    Slot& entry = weld.cells[own->coarseSlot];
    if (isTree(entry.vertex)) {
        enterInTree(weld, entry.vertex & ~TREE, vertex, corner);
        return vertex;
    }
    if (entry.vertex == NONE) ++weld.cellCount;
    // makeRoom keeps the table at most three quarters full, so that every probe ends at a free slot.
    assert(weld.cellCount < weld.cellCapacity && vertex < weld.vertexCapacity);
    weld.nextInCell[vertex] = entry.vertex;
    entry = Slot{own->coarse.hash, vertex};
    if (ownLength + 1 < CROWDED_CELL) return vertex;
    if (weld.nodeCapacity == 0 && !makeTreeRoom(weld)) return WELD_NO_MEMORY;
    makeTree(weld, own->coarseSlot);
    return vertex;
}

// The welded vertex of one corner, made when it matches none, or WELD_NO_MEMORY. A corner that is not
// finite matches nothing, not even itself. coarse is the coarse cell of the corner's position when it
// is finite.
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
    free(weld.nodes);
    free(weld.edges);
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
            if (index == WELD_NO_MEMORY) {
                freeTables(weld);
                return WELD_NO_MEMORY;
            }
            if (last) *last = LastUse{normalIndex, texcoordIndex, corner.finite ? index : NONE};
        }
    }
    freeTables(weld);
    return weld.vertexCount;
}
