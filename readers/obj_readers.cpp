// The OBJ readers: the shared counting pass and line loop, and the filling pass of each stage.
#include "readers/obj_readers.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "readers/obj_numbers.h"
#include "readers/obj_text.h"

static const char* const OUT_OF_MEMORY = "out of memory";

// Ends a filling pass that ran out of memory: the mesh is given back whole.
static bool outOfMemory(TriangleMesh* mesh, ObjReadReport* report) {
    freeTriangleMesh(mesh);
    report->failure = OUT_OF_MEMORY;
    return false;
}

static bool outOfMemory(PolygonMesh* mesh, ObjReadReport* report) {
    freePolygonMesh(mesh);
    report->failure = OUT_OF_MEMORY;
    return false;
}

bool countObjLines(const char* bytes, size_t size, ObjCounts* counts, ObjReadReport* report) {
    *counts = ObjCounts{};
    LineCursor cursor;
    startLines(&cursor, bytes, size);
    uint64_t positions = 0, normals = 0, texcoords = 0, faces = 0;
    LineKind kind;
    while (nextLineKind(&cursor, &kind)) {
        positions += kind == LINE_POSITION;
        normals += kind == LINE_NORMAL;
        texcoords += kind == LINE_TEXCOORD;
        faces += kind == LINE_FACE;
    }
    bool outOfMemory = cursor.outOfMemory;
    finishLines(&cursor);
    if (outOfMemory) {
        report->failure = OUT_OF_MEMORY;
        return false;
    }
    // Indices are ints: a kind with more entries than INT_MAX could not be indexed.
    if (positions > INT_MAX || normals > INT_MAX || texcoords > INT_MAX || faces > INT_MAX) {
        report->failure = "too many lines";
        return false;
    }
    counts->positionCount = uint32_t(positions);
    counts->normalCount = uint32_t(normals);
    counts->texcoordCount = uint32_t(texcoords);
    counts->faceCount = uint32_t(faces);
    return true;
}

// --- The filling pass's line loop, shared by every reader -----------------------------------------

// The vertex arrays of the mesh being filled and how many entries of each kind are stored so far.
// An array that is null is not filled (the point reader keeps positions only).
struct VertexArrays {
    float* positions;
    float* normals;
    float* texcoords;
    uint32_t positionCount, normalCount, texcoordCount;  // as counted
    uint32_t positionsRead, normalsRead, texcoordsRead;
};

static void storeFloats(float* array, int width, uint32_t count, uint32_t* read, const char* text) {
    if (!array || *read >= count) return;
    readFloats(text, array + size_t(*read) * width, width);
    ++*read;
}

// Walks the lines of bytes, stores every vertex line, and calls face(rest, vertices) for every face
// line. face returns false to stop the walk (memory ran out). False when the walk did not finish.
template <typename FaceHandler>
static bool fillLines(char* bytes, size_t size, VertexArrays* v, FaceHandler&& face) {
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
    if (cursor.outOfMemory) finished = false;
    finishLines(&cursor);
    return finished;
}

// Allocates count entries of width floats, or null for none. False when memory ran out.
static bool allocateFloats(float** array, uint32_t count, int width) {
    *array = nullptr;
    if (count == 0) return true;
    *array = static_cast<float*>(allocateArray(size_t(count) * width * sizeof(float)));
    return *array != nullptr;
}

// Allocates the three vertex arrays at their counted sizes (null for a count of 0).
static bool allocateVertices(const ObjCounts& counts, float** positions, float** normals, float** texcoords) {
    *positions = *normals = *texcoords = nullptr;
    return allocateFloats(positions, counts.positionCount, 3) &&
           allocateFloats(normals, counts.normalCount, 3) &&
           allocateFloats(texcoords, counts.texcoordCount, 2);
}

static VertexArrays vertexArrays(const ObjCounts& counts, float* positions, float* normals,
                                 float* texcoords) {
    VertexArrays v{};
    v.positions = positions;
    v.normals = normals;
    v.texcoords = texcoords;
    v.positionCount = counts.positionCount;
    v.normalCount = counts.normalCount;
    v.texcoordCount = counts.texcoordCount;
    return v;
}

// A corner as the file gives it (1-based or relative) and, once resolved, zero-based.
struct Corner {
    int position, normal, texcoord;
};

// Resolves a corner's indices in place. A normal (texcoord) index is checked only when the mesh has
// normals (texcoords); otherwise it becomes 0 and is never looked at.
static bool resolveCorner(Corner* corner, const VertexArrays& v) {
    uint32_t p, n = 0, t = 0;
    if (!resolveIndex(corner->position, v.positionsRead, v.positionCount, &p)) return false;
    if (v.normalCount && !resolveIndex(corner->normal, v.normalsRead, v.normalCount, &n)) return false;
    if (v.texcoordCount && !resolveIndex(corner->texcoord, v.texcoordsRead, v.texcoordCount, &t))
        return false;
    *corner = Corner{int(p), int(n), int(t)};
    return true;
}

// The counts of the entries stored, which the second pass never lets pass the counted ones.
template <typename Mesh>
static void setVertexCounts(const VertexArrays& v, Mesh* mesh) {
    mesh->positionCount = v.positionsRead;
    mesh->normalCount = v.normalsRead;
    mesh->texcoordCount = v.texcoordsRead;
}

// --- Points --------------------------------------------------------------------------------------

bool readPointsPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                    ObjReadReport* report) {
    *mesh = TriangleMesh{};
    if (!allocateFloats(&mesh->positions, counts.positionCount, 3)) return outOfMemory(mesh, report);
    VertexArrays v = vertexArrays(counts, mesh->positions, nullptr, nullptr);
    if (!fillLines(bytes, size, &v, [](char*, VertexArrays&) { return true; }))
        return outOfMemory(mesh, report);
    mesh->positionCount = v.positionsRead;
    return true;
}

// --- Triangles and fans ---------------------------------------------------------------------------

// Starts a triangle mesh: vertex arrays at their counted sizes and room for one triangle per counted
// face line; growTriangles makes room for the triangles that fans add.
static bool startTriangleMesh(const ObjCounts& counts, uint64_t triangles, TriangleMesh* mesh) {
    *mesh = TriangleMesh{};
    bool ok = allocateVertices(counts, &mesh->positions, &mesh->normals, &mesh->texcoords);
    if (ok && triangles) {
        mesh->triangles = static_cast<Triangle*>(allocateArray(size_t(triangles) * sizeof(Triangle)));
        ok = mesh->triangles != nullptr;
        mesh->triangleCapacity = ok ? uint32_t(triangles) : 0;
    }
    if (!ok) freeTriangleMesh(mesh);
    return ok;
}

static void setCorner(Triangle* triangle, int c, const Corner& corner) {
    triangle->positionIndex[c] = corner.position;
    triangle->normalIndex[c] = corner.normal;
    triangle->texcoordIndex[c] = corner.texcoord;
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

bool readTrianglesPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                       ObjReadReport* report) {
    if (!startTriangleMesh(counts, counts.faceCount, mesh)) return outOfMemory(mesh, report);
    uint32_t skipped = 0;
    VertexArrays v = vertexArrays(counts, mesh->positions, mesh->normals, mesh->texcoords);
    // The draw of this stage uses all three arrays, so a face needs every kind.
    bool complete = counts.normalCount && counts.texcoordCount;
    bool finished = fillLines(bytes, size, &v, [&](char* rest, VertexArrays& vertices) {
        Corner corners[3];
        bool valid =
            complete && mesh->triangleCount < mesh->triangleCapacity && readNineIndices(rest, corners);
        for (int c = 0; valid && c < 3; ++c) valid = resolveCorner(&corners[c], vertices);
        if (!valid) {
            ++skipped;
            return true;
        }
        Triangle* triangle = &mesh->triangles[mesh->triangleCount++];
        for (int c = 0; c < 3; ++c) setCorner(triangle, c, corners[c]);
        return true;
    });
    if (!finished) return outOfMemory(mesh, report);
    setVertexCounts(v, mesh);
    report->skippedFaces = skipped;
    return true;
}

// The fan of one face: corners p0 .. p(k-1) become (p0, p1, p2), (p0, p2, p3), ... (p0, p(k-2), p(k-1)).
// The first triangle goes to slot first; the k - 3 others are appended with growTriangles.
static bool storeFan(TriangleMesh* mesh, uint32_t first, const Corner* corners, uint32_t k) {
    setCorner(&mesh->triangles[first], 0, corners[0]);
    setCorner(&mesh->triangles[first], 1, corners[1]);
    setCorner(&mesh->triangles[first], 2, corners[2]);
    if (k == 3) return true;
    int added = growTriangles(mesh, int(k - 3));
    if (added < 0) return false;
    for (uint32_t c = 3; c < k; ++c) {
        Triangle* triangle = &mesh->triangles[added + (c - 3)];
        setCorner(triangle, 0, corners[0]);
        setCorner(triangle, 1, corners[c - 1]);
        setCorner(triangle, 2, corners[c]);
    }
    return true;
}

// A corner reader reads the corner token that starts at text (not a blank) into corner, clears *ok
// when it cannot, and returns where the token ends. The filling pass may change its line, so a token
// can be cut out of it in place. The fan readers differ only in their corner reader.
typedef char* (*CornerReader)(char* text, FaceForm form, Corner* corner, bool* ok);

static inline bool isTokenEnd(char c) { return c == ' ' || c == '\t' || c == '\0'; }

static char* tokenEnd(char* text) {
    while (!isTokenEnd(*text)) ++text;
    return text;
}

static char* readCornerFixed(char* text, FaceForm form, Corner* corner, bool* ok) {
    char* end = tokenEnd(text);
    char kept = *end;
    *end = '\0';
    if (!readCornerInForm(text, form, &corner->position, &corner->normal, &corner->texcoord)) *ok = false;
    *end = kept;
    return end;
}

// An index part that starts right at text with a sign or a digit, read as "%d" reads it.
static inline const char* indexAt(const char* text, int* value) {
    char c = *text;
    if (!(c >= '0' && c <= '9') && c != '-' && c != '+') return nullptr;
    return scanInt(text, value);
}

// Reads a corner exactly as parseFaceToken reads it. The shapes exporters write (p, p/t, p//n, p/t/,
// p/t/n) are read straight from the line in one walk; any other token is cut out and given to
// parseFaceToken.
static char* readCornerAnyForm(char* text, FaceForm, Corner* corner, bool* ok) {
    corner->normal = corner->texcoord = 1;
    const char* p = indexAt(text, &corner->position);
    if (p && *p == '/') {
        ++p;
        if (*p != '/' && !isTokenEnd(*p)) p = indexAt(p, &corner->texcoord);
        if (p && *p == '/') {
            ++p;
            if (!isTokenEnd(*p)) p = indexAt(p, &corner->normal);
        }
    }
    if (p && isTokenEnd(*p)) return const_cast<char*>(p);

    char* end = tokenEnd(text);
    char kept = *end;
    *end = '\0';
    if (!parseFaceToken(text, &corner->position, &corner->normal, &corner->texcoord)) *ok = false;
    *end = kept;
    return end;
}

// A growing scratch list of the corners of one face line.
struct CornerList {
    Corner* corners = nullptr;
    uint32_t capacity = 0;
};

static bool reserveCorners(CornerList* list, uint32_t needed) {
    if (needed <= list->capacity) return true;
    uint32_t capacity = list->capacity ? list->capacity : 64;
    while (capacity < needed) capacity = capacity > UINT32_MAX / 2 ? needed : capacity * 2;
    Corner* corners = static_cast<Corner*>(realloc(list->corners, size_t(capacity) * sizeof(Corner)));
    if (!corners) return false;
    list->corners = corners;
    list->capacity = capacity;
    return true;
}

// Reads the corner tokens of a face line into list; *count is the number of tokens. A token that
// cannot be read or resolved makes *valid false (the tokens after it are still counted, not read).
template <CornerReader readCorner>
static bool readFaceCorners(char* text, FaceForm form, const VertexArrays& v, CornerList* list,
                            uint32_t* count, bool* valid) {
    uint32_t k = 0;
    bool ok = true;
    for (;;) {
        while (*text == ' ' || *text == '\t') ++text;
        if (*text == '\0') break;
        if (k == list->capacity && !reserveCorners(list, k + 1)) return false;
        Corner* corner = &list->corners[k++];
        if (!ok) {
            text = tokenEnd(text);
            continue;
        }
        text = readCorner(text, form, corner, &ok);
        ok = ok && resolveCorner(corner, v);
    }
    *count = k;
    *valid = ok;
    return true;
}

// The filling pass of both fan readers. Each valid face's first triangle goes to the slot of its
// face line among the valid ones; the triangles its fan adds are appended after all face slots.
template <CornerReader readCorner>
static bool readFans(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                     ObjReadReport* report) {
    if (!startTriangleMesh(counts, counts.faceCount, mesh)) return outOfMemory(mesh, report);
    mesh->triangleCount = counts.faceCount;
    FaceForm form = faceForm(counts.normalCount, counts.texcoordCount);
    CornerList list;
    uint32_t faceSlot = 0, skipped = 0;
    VertexArrays v = vertexArrays(counts, mesh->positions, mesh->normals, mesh->texcoords);
    bool finished = fillLines(bytes, size, &v, [&](char* rest, VertexArrays& vertices) {
        uint32_t k;
        bool valid;
        if (!readFaceCorners<readCorner>(rest, form, vertices, &list, &k, &valid)) return false;
        if (!valid || k < 3 || faceSlot >= counts.faceCount) {
            ++skipped;
            return true;
        }
        return storeFan(mesh, faceSlot++, list.corners, k);
    });
    free(list.corners);
    if (!finished) return outOfMemory(mesh, report);
    // Close the gap the faces left out would leave between the face slots and the added triangles.
    uint32_t added = mesh->triangleCount - counts.faceCount;
    if (faceSlot < counts.faceCount) {
        memmove(mesh->triangles + faceSlot, mesh->triangles + counts.faceCount,
                size_t(added) * sizeof(Triangle));
    }
    mesh->triangleCount = faceSlot + added;
    shrinkTriangles(mesh);
    setVertexCounts(v, mesh);
    report->skippedFaces = skipped;
    return true;
}

bool readFanPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                 ObjReadReport* report) {
    return readFans<readCornerFixed>(bytes, size, counts, mesh, report);
}

bool readTokensPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                    ObjReadReport* report) {
    return readFans<readCornerAnyForm>(bytes, size, counts, mesh, report);
}

// --- Polygons -------------------------------------------------------------------------------------

static void freeFace(PolygonFace* face) {
    free(face->positionIndex);
    free(face->normalIndex);
    free(face->texcoordIndex);
    *face = PolygonFace{};
}

// Allocates a face's index arrays with capacity entries each (at least one, so that a face of no
// corners still has its arrays).
static bool allocateFace(PolygonFace* face, uint32_t capacity, bool normals, bool texcoords) {
    size_t bytes = size_t(capacity ? capacity : 1) * sizeof(int);
    face->positionIndex = static_cast<int*>(malloc(bytes));
    face->normalIndex = normals ? static_cast<int*>(malloc(bytes)) : nullptr;
    face->texcoordIndex = texcoords ? static_cast<int*>(malloc(bytes)) : nullptr;
    bool ok = face->positionIndex && (!normals || face->normalIndex) && (!texcoords || face->texcoordIndex);
    if (!ok) freeFace(face);
    return ok;
}

bool readPolygonsPass(char* bytes, size_t size, const ObjCounts& counts, PolygonMesh* mesh,
                      ObjReadReport* report) {
    *mesh = PolygonMesh{};
    bool ok = allocateVertices(counts, &mesh->positions, &mesh->normals, &mesh->texcoords);
    if (ok && counts.faceCount) {
        mesh->faces = static_cast<PolygonFace*>(calloc(counts.faceCount, sizeof(PolygonFace)));
        ok = mesh->faces != nullptr;
    }
    if (!ok) return outOfMemory(mesh, report);
    FaceForm form = faceForm(counts.normalCount, counts.texcoordCount);
    CornerList list;
    uint32_t skipped = 0;
    VertexArrays v = vertexArrays(counts, mesh->positions, mesh->normals, mesh->texcoords);
    bool finished = fillLines(bytes, size, &v, [&](char* rest, VertexArrays& vertices) {
        uint32_t k;
        bool valid;
        if (!readFaceCorners<readCornerFixed>(rest, form, vertices, &list, &k, &valid)) return false;
        if (!valid || mesh->faceCount >= counts.faceCount) {
            ++skipped;
            return true;
        }
        PolygonFace* face = &mesh->faces[mesh->faceCount];
        if (!allocateFace(face, k, counts.normalCount != 0, counts.texcoordCount != 0)) return false;
        for (uint32_t c = 0; c < k; ++c) {
            face->positionIndex[c] = list.corners[c].position;
            if (face->normalIndex) face->normalIndex[c] = list.corners[c].normal;
            if (face->texcoordIndex) face->texcoordIndex[c] = list.corners[c].texcoord;
        }
        face->cornerCount = k;
        ++mesh->faceCount;
        return true;
    });
    free(list.corners);
    if (!finished) return outOfMemory(mesh, report);
    setVertexCounts(v, mesh);
    report->skippedFaces = skipped;
    return true;
}

// --- Both passes from memory ----------------------------------------------------------------------

template <typename Pass, typename Mesh>
static bool readBothPasses(char* bytes, size_t size, Pass pass, Mesh* mesh, ObjReadReport* report) {
    *report = ObjReadReport{};
    ObjCounts counts;
    if (!countObjLines(bytes, size, &counts, report)) {
        *mesh = Mesh{};
        return false;
    }
    return pass(bytes, size, counts, mesh, report);
}

bool readObjBytes(char* bytes, size_t size, TriangleMeshPass pass, TriangleMesh* mesh,
                  ObjReadReport* report) {
    return readBothPasses(bytes, size, pass, mesh, report);
}

bool readObjBytes(char* bytes, size_t size, PolygonMeshPass pass, PolygonMesh* mesh, ObjReadReport* report) {
    return readBothPasses(bytes, size, pass, mesh, report);
}

// Copies the bytes, with room for the zero a filling pass puts after them.
template <typename Pass, typename Mesh>
static bool readCopy(const char* bytes, size_t size, Pass pass, Mesh* mesh, ObjReadReport* report) {
    *report = ObjReadReport{};
    *mesh = Mesh{};
    char* copy = size < SIZE_MAX ? static_cast<char*>(allocateArray(size + 1)) : nullptr;
    if (!copy) {
        report->failure = OUT_OF_MEMORY;
        return false;
    }
    if (size) memcpy(copy, bytes, size);
    bool ok = readBothPasses(copy, size, pass, mesh, report);
    free(copy);
    return ok;
}

bool readObjMemory(const char* bytes, size_t size, TriangleMeshPass pass, TriangleMesh* mesh,
                   ObjReadReport* report) {
    return readCopy(bytes, size, pass, mesh, report);
}

bool readObjMemory(const char* bytes, size_t size, PolygonMeshPass pass, PolygonMesh* mesh,
                   ObjReadReport* report) {
    return readCopy(bytes, size, pass, mesh, report);
}

// --- Corner tokens --------------------------------------------------------------------------------

FaceForm faceForm(uint32_t normalCount, uint32_t texcoordCount) {
    if (texcoordCount && normalCount) return FORM_FULL;
    if (texcoordCount) return FORM_TEXCOORD;
    if (normalCount) return FORM_NORMAL;
    return FORM_POSITION;
}

bool readCornerInForm(const char* token, FaceForm form, int* position, int* normal, int* texcoord) {
    if (!(token = scanInt(token, position))) return false;
    switch (form) {
        case FORM_FULL:  // "%d/%d/%d"
            return *token++ == '/' && (token = scanInt(token, texcoord)) && *token++ == '/' &&
                   scanInt(token, normal);
        case FORM_TEXCOORD:  // "%d/%d/": the final slash changes nothing about the values read
            return *token++ == '/' && scanInt(token, texcoord);
        case FORM_NORMAL:  // "%d//%d"
            return token[0] == '/' && token[1] == '/' && scanInt(token + 2, normal);
        case FORM_POSITION: return true;
    }
    return false;
}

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
