// The parts that every reading stage's filling pass calls, each written once: the arrays allocated
// from the counts, a vertex line stored, a face's indices resolved, the scratch list of a face line's
// corners, the record of the faces left out, and both passes run over a file's bytes or over bytes in
// memory. The loop over the lines is not here: each stage writes its own, in its reader file.
// Errors come back through results (false with ObjReadReport::failure, skippedFaces); nothing is
// printed.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/obj_lines.h"
#include "core/obj_mesh.h"
#include "core/obj_numbers.h"

// --- Both passes ----------------------------------------------------------------------------------

// Filling passes: each reads the bytes that were counted again and stores at most what counts says.
// A filling pass cuts its lines up where they lie, so it may change the bytes, and bytes[size] must be
// writable; over a mapped file the line walk copies the short lines out first, so that the mapping's
// pages stay the file cache's and no fresh memory is filled for them. On failure (false, report->failure set) the mesh holds nothing. Faces left out are counted
// in report; the rest of the file is kept.
typedef bool (*TriangleMeshPass)(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                                 ObjReadReport* report);
typedef bool (*PolygonMeshPass)(char* bytes, size_t size, const ObjCounts& counts, PolygonMesh* mesh,
                                ObjReadReport* report);

// The counting pass, then pass, over bytes as readFileBytes gives them (zero-terminated): the reading
// of a file's bytes, read once.
bool readObjBytes(char* bytes, size_t size, TriangleMeshPass pass, TriangleMesh* mesh, ObjReadReport* report);
bool readObjBytes(char* bytes, size_t size, PolygonMeshPass pass, PolygonMesh* mesh, ObjReadReport* report);

// Both passes over bytes held in memory, which stay as they are: the reading entry point of tests and
// fuzzers. The bytes are copied first; "out of memory" when that fails.
bool readObjMemory(const char* bytes, size_t size, TriangleMeshPass pass, TriangleMesh* mesh,
                   ObjReadReport* report);
bool readObjMemory(const char* bytes, size_t size, PolygonMeshPass pass, PolygonMesh* mesh,
                   ObjReadReport* report);

// Ends a filling pass that ran out of memory: the mesh is given back whole, and false returned.
bool failOutOfMemory(TriangleMesh* mesh, ObjReadReport* report);
bool failOutOfMemory(PolygonMesh* mesh, ObjReadReport* report);

struct CornerList;
// The same in the middle of the walk over the lines: the walk is finished and the corner list freed
// first.
bool failOutOfMemory(LineCursor* cursor, CornerList* list, TriangleMesh* mesh, ObjReadReport* report);
bool failOutOfMemory(LineCursor* cursor, CornerList* list, PolygonMesh* mesh, ObjReadReport* report);

// --- Allocation -----------------------------------------------------------------------------------

// Allocates count entries of width floats, or null for none. False when memory ran out.
bool allocateFloats(float** array, uint32_t count, int width);

// Starts a triangle mesh: vertex arrays at their counted sizes (normals and texcoords null for a count
// of 0), nothing stored yet, and room for the given number of triangles; growTriangles makes room for
// more. False, with the mesh empty, when memory ran out.
bool startTriangleMesh(const ObjCounts& counts, uint64_t triangles, TriangleMesh* mesh);

// Starts a polygon mesh: vertex arrays at their counted sizes and one empty face per counted face
// line. False, with the mesh empty, when memory ran out.
bool startPolygonMesh(const ObjCounts& counts, PolygonMesh* mesh);

// Allocates a face's index arrays with capacity entries each (at least one, so that a face of no
// corners still has its arrays), all three in one block that positionIndex starts and owns;
// normalIndex (texcoordIndex) only when normals (texcoords) is set. False when memory ran out.
// Inline: the polygon pass allocates once for every face.
inline bool allocateFace(PolygonFace* face, uint32_t capacity, bool normals, bool texcoords) {
    size_t entries = capacity ? capacity : 1;
    int arrays = 1 + int(normals) + int(texcoords);
    int* block = static_cast<int*>(malloc(arrays * entries * sizeof(int)));
    if (!block) return false;
    int* next = block + entries;
    face->positionIndex = block;
    face->normalIndex = normals ? next : nullptr;
    if (normals) next += entries;
    face->texcoordIndex = texcoords ? next : nullptr;
    return true;
}

// --- Vertex lines ---------------------------------------------------------------------------------

// Stores the numbers of a vertex line (text after its keyword) as the next entry of width floats of
// array, the one *stored counts, and counts it; components the line does not give are 0 (readFloats).
// A line beyond the counted entries, or for an array that was not allocated, is passed over.
inline void storeVertex(const char* text, float* array, int width, uint32_t* stored, uint32_t counted) {
    if (!array || *stored >= counted) return;
    readFloats(text, array + size_t(*stored) * width, width);
    ++*stored;
}

// --- Face corners ---------------------------------------------------------------------------------

// A corner as the file gives it (1-based or relative) and, once resolved, zero-based.
struct Corner {
    int position, normal, texcoord;
};

// Turns a 1-based OBJ index into a zero-based one. A negative index counts back from the entries of
// its kind read so far (-1 is the last one read before the face line). False when the index names no
// entry of an array of total entries (0, beyond the end, or before the start). A positive index is
// checked against the total only, so a face may name a vertex whose line comes after it.
inline bool resolveIndex(int index, uint32_t readSoFar, uint32_t total, uint32_t* resolved) {
    assert(resolved && readSoFar <= total);
    int64_t zeroBased = index > 0 ? int64_t(index) - 1 : int64_t(readSoFar) + index;
    if (index == 0 || zeroBased < 0 || zeroBased >= int64_t(total)) return false;
    *resolved = uint32_t(zeroBased);
    return true;
}

// Resolves a corner's indices in place against the entries counted (counts) and those stored so far
// (the mesh's counts while it is being filled). A normal (texcoord) index is checked only when the
// file has normals (texcoords); otherwise it becomes 0 and is never looked at.
inline bool resolveCorner(Corner* corner, const ObjCounts& counts, uint32_t positionsRead,
                          uint32_t normalsRead, uint32_t texcoordsRead) {
    uint32_t p, n = 0, t = 0;
    if (!resolveIndex(corner->position, positionsRead, counts.positionCount, &p)) return false;
    if (counts.normalCount && !resolveIndex(corner->normal, normalsRead, counts.normalCount, &n))
        return false;
    if (counts.texcoordCount && !resolveIndex(corner->texcoord, texcoordsRead, counts.texcoordCount, &t))
        return false;
    *corner = Corner{int(p), int(n), int(t)};
    return true;
}
inline bool resolveCorner(Corner* corner, const ObjCounts& counts, const TriangleMesh& mesh) {
    return resolveCorner(corner, counts, mesh.positionCount, mesh.normalCount, mesh.texcoordCount);
}
inline bool resolveCorner(Corner* corner, const ObjCounts& counts, const PolygonMesh& mesh) {
    return resolveCorner(corner, counts, mesh.positionCount, mesh.normalCount, mesh.texcoordCount);
}

// Corner c (0, 1 or 2) of triangle takes the resolved corner's indices.
inline void setCorner(Triangle* triangle, int c, const Corner& corner) {
    assert(c >= 0 && c < 3);
    triangle->positionIndex[c] = corner.position;
    triangle->normalIndex[c] = corner.normal;
    triangle->texcoordIndex[c] = corner.texcoord;
}

// The next triangle of an array allocated for the counted faces (startTriangleMesh), counted in;
// null when every counted face line has one, which two passes over the same bytes never meet.
inline Triangle* addTriangle(TriangleMesh* mesh) {
    if (mesh->triangleCount >= mesh->triangleCapacity) return nullptr;
    return &mesh->triangles[mesh->triangleCount++];
}

// --- The corner tokens of a face line -------------------------------------------------------------

// A corner token ends at a blank, a tab or the end of its line.
inline bool isTokenEnd(char c) { return c == ' ' || c == '\t' || c == '\0'; }

inline char* tokenEnd(char* text) {
    while (!isTokenEnd(*text)) ++text;
    return text;
}

// The first character at or after text that is not a blank or a tab: the next token's start, or the
// line's end.
inline char* skipBlanks(char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

// A growing scratch list of the corners of one face line, kept for the whole pass; free corners when
// done.
struct CornerList {
    Corner* corners = nullptr;
    uint32_t capacity = 0;
};

// Makes the list larger (64 corners at first, then twice as many). False when memory ran out.
bool growCornerList(CornerList* list);

// --- Faces left out -------------------------------------------------------------------------------

// Counts one face left out for why (not FACE_KEPT) in report.
inline void leaveOutFace(ObjReadReport* report, FaceFault why) {
    assert(why > FACE_KEPT && why < FACE_FAULTS);
    ++report->skippedFor[why];
    ++report->skippedFaces;
}
