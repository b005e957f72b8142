// The machinery under every reader's filling pass: the line loop that stores the vertex lines and
// hands each face line to the reader, the allocation of the arrays from the counts, the resolution of
// face indices, the scratch list of a face line's corners, and both passes run over a file's bytes or
// over bytes in memory. A reading stage's own file holds only what it does with a face line.
// Errors come back through results (false with ObjReadReport::failure, skippedFaces); nothing is
// printed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/obj_lines.h"
#include "core/obj_numbers.h"
#include "core/obj_mesh.h"

// --- The reading interface ------------------------------------------------------------------------

// Filling passes: each reads the bytes that were counted again and stores at most what counts says.
// A filling pass cuts its lines up where they lie, so it changes the bytes, and bytes[size] must be
// writable. On failure (false, report->failure set) the mesh holds nothing. Faces left out are counted
// in report; the rest of the file is kept.
typedef bool (*TriangleMeshPass)(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                                 ObjReadReport* report);
typedef bool (*PolygonMeshPass)(char* bytes, size_t size, const ObjCounts& counts, PolygonMesh* mesh,
                                ObjReadReport* report);

// Both passes over bytes that the reader may change (bytes[size] must be writable): the reading of a
// file's bytes, read once.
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

// --- Vertex lines ---------------------------------------------------------------------------------

// The vertex arrays of the mesh being filled and how many entries of each kind are stored so far.
// An array that is null is not filled (the point reader keeps positions only).
struct VertexArrays {
    float* positions;
    float* normals;
    float* texcoords;
    uint32_t positionCount, normalCount, texcoordCount;  // as counted
    uint32_t positionsRead, normalsRead, texcoordsRead;
};

// Allocates count entries of width floats, or null for none. False when memory ran out.
bool allocateFloats(float** array, uint32_t count, int width);

// Allocates the three vertex arrays at their counted sizes (null for a count of 0).
bool allocateVertices(const ObjCounts& counts, float** positions, float** normals, float** texcoords);

// The arrays to fill, with the counted sizes and nothing read yet.
VertexArrays vertexArrays(const ObjCounts& counts, float* positions, float* normals, float* texcoords);

inline void storeFloats(float* array, int width, uint32_t count, uint32_t* read, const char* text) {
    if (!array || *read >= count) return;
    readFloats(text, array + size_t(*read) * width, width);
    ++*read;
}

// Walks the lines of bytes, stores every vertex line, and calls face(rest, vertices) for every face
// line. face returns false to stop the walk (memory ran out). False when the walk did not finish.
// A template, so that each reader's face handler is compiled into the loop.
template <typename FaceHandler>
bool fillLines(char* bytes, size_t size, VertexArrays* v, FaceHandler&& face) {
    LineCursor cursor;
    startLinesInPlace(&cursor, bytes, size);
    bool finished = true;
    while (char* line = nextLine(&cursor)) {
        char* rest;
        switch (lineKind(line, &rest)) {
            case LINE_POSITION:
                storeFloats(v->positions, 3, v->positionCount, &v->positionsRead, rest);
                break;
            case LINE_NORMAL: storeFloats(v->normals, 3, v->normalCount, &v->normalsRead, rest); break;
            case LINE_TEXCOORD:
                storeFloats(v->texcoords, 2, v->texcoordCount, &v->texcoordsRead, rest);
                break;
            case LINE_FACE: finished = face(rest, *v); break;
            case LINE_OTHER: break;
        }
        if (!finished) break;
    }
    if (cursor.memoryRanOut) finished = false;
    finishLines(&cursor);
    return finished;
}

// The counts of the entries stored, which the second pass never lets pass the counted ones.
template <typename Mesh>
void setVertexCounts(const VertexArrays& v, Mesh* mesh) {
    mesh->positionCount = v.positionsRead;
    mesh->normalCount = v.normalsRead;
    mesh->texcoordCount = v.texcoordsRead;
}

// --- Face corners ---------------------------------------------------------------------------------

// A corner as the file gives it (1-based or relative) and, once resolved, zero-based.
struct Corner {
    int position, normal, texcoord;
};

// Turns a 1-based OBJ index into a zero-based one. A negative index counts back from the entries of
// its kind read so far (-1 is the last one read before the face line). False when the index names no
// entry of an array of total entries (0, beyond the end, or before the start).
// Inline, as resolveCorner is: every index of every face corner goes through it.
inline bool resolveIndex(int index, uint32_t readSoFar, uint32_t total, uint32_t* resolved) {
    int64_t zeroBased = index > 0 ? int64_t(index) - 1 : int64_t(readSoFar) + index;
    if (index == 0 || zeroBased < 0 || zeroBased >= int64_t(total)) return false;
    *resolved = uint32_t(zeroBased);
    return true;
}

// Resolves a corner's indices in place. A normal (texcoord) index is checked only when the mesh has
// normals (texcoords); otherwise it becomes 0 and is never looked at.
inline bool resolveCorner(Corner* corner, const VertexArrays& v) {
    uint32_t p, n = 0, t = 0;
    if (!resolveIndex(corner->position, v.positionsRead, v.positionCount, &p)) return false;
    if (v.normalCount && !resolveIndex(corner->normal, v.normalsRead, v.normalCount, &n)) return false;
    if (v.texcoordCount && !resolveIndex(corner->texcoord, v.texcoordsRead, v.texcoordCount, &t))
        return false;
    *corner = Corner{int(p), int(n), int(t)};
    return true;
}

// Starts a triangle mesh: vertex arrays at their counted sizes and room for the given number of
// triangles; growTriangles makes room for more. False, with the mesh empty, when memory ran out.
bool startTriangleMesh(const ObjCounts& counts, uint64_t triangles, TriangleMesh* mesh);

inline void setCorner(Triangle* triangle, int c, const Corner& corner) {
    triangle->positionIndex[c] = corner.position;
    triangle->normalIndex[c] = corner.normal;
    triangle->texcoordIndex[c] = corner.texcoord;
}

// --- The corner tokens of a face line -------------------------------------------------------------

inline bool isTokenEnd(char c) { return c == ' ' || c == '\t' || c == '\0'; }

inline char* tokenEnd(char* text) {
    while (!isTokenEnd(*text)) ++text;
    return text;
}

// An index that starts right at text with a sign or a digit, read as "%d" reads it; null for anything
// else. The corner readers read a token's indices with it where the token stands in its line: an
// index that starts with a digit or a sign ends where "%d" would end it in the token cut out alone,
// so only tokens of other shapes need to be cut out.
inline const char* indexAt(const char* text, int* value) {
    char c = *text;
    if (!(c >= '0' && c <= '9') && c != '-' && c != '+') return nullptr;
    return scanInt(text, value);
}

// A growing scratch list of the corners of one face line; free corners when done.
struct CornerList {
    Corner* corners = nullptr;
    uint32_t capacity = 0;
};

// Makes room for needed corners. False when memory ran out.
bool reserveCorners(CornerList* list, uint32_t needed);

// Reads the corner tokens of a face line into list; *count is the number of tokens. readCorner is
// the reader's corner reader: readCorner(text, corner, &fault) reads the token that starts at text (not
// a blank) into corner, sets fault to why when it cannot (FACE_NOT_A_NUMBER, FACE_OTHER_FORM), and
// returns where the token ends; it may change the line, so that a token can be cut out of it in place.
// *fault is FACE_KEPT, or why the first token that cannot be read or resolved fails (the tokens after
// it are still counted, not read). False when memory ran out.
// A template, so that the corner reader is compiled into the loop.
template <typename CornerReader>
bool readFaceCorners(char* text, CornerReader&& readCorner, const VertexArrays& v, CornerList* list,
                     uint32_t* count, FaceFault* fault) {
    uint32_t k = 0;
    FaceFault why = FACE_KEPT;
    for (;;) {
        while (*text == ' ' || *text == '\t') ++text;
        if (*text == '\0') break;
        if (k == list->capacity && !reserveCorners(list, k + 1)) return false;
        Corner* corner = &list->corners[k++];
        if (why != FACE_KEPT) {
            text = tokenEnd(text);
            continue;
        }
        text = readCorner(text, corner, &why);
        if (why == FACE_KEPT && !resolveCorner(corner, v)) why = FACE_NO_SUCH_VERTEX;
    }
    *count = k;
    *fault = why;
    return true;
}
