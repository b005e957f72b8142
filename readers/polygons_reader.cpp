// example_polygons' filling pass: a PolygonFace of every corner token of each face line, each token
// read in the form of the mesh.
#include "readers/polygons_reader.h"

#include <cstdlib>

#include "core/obj_diagnosis.h"

static bool startPolygonMesh(const ObjCounts& counts, PolygonMesh* mesh);
static bool storePolygon(PolygonFace* face, const Corner* corners, uint32_t k, bool normals, bool texcoords);

bool readPolygonsPass(char* bytes, size_t size, const ObjCounts& counts, PolygonMesh* mesh,
                      ObjReadReport* report) {
    if (!startPolygonMesh(counts, mesh)) return failOutOfMemory(mesh, report);
    FaceForm form = faceForm(counts.normalCount, counts.texcoordCount);
    auto readCorner = [form](char* text, Corner* corner, FaceFault* fault) {
        return readCornerFixed(text, form, corner, fault);
    };
    CornerList list;
    uint32_t skipped[FACE_FAULTS] = {};
    VertexArrays v = vertexArrays(counts, mesh->positions, mesh->normals, mesh->texcoords);
    bool finished = fillLines(bytes, size, &v, [&](char* rest, VertexArrays& vertices) {
        uint32_t k;
        FaceFault fault;
        if (!readFaceCorners(rest, readCorner, vertices, &list, &k, &fault)) return false;
        if (fault != FACE_KEPT || mesh->faceCount >= counts.faceCount) {
            ++skipped[fault];
            return true;
        }
        PolygonFace* face = &mesh->faces[mesh->faceCount];
        if (!storePolygon(face, list.corners, k, counts.normalCount != 0, counts.texcoordCount != 0))
            return false;
        ++mesh->faceCount;
        return true;
    });
    free(list.corners);
    if (!finished) return failOutOfMemory(mesh, report);
    setVertexCounts(v, mesh);
    setSkippedFaces(report, skipped);
    return true;
}

// The vertex arrays at their counted sizes and one empty face per counted face line. False when
// memory ran out.
static bool startPolygonMesh(const ObjCounts& counts, PolygonMesh* mesh) {
    *mesh = PolygonMesh{};
    bool ok = allocateVertices(counts, &mesh->positions, &mesh->normals, &mesh->texcoords);
    if (ok && counts.faceCount) {
        mesh->faces = static_cast<PolygonFace*>(calloc(counts.faceCount, sizeof(PolygonFace)));
        ok = mesh->faces != nullptr;
    }
    return ok;
}

// Allocates a face's index arrays with capacity entries each (at least one, so that a face of no
// corners still has its arrays). The arrays are allocated together, in one block that positionIndex
// starts and owns: one allocation per face instead of three, which in a file of small faces costs
// as much as reading their corners.
static bool allocateFace(PolygonFace* face, uint32_t capacity, bool normals, bool texcoords) {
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

// Stores the k corners of a face line in face, with a normal (texcoord) index only when the mesh has
// normals (texcoords). False when memory ran out.
static bool storePolygon(PolygonFace* face, const Corner* corners, uint32_t k, bool normals, bool texcoords) {
    if (!allocateFace(face, k, normals, texcoords)) return false;
    for (uint32_t c = 0; c < k; ++c) {
        face->positionIndex[c] = corners[c].position;
        if (face->normalIndex) face->normalIndex[c] = corners[c].normal;
        if (face->texcoordIndex) face->texcoordIndex[c] = corners[c].texcoord;
    }
    face->cornerCount = k;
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
