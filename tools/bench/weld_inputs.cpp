// weld_bench's meshes made in memory: values computed in double and rounded to float once.
#include "weld_inputs.h"

#include <cmath>
#include <cstring>

#include "mesh_bench.h"

static const double PI = 3.14159265358979323846;

// A mesh with room for the given counts, every array allocated (and faulted in) now.
static TriangleMesh allocateMesh(size_t positions, size_t normals, size_t texcoords, size_t triangles) {
    TriangleMesh mesh;
    // The extra byte on each request keeps its size above zero when a count is 0.
    mesh.positions = static_cast<float*>(allocateOrFail(3 * positions * sizeof(float) + 1));
    mesh.normals = static_cast<float*>(allocateOrFail(3 * normals * sizeof(float) + 1));
    mesh.texcoords = static_cast<float*>(allocateOrFail(2 * texcoords * sizeof(float) + 1));
    mesh.triangles = static_cast<Triangle*>(allocateOrFail(triangles * sizeof(Triangle) + 1));
    mesh.positionCount = uint32_t(positions);
    mesh.normalCount = uint32_t(normals);
    mesh.texcoordCount = uint32_t(texcoords);
    // Capacity and count start equal, so a builder that fills the whole array needs no further
    // bookkeeping; poleSphere sets the count again from what it wrote.
    mesh.triangleCount = mesh.triangleCapacity = uint32_t(triangles);
    return mesh;
}

static void put(float* to, double a, double b) {
    to[0] = float(a);
    to[1] = float(b);
}

static void put(float* to, double a, double b, double c) {
    to[0] = float(a);
    to[1] = float(b);
    to[2] = float(c);
}

// A triangle of corners named by their lines: position, normal and texcoord of each corner.
static Triangle triangleOf(const int position[3], const int normal[3], const int texcoord[3]) {
    Triangle t;
    for (int c = 0; c < 3; ++c) {
        t.positionIndex[c] = position[c];
        t.normalIndex[c] = normal[c];
        t.texcoordIndex[c] = texcoord[c];
    }
    return t;
}

TriangleMesh soupOf(const TriangleMesh& mesh) {
    // Widening before the multiplication keeps the product from wrapping in 32 bits.
    const size_t corners = 3 * size_t(mesh.triangleCount);
    TriangleMesh soup = allocateMesh(corners, corners, corners, mesh.triangleCount);
    for (uint32_t t = 0; t < mesh.triangleCount; ++t) {
        const Triangle& from = mesh.triangles[t];
        Triangle& to = soup.triangles[t];
        for (int c = 0; c < 3; ++c) {
            const size_t corner = 3 * size_t(t) + c;
            // Copying the floats' bytes, three for a position or normal and two for a texcoord,
            // keeps every value bit for bit, so corners that shared a line in mesh still compare
            // exactly equal in the soup. Triangle 2's corner 1 is corner 7 and takes position
            // floats 21 to 23.
            memcpy(soup.positions + 3 * corner, mesh.positions + 3 * size_t(from.positionIndex[c]), 12);
            memcpy(soup.normals + 3 * corner, mesh.normals + 3 * size_t(from.normalIndex[c]), 12);
            memcpy(soup.texcoords + 2 * corner, mesh.texcoords + 2 * size_t(from.texcoordIndex[c]), 8);
            to.positionIndex[c] = to.normalIndex[c] = to.texcoordIndex[c] = int(corner);
        }
    }
    return soup;
}

TriangleMesh flatGrid(uint32_t cells) {
    const uint32_t points = cells + 1;
    TriangleMesh mesh = allocateMesh(size_t(points) * points, 1, 4, 2 * size_t(cells) * cells);
    for (uint32_t r = 0; r < points; ++r) {
        for (uint32_t c = 0; c < points; ++c) {
            // cells is a divisor here, so it must be at least 1. The double 4.0 keeps the division
            // from truncating, and the last point lands on exactly 2: with cells = 2 the
            // coordinates are -2, 0 and 2.
            put(mesh.positions + 3 * (size_t(r) * points + c), -2.0 + 4.0 * c / cells, 0.0,
                -2.0 + 4.0 * r / cells);
        }
    }
    put(mesh.normals, 0, 1, 0);
    const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) put(mesh.texcoords + 2 * i, square[i][0], square[i][1]);
    const int normal[3] = {0, 0, 0};
    const int first[3] = {0, 1, 2}, second[3] = {0, 2, 3};
    Triangle* out = mesh.triangles;
    for (uint32_t r = 0; r < cells; ++r) {
        for (uint32_t c = 0; c < cells; ++c) {
            // With cells = 2 there are 3 points per row, so square r = 1, c = 0 has a = 3, b = 4,
            // d = 6, e = 7 and gives triangles (3, 4, 7) and (3, 7, 6), which share the diagonal a
            // to e.
            const int a = int(r * points + c), b = a + 1, d = a + int(points), e = d + 1;
            const int one[3] = {a, b, e}, two[3] = {a, e, d};
            *out++ = triangleOf(one, normal, first);
            *out++ = triangleOf(two, normal, second);
        }
    }
    return mesh;
}

TriangleMesh poleSphere(uint32_t columns, uint32_t rows) {
    // Position lines: the north pole, columns per inner row, the south pole.
    const size_t positions = 2 + size_t(columns) * (rows - 1);
    const size_t texcoords = size_t(columns + 1) * (rows + 1);
    // The first and last rows give columns triangles each and the rows - 2 between them twice
    // that, which sums to this. With 8 columns and 4 rows it is 48, beside 26 positions and 45
    // texcoords. rows must be at least 1, since rows - 1 is unsigned.
    const size_t triangles = 2 * size_t(columns) * (rows - 1);
    TriangleMesh mesh = allocateMesh(positions, positions, texcoords, triangles);
    auto position = [&](uint32_t c, uint32_t r) -> int {
        if (r == 0) return 0;
        if (r == rows) return int(positions - 1);
        return int(1 + size_t(r - 1) * columns + c % columns);
    };
    for (uint32_t r = 0; r <= rows; ++r) {
        const double theta = PI * r / rows;
        for (uint32_t c = 0; c <= columns; ++c) {
            const double phi = 2 * PI * c / columns;
            put(mesh.texcoords + 2 * (size_t(r) * (columns + 1) + c), double(c) / columns,
                1.0 - double(r) / rows);
            // The texcoord is already written, as every grid point has its own. The position is
            // written only from the first column that names it; writing the seam again would
            // replace it with values computed at 2 * PI, whose sine is not exactly 0 in floating
            // point.
            if (c == columns || ((r == 0 || r == rows) && c > 0)) continue;
            double x = sin(theta) * cos(phi), y = cos(theta), z = sin(theta) * sin(phi);
            // sin(PI) in double is tiny but not 0, so the poles are put exactly on the axis.
            if (r == 0 || r == rows) x = z = 0;
            const size_t p = size_t(position(c, r));
            // The unit direction serves as the normal, and doubling it gives the point at radius
            // 2.
            put(mesh.positions + 3 * p, 2 * x, 2 * y, 2 * z);
            put(mesh.normals + 3 * p, x, y, z);
        }
    }
    Triangle* out = mesh.triangles;
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            const int a = position(c, r), b = position(c + 1, r);
            const int d = position(c, r + 1), e = position(c + 1, r + 1);
            // Texcoord lines do not wrap as positions do. With 8 columns and at least 4 rows, cell
            // c = 7, r = 1 has positions a = 8 and b = 1 but texcoords ta = 16 and tb = 17.
            const int ta = int(r * (columns + 1) + c), tb = ta + 1;
            const int td = ta + int(columns + 1), te = td + 1;
            // In the last row d and e are both the south pole, so this triangle would have no
            // area; in the first row a and b are both the north pole, which rules out the other
            // one.
            if (r != rows - 1) {
                const int p[3] = {a, d, e}, t[3] = {ta, td, te};
                *out++ = triangleOf(p, p, t);
            }
            if (r != 0) {
                const int p[3] = {a, e, b}, t[3] = {ta, te, tb};
                *out++ = triangleOf(p, p, t);
            }
        }
    }
    mesh.triangleCount = uint32_t(out - mesh.triangles);
    return mesh;
}

TriangleMesh crowd(const uint32_t sides[4]) {
    const double STEP = 1.01e-4, ORIGIN = 0.25;
    // If any side is 0 the count is 0 and neither loop runs, so the modulo by sides[i] never sees
    // a zero.
    const size_t count = size_t(sides[0]) * sides[1] * sides[2] * sides[3];
    TriangleMesh mesh = allocateMesh(count, count, count, count);
    for (size_t v = 0; v < count; ++v) {
        // The lattice coordinates of vertex v, the first varying fastest.
        size_t rest = v;
        double along[4];
        // Peels off mixed-radix digits of v. With sides 3, 4, 5, 6, vertex 50 gives 2, 0, 4, 0:
        // two steps along x, none along y, four along s, none along t.
        for (int i = 0; i < 4; ++i) {
            along[i] = ORIGIN + STEP * double(rest % sides[i]);
            rest /= sides[i];
        }
        put(mesh.positions + 3 * v, along[0], along[1], 0);
        put(mesh.normals + 3 * v, 0, 0, 1);
        put(mesh.texcoords + 2 * v, along[2], along[3]);
    }
    for (size_t t = 0; t < count; ++t) {
        // The modulo closes the ring: with 5 vertices the last triangle is (4, 0, 1).
        const int corners[3] = {int(t), int((t + 1) % count), int((t + 2) % count)};
        mesh.triangles[t] = triangleOf(corners, corners, corners);
    }
    return mesh;
}

// A soup of triangles whose corner i has the eight values that value(i, out) writes: position, normal,
// texcoord, each corner on lines of its own.
static TriangleMesh soupOfValues(uint32_t triangles, void (*value)(size_t corner, double out[8])) {
    const size_t corners = 3 * size_t(triangles);
    TriangleMesh mesh = allocateMesh(corners, corners, corners, triangles);
    for (size_t c = 0; c < corners; ++c) {
        double v[8];
        // The callback gets nothing but the corner number, so each one fixes its own lattice size,
        // and it must fill all eight values because v starts uninitialised.
        value(c, v);
        put(mesh.positions + 3 * c, v[0], v[1], v[2]);
        put(mesh.normals + 3 * c, v[3], v[4], v[5]);
        put(mesh.texcoords + 2 * c, v[6], v[7]);
    }
    for (uint32_t t = 0; t < triangles; ++t) {
        const int corners3[3] = {int(3 * t), int(3 * t + 1), int(3 * t + 2)};
        mesh.triangles[t] = triangleOf(corners3, corners3, corners3);
    }
    return mesh;
}

// Floats near 0.25 are about 3e-8 apart, so rounding moves a value by far less than a step and
// lattice neighbours stay distinct.
static const double LATTICE_STEP = 1.01e-4, LATTICE_ORIGIN = 0.25;

static void oneCornerEach(size_t corner, double v[8]) {
    // 50,625 is 15^4, one full layer of the lattice. Corner 50,627 has the same x, y, s and t as
    // corner 2, with x = 0.250202, and differs only in nz, 1.000101 against 1.
    size_t rest = corner % 50625;
    double along[4];
    for (int i = 0; i < 4; ++i) {
        along[i] = LATTICE_ORIGIN + LATTICE_STEP * double(rest % 15);
        rest /= 15;
    }
    const double values[8] = {along[0], along[1], 0, 0, 0, 1 + LATTICE_STEP * double(corner / 50625),
                              along[2], along[3]};
    memcpy(v, values, sizeof values);
}

TriangleMesh crowdOfOneCornerEach(uint32_t triangles) { return soupOfValues(triangles, oneCornerEach); }

static void hugeMagnitude(size_t corner, double v[8]) {
    // Floats from 2^53 to 2^54 are 2^30 apart, so the sum converts to float exactly up to corner
    // 8,388,608, which is 2^54 itself. Beyond that the spacing doubles and neighbouring corners
    // can round to the same x.
    const double values[8] = {9007199254740992.0 + 1073741824.0 * double(corner), 0, 0, 0, 0, 1, 0, 0};
    memcpy(v, values, sizeof values);
}

TriangleMesh hugeMagnitudes(uint32_t triangles) { return soupOfValues(triangles, hugeMagnitude); }

// The values of lattice point number point: digit i (base side) of point is the step count along
// value i.
static void latticePoint(size_t point, unsigned side, double origin, double v[8]) {
    // Point 11 with side 3 has digits 2, 0, 1, so v[0] is two steps from origin, v[2] one, and the
    // rest equal origin. Digits past the eighth are dropped, so points side^8 apart coincide;
    // callers reduce point first.
    for (int i = 0; i < 8; ++i) {
        v[i] = origin + LATTICE_STEP * double(point % side);
        point /= side;
    }
}

// The 390,625 points of the five-value lattice in a shuffled order, made once.
static const uint32_t* shuffledOrder() {
    static uint32_t* order = nullptr;
    // shuffledLatticePoint calls this for every corner, so after the first call it costs only this
    // check. The table is kept for the life of the program.
    if (order) return order;
    const uint32_t count = 390625;
    order = static_cast<uint32_t*>(allocateOrFail(count * sizeof(uint32_t)));
    for (uint32_t i = 0; i < count; ++i) order[i] = i;
    // The fixed start gives the same order on every run. It must not be 0, since xorshift would
    // then yield 0 for ever.
    uint64_t state = 0x9e3779b97f4a7c15ull;
    for (uint32_t i = count - 1; i > 0; --i) {  // Fisher-Yates with a xorshift generator
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // j ranges over 0 to i inclusive, so an entry may stay where it is; entry 0 needs no turn
        // of its own.
        const uint32_t j = uint32_t(state % (i + 1));
        const uint32_t kept = order[i];
        order[i] = order[j];
        order[j] = kept;
    }
    return order;
}

static void shuffledLatticePoint(size_t corner, double v[8]) {
    // Corners repeat the order after 390,625, so up to 130,208 triangles have all their corners
    // distinct.
    latticePoint(shuffledOrder()[corner % 390625], 5, LATTICE_ORIGIN, v);
}

TriangleMesh shuffledLattice(uint32_t triangles) { return soupOfValues(triangles, shuffledLatticePoint); }

static void repeatedCellPoint(size_t corner, double v[8]) {
    // Starting one step below centres the three values on 0.25: 0.249899, 0.25 and 0.250101. As
    // 6,561 is a multiple of 3, whole triangles recur, triangle 2,187 having the values of
    // triangle 0.
    latticePoint(corner % 6561, 3, LATTICE_ORIGIN - LATTICE_STEP, v);
}

TriangleMesh repeatedCellCrowd(uint32_t triangles) { return soupOfValues(triangles, repeatedCellPoint); }
