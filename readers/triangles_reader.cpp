// example_triangles' filling pass: vertex lines of every kind, and a triangle of three "p/t/n" corners
// per face line.
#include "readers/triangles_reader.h"

#include "core/obj_fill.h"

static bool readTriangleCorners(const char* text, const VertexArrays& v, Corner corners[3]);

bool readTrianglesPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                       ObjReadReport* report) {
    if (!startTriangleMesh(counts, counts.faceCount, mesh)) return failOutOfMemory(mesh, report);
    uint32_t skipped = 0;
    VertexArrays v = vertexArrays(counts, mesh->positions, mesh->normals, mesh->texcoords);
    // The draw of this stage uses all three arrays, so a face needs every kind.
    bool complete = counts.normalCount && counts.texcoordCount;
    bool finished = fillLines(bytes, size, &v, [&](char* rest, VertexArrays& vertices) {
        Corner corners[3];
        bool valid = complete && mesh->triangleCount < mesh->triangleCapacity &&
                     readTriangleCorners(rest, vertices, corners);
        if (!valid) {
            ++skipped;
            return true;
        }
        Triangle* triangle = &mesh->triangles[mesh->triangleCount++];
        for (int c = 0; c < 3; ++c) setCorner(triangle, c, corners[c]);
        return true;
    });
    if (!finished) return failOutOfMemory(mesh, report);
    setVertexCounts(v, mesh);
    report->skippedFaces = skipped;
    return true;
}

// Reads "p/t/n p/t/n p/t/n" as sscanf's "%d/%d/%d %d/%d/%d %d/%d/%d" would; true when all nine were read.
static bool readNineIndices(const char* text, Corner corners[3]) {
    for (int c = 0; c < 3; ++c) {
        if (!(text = scanInt(text, &corners[c].position)) || *text++ != '/') return false;
        if (!(text = scanInt(text, &corners[c].texcoord)) || *text++ != '/') return false;
        if (!(text = scanInt(text, &corners[c].normal))) return false;
    }
    return true;
}

// The three corners of a face line, read and resolved. False when the face is left out.
static bool readTriangleCorners(const char* text, const VertexArrays& v, Corner corners[3]) {
    if (!readNineIndices(text, corners)) return false;
    for (int c = 0; c < 3; ++c) {
        if (!resolveCorner(&corners[c], v)) return false;
    }
    return true;
}
