// example_polygons' filling pass: a PolygonFace of every corner token of each face line, each token
// read in the form of the mesh.
#include "readers/polygons_reader.h"

#include <cstdlib>

#include "core/obj_diagnosis.h"
#include "core/obj_fill.h"

static bool storePolygon(PolygonFace* face, const Corner* corners, uint32_t cornerCount, bool normals,
                         bool texcoords);

bool readPolygonsPass(char* bytes, size_t size, const ObjCounts& counts, PolygonMesh* mesh,
                      ObjReadReport* report) {
    // The vertex arrays and one empty face per face line, at the sizes the counting pass found.
    if (!startPolygonMesh(counts, mesh)) return failOutOfMemory(mesh, report);
    // One corner form for the whole file, from the kinds of vertex line it has.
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
                // Every corner token of the line, read in the form and resolved. The first corner that
                // does not read or names no vertex leaves the face out; the tokens after it are only
                // counted.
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
                    // On to the next token, from where the reading stopped (at or near this one's end).
                    char* stopped = read ? token + (read - token) : token;
                    token = skipBlanks(tokenEnd(stopped));
                }
                // A polygon needs three corners, as a fan does in the later stages.
                if (fault == FACE_KEPT && cornerCount < 3) fault = FACE_FEW_CORNERS;
                if (fault != FACE_KEPT) {
                    leaveOutFace(report, fault);
                    break;
                }
                if (mesh->faceCount >= counts.faceCount) {
                    leaveOutFace(report, FACE_BEYOND_COUNT);
                    break;
                }
                // The face keeps all its corners, each with a normal (texcoord) index only when the
                // file has normals (texcoords).
                PolygonFace* face = &mesh->faces[mesh->faceCount];
                if (!storePolygon(face, list.corners, cornerCount, counts.normalCount != 0,
                                  counts.texcoordCount != 0))
                    return failOutOfMemory(&cursor, &list, mesh, report);
                ++mesh->faceCount;
                break;
            }
            case LINE_OTHER: break;
        }
    }
    finishLines(&cursor);
    free(list.corners);
    return true;
}

// Stores the corners of a face line in face, with a normal (texcoord) index only when the mesh has
// normals (texcoords). False when memory ran out.
static bool storePolygon(PolygonFace* face, const Corner* corners, uint32_t cornerCount, bool normals,
                         bool texcoords) {
    if (!allocateFace(face, cornerCount, normals, texcoords)) return false;
    for (uint32_t c = 0; c < cornerCount; ++c) {
        face->positionIndex[c] = corners[c].position;
        if (face->normalIndex) face->normalIndex[c] = corners[c].normal;
        if (face->texcoordIndex) face->texcoordIndex[c] = corners[c].texcoord;
    }
    face->cornerCount = cornerCount;
    return true;
}

// --- The corner forms -----------------------------------------------------------------------------

FaceForm faceForm(uint32_t normalCount, uint32_t texcoordCount) {
    if (texcoordCount && normalCount) return FORM_FULL;
    if (texcoordCount) return FORM_TEXCOORD;
    if (normalCount) return FORM_NORMAL;
    return FORM_POSITION;
}

FaceFault formFault(const char* token, const char* end, FaceForm form) {
    bool texcoord = form == FORM_FULL || form == FORM_TEXCOORD;
    bool normal = form == FORM_FULL || form == FORM_NORMAL;
    FaceFault fault = cornerFault(token, end, texcoord, normal, true);
    return fault == FACE_KEPT ? FACE_OTHER_FORM : fault;
}
