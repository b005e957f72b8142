// example_triangles' filling pass: vertex lines of every kind, and a triangle of three "p/t/n" corners
// per face line.
#include "readers/triangles_reader.h"

#include "core/obj_diagnosis.h"
#include "core/obj_fill.h"

static FaceFault readTriangleCorners(const char* text, const VertexArrays& v, Corner corners[3]);

bool readTrianglesPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                       ObjReadReport* report) {
    if (!startTriangleMesh(counts, counts.faceCount, mesh)) return failOutOfMemory(mesh, report);
    uint32_t skipped[FACE_FAULTS] = {};
    VertexArrays v = vertexArrays(counts, mesh->positions, mesh->normals, mesh->texcoords);
    // The draw of this stage uses all three arrays, so a face needs every kind.
    bool complete = counts.normalCount && counts.texcoordCount;
    bool finished = fillLines(bytes, size, &v, [&](char* rest, VertexArrays& vertices) {
        Corner corners[3];
        bool room = mesh->triangleCount < mesh->triangleCapacity;
        FaceFault fault = !complete ? FACE_NEEDS_TEXCOORDS_AND_NORMALS
                          : room    ? readTriangleCorners(rest, vertices, corners)
                                    : FACE_KEPT;
        if (fault != FACE_KEPT || !room) {
            ++skipped[fault];
            return true;
        }
        Triangle* triangle = &mesh->triangles[mesh->triangleCount++];
        for (int c = 0; c < 3; ++c) setCorner(triangle, c, corners[c]);
        return true;
    });
    if (!finished) return failOutOfMemory(mesh, report);
    setVertexCounts(v, mesh);
    setSkippedFaces(report, skipped);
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

// Why "p/t/n p/t/n p/t/n" cannot be read from text: fewer than three corners, or the first of the
// three that is not written "p/t/n" (the first two with nothing after their normal but a blank).
static FaceFault nineIndicesFault(const char* text) {
    const char* start[3];
    const char* end[3];
    for (int c = 0; c < 3; ++c) {
        while (*text == ' ' || *text == '\t') ++text;
        if (*text == '\0') return FACE_FEW_CORNERS;
        start[c] = text;
        while (!isTokenEnd(*text)) ++text;
        end[c] = text;
    }
    for (int c = 0; c < 3; ++c) {
        FaceFault fault = cornerFault(start[c], end[c], true, true, c == 2);
        if (fault != FACE_KEPT) return fault;
    }
    return FACE_OTHER_FORM;
}

// The three corners of a face line, read and resolved: FACE_KEPT, or why the face is left out.
static FaceFault readTriangleCorners(const char* text, const VertexArrays& v, Corner corners[3]) {
    if (!readNineIndices(text, corners)) return nineIndicesFault(text);
    for (int c = 0; c < 3; ++c) {
        if (!resolveCorner(&corners[c], v)) return FACE_NO_SUCH_VERTEX;
    }
    return FACE_KEPT;
}
