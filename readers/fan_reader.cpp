// example_fan's filling pass: the polygon stage's corners, each face made a fan of triangles from its
// first corner; the fan of one face, and the closing of the face slots.
#include "readers/fan_reader.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "readers/polygons_reader.h"

bool readFanPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                 ObjReadReport* report) {
    // The vertex arrays, and one triangle slot per face line: the first triangle of each face.
    if (!startTriangleMesh(counts, counts.faceCount, mesh)) return failOutOfMemory(mesh, report);
    mesh->triangleCount = counts.faceCount;
    uint32_t faceSlot = 0;  // the slot of the next face kept
    // One corner form for the whole file, from the kinds of vertex line it has, as in the polygons stage.
    const FaceForm form = faceForm(counts.normalCount, counts.texcoordCount);
    CornerList list;  // the corners of the face line being read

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
                // Every corner token of the line, read in the form and resolved, as in the polygons
                // stage.
                uint32_t cornerCount = 0;
                FaceFault fault = FACE_KEPT;
                for (char* token = skipBlanks(rest); *token != '\0'; ++cornerCount) {
                    if (cornerCount == list.capacity && !growCornerList(&list))
                        return failOutOfMemory(&cursor, &list, mesh, report);
                    Corner* corner = &list.corners[cornerCount];
                    const char* read = nullptr;
                    if (fault == FACE_KEPT) {
                        read = readCornerInForm(token, form, &corner->position, &corner->normal,
                                                &corner->texcoord);
                        if (!read) {
                            fault = formFault(token, tokenEnd(token), form);
                        } else if (!resolveCorner(corner, counts, *mesh)) {
                            fault = FACE_NO_SUCH_VERTEX;
                        }
                    }
                    char* stopped = read ? token + (read - token) : token;
                    token = skipBlanks(tokenEnd(stopped));
                }
                // A fan needs three corners.
                if (fault == FACE_KEPT && cornerCount < 3) fault = FACE_FEW_CORNERS;
                if (fault != FACE_KEPT) {
                    leaveOutFace(report, fault);
                    break;
                }
                if (faceSlot >= counts.faceCount) {
                    leaveOutFace(report, FACE_BEYOND_COUNT);
                    break;
                }
                if (!storeFan(mesh, faceSlot++, list.corners, cornerCount))
                    return failOutOfMemory(&cursor, &list, mesh, report);
                break;
            }
            case LINE_OTHER: break;
        }
    }
    finishLines(&cursor);
    free(list.corners);
    closeFaceSlots(mesh, faceSlot, counts.faceCount);
    return true;
}

bool storeFan(TriangleMesh* mesh, uint32_t first, const Corner* corners, uint32_t cornerCount) {
    assert(cornerCount >= 3 && first < mesh->triangleCount);
    setCorner(&mesh->triangles[first], 0, corners[0]);
    setCorner(&mesh->triangles[first], 1, corners[1]);
    setCorner(&mesh->triangles[first], 2, corners[2]);
    if (cornerCount == 3) return true;
    int added = growTriangles(mesh, int(cornerCount - 3));
    if (added < 0) return false;
    for (uint32_t c = 3; c < cornerCount; ++c) {
        Triangle* triangle = &mesh->triangles[added + (c - 3)];
        setCorner(triangle, 0, corners[0]);
        setCorner(triangle, 1, corners[c - 1]);
        setCorner(triangle, 2, corners[c]);
    }
    return true;
}

void closeFaceSlots(TriangleMesh* mesh, uint32_t slotsFilled, uint32_t faceCount) {
    assert(slotsFilled <= faceCount && faceCount <= mesh->triangleCount);
    uint32_t added = mesh->triangleCount - faceCount;
    if (slotsFilled < faceCount) {
        memmove(mesh->triangles + slotsFilled, mesh->triangles + faceCount, size_t(added) * sizeof(Triangle));
    }
    mesh->triangleCount = slotsFilled + added;
    shrinkTriangles(mesh);
}
