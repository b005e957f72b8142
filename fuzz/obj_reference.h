// The OBJ readers' results worked out the slow, plain way from what their headers promise: the text
// split into lines by hand, numbers read with sscanf and strtol, every corner read and resolved on its
// own. The fuzz targets compare what the readers give with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "readers/obj_readers.h"

// Which filling pass to work out.
enum ReferencePass {
    REFERENCE_POINTS,
    REFERENCE_TRIANGLES,
    REFERENCE_POLYGONS,
    REFERENCE_FAN,
    REFERENCE_TOKENS
};

// A corner resolved to zero-based indices (0 for a kind the mesh lacks).
struct ReferenceCorner {
    int position, normal, texcoord;
};

// What a pass should store: the vertex data of every counted line, and the faces kept in the order of
// their lines with their corners.
struct ReferenceMesh {
    std::vector<float> positions, normals, texcoords;
    std::vector<std::vector<ReferenceCorner>> faces;
    uint32_t skippedFaces = 0;
    uint32_t skippedFor[FACE_FAULTS] = {};  // the faces left out, by why
};

ReferenceMesh referenceRead(const char* bytes, size_t size, ReferencePass pass);

// "%d" read with strtol, saturated to int: returns the position after the digits, or null.
const char* referenceInt(const char* text, int* value);

// parseFaceToken and readCornerInForm as their header describes them, on a token that stays as it is.
bool referenceFaceToken(const char* token, int* position, int* normal, int* texcoord);
bool referenceCornerInForm(const char* token, FaceForm form, int* position, int* normal, int* texcoord);

// Checks a read's result and report against the reference: the same vertex data to the bit, the same
// faces (a fan pass's triangles in its order: each face's first triangle, then all the added ones),
// the same counts of faces left out, for each reason.
void checkAgainstReference(const TriangleMesh& mesh, const ObjReadReport& report,
                           const ReferenceMesh& expected, ReferencePass pass);
void checkAgainstReference(const PolygonMesh& mesh, const ObjReadReport& report,
                           const ReferenceMesh& expected);
