// The filling pass of example_tokens, the reader of every later stage: the fans of the fan stage, with
// every corner read by one tolerant token parser (parseFaceToken) in any form, where the fan stage took
// the one form that the mesh's kinds imply. So a mesh may now have neither texcoords nor normals, and
// corners of different forms may stand in one face line. A face that is not convex, whose fan would
// fold over it, is cut by ear clipping instead (core/ear_clip.h); every other face keeps its fan.
// Errors come back through the result (false with ObjReadReport::failure, skippedFaces); nothing is
// printed.
#pragma once

#include <cstddef>

#include "core/obj_lines.h"
#include "core/obj_mesh.h"

// Polygons of any size with every corner form, read as parseFaceToken reads them, each made a fan of
// triangles, or cut by ear clipping when it is not convex. The reader of every stage from here on.
bool readTokensPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                    ObjReadReport* report);

// Reads one corner token of any form: "p", "p/t", "p//n", "p/t/n"; with more slashes the normal is
// the text after the last one. Replaces every slash of token by a NUL. A texcoord or normal the token
// leaves out (or leaves empty) is 1, so that it becomes index 0 once the caller subtracts 1. The three
// outputs are always written; one that is given but not a number is 0, which no index resolves to.
// Returns false when the position, or a given texcoord or normal, is not a number.
bool parseFaceToken(char* token, int* position, int* normal, int* texcoord);
