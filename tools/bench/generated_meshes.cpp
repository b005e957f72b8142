// The benchmarks' generated OBJ files: numbers printed as exporters print them (%.6f), written through
// a large stdio buffer.
#include "generated_meshes.h"

#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

// The surface, columns and rows of a BenchFile decide both the text that is written and the totals
// predicted for it: writeBenchFile puts out the vertices row by row and then the faces, whose
// indices rest on that order, while expectedCounts and faceLines use only the grid's arithmetic.
// The rest keeps the temporary paths in static arrays that the normal clean-up and the signal
// handler share. makeTemporaryFolder has to succeed before a path is asked for, because both path
// functions build on g_folder.
static const double PI = 3.14159265358979323846;

MeshCounts expectedCounts(const BenchFile& file) {
    MeshCounts counts;
    // A row of n cells has n + 1 vertices, so 4 x 2 cells give 5 x 3 = 15. The cast makes the
    // product 64-bit.
    uint64_t vertices = uint64_t(file.columns + 1) * (file.rows + 1);
    uint64_t cells = uint64_t(file.columns) * file.rows;
    counts.positions = vertices;
    if (file.surface != GRID_POSITION_TRIS) counts.normals = counts.texcoords = vertices;
    // Quads count as two triangles as well, since a reader fans them: 4 x 2 cells give 16
    // triangles and 48 corners.
    counts.triangles = 2 * cells;
    counts.corners = 3 * counts.triangles;
    return counts;
}

uint64_t faceLines(const BenchFile& file) {
    uint64_t cells = uint64_t(file.columns) * file.rows;
    return file.surface == GRID_QUADS ? cells : 2 * cells;
}

void gridOf(Surface surface, double cells, uint32_t* columns, uint32_t* rows) {
    // The sphere has twice as many columns as rows, so cells = 2 * rows * rows: 125000 cells give
    // 250 rows and 500 columns.
    double side = surface == SPHERE_TRIANGLES ? sqrt(cells / 2) : sqrt(cells);
    *rows = side < 2 ? 2 : uint32_t(side + 0.5);
    *columns = surface == SPHERE_TRIANGLES ? 2 * *rows : *rows;
}

// The 1-based index of grid vertex (column, row).
static uint32_t vertexIndex(const BenchFile& file, uint32_t column, uint32_t row) {
    // With 4 columns a row holds 5 vertices, so column 1 of row 2 is 2 * 5 + 1 + 1 = 12.
    return row * (file.columns + 1) + column + 1;
}

static void writeSphereVertices(FILE* out, const BenchFile& file) {
    for (uint32_t r = 0; r <= file.rows; ++r) {
        // At theta 0 and PI the whole row falls on one pole, so one of the two triangles in each
        // cell there has no area; it is still written and counted.
        double theta = PI * r / file.rows;
        for (uint32_t c = 0; c <= file.columns; ++c) {
            // The last column repeats the first one's positions with u = 1 instead of 0, which
            // keeps the texture seam split.
            double phi = 2 * PI * c / file.columns;
            double x = sin(theta) * cos(phi), y = cos(theta), z = sin(theta) * sin(phi);
            fprintf(out, "v %.6f %.6f %.6f\n", 2 * x, 2 * y, 2 * z);
            fprintf(out, "vt %.6f %.6f\n", double(c) / file.columns, 1.0 - double(r) / file.rows);
            fprintf(out, "vn %.6f %.6f %.6f\n", x, y, z);
        }
    }
}

// The height field z = a sin(kx) cos(ky) over [-2, 2] x [-2, 2], with its exact normals.
static void writeGridVertices(FILE* out, const BenchFile& file, bool attributes) {
    const double a = 0.1, k = 6.0;
    for (uint32_t r = 0; r <= file.rows; ++r) {
        double y = -2.0 + 4.0 * r / file.rows;
        for (uint32_t c = 0; c <= file.columns; ++c) {
            double x = -2.0 + 4.0 * c / file.columns;
            fprintf(out, "v %.6f %.6f %.6f\n", x, y, a * sin(k * x) * cos(k * y));
            if (!attributes) continue;
            // The slopes of z along x and y; the normal is (-dx, -dy, 1) scaled to length 1. At x
            // = y = 0, dx is 0.6 and the normal about (-0.514, 0, 0.857).
            double dx = a * k * cos(k * x) * cos(k * y), dy = -a * k * sin(k * x) * sin(k * y);
            double length = sqrt(dx * dx + dy * dy + 1.0);
            fprintf(out, "vt %.6f %.6f\n", double(c) / file.columns, double(r) / file.rows);
            fprintf(out, "vn %.6f %.6f %.6f\n", -dx / length, -dy / length, 1.0 / length);
        }
    }
}

static void writeFaces(FILE* out, const BenchFile& file) {
    for (uint32_t r = 0; r < file.rows; ++r) {
        for (uint32_t c = 0; c < file.columns; ++c) {
            // a and b lie side by side on row r, d and e below the same columns on row r + 1; both
            // triangles of a cell share the diagonal a-e.
            uint32_t a = vertexIndex(file, c, r), b = vertexIndex(file, c + 1, r);
            uint32_t d = vertexIndex(file, c, r + 1), e = vertexIndex(file, c + 1, r + 1);
            switch (file.surface) {
                case SPHERE_TRIANGLES:
                    fprintf(out, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, d, d, d, e, e, e);
                    fprintf(out, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, e, e, e, b, b, b);
                    break;
                case GRID_QUADS:
                    fprintf(out, "f %u/%u/%u %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, b, b, b, e, e, e, d, d,
                            d);
                    break;
                case GRID_POSITION_TRIS:
                    fprintf(out, "f %u %u %u\n", a, b, e);
                    fprintf(out, "f %u %u %u\n", a, e, d);
                    break;
            }
        }
    }
}

bool writeBenchFile(const char* path, const BenchFile& file, const char* writer) {
    FILE* out = fopen(path, "wb");
    if (!out) return false;
    // Static, so that 1 MiB stays off the stack; it serves one open file at a time. setvbuf has to
    // come before the first output.
    static char buffer[1 << 20];
    setvbuf(out, buffer, _IOFBF, sizeof buffer);
    fprintf(out, "# %s, written by %s\no %s\n", file.name, writer, file.name);
    if (file.surface == SPHERE_TRIANGLES) {
        writeSphereVertices(out, file);
    } else {
        writeGridVertices(out, file, file.surface == GRID_QUADS);
    }
    writeFaces(out, file);
    bool written = !ferror(out);
    // fclose writes out what is still buffered, so a full disk may show only here; it runs even
    // after an earlier error, to release the stream.
    return fclose(out) == 0 && written;
}

// --- The temporary folder ----------------------------------------------------------------------------

// The folder and the file being written or measured, removed on an interrupt too.
static char g_folder[4096];
static char g_path[sizeof g_folder + 64];
static char g_kept[4][sizeof g_folder + 64];
static int g_keptCount = 0;

void removeTemporaryFile() {
    if (g_path[0]) unlink(g_path);
    g_path[0] = '\0';
}

void removeTemporaries() {
    removeTemporaryFile();
    // The files go before the folder, because rmdir removes only an empty one.
    for (int i = 0; i < g_keptCount; ++i) unlink(g_kept[i]);
    g_keptCount = 0;
    if (g_folder[0]) rmdir(g_folder);
    g_folder[0] = '\0';
}

static void onSignal(int number) {
    // Repeats the clean-up with calls that are allowed inside a signal handler and leaves through
    // _exit, which flushes no stdio buffers. SIGINT, number 2, ends with status 130.
    if (g_path[0]) unlink(g_path);
    for (int i = 0; i < g_keptCount; ++i) unlink(g_kept[i]);
    if (g_folder[0]) rmdir(g_folder);
    _exit(128 + number);
}

bool makeTemporaryFolder(const char* parent, const char* prefix) {
    snprintf(g_folder, sizeof g_folder, "%s/%s.XXXXXX", parent, prefix);
    if (!mkdtemp(g_folder)) {
        // Cleared, so that a later clean-up does not try to remove the unfilled template name; on
        // success mkdtemp has put the real name in its place.
        g_folder[0] = '\0';
        return false;
    }
    signal(SIGINT, onSignal);
    signal(SIGTERM, onSignal);
    signal(SIGHUP, onSignal);
    return true;
}

const char* temporaryPath(const char* name) {
    // Overwrites the previous path without deleting its file, so call removeTemporaryFile first if
    // that file was written.
    snprintf(g_path, sizeof g_path, "%s/%s.obj", g_folder, name);
    return g_path;
}

const char* keptTemporaryPath(const char* fileName) {
    // The limit is the first dimension of g_kept; change both together.
    if (g_keptCount == 4) return nullptr;
    char* path = g_kept[g_keptCount];
    snprintf(path, sizeof g_kept[0], "%s/%s", g_folder, fileName);
    ++g_keptCount;
    return path;
}
