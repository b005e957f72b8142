// The filling pass of example_triangles, the first stage that reads faces. Where the points stage
// stored positions only, this pass stores texcoords and normals too, and reads every face line as
// exactly three corners "p/t/n", one Triangle per face line, into an array of the counted size.
// Errors come back through the result (false with ObjReadReport::failure, skippedFaces); nothing is
// printed.
#pragma once

#include <cstddef>

#include "core/obj_lines.h"
#include "core/obj_mesh.h"

// Triangles written as three corners "p/t/n"; the rest of a face line after them is ignored. A face
// needs all nine numbers, and the mesh positions, texcoords and normals.
bool readTrianglesPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                       ObjReadReport* report);
