// The filling pass of example_polygons: faces of any size, one PolygonFace per face line, where the
// triangles stage took exactly three corners. A face line is now a list of corner tokens between blanks,
// and every corner is read in the one form that the mesh's kinds imply (FaceForm): "p/t/n" with
// texcoords and normals, "p/t" or "p//n" with one of them, "p" with neither. The fan stage reads its
// corners the same way.
// Errors come back through the result (false with ObjReadReport::failure, skippedFaces); nothing is
// printed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/obj_fill.h"
#include "core/obj_mesh.h"

// Polygons of any size, one PolygonFace per face line, corners in the form that the mesh's kinds
// imply (see FaceForm below).
bool readPolygonsPass(char* bytes, size_t size, const ObjCounts& counts, PolygonMesh* mesh,
                      ObjReadReport* report);

// The corner form of the polygon and fan readers, fixed for a whole mesh by which kinds it has.
enum FaceForm {
    FORM_FULL,      // "%d/%d/%d": position, texcoord, normal
    FORM_TEXCOORD,  // "%d/%d/": position, texcoord
    FORM_NORMAL,    // "%d//%d": position, normal
    FORM_POSITION,  // "%d": position only
};
FaceForm faceForm(uint32_t normalCount, uint32_t texcoordCount);

// Reads one corner token in form. The outputs that the form names are written when read; returns
// false when any of them could not be read.
bool readCornerInForm(const char* token, FaceForm form, int* position, int* normal, int* texcoord);

// Why the token token[0 .. end) does not read in form: FACE_NOT_A_NUMBER or FACE_OTHER_FORM.
FaceFault formFault(const char* token, const char* end, FaceForm form);

// Reads the token in form where it stands in the line, as readCornerInForm reads it cut out, when
// each index of the form starts right at its place; null otherwise (the outputs may then be written).
inline const char* readCornerInPlace(const char* text, FaceForm form, Corner* corner) {
    const char* p = indexAt(text, &corner->position);
    if (!p) return nullptr;
    switch (form) {
        case FORM_FULL:
            if (*p != '/' || !(p = indexAt(p + 1, &corner->texcoord))) return nullptr;
            return *p == '/' ? indexAt(p + 1, &corner->normal) : nullptr;
        case FORM_TEXCOORD: return *p == '/' ? indexAt(p + 1, &corner->texcoord) : nullptr;
        case FORM_NORMAL: return p[0] == '/' && p[1] == '/' ? indexAt(p + 2, &corner->normal) : nullptr;
        case FORM_POSITION: return p;
    }
    return nullptr;
}

// The corner reader of readFaceCorners in form: the token read where it stands when it has the usual
// shape (readCornerInPlace), else cut out of its line, read with readCornerInForm, and the line put
// back as it was. Inline, so that the polygon and fan passes compile it into their loops.
inline char* readCornerFixed(char* text, FaceForm form, Corner* corner, FaceFault* fault) {
    if (const char* read = readCornerInPlace(text, form, corner)) return tokenEnd(const_cast<char*>(read));
    char* end = tokenEnd(text);
    char kept = *end;
    *end = '\0';
    if (!readCornerInForm(text, form, &corner->position, &corner->normal, &corner->texcoord))
        *fault = formFault(text, end, form);
    *end = kept;
    return end;
}
