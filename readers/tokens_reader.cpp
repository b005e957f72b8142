// example_tokens' filling pass: the fan stage's fans, every corner read in any form as parseFaceToken
// reads it; and parseFaceToken, which defines what a corner token means.
#include "readers/tokens_reader.h"

#include <cstdlib>

#include "core/corner_in_place.h"
#include "core/ear_clip.h"
#include "core/obj_fill.h"
#include "readers/fan_reader.h"

static char* readTokenCutOut(char* token, Corner* corner, FaceFault* fault);

// The working room of cutting one face by ear clipping: its corners' positions, the triangles cut,
// and the clipping's own.
struct FaceCut {
    float points[3 * EAR_CLIP_MAX_CORNERS];
    uint32_t triangles[3 * (EAR_CLIP_MAX_CORNERS - 2)];
    EarClipScratch scratch;
};
static bool storeFace(TriangleMesh* mesh, uint32_t first, const Corner* corners, uint32_t cornerCount,
                      FaceCut* cut);

bool readTokensPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                    ObjReadReport* report) {
    // The vertex arrays, and one triangle slot per face line: the first triangle of each face.
    if (!startTriangleMesh(counts, counts.faceCount, mesh)) return failOutOfMemory(mesh, report);
    mesh->triangleCount = counts.faceCount;
    uint32_t faceSlot = 0;  // the slot of the next face kept
    CornerList list;        // the corners of the face line being read
    FaceCut cut;            // the room for cutting a face that is not convex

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
                // Every corner token of the line, in whatever form it is written, and resolved.
                uint32_t cornerCount = 0;
                FaceFault fault = FACE_KEPT;
                for (char* token = skipBlanks(rest); *token != '\0'; ++cornerCount) {
                    if (cornerCount == list.capacity && !growCornerList(&list))
                        return failOutOfMemory(&cursor, &list, mesh, report);
                    Corner* corner = &list.corners[cornerCount];
                    if (fault != FACE_KEPT) {
                        token = skipBlanks(tokenEnd(token));
                        continue;
                    }
                    // The usual shapes are read where they stand (core/corner_in_place.h), exactly as
                    // parseFaceToken reads them; any other token is cut out and given to parseFaceToken.
                    char* end = readUsualCornerInPlace(token, corner);
                    if (!end) end = readTokenCutOut(token, corner, &fault);
                    if (fault == FACE_KEPT && !resolveCorner(corner, counts, *mesh))
                        fault = FACE_NO_SUCH_VERTEX;
                    token = skipBlanks(end);
                }
                // From here on as in the fan stage: three corners at least, then the fan, unless the
                // face is not convex and its fan would fold over it.
                if (fault == FACE_KEPT && cornerCount < 3) fault = FACE_FEW_CORNERS;
                if (fault != FACE_KEPT) {
                    leaveOutFace(report, fault);
                    break;
                }
                if (faceSlot >= counts.faceCount) {
                    leaveOutFace(report, FACE_BEYOND_COUNT);
                    break;
                }
                if (!storeFace(mesh, faceSlot++, list.corners, cornerCount, &cut))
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

// Stores the triangles of a face from slot first on, as storeFan does: a face of four corners or
// more whose fan would fold over it (it is not convex) is cut by ear clipping, in the plane of its
// Newell normal; every other face keeps its fan: triangles, convex faces, faces that cross themselves
// or are degenerate, faces of more than EAR_CLIP_MAX_CORNERS corners, and faces with a corner whose
// position line comes after the face, as its position is not known yet. False when memory ran out.
static bool storeFace(TriangleMesh* mesh, uint32_t first, const Corner* corners, uint32_t cornerCount,
                      FaceCut* cut) {
    bool known = cornerCount > 3 && cornerCount <= EAR_CLIP_MAX_CORNERS;
    for (uint32_t c = 0; known && c < cornerCount; ++c) {
        const uint32_t p = uint32_t(corners[c].position);
        known = p < mesh->positionCount;
        for (int axis = 0; known && axis < 3; ++axis)
            cut->points[3 * c + axis] = mesh->positions[3 * size_t(p) + axis];
    }
    const uint32_t cutCount =
        known ? earClipFace(cut->points, cornerCount, cut->triangles, &cut->scratch) : 0;
    if (cutCount == 0) return storeFan(mesh, first, corners, cornerCount);
    // The first triangle in the face's own slot, the others appended, as in a fan.
    const int added = growTriangles(mesh, int(cutCount - 1));
    if (added < 0) return false;
    for (uint32_t t = 0; t < cutCount; ++t) {
        Triangle* triangle = &mesh->triangles[t == 0 ? first : added + (t - 1)];
        for (int c = 0; c < 3; ++c) setCorner(triangle, c, corners[cut->triangles[3 * t + c]]);
    }
    return true;
}

// Cuts the token that starts at token out of its line and reads it with parseFaceToken, which turns
// its slashes into NULs; the byte after the token is put back. Sets *fault when a part is not a
// number: every form reads. Returns the token's end.
static char* readTokenCutOut(char* token, Corner* corner, FaceFault* fault) {
    char* end = tokenEnd(token);
    char kept = *end;
    *end = '\0';
    if (!parseFaceToken(token, &corner->position, &corner->normal, &corner->texcoord))
        *fault = FACE_NOT_A_NUMBER;
    *end = kept;
    return end;
}

// --- The token parser -----------------------------------------------------------------------------

// Reads a part of a corner token with "%d"; a part that is missing or empty gives 1.
static bool readTokenPart(const char* part, int* value) {
    if (!part || *part == '\0') {
        *value = 1;
        return true;
    }
    if (scanInt(part, value)) return true;
    *value = 0;
    return false;
}

bool parseFaceToken(char* token, int* position, int* normal, int* texcoord) {
    char* second = nullptr;
    char* third = nullptr;
    for (char* c = token; *c; ++c) {
        if (*c != '/') continue;
        *c = '\0';
        if (!second) {
            second = c + 1;
        } else {
            third = c + 1;
        }
    }
    bool ok = scanInt(token, position) != nullptr;
    if (!ok) *position = 0;
    ok = readTokenPart(third, normal) && ok;
    ok = readTokenPart(second, texcoord) && ok;
    return ok;
}
