// example_points' filling pass: the positions, and nothing else.
#include "readers/points_reader.h"

#include "core/obj_fill.h"

bool readPointsPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                    ObjReadReport* report) {
    // The positions at the size the counting pass found; nothing is stored yet.
    *mesh = TriangleMesh{};
    if (!allocateFloats(&mesh->positions, counts.positionCount, 3)) return failOutOfMemory(mesh, report);

    // Every line in turn, by its keyword: "v x y z" is the next position.
    LineCursor cursor;
    startLinesInPlace(&cursor, bytes, size);
    while (char* line = nextLine(&cursor)) {
        char* rest;
        switch (lineKind(line, &rest)) {
            case LINE_POSITION:
                storeVertex(rest, mesh->positions, 3, &mesh->positionCount, counts.positionCount);
                break;
            case LINE_TEXCOORD:
            case LINE_NORMAL:
            case LINE_FACE:
            case LINE_OTHER: break;  // this stage draws points: texcoords, normals and faces are passed over
        }
    }
    finishLines(&cursor);
    return true;
}
