// The filling pass of example_polygons: faces of any size, one PolygonFace per face line, where the
// triangles stage took exactly three corners. A face line is now a list of corner tokens between
// blanks, and every corner is read in the one form that the mesh's kinds imply (FaceForm): "p/t/n"
// with texcoords and normals, "p/t" or "p//n" with one of them, "p" with neither. The fan stage reads
// its corners the same way.
// Errors come back through the result (false with ObjReadReport::failure, skippedFaces); nothing is
// printed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/obj_lines.h"
#include "core/obj_mesh.h"
#include "core/obj_numbers.h"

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

// Reads one corner token in form, as sscanf reads the token cut out alone with the form's format. The
// token is read where it stands: it ends at a blank, a tab or the end of its line, and nothing past
// that end is read. The outputs that the form names are written when read. Returns where the reading
// stopped (the token's end, or the first character after the form's last index, which the format
// ignores), or null when any of the form's indices could not be read.
// Each index is read with scanIndex, which reads it as "%d" reads it in the token cut out alone.
// Defined here, so that the polygon and fan passes, which read every corner with it, can inline it.
inline const char* readCornerInForm(const char* token, FaceForm form, int* position, int* normal,
                                    int* texcoord) {
    const char* p = scanIndex(token, position);
    if (!p) return nullptr;
    switch (form) {
        case FORM_FULL:  // "%d/%d/%d"
            if (*p != '/' || !(p = scanIndex(p + 1, texcoord))) return nullptr;
            return *p == '/' ? scanIndex(p + 1, normal) : nullptr;
        case FORM_TEXCOORD:  // "%d/%d/": the final slash changes nothing about the values read
            return *p == '/' ? scanIndex(p + 1, texcoord) : nullptr;
        case FORM_NORMAL:  // "%d//%d"
            return p[0] == '/' && p[1] == '/' ? scanIndex(p + 2, normal) : nullptr;
        case FORM_POSITION: return p;  // "%d"
    }
    return nullptr;
}

// Why the token token[0 .. end) does not read in form: FACE_NOT_A_NUMBER or FACE_OTHER_FORM.
FaceFault formFault(const char* token, const char* end, FaceForm form);
