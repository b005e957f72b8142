// example_triangles' filling pass: vertex lines of every kind, and a triangle of three "p/t/n" corners
// per face line.
#include "readers/triangles_reader.h"

#include "core/obj_diagnosis.h"
#include "core/obj_fill.h"

static bool readNineIndices(const char* text, Corner corners[3]);

bool readTrianglesPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                       ObjReadReport* report) {
    // The vertex arrays and one triangle per face line, at the sizes the counting pass found.
    if (!startTriangleMesh(counts, counts.faceCount, mesh)) return failOutOfMemory(mesh, report);
    // The draw of this stage gives every corner its texcoord and normal, so a face needs both kinds.
    const bool bothKinds = counts.texcoordCount && counts.normalCount;

    LineCursor cursor;
    startLinesInPlace(&cursor, bytes, size);
    while (char* line = nextLine(&cursor)) {
        char* rest;
        switch (lineKind(line, &rest)) {
            case LINE_POSITION:
                storeVertex(rest, mesh->positions, 3, &mesh->positionCount, counts.positionCount);
                break;
            case LINE_TEXCOORD:
                storeVertex(rest, mesh->texcoords, 2, &mesh->texcoordCount, counts.texcoordCount);
                break;
            case LINE_NORMAL:
                storeVertex(rest, mesh->normals, 3, &mesh->normalCount, counts.normalCount);
                break;
            case LINE_FACE: {
                if (!bothKinds) {
                    leaveOutFace(report, FACE_NEEDS_TEXCOORDS_AND_NORMALS);
                    break;
                }
                // "f p/t/n p/t/n p/t/n": nine 1-based (or, when negative, relative) indices.
                Corner corners[3];
                if (!readNineIndices(rest, corners)) {
                    leaveOutFace(report, threeFullCornersFault(rest));
                    break;
                }
                // Each made zero-based and checked to name an entry; one that does not drops the face.
                if (!resolveCorner(&corners[0], counts, *mesh) ||
                    !resolveCorner(&corners[1], counts, *mesh) ||
                    !resolveCorner(&corners[2], counts, *mesh)) {
                    leaveOutFace(report, FACE_NO_SUCH_VERTEX);
                    break;
                }
                Triangle* triangle = addTriangle(mesh);
                if (!triangle) {
                    leaveOutFace(report, FACE_BEYOND_COUNT);
                    break;
                }
                for (int c = 0; c < 3; ++c) setCorner(triangle, c, corners[c]);
                break;
            }
            case LINE_OTHER: break;
        }
    }
    finishLines(&cursor);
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
