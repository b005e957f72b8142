// The cold path of the readers' reports: why a corner token does not read in a corner form, and
// whether a text holds any OBJ at all. Only reached once a face has failed, or a file gave no vertex
// or face line; nothing is printed.
#pragma once

#include <cstddef>

#include "core/obj_lines.h"

// Why the corner token token[0 .. end) (a part of a zero-terminated line) does not read in the form
// that wantTexcoord and wantNormal give: "p", "p/t", "p//n" or "p/t/n". The token's parts lie between
// its slashes. FACE_NOT_A_NUMBER when a part the form reads holds something else than a whole number
// (the position, also when it is empty); FACE_OTHER_FORM when a part the form reads is missing or
// empty, or, with moreParts false, the token has parts after the form's last one, or "p//n" has a
// texcoord between its slashes. FACE_KEPT when it reads.
FaceFault cornerFault(const char* token, const char* end, bool wantTexcoord, bool wantNormal, bool moreParts);

// Why "p/t/n p/t/n p/t/n", three corners of position, texcoord and normal, cannot be read from the
// face line text: FACE_FEW_CORNERS with fewer than three tokens, else the fault of the first of the
// three that is not written "p/t/n" (the first two with nothing after their normal), else
// FACE_OTHER_FORM.
FaceFault threeFullCornersFault(const char* text);

// Whether the text has a line of OBJ: a comment (its first character after blanks and tabs is "#"), or
// a line whose keyword (the text after blanks and tabs up to the next blank, tab or the line's end) is a
// keyword of the OBJ format, such as v, vt, vn, vp, f, l, p, g, o, s, mg, usemtl, mtllib, or one of the
// free-form geometry's. A picture or another binary file has none; an empty file has none either.
// Lines are those of the line walk (startLines), read where they lie: only the first characters of each
// are looked at, so the look holds no more memory whatever the length of a line.
bool hasObjLine(const char* bytes, size_t size);
